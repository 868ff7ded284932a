/*
 * Gives each run a detached thread that waits for its turn, runs the body, reports the end and
 * then passes the turn on. The counters, the latest control and the control list are shared under
 * mutex_, which is not held while a body or its callback runs.
 */
#include "performance/run_conductor.h"

#include <thread>

namespace sorvane::performance {

RunConductor::~RunConductor() {
    std::unique_lock lock(mutex_);
    // Runs still waiting for their turn are stopped too; their bodies begin with the stop already
    // requested.
    for (const auto& control : controls_) {
        control->request_stop();
    }
    turn_.wait(lock, [this] { return finished_through_ == started_; });
}

std::uint64_t RunConductor::start(RunBody body, RunFinished finished) {
    auto control = std::make_shared<RunControl>();
    std::lock_guard lock(mutex_);
    const std::uint64_t run = started_ + 1;
    controls_.push_back(control);
    try {
        std::thread([this, run, control, body = std::move(body), finished = std::move(finished)] {
            run_worker(run, control, body, finished);
        }).detach();
    } catch (...) {
        // Without its worker the run never starts: later runs must not wait for its turn.
        controls_.pop_back();
        throw;
    }
    // Still under the lock, so the new worker cannot check its turn before the run is counted.
    started_ = run;
    latest_ = control;
    return run;
}

void RunConductor::run_worker(std::uint64_t run, const std::shared_ptr<RunControl>& control,
                              const RunBody& body, const RunFinished& finished) {
    {
        std::unique_lock lock(mutex_);
        turn_.wait(lock, [&] { return finished_through_ == run - 1; });
    }
    body(*control);
    if (finished) {
        finished(run);
    }
    std::lock_guard lock(mutex_);
    finished_through_ = run;
    std::erase(controls_, control);
    // Notified under the lock, so a waiting destructor cannot return while this call still uses
    // turn_.
    turn_.notify_all();
}

void RunConductor::stop() {
    std::lock_guard lock(mutex_);
    if (latest_) {
        latest_->request_stop();
    }
}

void RunConductor::pause() {
    std::lock_guard lock(mutex_);
    if (latest_) {
        latest_->pause();
    }
}

void RunConductor::resume() {
    std::lock_guard lock(mutex_);
    if (latest_) {
        latest_->resume();
    }
}

std::uint64_t RunConductor::latest_run() const {
    std::lock_guard lock(mutex_);
    return started_;
}

}  // namespace sorvane::performance
