#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "performance/piece_notes.h"

// The note list laid out for a piano roll: time as steps from left to right, pitch from
// bottom to top, and the indexes that let a view find what it shows without going through
// the whole piece.
namespace sorvane::performance {

class PieceRoll {
  public:
    explicit PieceRoll(std::shared_ptr<const PieceNotes> piece);

    const PieceNotes& piece() const { return *piece_; }
    // The sounded steps of the piece.
    std::int64_t steps() const { return steps_; }
    // The lowest and highest keys struck; middle C alone for a piece without notes.
    int lowest_pitch() const { return lowest_; }
    int highest_pitch() const { return highest_; }

    // Calls `visit` once for each note that sounds in the steps [from, to), by its index in
    // the note list.
    void for_notes_in(std::int64_t from, std::int64_t to,
                      const std::function<void(std::size_t index)>& visit) const;
    // The played measures that overlap the steps [from, to), as a range of indexes.
    std::pair<std::size_t, std::size_t> measures_in(std::int64_t from, std::int64_t to) const;
    // The played measure at `step` (the last one for a step past the end); none for a piece
    // that plays no measure.
    std::optional<std::size_t> measure_at(std::int64_t step) const;
    // The played measure that is `measure` of `section` in the sheet, the first one at or
    // after `from` (a repeat plays a measure more than once), else the first one of all.
    std::optional<std::size_t> find_measure(std::size_t section, std::int64_t measure,
                                            std::size_t from) const;
    // The step of the roll where a run is at `step` of `measure` of `section`, when the roll
    // showed it last at `shown` (none before the run's first step): the next playing of that
    // measure from there. A measure played again at once (a repeat of itself) is entered
    // anew at a step no later than the one shown, which makes it the playing after.
    std::optional<std::int64_t> follow(std::size_t section, std::int64_t measure, std::int64_t step,
                                       std::optional<std::int64_t> shown) const;

  private:
    std::shared_ptr<const PieceNotes> piece_;
    std::int64_t steps_ = 0;
    int lowest_ = 60;
    int highest_ = 60;
    // For each stretch of steps, the notes that sound in it.
    std::vector<std::vector<std::uint32_t>> buckets_;
    // Each measure of the sheet, by section and number, to the indexes that play it.
    std::map<std::pair<std::size_t, std::int64_t>, std::vector<std::size_t>> played_;
};

}  // namespace sorvane::performance
