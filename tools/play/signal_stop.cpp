#include "signal_stop.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "performance/run_control.h"

namespace sorvane::tools {

namespace {

constexpr int stop_signals[] = {SIGINT, SIGTERM};
// The byte that tells the watcher the run is over and no signal came.
constexpr unsigned char run_over = 0;

// Read by the handler; lock-free, so safe to read there.
std::atomic<int> wake_fd{-1};

extern "C" void on_stop_signal(int signal) {
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up; nothing is lost by dropping this one.
    [[maybe_unused]] const auto written = write(wake_fd.load(), &byte, 1);
    errno = saved_errno;
}

void handle_stop_signals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : stop_signals) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

SignalStop::SignalStop(performance::RunControl& control) {
    if (pipe2(pipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot watch for signals: ") + std::strerror(errno));
    }
    wake_fd.store(pipe_[1]);
    watcher_ = std::thread(&SignalStop::watch, this, std::ref(control));
    handle_stop_signals(on_stop_signal);
}

SignalStop::~SignalStop() {
    handle_stop_signals(SIG_DFL);
    [[maybe_unused]] const auto written = write(pipe_[1], &run_over, 1);
    watcher_.join();
    wake_fd.store(-1);
    close(pipe_[0]);
    close(pipe_[1]);
}

void SignalStop::watch(performance::RunControl& control) {
    unsigned char byte = run_over;
    for (;;) {
        const auto got = read(pipe_[0], &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got != 1 || byte == run_over) {
            return;
        }
        // The first signal decides the exit status; the run is stopping already after it.
        int none = 0;
        caught_.compare_exchange_strong(none, byte);
        control.request_stop();
    }
}

int exit_status_after(int signal) {
    return 128 + signal;
}

}  // namespace sorvane::tools
