#include "performance/thread_priority.h"

#include <algorithm>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#endif

namespace sorvane::performance {

namespace {

#if defined(__linux__)
// Low among real-time priorities: above every ordinary thread, below the sound server's
// and the kernel's own real-time threads, which must never wait for a run.
constexpr int WANTED_PRIORITY = 10;

// Without the right to raise priorities, the process's real-time limit caps the priority
// that may be asked for.
int priority_within_limit() noexcept {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) != 0 || limit.rlim_cur >= WANTED_PRIORITY) {
        return WANTED_PRIORITY;
    }
    return static_cast<int>(limit.rlim_cur);
}

bool schedule_first_in_first_out(int priority) noexcept {
    sched_param wanted{};
    wanted.sched_priority = priority;
    return priority >= 1 && pthread_setschedparam(pthread_self(), SCHED_FIFO, &wanted) == 0;
}
#endif

}  // namespace

void raise_realtime_limit() noexcept {
#if defined(__linux__)
    // A soft limit below the hard one is the user's own to raise.
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur < WANTED_PRIORITY &&
        limit.rlim_max > limit.rlim_cur) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, WANTED_PRIORITY);
        setrlimit(RLIMIT_RTPRIO, &limit);
    }
#endif
}

bool ask_for_realtime_priority() noexcept {
#if defined(__linux__)
    // The right to raise priorities grants the wanted one whatever the limit says.
    return schedule_first_in_first_out(WANTED_PRIORITY) ||
           schedule_first_in_first_out(priority_within_limit());
#else
    return false;
#endif
}

}  // namespace sorvane::performance
