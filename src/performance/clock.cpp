#include "performance/clock.h"

#include <thread>

#include "performance/run_control.h"

namespace sorvane::performance {

Clock::Duration SteadyClock::now() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

namespace {

// A sleeping thread wakes a tenth of a millisecond late at best and over a millisecond late
// now and then on a busy or virtual machine, and a run makes up to twenty short waits a
// step: a late wake-up of the 1 ms gaps before note-ons would push the step past its end.
// So only the part of a wait beyond its last millisecond is slept; that millisecond is
// yielded away, which ends the wait within microseconds of its target.
void sleep_precisely_until(std::chrono::steady_clock::time_point target) {
    using std::chrono::microseconds;
    constexpr auto yielded_stretch = microseconds(1000);
    for (auto now = std::chrono::steady_clock::now(); now < target;
         now = std::chrono::steady_clock::now()) {
        const auto left = target - now;
        if (left > yielded_stretch + microseconds(200)) {
            std::this_thread::sleep_for(left - yielded_stretch);
        } else {
            std::this_thread::yield();
        }
    }
}

}  // namespace

bool SteadyClock::wait_until(Duration deadline, RunControl& control) {
    // The long part of the wait listens for a stop; the last stretch is slept finely.
    constexpr auto fine_stretch = std::chrono::microseconds(2000);
    const auto target = start_ + deadline;
    if (!control.wait_until(target - fine_stretch)) {
        return false;
    }
    sleep_precisely_until(target);
    return !control.stop_requested();
}

void SteadyClock::sleep_for(Duration duration) {
    sleep_precisely_until(std::chrono::steady_clock::now() + duration);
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
