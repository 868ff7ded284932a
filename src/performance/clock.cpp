#include "performance/clock.h"

#include <ctime>
#include <thread>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "performance/run_control.h"
#include "performance/thread_priority.h"

namespace sorvane::performance {

Clock::Duration SteadyClock::now() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

namespace {

// Linux lets a sleeping thread wake up to 50 µs late by default, so that it can gather
// wake-ups; a run's thread asks for its timers to fire as exactly as the machine can.
void ask_for_exact_timers() {
#if defined(__linux__)
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

// A sleeping thread mostly wakes within tens of microseconds, but now and then a good deal
// later: a wait sleeps until this much before its deadline and spends the rest awake, so
// that the usual lateness never reaches the onset. Short enough to cost about a hundredth
// of a core at the shortest steps.
constexpr auto AWAKE_BEFORE_DEADLINE = std::chrono::microseconds(150);

}  // namespace

// Both settings belong to the thread, not the process: each is made once in every thread
// that waits, and only a thread that keeps time is given real-time scheduling, never one
// that goes through a sheet as fast as it can.
void SteadyClock::prepare_waiting_thread() const {
    thread_local bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    ask_for_exact_timers();
    if (priority_ == Priority::realtime_when_permitted) {
        ask_for_realtime_priority();
    }
}

// The wait sleeps until an absolute time on the monotonic clock, which steady_clock reads
// too: a late wake-up delays this one onset but never the ones after it, and a stop wakes
// the sleep at once.
bool SteadyClock::wait_until(Duration deadline, RunControl& control) {
    prepare_waiting_thread();
    const auto due = start_ + deadline;
    if (!control.wait_until(due - AWAKE_BEFORE_DEADLINE)) {
        return false;
    }
    while (std::chrono::steady_clock::now() < due) {
        if (control.stop_requested()) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// The gap before a Note On is a least wait, not a deadline: the step's own deadline takes
// up whatever lateness it gathers, so a plain sleep does.
void SteadyClock::sleep_for(Duration duration) {
    prepare_waiting_thread();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    timespec gap{static_cast<std::time_t>(seconds.count()),
                 static_cast<long>((duration - seconds).count())};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &gap, &gap) != 0) {
        // a signal woke the sleep early: sleep what is left
    }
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
