#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "performance/run_control.h"

// Long work (a walk through a sheet, a workbook read, an export) on a worker thread while
// the UI thread goes on, with its result handed back to the UI thread.
namespace sorvane::session {

// What one work sees of its job: its stop signal and where it tells how far it has come.
struct JobTask {
    performance::RunControl control;
    // The share done, 0 to 1; negative while the work has said nothing.
    std::atomic<double> progress{-1.0};
};

class BackgroundJob {
  public:
    // The work gives what the UI thread does with its result.
    using Delivery = std::function<void()>;
    using Work = std::function<Delivery(JobTask& task)>;

    // Results are delivered on the thread of `receiver`, queued; a delivery that arrives
    // after `receiver` is gone is dropped. The job must not outlive `receiver`.
    explicit BackgroundJob(QObject* receiver);
    // Stops every work under way and waits for its worker.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // UI thread: runs `work` on a worker of its own. A work still under way is asked to
    // stop and its result will be dropped: only the newest work's delivery is ever made.
    // False, with the reason on standard error, when no worker could be made.
    bool start(Work work);
    // UI thread: asks the work under way to stop; its result will be dropped.
    void cancel();
    // UI thread: asks the work under way to stop early; what it gives is still delivered.
    void stop();
    // Whether the newest work is under way (its delivery not yet made).
    bool busy() const { return busy_; }

    // The share of the newest work done, as it tells it; negative while it has said
    // nothing or when none is under way.
    double progress() const;

  private:
    struct Worker;
    class Relay;

    // UI thread: the deliveries the workers have left, each made unless superseded.
    void deliver_pending();
    void deliver(std::uint64_t generation, const Delivery& delivery);
    void reap();

    // Lives on the receiver's thread; a worker leaves its delivery in `pending_` and posts
    // it an event, so that the hand-over goes through a lock of ours, which the thread
    // checker sees, rather than through Qt's event queue alone.
    std::unique_ptr<Relay> relay_;
    std::mutex pending_mutex_;
    std::vector<std::pair<std::uint64_t, Delivery>> pending_;
    std::uint64_t generation_ = 0;
    bool busy_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace sorvane::session
