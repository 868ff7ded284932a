#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "midi/timed_message.h"
#include "performance/performance_run.h"
#include "score/row_map.h"

namespace sorvane::performance {
class RunControl;
class RunHost;
}  // namespace sorvane::performance
namespace sorvane::xlsx {
class Worksheet;
}

// A performance captured for a file: the very run that plays a sheet, going through it as
// fast as it can, with every message it sends stamped with the music's time.
namespace sorvane::exporting {

struct CapturedPerformance {
    // Every message the run sent, in order, each at the play time of the step it belongs
    // to: the notes of a column all sit on the column's onset.
    std::vector<midi::TimedMessage> messages;
    std::chrono::nanoseconds length{0};  // the music walked: sounded steps × step
    double step_seconds = 0.0;           // one step, at the run's speed
    double quarter_seconds = 0.5;        // a quarter note, at the run's speed
    bool endless = false;                // cut where the piece starts to repeat forever
    bool stopped = false;                // the control's stop ended the run early
    std::optional<std::string> failure;  // the reason of a run that ended with "Error: "
    std::string failure_place;           // where it was then

    // Whether the capture holds the whole performance, fit for a file.
    bool complete() const { return !stopped && !failure; }
};

// Plays the sheet through once on a simulated clock that moves by whole steps, without the
// gaps before Note Ons, and captures what the run sends. The run's log lines, texts,
// positions and failure report go to `host` as they would for a played run; `control`
// stops it. The sheet's later sections' tempo cells are not read: a run keeps the first
// section's tempo throughout, and so does the capture.
CapturedPerformance capture_performance(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                        const performance::RunSettings& settings,
                                        performance::RunHost& host,
                                        performance::RunControl& control);

}  // namespace sorvane::exporting
