#include "session/background_job.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdio>
#include <system_error>
#include <thread>

namespace sorvane::session {

// One work and its thread. The worker writes only the task and `done`.
struct BackgroundJob::Worker {
    JobTask task;
    std::atomic<bool> done{false};
    std::thread thread;
};

// Any event that reaches the relay makes the job deliver what is pending; the event
// itself is left to Qt, so that nothing of ours reads what the worker allocated.
class BackgroundJob::Relay final : public QObject {
  public:
    explicit Relay(BackgroundJob& job) : job_(job) {}
    bool event(QEvent* event) override {
        const bool handled = QObject::event(event);
        job_.deliver_pending();
        return handled;
    }

  private:
    BackgroundJob& job_;
};

BackgroundJob::BackgroundJob(QObject* receiver) : relay_(std::make_unique<Relay>(*this)) {
    relay_->moveToThread(receiver->thread());
}

BackgroundJob::~BackgroundJob() {
    for (const auto& worker : workers_) {
        worker->task.control.request_stop();
    }
    for (const auto& worker : workers_) {
        worker->thread.join();
    }
}

bool BackgroundJob::start(Work work) {
    cancel();
    reap();
    auto worker = std::make_unique<Worker>();
    auto body = [this, worker = worker.get(), generation = generation_, work = std::move(work)] {
        Delivery delivery = work(worker->task);
        {
            const std::lock_guard lock(pending_mutex_);
            pending_.emplace_back(generation, std::move(delivery));
        }
        worker->done = true;
        // Dropped with the relay if the job is gone, and then its destructor has joined this
        // worker before anything it captured went away.
        QCoreApplication::postEvent(relay_.get(), new QEvent(QEvent::User));
    };
    try {
        worker->thread = std::thread(std::move(body));
    } catch (const std::system_error& failure) {
        // Out of threads: the work is not done, and the program goes on without it.
        std::fprintf(stderr, "Error: %s\n", failure.what());
        return false;
    }
    workers_.push_back(std::move(worker));
    busy_ = true;
    return true;
}

void BackgroundJob::cancel() {
    ++generation_;
    busy_ = false;
    for (const auto& worker : workers_) {
        worker->task.control.request_stop();
    }
}

void BackgroundJob::stop() {
    if (busy_ && !workers_.empty()) {
        workers_.back()->task.control.request_stop();
    }
}

double BackgroundJob::progress() const {
    return busy_ && !workers_.empty() ? workers_.back()->task.progress.load() : -1.0;
}

void BackgroundJob::deliver_pending() {
    std::vector<std::pair<std::uint64_t, Delivery>> ready;
    {
        const std::lock_guard lock(pending_mutex_);
        ready.swap(pending_);
    }
    for (const auto& [generation, delivery] : ready) {
        deliver(generation, delivery);
    }
}

void BackgroundJob::deliver(std::uint64_t generation, const Delivery& delivery) {
    reap();
    if (generation != generation_) {
        return;  // cancelled, or a newer work has begun
    }
    busy_ = false;
    if (delivery) {
        delivery();
    }
}

void BackgroundJob::reap() {
    std::erase_if(workers_, [](const std::unique_ptr<Worker>& worker) {
        if (!worker->done) {
            return false;
        }
        worker->thread.join();
        return true;
    });
}

}  // namespace sorvane::session
