#pragma once

#include <condition_variable>
#include <mutex>

// A flag one thread sets or clears and another tests or waits for, as the run's stop and
// pause signals need. Plain C++, so that the run can use it outside the program.
namespace sorvane::app {

class Event {
  public:
    // Sets the flag and wakes every waiter.
    void set() {
        {
            std::lock_guard lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }

    void clear() {
        std::lock_guard lock(mutex_);
        set_ = false;
    }

    bool is_set() const {
        std::lock_guard lock(mutex_);
        return set_;
    }

    // Returns once the flag is set; at once when it is set already.
    void wait() const {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return set_; });
    }

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace sorvane::app
