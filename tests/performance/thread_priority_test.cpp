#include "performance/thread_priority.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "performance/clock.h"
#include "performance/run_control.h"

namespace sorvane::performance {
namespace {

rlimit realtime_limit() {
    rlimit limit{};
    getrlimit(RLIMIT_RTPRIO, &limit);
    return limit;
}

struct Scheduling {
    int policy = -1;
    int priority = -1;
};

Scheduling scheduling_of_this_thread() {
    Scheduling now;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &now.policy, &param);
    now.priority = param.sched_priority;
    return now;
}

// Runs `work` on a thread of its own, so that what it asks for dies with the thread.
template <typename Work>
void on_own_thread(Work work) {
    std::thread(work).join();
}

TEST(ThreadPriority, SaysTruthfullyWhetherTheThreadRunsAheadOfOrdinaryWork) {
    raise_realtime_limit();
    on_own_thread([] {
        const bool granted = ask_for_realtime_priority();
        const Scheduling now = scheduling_of_this_thread();
        EXPECT_EQ(granted, now.policy == SCHED_FIFO);
        if (granted) {
            // Below the sound server's threads, which run at real-time priorities too.
            EXPECT_GE(now.priority, 1);
            EXPECT_LE(now.priority, 10);
        }
    });
}

TEST(ThreadPriority, OnlyAClockThatAsksChangesTheWaitingThread) {
    bool granted_here = false;
    on_own_thread([&] { granted_here = ask_for_realtime_priority(); });
    for (const auto priority :
         {SteadyClock::Priority::ordinary, SteadyClock::Priority::realtime_when_permitted}) {
        on_own_thread([&] {
            const int before = scheduling_of_this_thread().policy;
            SteadyClock clock(priority);
            RunControl control;
            clock.wait_until(clock.now() + std::chrono::microseconds(200), control);
            const bool asks = priority == SteadyClock::Priority::realtime_when_permitted;
            EXPECT_EQ(scheduling_of_this_thread().policy,
                      asks && granted_here ? SCHED_FIFO : before);
        });
    }
}

// Asking for a thread's priority leaves the process as it was: only the start of a program
// raises its limit.
TEST(ThreadPriority, AskingChangesNoLimitOfTheProcess) {
    const rlimit before = realtime_limit();
    on_own_thread([] { ask_for_realtime_priority(); });
    const rlimit after = realtime_limit();
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
    EXPECT_EQ(after.rlim_max, before.rlim_max);
}

}  // namespace
}  // namespace sorvane::performance
