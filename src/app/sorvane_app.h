#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/event.h"
#include "app/file_dialogs.h"
#include "app/main_window.h"
#include "midi/midi_output.h"
#include "midi/portmidi/portmidi_library.h"
#include "score/row_map_file.h"

namespace sorvane::app {

class LogRelay;

// What the application takes from its surroundings; tests put their own in place.
struct AppSeams {
    std::filesystem::path program_dir;     // becomes `base_dir` and the working directory
    std::shared_ptr<FileDialogs> dialogs;  // every file dialog goes through these
    std::function<void()> end_process;     // must not return in the program
};

// The seams of the program itself: the executable's directory, Qt's dialogs and an
// immediate end of the process that does not wait for a worker.
AppSeams program_seams();

// `SorvaneApp`: owns the state of the program, the main window and the operations of
// its buttons. A run's worker may call `log`, `t` and `lang`, send on `midi_out`, take
// `config_offsets` and use the two events; everything else is for the UI thread.
class SorvaneApp : public QObject {
    Q_OBJECT

  public:
    // Construction: keeps `root`, makes the program directory the working directory,
    // titles, sizes and places the window, builds its widgets, then opens the MIDI output
    // and reads the row map, logging each outcome in that order.
    SorvaneApp(std::unique_ptr<MainWindow> root, AppSeams seams);
    ~SorvaneApp() override;

    // The main window, or null once `on_closing` has destroyed it.
    MainWindow* root() const { return root_.get(); }

    // `lang`: "jp" or "en"; any thread.
    std::string_view lang() const;

    // `t`: the interface text of `key` in the current language; the key itself when the
    // table has no such key. Any thread.
    std::string t(std::string_view key) const;

    // `switch_lang`: flips the language, relabels the windows, logs the change.
    void switch_lang();

    // `log`: appends the message and a line break to the log area and shows its end.
    // Any thread; lines appear in call order. Dropped once the main window is gone.
    void log(std::string_view message);

    // `clear_log`: empties the log area; logs nothing.
    void clear_log();

    // `save_log`: writes the trimmed log to a file the user chooses; logs the saved name,
    // or "Error: " and the reason; does nothing for an empty log or a cancel.
    void save_log();

    // `on_closing`: requests a stop, closes the output, shuts MIDI down, destroys the
    // windows and ends the process, without waiting for a run.
    void on_closing();

    // `reload_config`: reads the row map anew and logs the one line of the outcome.
    void reload_config(bool is_initial);

    // `reload_midi`: opens an output unless one is open, and logs the one line of the outcome.
    void reload_midi(bool is_initial);

    // `base_dir`: the program directory, absolute.
    const std::filesystem::path& base_dir() const { return base_dir_; }

    // `midi_out`: the output a run sends on; tested at each use.
    midi::MidiOutput& midi_out() { return midi_out_; }

    // `config_offsets` and `config_raw`: a run takes the row map once, as one whole.
    std::shared_ptr<const score::RowMap> config_offsets() const { return config_.snapshot(); }
    std::shared_ptr<const score::RowMap> config_raw() const { return config_.raw_snapshot(); }

    FileDialogs& dialogs() { return *dialogs_; }

    // Run control, shared with a run's worker: `stop_event` set means stop; `pause_event`
    // clear means paused (the worker waits on it). The run itself (`execute_logic` on a
    // worker thread) is started from the playback window.
    Event stop_event;
    Event pause_event;
    // UI thread only, the run's final reset included.
    bool is_playing = false;
    bool is_paused = false;

    // `selection_window`: the playback window while it exists; it must be a child window
    // of `root`, so that destroying the main window destroys it too.
    QPointer<QWidget> selection_window;
    // `update_selection_window_text`: relabels the playback window; set by that window.
    std::function<void()> update_selection_window_text;

  private:
    void connect_actions();
    QString qt(std::string_view key) const;

    std::unique_ptr<MainWindow> root_;
    std::atomic<bool> english_{false};
    std::filesystem::path base_dir_;
    std::shared_ptr<FileDialogs> dialogs_;
    std::function<void()> end_process_;
    std::unique_ptr<LogRelay> log_relay_;
    midi::PortMidiLibrary portmidi_;
    midi::MidiOutput midi_out_;
    score::RowMapStore config_;
};

}  // namespace sorvane::app
