#include "signal_stop.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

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

struct SignalStop::Watcher {
    void watch(performance::RunControl& control);

    int pipe[2] = {-1, -1};
    std::atomic<int> caught{0};
    std::thread thread;
};

SignalStop::SignalStop(performance::RunControl& control) : watcher_(std::make_unique<Watcher>()) {
    int* const pipe = watcher_->pipe;
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot watch for signals: ") + std::strerror(errno));
    }
    wake_fd.store(pipe[1]);
    watcher_->thread = std::thread(&Watcher::watch, watcher_.get(), std::ref(control));
    handle_stop_signals(on_stop_signal);
}

SignalStop::~SignalStop() {
    const int* const pipe = watcher_->pipe;
    handle_stop_signals(SIG_DFL);
    [[maybe_unused]] const auto written = write(pipe[1], &run_over, 1);
    watcher_->thread.join();
    wake_fd.store(-1);
    close(pipe[0]);
    close(pipe[1]);
}

int SignalStop::caught() const {
    return watcher_->caught.load();
}

void SignalStop::Watcher::watch(performance::RunControl& control) {
    unsigned char byte = run_over;
    for (;;) {
        const auto got = read(pipe[0], &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got != 1 || byte == run_over) {
            return;
        }
        // The first signal decides the exit status; the run is stopping already after it.
        int none = 0;
        caught.compare_exchange_strong(none, byte);
        control.request_stop();
    }
}

}  // namespace sorvane::tools
