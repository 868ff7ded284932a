#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/file_dialogs.h"
#include "app/main_window.h"
#include "midi/midi_output.h"
#include "midi/portmidi/portmidi_library.h"
#include "performance/run_conductor.h"
#include "score/row_map_file.h"
#include "workbooks/loaded_files.h"

class QPushButton;

namespace sorvane::xlsx {
class Worksheet;
}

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
// `config_offsets` and use its own stop and pause signals; everything else is for the UI
// thread.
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

    // `open_file`: asks for one .xlsx file, owned by the main window, and loads it into
    // `loaded_files` (Load Sheet File); a cancel does nothing.
    void open_file();

    // `open_selection_window`: raises the playback window, or opens a new one beside the
    // main window.
    void open_selection_window();

    // `execute_logic`: plays `ws` on a worker thread of its own with these settings, after
    // every earlier run has ended, taking the row map once at its start. Its log lines and
    // then its final reset reach the UI thread in order; the reset clears the flags and
    // gives `play_btn`, while it exists, the idle look, unless a later run has started.
    void execute_logic(std::shared_ptr<const xlsx::Worksheet> ws, double speed_factor,
                       std::string inst_name, std::int64_t start_msr, std::int64_t transpose,
                       std::int64_t volume, QPointer<QPushButton> play_btn);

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

    // The runs: each has its own stop and pause signals (`stop_event`, `pause_event`);
    // Stop, Pause and Resume reach the run started last.
    performance::RunConductor& conductor() { return conductor_; }

    // `loaded_files`: the workbook registry. UI thread only.
    workbooks::LoadedFiles loaded_files;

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
    void final_reset(std::uint64_t run, const QPointer<QPushButton>& play_btn);
    // Clears the play flags and shows the Play button idle.
    void return_to_idle(const QPointer<QPushButton>& play_btn);

    std::unique_ptr<MainWindow> root_;
    std::atomic<bool> english_{false};
    std::filesystem::path base_dir_;
    std::shared_ptr<FileDialogs> dialogs_;
    std::function<void()> end_process_;
    std::unique_ptr<LogRelay> log_relay_;
    midi::PortMidiLibrary portmidi_;
    midi::MidiOutput midi_out_;
    score::RowMapStore config_;
    // Last, so that it goes first: its runs end while the log, the output and the row map
    // they use are still there.
    performance::RunConductor conductor_;
};

}  // namespace sorvane::app
