#include "session/background_job.h"

#include <QMetaObject>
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

BackgroundJob::BackgroundJob(QObject* receiver) : receiver_(receiver) {}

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
        worker->done = true;
        // Queued to the receiver: dropped if it is gone, and then the job's destructor has
        // joined this worker before anything it captured went away.
        QMetaObject::invokeMethod(
            receiver_,
            [this, generation, delivery = std::move(delivery)] { deliver(generation, delivery); },
            Qt::QueuedConnection);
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
