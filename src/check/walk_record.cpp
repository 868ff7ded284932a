/*
 * Reduces a walk to a compact record while handing each step on to a callback. The position is
 * recorded before the callback runs, so a callback that throws leaves its column marked as met,
 * and its message becomes the failure like one from the walk itself. Repeats mark the same columns
 * again and take no further room there, while the order text is capped.
 */
#include "check/walk_record.h"

#include <exception>
#include <limits>

#include "performance/performance_run.h"
#include "performance/run_control.h"

namespace sorvane::check {

void WalkRecord::add(const performance::RunPosition& where) {
    if (!first_) {
        first_ = where;
    }
    last_ = where;
    if (met_.size() <= where.section) {
        met_.resize(where.section + 1);
    }
    auto& columns = met_[where.section];
    const auto column = static_cast<std::size_t>(where.column);
    if (columns.size() <= column) {
        columns.resize(column + 1);
    }
    columns[column] = true;
    // Only step 1 of a measure adds its number, so a measure entered again is listed again.
    if (where.step != 1) {
        return;
    }
    if (listed_ < LISTED_MEASURES) {
        order_ += (order_.empty() ? "" : " ") + std::to_string(where.measure);
    } else if (listed_ == LISTED_MEASURES) {
        order_ += " …";
    }
    ++listed_;
}

// The sign is tested before the cast, which would turn a negative column into a huge index.
bool WalkRecord::met(std::size_t section, std::int64_t column) const {
    return section < met_.size() && column >= 0 &&
           static_cast<std::size_t>(column) < met_[section].size() &&
           met_[section][static_cast<std::size_t>(column)];
}

WalkRecord follow_run(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                      const performance::RunControl& control,
                      const std::function<void(const performance::WalkStep& step)>& each) {
    WalkRecord record;
    // Every measure counts as played, so that a pick-up measure numbered 0 is walked
    // like the rest.
    performance::RunSettings settings;
    settings.start_msr = std::numeric_limits<std::int64_t>::min();
    try {
        const auto walk = performance::walk_once(ws, row_map, settings);
        while (walk && !control.stop_requested() && walk->advance()) {
            record.add(walk->step().where);
            each(walk->step());
        }
        record.endless = walk && walk->cut_as_endless();
    } catch (const std::exception& failure) {
        record.failure = failure.what();
    }
    return record;
}

}  // namespace sorvane::check
