/*
 * Indexes a finished note list by step, so that a view can look up what it draws. The constructor
 * builds the tables once: the extent, the note indexes filed by stretches of 64 steps, and the
 * playings of each sheet measure. The queries only read them, and the measure lookups are binary
 * searches that rely on the measures standing in played order. follow combines these lookups to
 * turn a run's place in the sheet back into a step of the roll.
 */
#include "performance/piece_roll.h"

#include <algorithm>

namespace sorvane::performance {

namespace {

// Short enough that a view at any zoom looks through few notes it does not draw, long
// enough that a held note is listed in few stretches.
constexpr std::int64_t BUCKET_STEPS = 64;

std::int64_t bucket_of(std::int64_t step) {
    return step / BUCKET_STEPS;
}

// A note lasts at least the step it is struck in.
std::int64_t end_of(const PieceNote& note) {
    return std::max(note.off_step, note.on_step + 1);
}

}  // namespace

PieceRoll::PieceRoll(std::shared_ptr<const PieceNotes> piece) : piece_(std::move(piece)) {
    if (!piece_->measures.empty()) {
        const PlayedMeasure& last = piece_->measures.back();
        steps_ = last.steps_before + last.steps;
    }
    for (const PieceNote& note : piece_->notes) {
        steps_ = std::max(steps_, end_of(note));
    }
    if (!piece_->notes.empty()) {
        const auto [low, high] = std::minmax_element(
            piece_->notes.begin(), piece_->notes.end(),
            [](const PieceNote& a, const PieceNote& b) { return a.pitch < b.pitch; });
        lowest_ = low->pitch;
        highest_ = high->pitch;
    }
    // steps_ is at least the end of each note, so the filing below stays within the table; a piece
    // without steps still gets stretch 0.
    buckets_.resize(static_cast<std::size_t>(bucket_of(steps_) + 1));
    for (std::size_t index = 0; index < piece_->notes.size(); ++index) {
        const PieceNote& note = piece_->notes[index];
        // The end is exclusive: a note from step 60 with its end at 128 goes into stretches 0 and
        // 1, since 127 / 64 is 1.
        for (std::int64_t bucket = bucket_of(std::max<std::int64_t>(0, note.on_step));
             bucket <= bucket_of(end_of(note) - 1); ++bucket) {
            buckets_[static_cast<std::size_t>(bucket)].push_back(static_cast<std::uint32_t>(index));
        }
    }
    for (std::size_t index = 0; index < piece_->measures.size(); ++index) {
        const PlayedMeasure& measure = piece_->measures[index];
        // Appended in rising order, which the binary search in find_measure needs.
        played_[{measure.section, measure.measure}].push_back(index);
    }
}

void PieceRoll::for_notes_in(std::int64_t from, std::int64_t to,
                             const std::function<void(std::size_t index)>& visit) const {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, steps_);
    if (from >= to) {
        return;
    }
    for (std::int64_t bucket = bucket_of(from); bucket <= bucket_of(to - 1); ++bucket) {
        for (const std::uint32_t index : buckets_[static_cast<std::size_t>(bucket)]) {
            const PieceNote& note = piece_->notes[index];
            // A note from step 60 to an end of 200 is filed in stretches 0 to 3; asked for from
            // step 70, it is visited in stretch 1 only.
            const std::int64_t shown_from = std::max(note.on_step, from);
            // Each note once: in the stretch where its shown part begins.
            if (note.on_step < to && end_of(note) > from && bucket_of(shown_from) == bucket) {
                visit(index);
            }
        }
    }
}

std::pair<std::size_t, std::size_t> PieceRoll::measures_in(std::int64_t from,
                                                           std::int64_t to) const {
    const auto& measures = piece_->measures;
    const auto first = std::partition_point(
        measures.begin(), measures.end(),
        [from](const PlayedMeasure& m) { return m.steps_before + m.steps <= from; });
    // Searching on from first means the range cannot run backwards, even when `to` lies before
    // `from`.
    const auto last = std::partition_point(
        first, measures.end(), [to](const PlayedMeasure& m) { return m.steps_before < to; });
    return {static_cast<std::size_t>(first - measures.begin()),
            static_cast<std::size_t>(last - measures.begin())};
}

std::optional<std::size_t> PieceRoll::measure_at(std::int64_t step) const {
    const auto& measures = piece_->measures;
    if (measures.empty()) {
        return std::nullopt;
    }
    const auto after =
        std::partition_point(measures.begin(), measures.end(),
                             [step](const PlayedMeasure& m) { return m.steps_before <= step; });
    // The measure before the first one that begins later; a step ahead of the piece gives index 0.
    return after == measures.begin() ? 0 : static_cast<std::size_t>(after - measures.begin() - 1);
}

std::optional<std::size_t> PieceRoll::find_measure(std::size_t section, std::int64_t measure,
                                                   std::size_t from) const {
    const auto found = played_.find({section, measure});
    if (found == played_.end()) {
        return std::nullopt;
    }
    const auto& indexes = found->second;
    const auto at_or_after = std::lower_bound(indexes.begin(), indexes.end(), from);
    return at_or_after != indexes.end() ? *at_or_after : indexes.front();
}

std::optional<std::int64_t> PieceRoll::follow(std::size_t section, std::int64_t measure,
                                              std::int64_t step,
                                              std::optional<std::int64_t> shown) const {
    std::size_t from = 0;
    if (const auto at = shown ? measure_at(*shown) : std::nullopt) {
        const PlayedMeasure& current = piece_->measures[*at];
        // The right side is the shown step counted within its measure. With steps_before 16,
        // first_step 1 and shown 19 it is 4: a run at step 1 has entered the measure anew, so the
        // search starts after it, while step 5 stays in this playing.
        const bool entered_again = current.section == section && current.measure == measure &&
                                   step <= *shown - current.steps_before + current.first_step;
        from = entered_again ? *at + 1 : *at;
    }
    const auto index = find_measure(section, measure, from);
    if (!index) {
        return std::nullopt;
    }
    const PlayedMeasure& found = piece_->measures[*index];
    // A step outside the playing found moves to its nearest end; the inner max keeps the upper
    // bound from falling below 0, as std::clamp requires.
    return found.steps_before +
           std::clamp<std::int64_t>(step - found.first_step, 0,
                                    std::max<std::int64_t>(found.steps - 1, 0));
}

}  // namespace sorvane::performance
