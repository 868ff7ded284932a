#pragma once

#include <cstdint>
#include <optional>

#include "performance/clock.h"

namespace sorvane::performance {

class RunControl;

// How long `steps` steps of `step_seconds` last, rounded to the nanosecond; zero when a
// step cannot be waited (below 0 or not finite).
Clock::Duration steps_duration(double step_seconds, std::int64_t steps);

// Keeps a run in time: each sounded step starts at anchor + n × step, computed afresh
// each time rather than added up, so that the time spent resolving a column and the
// short gaps before Note Ons never accumulate into drift. An overrun, or a pause that
// actually waited, starts a new anchor at the next sounded step.
class StepSchedule {
  public:
    explicit StepSchedule(double step_seconds) : step_seconds_(step_seconds) {}

    // Marks the start of a sounded step with an output open; the first one after a
    // (re)start of the schedule sets the anchor.
    void start_step(Clock::Duration now);

    // Waits until the end of the current step on the schedule, or not at all after an
    // overrun. Throws std::runtime_error when the step duration cannot be waited (below 0
    // or not finite). Returns false when a stop cut the wait short.
    bool wait_step_end(Clock& clock, RunControl& control);

    // Drops the anchor; the next sounded step sets a new one.
    void restart() { anchor_.reset(); }

    // From the next step on, a step lasts `step_seconds`. A schedule under way goes on from
    // the end of the step just waited out, so the change neither jumps nor catches up.
    void change_step(double step_seconds);

    // One more step has been played; the play time grows by its duration.
    void count_played() { ++played_at_this_step_; }
    // The music's play time: every step counted, at the duration it had when it was played.
    // Time spent paused or behind the schedule does not count.
    Clock::Duration played() const { return played_before_ + duration_of(played_at_this_step_); }

    // How long `steps` steps last; zero when the step duration cannot be waited.
    Clock::Duration duration_of(std::int64_t steps) const;

  private:
    Clock::Duration step_end(std::int64_t step_index) const;

    double step_seconds_;
    std::optional<Clock::Duration> anchor_;
    std::int64_t steps_since_anchor_ = 0;
    Clock::Duration played_before_{0};  // before the last change of the step duration
    std::int64_t played_at_this_step_ = 0;
};

}  // namespace sorvane::performance
