/*
 * Carries stop and pause from the controlling threads to the run's worker. One mutex guards the
 * flags, and one condition variable wakes both the pause wait and the timed wait.
 */
#include "performance/run_control.h"

namespace sorvane::performance {

void RunControl::request_stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        paused_ = false;  // a stopped run must not stay held in a pause
    }
    changed_.notify_all();
}

bool RunControl::stop_requested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

void RunControl::pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void RunControl::resume() {
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
    }
    changed_.notify_all();
}

bool RunControl::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

// Returns whether it held at all. A stop also ends the hold with true, so the caller has to ask
// for the stop separately.
bool RunControl::wait_while_paused() {
    std::unique_lock lock(mutex_);
    if (!paused_) {
        return false;
    }
    holding_ = true;
    changed_.wait(lock, [this] { return !paused_; });
    holding_ = false;
    return true;
}

bool RunControl::holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
}

// True when the deadline came without a stop, false as soon as one is requested; a pause does not
// cut the wait short.
bool RunControl::wait_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_until(lock, deadline, [this] { return stop_; });
}

}  // namespace sorvane::performance
