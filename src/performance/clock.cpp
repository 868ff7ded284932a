#include "performance/clock.h"

#include <thread>

#include "performance/run_control.h"

namespace sorvane::performance {

Clock::Duration SteadyClock::now() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

bool SteadyClock::wait_until(Duration deadline, RunControl& control) {
    // A condition-variable wait may wake a little late; the last stretch is slept
    // finely so that step onsets stay within a fraction of a millisecond.
    constexpr auto fine_stretch = std::chrono::microseconds(1500);
    const auto target = start_ + deadline;
    if (!control.wait_until(target - fine_stretch)) {
        return false;
    }
    while (std::chrono::steady_clock::now() < target) {
        const auto left = target - std::chrono::steady_clock::now();
        if (left > std::chrono::microseconds(200)) {
            std::this_thread::sleep_for(left - std::chrono::microseconds(100));
        } else {
            std::this_thread::yield();
        }
    }
    return !control.stop_requested();
}

void SteadyClock::sleep_for(Duration duration) {
    std::this_thread::sleep_for(duration);
}

bool VirtualClock::wait_until(Duration deadline, RunControl& control) {
    if (control.stop_requested()) {
        return false;
    }
    auto current = now_ns_.load();
    while (current < deadline.count() &&
           !now_ns_.compare_exchange_weak(current, deadline.count())) {
    }
    return true;
}

}  // namespace sorvane::performance
