#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace sorvane::performance {

// The stop and pause signals of one run (`stop_event`, `pause_event`). The UI thread
// sets and clears them; the run's worker tests them and waits on them. Each run has its
// own, so a Stop belongs to the run that was under way when it was pressed.
class RunControl {
  public:
    // Asks the run to stop and sets `pause_event` too, so that a pause wait or a step wait
    // ends at once.
    void request_stop();
    bool stop_requested() const;

    // Clears `pause_event`: the run holds before its next column at or after the start
    // measure.
    void pause();
    // Sets `pause_event`.
    void resume();
    bool paused() const;

    // Blocks while paused. Returns whether it actually waited.
    bool wait_while_paused();
    // Whether the worker is holding in a pause wait right now.
    bool holding() const;

    // Waits until `deadline` or a stop, whichever comes first. Returns false when a stop
    // cut the wait short (or had already been requested).
    bool wait_until(std::chrono::steady_clock::time_point deadline);

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool paused_ = false;
    bool holding_ = false;
};

}  // namespace sorvane::performance
