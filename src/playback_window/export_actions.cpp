/*
 * Performs the chosen sheet into a MIDI, WAV or MusicXML file on a background job. A press gets
 * its run from the chosen_run callback, asks for a path, fills an Export and hands it to start,
 * which adds the mutes, the row map and the files in use and launches the job. The worker writes
 * the outcome into the Export and returns a closure that calls finish, which takes the progress
 * dialog away and logs the result. Meanwhile a timer copies the job's progress into the dialog.
 * One job object serves all three formats, so a busy job turns a further export away.
 */
#include "playback_window/export_actions.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <filesystem>

#include "diagnostics/outcome_lines.h"
#include "export/musicxml_export.h"
#include "export/performance_export.h"
#include "performance/practice_options.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "text/worded_error.h"
#include "widgets/file_dialogs.h"
#include "widgets/widget_look.h"

namespace sorvane::playback {

namespace {

// The dialog counts in whole numbers, so one step is a tenth of a percent.
constexpr int PROGRESS_STEPS = 1000;
// How often show_progress reads the job's share while an export runs.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(100);

}  // namespace

// One export: what it performs and where. The worker writes `outcome`, which the UI
// thread reads once it is delivered.
struct ExportActions::Export {
    session::RunRequest run;
    // Must not be null by the time perform runs, which dereferences it unchecked; start puts an
    // empty map here when there is none.
    std::shared_ptr<const score::RowMap> row_map;
    files::WriteTarget target{{}};
    Format format = Format::midi;
    std::unique_ptr<midi::AudioRenderer> renderer;  // for sound
    exporting::ExportOutcome outcome;

