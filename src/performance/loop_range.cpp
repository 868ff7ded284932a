/*
 * Turns the loop's state into notices, for a new pass or for a walk that ended.
 */
#include "performance/loop_range.h"

namespace sorvane::performance {

WalkNotice LoopRange::begin_next_pass() {
    pass_over_ = false;
    // pass_ starts at 1 and is raised before use, so the first repeat is pass 2.
    return WalkNotice{WalkNotice::Kind::new_pass, ++pass_, {}};
}

std::optional<WalkNotice> LoopRange::end_notice(bool once_through) const {
    if (!last_measure_) {
        return std::nullopt;
    }
    if (!pass_over_) {
        return WalkNotice{WalkNotice::Kind::loop_not_reached, *last_measure_, {}};
    }
    if (once_through) {
        return WalkNotice{WalkNotice::Kind::loop_once, 0, {}};
    }
    return std::nullopt;
}

}  // namespace sorvane::performance
