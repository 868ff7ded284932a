#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "playback_window/window_seams.h"
#include "playback_window/window_texts.h"
#include "session/background_job.h"
#include "session/playback_session.h"

class QProgressDialog;
class QCheckBox;
class QPushButton;

// Export MIDI File…, Export Audio… and Export MusicXML… of the playback window: the chosen sheet
// with the window's settings, performed into a file on a worker thread while a progress dialog
// offers to cancel.
namespace sorvane::playback {

class ExportActions : public QWidget {
    Q_OBJECT

  public:
    // The run a button exports, read as Play reads it (a refusal is logged there), or
    // nothing.
    using ChosenRun = std::function<std::optional<session::RunRequest>()>;

    ExportActions(session::PlaybackSession& session, WindowSeams seams, WindowTexts texts,
                  ChosenRun chosen_run, QWidget* parent);

    // Each asks for a file and exports the chosen run into it; the log then gets the file's
    // name, the cancel, or "Error: " and the reason.
    void export_midi();
    void export_audio();
    void export_musicxml();
    // The labels in the current language.
    void relabel();
    // The buttons can be pressed while a sheet is chosen (and what each needs is there).
    void offer(bool sheet_chosen);

    // The progress of the export under way, or null.
    QProgressDialog* progress_dialog() const { return progress_; }

    QPushButton* btn_export_midi = nullptr;
    QPushButton* btn_export_audio = nullptr;
    QPushButton* btn_export_musicxml = nullptr;
    // The MIDI and audio exports leave out the muted voices, as Play does; off by default.
    QCheckBox* as_heard = nullptr;

  private:
    struct Export;
    enum class Format { midi, audio, musicxml };

    // Asks for a file and exports a MIDI file or MusicXML into it.
    void export_notes(Format format);
    std::optional<QString> ask_path(const session::RunRequest& run, const char* filter,
                                    const char* suffix);
    void start(std::shared_ptr<Export> job);
    void show_progress();
    void finish(const Export& job);
    QString qt(std::string_view key) const;

    session::PlaybackSession& session_;
    WindowSeams seams_;
    WindowTexts texts_;
    ChosenRun chosen_run_;
    QProgressDialog* progress_ = nullptr;
    QTimer progress_timer_;
    // Last, so that an export under way stops before anything it reports to goes away.
    session::BackgroundJob job_{this};
};

}  // namespace sorvane::playback