    // Runs on the worker. For audio the renderer must be set as well, since it is dereferenced
    // without a check. The audio export alone is given the progress callback; the other two report
    // no share from here.
    void perform(session::JobTask& task) {
        // The run's own lines stay out of the log: an export logs one line of its outcome.
        performance::UnreadRunHost host;
        const exporting::ExportSource source{*run.ws, *row_map, run.settings};
        exporting::ExportProgress progress;
        // The callback refers to task, so it must not be called after perform has returned.
        progress.rendered = [&task](double share) { task.progress.store(share); };
        switch (format) {
            case Format::audio:
                outcome = exporting::export_audio_file(source, target, *renderer, host,
                                                       task.control, progress);
                return;
            case Format::musicxml:
                outcome = exporting::export_musicxml_file(source, run.sheet_name, target, host,
                                                          task.control);
                return;
            case Format::midi:
                outcome = exporting::export_midi_file(source, target, host, task.control);
                return;
        }
    }
};

ExportActions::ExportActions(session::PlaybackSession& session, WindowSeams seams,
                             WindowTexts texts, ChosenRun chosen_run, QWidget* parent)
    : QWidget(parent),
      session_(session),
      seams_(std::move(seams)),
      texts_(std::move(texts)),
      chosen_run_(std::move(chosen_run)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    btn_export_midi = new QPushButton(this);
    btn_export_audio = new QPushButton(this);
    btn_export_musicxml = new QPushButton(this);
    row->addWidget(btn_export_midi);
    row->addWidget(btn_export_audio);
    row->addWidget(btn_export_musicxml);
    column->addLayout(row);
    as_heard = new QCheckBox(this);
    column->addWidget(as_heard, 0, Qt::AlignHCenter);
    // Leaves the decision to the seams until the owner calls offer with its real selection.
    offer(true);
    connect(btn_export_midi, &QPushButton::clicked, this, &ExportActions::export_midi);
    connect(btn_export_audio, &QPushButton::clicked, this, &ExportActions::export_audio);
    connect(btn_export_musicxml, &QPushButton::clicked, this, &ExportActions::export_musicxml);
    connect(&progress_timer_, &QTimer::timeout, this, &ExportActions::show_progress);
    relabel();
}

// Without the dialogs seam there is no way to ask for a path, so all three buttons stay disabled;
// the audio button also needs a renderer factory.
void ExportActions::offer(bool sheet_chosen) {
    const bool can_ask = sheet_chosen && seams_.dialogs != nullptr;
    btn_export_midi->setEnabled(can_ask);
    btn_export_audio->setEnabled(can_ask && seams_.make_audio_renderer);
    btn_export_musicxml->setEnabled(can_ask);
}

QString ExportActions::qt(std::string_view key) const {
    return QString::fromStdString(texts_.t(key));
}

void ExportActions::relabel() {
    btn_export_midi->setText(qt("play_export_midi"));
    btn_export_audio->setText(qt("play_export_audio"));
    btn_export_musicxml->setText(qt("play_export_musicxml"));
    as_heard->setText(qt("play_export_as_heard"));
}

// Suggests the sheet's name with the suffix added: a sheet named Etude and the suffix mid give
// Etude.mid. No path and an empty path both come back as nullopt, on which the callers end without
// a word.
std::optional<QString> ExportActions::ask_path(const session::RunRequest& run, const char* filter,
                                               const char* suffix) {
    const QString name = QString::fromStdString(run.sheet_name) + "." + suffix;
    auto path = seams_.dialogs->save_file(window(), {name, QString::fromUtf8(filter), suffix, {}});
    if (!path || path->isEmpty()) {
        return std::nullopt;
    }
    return path;
}

void ExportActions::export_midi() {
    export_notes(Format::midi);
}

void ExportActions::export_musicxml() {
    export_notes(Format::musicxml);
}

// The run is asked for only when the job is free and a dialog can be shown, because chosen_run_
// may log a refusal, which would be out of place for a press that cannot export.
void ExportActions::export_notes(Format format) {
    auto run = job_.busy() || seams_.dialogs == nullptr ? std::nullopt : chosen_run_();
    if (!run) {
        return;
    }
    const bool midi = format == Format::midi;
    if (const auto path = midi ? ask_path(*run, "MIDI files (*.mid)", "mid")
                               : ask_path(*run, "MusicXML files (*.musicxml)", "musicxml")) {
        auto job = std::make_shared<Export>();
        job->format = format;
        // Moved only now, after ask_path has read the sheet name from it.
        job->run = std::move(*run);
        // Going through UTF-16 keeps letters outside ASCII intact, whatever the platform's narrow
        // encoding is.
        job->target.path = std::filesystem::path(path->toStdU16String());
        start(std::move(job));
    }
}

// Goes the way of export_notes with one more condition. The factory has to exist before the user
// is asked for a path, and it may still return null; that is logged, and nothing is started.
void ExportActions::export_audio() {
    const bool can_export = !job_.busy() && seams_.dialogs != nullptr && seams_.make_audio_renderer;
    auto run = can_export ? chosen_run_() : std::nullopt;
    if (!run) {
        return;
    }
    const auto path = ask_path(*run, "WAV files (*.wav)", "wav");
    if (!path) {
        return;
    }
    auto job = std::make_shared<Export>();
    job->format = Format::audio;
    job->renderer = seams_.make_audio_renderer();
    if (!job->renderer) {
        session_.log("Error: audio export is not available");
        return;
    }
    job->run = std::move(*run);
    job->target.path = std::filesystem::path(path->toStdU16String());
    start(std::move(job));
}

// Completes the Export, launches it and opens the progress dialog. Everything the worker reads has
// to be set before job_.start, since perform may run from that moment on.
void ExportActions::start(std::shared_ptr<Export> job) {
    // As heard: the MIDI file and the sound leave out the muted voices; the staff notation
    // is the whole score whatever is muted.
    if (as_heard->isChecked() && job->format != Format::musicxml && session_.muted_voices() != 0) {
        // New controls made for this export alone, holding the run's speed and the mutes of this
        // moment, so that later presses in the mute panel do not change a file half written.
        job->run.settings.practice.live = std::make_shared<const performance::LiveControls>(
            job->run.settings.speed_factor, session_.muted_voices());
    }
    job->row_map = seams_.row_map ? seams_.row_map() : nullptr;
    if (seams_.files_in_use) {
        job->target.keep = seams_.files_in_use();
    }
    if (!job->row_map) {
        job->row_map = std::make_shared<const score::RowMap>();
    }
    // Both closures hold the shared Export, which keeps it alive after start has returned and
    // until finish has read its outcome.
    const bool started = job_.start([this, job](session::JobTask& task) {
        job->perform(task);
        return [this, job] { finish(*job); };
    });
    if (!started) {
        // The system is out of threads: said where the user looks, nothing written.
        session_.log("Error: the export could not be started");
        return;
    }
    // With a range of 0 to 0 Qt shows a busy bar without a percentage; it stays so until
    // show_progress sets a maximum.
    progress_ = new QProgressDialog(qt("export_progress"), qt("btn_cancel"), 0, 0, window());
    progress_->setWindowTitle(window()->windowTitle());  // not the program's file name
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(0);
    // Without this and the next line the dialog would reset and hide itself on reaching its
    // maximum, while the file may still be being written. finish takes it away instead.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    // A cancelled export still ends with its outcome, so the log says it was cancelled.
    connect(progress_, &QProgressDialog::canceled, this, [this] { job_.stop(); });
    progress_->show();
    progress_timer_.start(PROGRESS_INTERVAL);
}

// The render's share once it has begun; until then the dialog shows that work goes on.
void ExportActions::show_progress() {
    const double share = job_.progress();
    // A share of zero leaves the busy bar as it is. After that 0.25 sets the bar to step 250 of
    // 1000.
    if (progress_ != nullptr && share > 0.0) {
        progress_->setMaximum(PROGRESS_STEPS);
        progress_->setValue(static_cast<int>(share * PROGRESS_STEPS));
    }
}

// Called through the closure the worker returned, so the outcome is complete here. The timer is
// stopped first and progress_ is cleared at once, so progress_dialog gives null even while the
// dialog still waits for its deletion.
void ExportActions::finish(const Export& job) {
    progress_timer_.stop();
    progress_->deleteLater();
    progress_ = nullptr;
    // The run's own lines stayed out of the log, so a failed run is told with its place; a
    // file that could not be written is told in the interface's language.
    exporting::ExportOutcome outcome = job.outcome;
    if (outcome.error) {
        outcome.reason = text::failure_in_words(outcome.error, texts_.t);
    }
    for (const std::string& line : diagnostics::export_lines(
             outcome, QFileInfo(job.target.path).fileName().toStdString(), false, texts_.t)) {
        session_.log(line);
    }
}

}  // namespace sorvane::playback
