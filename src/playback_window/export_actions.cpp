#include "playback_window/export_actions.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <atomic>
#include <filesystem>
#include <thread>

#include "diagnostics/outcome_lines.h"
#include "export/performance_export.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "widgets/widget_look.h"

namespace sorvane::playback {

namespace {

constexpr int PROGRESS_STEPS = 1000;
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(100);

}  // namespace

// One export: what it performs and where, its worker and what the worker tells the UI
// thread. The worker writes only the atomics and `outcome`, which the UI thread reads after
// the join.
struct ExportActions::Job {
    session::RunRequest run;
    std::shared_ptr<const score::RowMap> row_map;
    std::filesystem::path target;
    std::unique_ptr<midi::AudioRenderer> renderer;  // null: a MIDI file
    performance::RunControl control;
    std::atomic<double> rendered{0.0};
    exporting::ExportOutcome outcome;
    std::thread worker;

    void perform() {
        // The run's own lines stay out of the log: an export logs one line of its outcome.
        performance::UnreadRunHost host;
        const exporting::ExportSource source{*run.ws, *row_map, run.settings};
        exporting::ExportProgress progress;
        progress.rendered = [this](double share) { rendered.store(share); };
        outcome = renderer ? exporting::export_audio_file(source, target, *renderer, host, control,
                                                          progress)
                           : exporting::export_midi_file(source, target, host, control);
    }
};

ExportActions::ExportActions(session::PlaybackSession& session, ExportSeams seams,
                             WindowTexts texts, ChosenRun chosen_run, QWidget* parent)
    : QWidget(parent),
      session_(session),
      seams_(std::move(seams)),
      texts_(std::move(texts)),
      chosen_run_(std::move(chosen_run)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    btn_export_midi = new QPushButton(this);
    btn_export_audio = new QPushButton(this);
    row->addWidget(btn_export_midi);
    row->addWidget(btn_export_audio);
    btn_export_midi->setEnabled(static_cast<bool>(seams_.ask_save_path));
    btn_export_audio->setEnabled(seams_.ask_save_path && seams_.make_audio_renderer);
    connect(btn_export_midi, &QPushButton::clicked, this, &ExportActions::export_midi);
    connect(btn_export_audio, &QPushButton::clicked, this, &ExportActions::export_audio);
    connect(&progress_timer_, &QTimer::timeout, this, &ExportActions::show_progress);
    relabel();
}

ExportActions::~ExportActions() {
    if (job_) {
        job_->control.request_stop();
        job_->worker.join();
    }
}

QString ExportActions::qt(std::string_view key) const {
    return QString::fromStdString(texts_.t(key));
}

void ExportActions::relabel() {
    btn_export_midi->setText(qt("play_export_midi"));
    btn_export_audio->setText(qt("play_export_audio"));
}

std::optional<QString> ExportActions::ask_path(const session::RunRequest& run, const char* filter,
                                               const char* suffix) {
    const QString name = QString::fromStdString(run.sheet_name) + "." + suffix;
    auto path = seams_.ask_save_path(window(), name, QString::fromUtf8(filter), suffix);
    if (!path || path->isEmpty()) {
        return std::nullopt;
    }
    return path;
}

void ExportActions::export_midi() {
    auto run = job_ ? std::nullopt : chosen_run_();
    if (!run) {
        return;
    }
    if (const auto path = ask_path(*run, "MIDI files (*.mid)", "mid")) {
        auto job = std::make_unique<Job>();
        job->run = std::move(*run);
        job->target = std::filesystem::path(path->toStdU16String());
        start(std::move(job));
    }
}

void ExportActions::export_audio() {
    auto run = job_ || !seams_.make_audio_renderer ? std::nullopt : chosen_run_();
    if (!run) {
        return;
    }
    const auto path = ask_path(*run, "WAV files (*.wav)", "wav");
    if (!path) {
        return;
    }
    auto job = std::make_unique<Job>();
    job->renderer = seams_.make_audio_renderer();
    if (!job->renderer) {
        session_.log("Error: audio export is not available");
        return;
    }
    job->run = std::move(*run);
    job->target = std::filesystem::path(path->toStdU16String());
    start(std::move(job));
}

void ExportActions::start(std::unique_ptr<Job> job) {
    job->row_map = seams_.row_map ? seams_.row_map() : nullptr;
    if (!job->row_map) {
        job->row_map = std::make_shared<const score::RowMap>();
    }
    job_ = std::move(job);
    progress_ = new QProgressDialog(qt("export_progress"), qt("btn_cancel"), 0, 0, window());
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(0);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    connect(progress_, &QProgressDialog::canceled, this, [this] {
        if (job_) {
            job_->control.request_stop();
        }
    });
    progress_->show();
    progress_timer_.start(PROGRESS_INTERVAL);
    job_->worker = std::thread([job = job_.get(), this] {
        job->perform();
        // Queued to this widget: dropped if it is gone, and then its destructor joined.
        QMetaObject::invokeMethod(this, &ExportActions::finish, Qt::QueuedConnection);
    });
}

// The render's share once it has begun; until then the dialog shows that work goes on.
void ExportActions::show_progress() {
    const double share = job_ ? job_->rendered.load() : 0.0;
    if (progress_ != nullptr && share > 0.0) {
        progress_->setMaximum(PROGRESS_STEPS);
        progress_->setValue(static_cast<int>(share * PROGRESS_STEPS));
    }
}

void ExportActions::finish() {
    progress_timer_.stop();
    job_->worker.join();
    const std::unique_ptr<Job> job = std::move(job_);
    progress_->deleteLater();
    progress_ = nullptr;
    // The run's own lines stayed out of the log, so a failed run is told with its place.
    for (const std::string& line : diagnostics::export_lines(
             job->outcome, QFileInfo(job->target).fileName().toStdString(), false, texts_.t)) {
        session_.log(line);
    }
}

}  // namespace sorvane::playback
