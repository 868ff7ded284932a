#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "midi/audio_renderer.h"
#include "playback_window/window_texts.h"
#include "score/row_map.h"
#include "session/playback_session.h"

class QProgressDialog;
class QPushButton;

// Export MIDI File… and Export Audio… of the playback window: the chosen sheet with the
// window's settings, performed into a file on a worker thread while a progress dialog
// offers to cancel.
namespace sorvane::playback {

// What the exports take from the program around the window.
struct ExportSeams {
    // Asks where to save, with a suggested name, one file type and its suffix; nothing on
    // a cancel. Empty: no export at all.
    std::function<std::optional<QString>(QWidget* owner, const QString& suggested_name,
                                         const QString& filter, const QString& suffix)>
        ask_save_path;
    // The row map a run would take now.
    std::function<std::shared_ptr<const score::RowMap>()> row_map;
    // The renderer of an audio export; empty, or giving null: Export Audio… is disabled.
    std::function<std::unique_ptr<midi::AudioRenderer>()> make_audio_renderer;
};

class ExportActions : public QWidget {
    Q_OBJECT

  public:
    // The run a button exports, read as Play reads it (a refusal is logged there), or
    // nothing.
    using ChosenRun = std::function<std::optional<session::RunRequest>()>;

    ExportActions(session::PlaybackSession& session, ExportSeams seams, WindowTexts texts,
                  ChosenRun chosen_run, QWidget* parent);
    // Cancels an export under way and waits for its worker.
    ~ExportActions() override;

    // Each asks for a file and exports the chosen run into it; the log then gets the file's
    // name, the cancel, or "Error: " and the reason.
    void export_midi();
    void export_audio();
    // The labels in the current language.
    void relabel();

    // The progress of the export under way, or null.
    QProgressDialog* progress_dialog() const { return progress_; }

    QPushButton* btn_export_midi = nullptr;
    QPushButton* btn_export_audio = nullptr;

  private:
    struct Job;

    std::optional<QString> ask_path(const session::RunRequest& run, const char* filter,
                                    const char* suffix);
    void start(std::unique_ptr<Job> job);
    void show_progress();
    void finish();
    QString qt(std::string_view key) const;

    session::PlaybackSession& session_;
    ExportSeams seams_;
    WindowTexts texts_;
    ChosenRun chosen_run_;
    std::unique_ptr<Job> job_;
    QProgressDialog* progress_ = nullptr;
    QTimer progress_timer_;
};

}  // namespace sorvane::playback
