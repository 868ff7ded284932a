#pragma once

#include <memory>

namespace sorvane::performance {
class RunControl;
}

namespace sorvane::tools {

// Ctrl+C (SIGINT) and SIGTERM stop the run as Stop does, so that its notes are released
// and its end message written. A signal handler may do next to nothing, so it only writes
// the signal's number into a pipe; a watcher thread reads it there and asks the run to
// stop. One at a time: it owns the process's handlers of both signals while it lives.
// Where a process gets no signals (the player under node) it watches for nothing.
class SignalStop {
  public:
    explicit SignalStop(performance::RunControl& control);
    ~SignalStop();
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

    // The signal that stopped the run, or 0 when none came.
    int caught() const;

  private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher_;
};

// The exit status of a run that `signal` stopped: 128 and its number, as shells report it.
constexpr int exit_status_after(int signal) {
    return 128 + signal;
}

}  // namespace sorvane::tools
