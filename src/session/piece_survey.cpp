#include "session/piece_survey.h"

#include <cstdio>
#include <system_error>

namespace sorvane::session {

PieceSurvey::PieceSurvey(QObject* parent) : QObject(parent) {}

PieceSurvey::~PieceSurvey() {
    stop_jobs();
    for (const auto& job : jobs_) {
        job->worker.join();
    }
}

void PieceSurvey::show(const std::optional<RunRequest>& piece,
                       std::shared_ptr<const score::RowMap> row_map) {
    std::optional<Key> key;
    if (piece && piece->ws) {
        const auto& settings = piece->settings;
        key = Key{piece->ws,
                  row_map,
                  settings.speed_factor,
                  settings.start_msr,
                  settings.transpose,
                  settings.volume,
                  settings.inst_name,
                  settings.practice.loop_to,
                  settings.practice.count_in};
    }
    if (key == key_) {
        return;
    }
    key_ = key;
    ++generation_;
    stop_jobs();
    reap_jobs();
    summary_ = PieceSummary{key ? piece->sheet_name : std::string(), std::nullopt, nullptr};
    if (key) {
        start(*piece, std::move(row_map));
    }
    emit changed();
}

// A sheet of hundreds of thousands of columns takes a noticeable time to walk, so the
// walk never runs on the UI thread; its result comes back as a queued call.
void PieceSurvey::start(const RunRequest& piece, std::shared_ptr<const score::RowMap> row_map) {
    auto job = std::make_unique<Job>();
    auto work = [this, job = job.get(), generation = generation_, ws = piece.ws,
                 row_map = std::move(row_map), settings = piece.settings] {
        Measured measured;
        measured.length = performance::measure_performance(*ws, *row_map, settings, job->control);
        measured.notes = std::make_shared<const performance::PieceNotes>(
            performance::piece_notes(*ws, *row_map, settings, job->control));
        job->done = true;
        // Delivered only while the survey exists: its destructor waits for this worker.
        QMetaObject::invokeMethod(
            this, [this, generation, measured] { deliver(generation, measured); },
            Qt::QueuedConnection);
    };
    try {
        job->worker = std::thread(std::move(work));
    } catch (const std::system_error& failure) {
        // Out of threads: the piece is shown without its length, and nothing else suffers.
        std::fprintf(stderr, "Error: %s\n", failure.what());
        return;
    }
    jobs_.push_back(std::move(job));
}

void PieceSurvey::deliver(std::uint64_t generation, const Measured& measured) {
    reap_jobs();
    if (generation != generation_) {
        return;  // a newer piece is shown
    }
    summary_.length = measured.length;
    summary_.notes = measured.notes;
    emit changed();
}

void PieceSurvey::stop_jobs() {
    for (const auto& job : jobs_) {
        job->control.request_stop();
    }
}

void PieceSurvey::reap_jobs() {
    std::erase_if(jobs_, [](const std::unique_ptr<Job>& job) {
        if (!job->done) {
            return false;
        }
        job->worker.join();
        return true;
    });
}

}  // namespace sorvane::session
