#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace sorvane::performance {

// Where a run is at the start of a sounded step.
struct RunPosition {
    std::size_t section = 0;   // the section's index in the sheet, from 0
    std::int64_t measure = 0;  // the measure number as written in the sheet
    std::int64_t step = 1;     // the step within the measure, from 1
    std::int64_t column = 1;   // the sheet column being played
    // The play time at the step's start: the sounded steps before it, each at the duration
    // it was played at (the speed may change while a run plays). It is the same whether the run
    // waits in real time or not, and time spent paused or behind the schedule does not count, so a
    // display shows the music's time.
    std::chrono::nanoseconds elapsed{0};
    // The loop's pass the step belongs to, from 1 (1 without a loop), and the play time
    // since that pass began.
    std::int64_t pass = 1;
    std::chrono::nanoseconds pass_elapsed{0};
    // How many times the run (in this loop pass) has entered this measure, this entry
    // included: 2 the second time through a repeat.
    std::int64_t time_through = 1;

    friend bool operator==(const RunPosition&, const RunPosition&) = default;
};

}  // namespace sorvane::performance
