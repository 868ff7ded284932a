/*
 * Finds how long a sheet plays by running its walk without sound, and formats such times for
 * display.
 */
#include "performance/performance_length.h"

#include <cstdio>
#include <exception>

#include "performance/run_control.h"
#include "performance/score_walk.h"

namespace sorvane::performance {

PerformanceLength measure_performance(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                      const RunSettings& settings, RunControl& control) {
    PerformanceLength length;
    try {
        const auto walk = walk_once(ws, row_map, settings);
        // Without a walk the result stays at zero steps and is not marked as failed.
        if (!walk) {
            return length;
        }
        while (!control.stop_requested() && walk->advance()) {
        }
        // Read only after the loop, so a walk that throws leaves steps and total at zero.
        length.steps = walk->sounded_steps();
        length.total = walk->played();
        length.endless = walk->cut_as_endless();
    } catch (const std::exception&) {
        length.failed = true;
    }
    return length;
}

std::string play_time_text(std::chrono::nanoseconds time) {
    using namespace std::chrono;
    const auto tenths = duration_cast<duration<std::int64_t, std::deci>>(time).count();
    char text[32];
    // 125.98 seconds are 1259 tenths, shown as "2:05.9". Minutes have no upper limit: an hour
    // reads "60:00.0".
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
    return text;
}

}  // namespace sorvane::performance
