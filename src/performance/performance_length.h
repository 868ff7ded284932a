#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "performance/performance_run.h"

namespace sorvane::performance {

class RunControl;

// How long a sheet plays with given settings, navigation marks followed.
struct PerformanceLength {
    std::chrono::nanoseconds total{0};  // the sounded steps times the step duration
    std::int64_t steps = 0;             // the sounded steps
    bool endless = false;               // the piece repeats forever: it has no total
    bool failed = false;                // the run would fail: its total is not known

    // Whether `total` is the length of the whole piece.
    bool known() const { return !endless && !failed; }

    friend bool operator==(const PerformanceLength&, const PerformanceLength&) = default;
};

// Follows the walk a run of `settings` would take through the piece once, without waiting
// and without sending anything, and gives the length of the music it walked. A
// stop of `control` cuts the walk short; the length then covers only the steps walked.
// Never throws for a sheet that fails: the result says `failed`.
PerformanceLength measure_performance(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                      const RunSettings& settings, RunControl& control);

// A play time as minutes, seconds and tenths ("1:05.3"), cut down to the tenth so that a
// display never runs ahead of the music.
std::string play_time_text(std::chrono::nanoseconds time);

}  // namespace sorvane::performance
