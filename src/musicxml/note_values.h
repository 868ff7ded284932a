#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Lengths on a piece's grid of steps as staff notation writes them: note values, dots, ties
// and tuplets, and the time signature of a measure.
namespace sorvane::musicxml {

// The grid a piece is written on, in MusicXML's divisions ("ticks"): a quarter note lasts
// `divisions` ticks and one step `step_ticks`. A step that no plain or dotted note value
// gives (a twelfth of a whole note) is written as a tuplet: `actual` notes in the time of
// `normal`.
struct StepGrid {
    std::int64_t divisions = 4;
    std::int64_t step_ticks = 1;
    std::int64_t actual = 1;
    std::int64_t normal = 1;
};

// The grid of steps that each last `step_ratio` of a whole note. A ratio that is not a
// positive number is taken as a quarter note, so that the notation still reads.
StepGrid step_grid(double step_ratio);

// One written note value: its name in MusicXML ("quarter"), its dots, and the ticks it
// lasts on the grid (its share of a tuplet, for a tuplet).
struct NotatedValue {
    std::string_view type;
    int dots = 0;
    std::int64_t ticks = 0;
};

// A span of `ticks` that begins `offset` ticks into its measure, as note values tied one
// to the next: each as long as fits and begins where such a value may (a half note on a
// half of the measure, a dotted value where its undotted double could begin), so that the
// beats stay visible. The ticks of the values add up to `ticks`.
std::vector<NotatedValue> notated_values(std::int64_t offset, std::int64_t ticks,
                                         const StepGrid& grid);

struct TimeSignature {
    std::int64_t beats = 4;
    std::int64_t beat_type = 4;
    friend bool operator==(const TimeSignature&, const TimeSignature&) = default;
};

// The time signature of a measure of `ticks`: counted in quarter notes where they fit,
// else in the shortest value that does (five sixteenths: 5/16).
TimeSignature time_signature(std::int64_t ticks, const StepGrid& grid);

}  // namespace sorvane::musicxml
