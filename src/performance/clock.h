#pragma once

#include <atomic>
#include <chrono>

namespace sorvane::performance {

class RunControl;

// The time a run keeps: the real steady clock, or a simulated one that advances by every
// wait instead of waiting (tests and the headless player).
class Clock {
  public:
    using Duration = std::chrono::nanoseconds;  // since the clock's own start

    virtual ~Clock() = default;
    virtual Duration now() = 0;
    // Waits until `deadline`; a stop of `control` cuts the wait short. Returns false when
    // it was cut short.
    virtual bool wait_until(Duration deadline, RunControl& control) = 0;
    // Waits for `duration` without looking at a stop (the short gap before a Note On).
    virtual void sleep_for(Duration duration) = 0;
};

class SteadyClock final : public Clock {
  public:
    // Whether a thread that waits on this clock asks for real-time scheduling where the
    // system grants it (see thread_priority.h); a refusal changes nothing.
    enum class Priority { ordinary, realtime_when_permitted };

    explicit SteadyClock(Priority priority = Priority::realtime_when_permitted)
        : priority_(priority) {}

    Duration now() override;
    bool wait_until(Duration deadline, RunControl& control) override;
    void sleep_for(Duration duration) override;

  private:
    void prepare_waiting_thread() const;

    const Priority priority_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class VirtualClock final : public Clock {
  public:
    Duration now() override { return Duration(now_ns_.load()); }
    // Jumps to the deadline unless a stop has been requested.
    bool wait_until(Duration deadline, RunControl& control) override;
    void sleep_for(Duration duration) override { advance(duration); }
    // Lets time pass, as a test does while a run is paused.
    void advance(Duration duration) { now_ns_ += duration.count(); }

  private:
    std::atomic<Duration::rep> now_ns_{0};
};

}  // namespace sorvane::performance
