/*
 * Times steps against an anchor, the clock reading from which deadlines are counted. Waiting sets
 * the anchor if none is there, then moves the step count on. Play time is counted apart from the
 * anchor, so dropping the anchor leaves it unchanged.
 */
#include "performance/step_schedule.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace sorvane::performance {

namespace {

// Further than any run plays; keeps huge step durations from overflowing the clock.
constexpr double longest_wait_ns = 1e18;

}  // namespace

void StepSchedule::start_step(Clock::Duration now) {
    if (!anchor_) {
        anchor_ = now;
        steps_since_anchor_ = 0;
    }
}

Clock::Duration steps_duration(double step_seconds, std::int64_t steps) {
    if (!std::isfinite(step_seconds) || step_seconds < 0.0) {
        return Clock::Duration::zero();
    }
    const double ns = std::min(static_cast<double>(steps) * step_seconds * 1e9, longest_wait_ns);
    return Clock::Duration(static_cast<Clock::Duration::rep>(std::llround(ns)));
}

Clock::Duration StepSchedule::duration_of(std::int64_t steps) const {
    return steps_duration(step_seconds_, steps);
}

Clock::Duration StepSchedule::step_end(std::int64_t step_index) const {
    // Needs an anchor to be set; both callers make sure of it first.
    return *anchor_ + duration_of(step_index);
}

void StepSchedule::change_step(double step_seconds) {
    // Must come before the new duration is stored, since both the play time and the new anchor are
    // worked out with the old one. With the anchor at 0 s and four steps of 0.5 s waited, the
    // anchor moves to 2 s, and a new step of 0.25 s ends at 2.25 s.
    played_before_ = played();
    played_at_this_step_ = 0;
    if (anchor_) {
        anchor_ = step_end(steps_since_anchor_);
        steps_since_anchor_ = 0;
    }
    step_seconds_ = step_seconds;
}

bool StepSchedule::wait_step_end(Clock& clock, RunControl& control) {
    if (!std::isfinite(step_seconds_) || step_seconds_ < 0.0) {
        std::ostringstream reason;
        reason << "the step duration " << step_seconds_
               << " s cannot be waited: it must be a number of seconds of 0 or more";
        throw std::runtime_error(reason.str());
    }
    start_step(clock.now());
    const Clock::Duration deadline = step_end(steps_since_anchor_ + 1);
    if (clock.now() > deadline) {
        anchor_.reset();  // overrun: the next sounded step starts a new schedule
        return true;
    }
    // Counted before the wait, so a step cut short by a stop has still moved the schedule on.
    ++steps_since_anchor_;
    return clock.wait_until(deadline, control);
}

}  // namespace sorvane::performance
