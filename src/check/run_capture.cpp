/*
 * Drives one score walk to its end, a stop or an exception, copying each resolved column into a
 * list that grows with the walk.
 */
#include "check/run_capture.h"

#include <exception>
#include <limits>

#include "performance/performance_run.h"
#include "performance/run_control.h"
#include "performance/score_walk.h"

namespace sorvane::check {

CapturedRun capture_run(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                        const performance::RunControl& control) {
    CapturedRun run;
    // Every measure counts as played, so that a pick-up measure numbered 0 is walked
    // like the rest.
    performance::RunSettings settings;
    settings.start_msr = std::numeric_limits<std::int64_t>::min();
    try {
        const auto walk = performance::walk_once(ws, row_map, settings);
        // The stop is asked before each advance, so one requested beforehand yields no columns.
        while (walk && !control.stop_requested() && walk->advance()) {
            const performance::WalkStep& step = walk->step();
            run.columns.push_back({step.where, step.column});
        }
        run.endless = walk && walk->cut_as_endless();
    } catch (const std::exception& failure) {
        // Columns gathered before the throw stay in the result, and endless keeps its default of
        // false.
        run.failure = failure.what();
    }
    return run;
}

}  // namespace sorvane::check
