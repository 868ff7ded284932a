#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "notation/column_resolver.h"
#include "performance/loop_range.h"
#include "performance/navigation_marks.h"
#include "performance/run_position.h"
#include "performance/run_state.h"
#include "performance/visited_measures.h"
#include "score/row_map.h"
#include "score/sheet_layout.h"

namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::performance {

struct RunSettings;

// What one voice does at a step. A voice may end its note and strike a new one in the
// same step; a hold marker keeps its note sounding.
struct VoiceStep {
    enum class Action { silent, struck, held, released };

    bool hold_marker = false;  // the cell holds a hold marker
    bool blank = false;        // the cell is empty: the voice falls silent
    // The note the voice was sounding and ends here, untransposed. A token that gives no
    // note ends the note but leaves it as the voice's sounding note, so a later step may
    // end the same pitch again.
    std::optional<notation::Pitch> released;
    std::optional<notation::Pitch> struck;  // the note struck here, untransposed
    std::optional<notation::Pitch> held;    // the note a hold marker keeps sounding

    Action action() const {
        if (struck) {
            return Action::struck;
        }
        if (held) {
            return Action::held;
        }
        return released ? Action::released : Action::silent;
    }
};

// One column as the run plays it.
struct WalkStep {
    // The section, the measure number, the step in the measure from 1, the column, and the
    // music time of the step's onset (`elapsed`): the sounded steps before it at the
    // run's own step duration.
    RunPosition where;
    const score::Section* section = nullptr;  // its rows (a voice's cell: track_rows)
    // At or after the start measure: the step sounds and takes time. Below it, the walk
    // only keeps the notes' context.
    bool sounding = false;
    bool last_of_measure = false;
    std::int64_t measure_width = 4;  // the steps of the measure
    // The key, chord base and bass in force for the column.
    std::string key;
    std::optional<notation::Pitch> chord_base;
    std::optional<notation::Pitch> bass;
    notation::ColumnResolution column;  // the voices' texts and resolved notes
    std::array<VoiceStep, score::TRACK_COUNT> voices;
};

// How a walk goes through a piece.
struct WalkOptions {
    std::int64_t start_msr = 1;
    // The loop's last measure: a pass ends after it.
    std::optional<std::int64_t> loop_to;
    // Through the piece once: a piece that repeats forever is cut where it would start to
    // repeat, and a loop plays one pass. Otherwise the walk goes on until its reader stops.
    bool once_through = true;
    // One step's duration, for the music time of each onset.
    double step_seconds = 0.0;
};

// The piece as it is played, column by column: sections, measures, repeats, endings,
// segno, D.S., D.C., Coda, Fine, the start measure with its pre-scan, the loop's passes
// and the cut of a piece that repeats forever. It never waits and never sends; the run
// sounds its steps, and anything that needs the piece as data reads it here.
class ScoreWalk {
  public:
    ScoreWalk(const xlsx::Worksheet& ws, std::vector<score::Section> sections, WalkOptions options);

    // Moves to the next column. False when the walk is over. Throws what reading the sheet
    // throws; position() then names the place.
    bool advance();
    // The column advance() moved to.
    const WalkStep& step() const { return step_; }
    // Finishes the current column (its tags and the marks after it) now rather than at the
    // next advance, so that a failure there belongs to this column.
    void finish_step();

    // What the walk met since it was last asked, in order: lines for the log and the start
    // of a new pass, all before the step advance() moved to, or at the end.
    std::vector<WalkNotice> take_notices() { return std::exchange(notices_, {}); }

    // The music walked: the sounded steps at the step duration.
    std::chrono::nanoseconds played() const;
    std::int64_t sounded_steps() const { return sounded_; }
    // The walk ended where the piece would start to repeat forever.
    bool cut_as_endless() const { return endless_; }
    // "section 1, measure 3, column 7": where the walk is, for a failure's report.
    std::string position() const;
    const std::vector<score::Section>& sections() const { return sects_info_; }

  private:
    enum class Phase { start_pass, next_section, next_measure, column, after_column, over };

    void enter_section(const std::optional<MarkOutcome>& arrival);
    std::int64_t entry_column(const score::Section& section, std::int64_t first,
                              const std::optional<MarkOutcome>& arrival) const;
    bool repeats_endlessly();
    void play_column();
    void keep_notes(WalkStep& step);
    MarkOutcome after_column();
    void measure_over(const MarkOutcome& outcome);
    void section_over(const MarkOutcome& outcome);
    void pass_over();
    MarkContext marks() {
        return MarkContext{ws_, sects_info_, state_, walk_, options_.start_msr, notices_};
    }

    const xlsx::Worksheet& ws_;
    const std::vector<score::Section> sects_info_;
    const WalkOptions options_;
    Phase phase_ = Phase::start_pass;
    RunState state_;
    WalkPosition walk_;
    VisitedMeasures visited_;
    LoopRange loop_;
    std::optional<MarkOutcome> arrival_;
    WalkStep step_;
    std::vector<WalkNotice> notices_;
    std::int64_t sounded_ = 0;
    bool endless_ = false;
    // The entries into each measure (section, first column) in this pass.
    std::map<std::pair<std::size_t, std::int64_t>, std::int64_t> entries_;
    std::int64_t time_through_ = 1;  // of the measure under way
};

// The walk a run of `settings` follows, through the piece once: null for a sheet without
// sections. Throws what such a run throws before its walk begins (a tempo that is no number).
std::unique_ptr<ScoreWalk> walk_once(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                     const RunSettings& settings);

}  // namespace sorvane::performance
