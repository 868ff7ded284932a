#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "performance/run_control.h"

namespace sorvane::performance {

// Starts runs on background threads of their own (never waited for, so they never keep
// the program from closing) and keeps them apart: runs sound strictly
// one after the other in the order they were started, and Stop, Pause and Resume always
// reach the run started last, so that a Stop ends the run under way even when Play starts
// a new one before the old run notices.
class RunConductor {
  public:
    // The work of one run, given the run's own stop and pause signals.
    using RunBody = std::function<void(RunControl&)>;
    // Called on the worker when its run is over, with the run's number.
    using RunFinished = std::function<void(std::uint64_t run)>;

    RunConductor() = default;
    RunConductor(const RunConductor&) = delete;
    RunConductor& operator=(const RunConductor&) = delete;
    // Stops every run and waits until their workers are done.
    ~RunConductor();

    // Starts a run and gives its number (1, 2, ...). Its body begins once every earlier
    // run has finished.
    std::uint64_t start(RunBody body, RunFinished finished);

    // Stops the run started last and wakes it if it is paused.
    void stop();
    void pause();
    void resume();

    // The number of the run started last; 0 before the first.
    std::uint64_t latest_run() const;

  private:
    void run_worker(std::uint64_t run, const std::shared_ptr<RunControl>& control,
                    const RunBody& body, const RunFinished& finished);

    mutable std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t started_ = 0;
    std::uint64_t finished_through_ = 0;  // every run up to this one is over
    std::shared_ptr<RunControl> latest_;
    std::vector<std::shared_ptr<RunControl>> controls_;  // of the runs not yet over
};

}  // namespace sorvane::performance
