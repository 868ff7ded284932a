#pragma once

#include <QLibraryInfo>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_settings.h"
#include "app/main_window.h"
#include "locations/data_locations.h"
#include "midi/audio_renderer.h"
#include "midi/midi_output.h"
#include "midi/output_backend.h"
#include "midi/portmidi/portmidi_library.h"
#include "performance/run_conductor.h"
#include "playback_window/export_actions.h"
#include "playback_window/window_fields.h"
#include "score/row_map_file.h"
#include "session/playback_session.h"
#include "session/session_host.h"
#include "widgets/file_dialogs.h"
#include "workbooks/loaded_files.h"

namespace sorvane::app {

class MidiImportAction;

class FileDrop;
class LogRelay;
class WorkbookWatcher;
class OutputSelector;
class QtTranslation;
class RecentMenu;

// The most lines the log area keeps; the oldest go first.
inline constexpr int LOG_LINE_LIMIT = 200000;

// What the application takes from its surroundings; tests put their own in place.
struct AppSeams {
    std::filesystem::path program_dir;              // becomes `base_dir` and the working directory
    std::shared_ptr<widgets::FileDialogs> dialogs;  // every file dialog goes through these
    std::function<void()> end_process;              // must not return in the program
    // An installed program's own places; all empty, as in the build folder, keep the row map
    // beside the program and let the dialogs start where they like.
    locations::InstalledPlaces installed{};
    // The INI file of the remembered settings; empty remembers nothing beyond this start.
    QString settings_file{};
    // Where Qt's own Japanese texts (qtbase_ja.qm) are looked for.
    QString qt_translations_dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int log_line_limit = LOG_LINE_LIMIT;  // the log area's bound in lines
};

// Makes the renderer of an audio export.
using AudioRendererFactory = std::function<std::unique_ptr<midi::AudioRenderer>()>;

// The seams of the program itself: the executable's directory, Qt's dialogs, an immediate
// end of the process that does not wait for a worker, the installed places and the user's
// settings file.
AppSeams program_seams();

// `SorvaneApp`: owns the state of the program, the main window, the playback session and
// the operations of its buttons, and is the session's host. A run's worker may call
// `log`, `t` and `lang`, send on `midi_out`, take `config_offsets` and use its own stop
// and pause signals; everything else is for the UI thread.
class SorvaneApp : public QObject, public session::SessionHost {
    Q_OBJECT

  public:
    // Construction: keeps `root`, makes the program directory the working directory,
    // takes the remembered language, titles, sizes and places the window (where it was
    // last time, on a screen of now), builds its widgets, then opens the MIDI output,
    // makes an installed program's first-start copies and reads the row map, logging each
    // outcome in that order. `synth` is the built-in synthesizer offered beside the MIDI
    // devices, or null for none; when the output falls to it, it starts on a thread of its
    // own and logs its outcome when ready.
    SorvaneApp(std::unique_ptr<MainWindow> root, AppSeams seams,
               std::unique_ptr<midi::OutputBackend> synth = nullptr);
    ~SorvaneApp() override;

    // The main window, or null once `on_closing` has destroyed it.
    MainWindow* root() const { return root_.get(); }

    // `lang`: "jp" or "en"; any thread.
    std::string_view lang() const;

    // `t`: the interface text of `key` in the current language; the key itself when the
    // table has no such key. Any thread.
    std::string t(std::string_view key) const override;
    std::string output_name() const override;
    void prepare_output() override;

    // `switch_lang`: flips the language, relabels the main window, tells the session (the
    // playback window relabels on its signal), logs the change.
    void switch_lang();

    // `log`: appends the message and a line break to the log area and shows its end.
    // Any thread; lines appear in call order. Dropped once the main window is gone.
    void log(std::string_view message) override;

    // Any thread: runs `action` on the UI thread after every line logged before it.
    void post_action(std::function<void()> action) override;

    // `clear_log`: empties the log area; logs nothing.
    void clear_log();

    // `save_log`: writes the trimmed log to a file the user chooses; logs the saved name,
    // or "Error: " and the reason; does nothing for an empty log or a cancel.
    void save_log();

    // `open_file`: asks for one .xlsx file, owned by the main window, in the folder of
    // the last one, and loads it into `loaded_files` (Load Sheet File); a cancel does
    // nothing.
    void open_file();

    // Loads each .xlsx file of `paths` as Load Sheet File does, in order, and logs
    // "Error: " naming any other file; dropped files and the command line come here.
    void open_files(const QStringList& paths);

    // `open_selection_window`: raises the playback window, or opens a new one beside the
    // main window.
    void open_selection_window();

    // `on_closing`: requests a stop, closes the output, shuts MIDI down, destroys the
    // windows and ends the process, without waiting for a run.
    void on_closing();

    // `reload_config`: reads the row map anew, from the first place that has one, and logs
    // the one line of the outcome.
    void reload_config(bool is_initial);

    // `reload_midi`: lists the outputs afresh, keeps the one in use when it still stands,
    // else opens the person's choice or the automatic one, and logs the outcome.
    void reload_midi(bool is_initial);

    // The person picked the output `index` of the drop-down: it applies at once, between
    // runs only.
    void choose_output(std::size_t index);

    // The outputs to choose from and the one in use. UI thread.
    OutputSelector& outputs() { return *outputs_; }

    // A run's worker waits here while an output is being opened.
    void wait_for_output() override;

    // `base_dir`: the program directory, absolute.
    const std::filesystem::path& base_dir() const { return base_dir_; }

    // `midi_out`: the output a run sends on; tested at each use.
    midi::MidiOutput& midi_out() override { return midi_out_; }

    // `config_offsets` and `config_raw`: a run takes the row map once, as one whole.
    std::shared_ptr<const score::RowMap> config_offsets() const override {
        return config_.snapshot();
    }
    std::shared_ptr<const score::RowMap> config_raw() const { return config_.raw_snapshot(); }

    widgets::FileDialogs& dialogs() { return *dialogs_; }

    // The renderer of Export Audio… in the playback windows opened from now on; without
    // one (the start) their button is disabled.
    void set_audio_renderer(AudioRendererFactory factory) { audio_renderer_ = std::move(factory); }

    // The playback session: the runs, the playing flags, Play, Pause, Resume and Stop.
    session::PlaybackSession& session() { return session_; }

    // The runs: each has its own stop and pause signals (`stop_event`, `pause_event`);
    // Stop, Pause and Resume reach the run started last.
    performance::RunConductor& conductor() { return session_.conductor(); }

    // `loaded_files`: the workbook registry. UI thread only.
    workbooks::LoadedFiles loaded_files;

    // The session's playing flags. UI thread only, the run's final reset included.
    bool is_playing() const { return session_.is_playing(); }
    bool is_paused() const { return session_.is_paused(); }

    // `selection_window`: the playback window while it exists; it must be a child window
    // of `root`, so that destroying the main window destroys it too.
    QPointer<QWidget> selection_window;

    // What the program remembers from one start to the next.
    AppSettings& settings() { return *settings_; }
    // The "Recent" button beside Load Sheet File.
    RecentMenu* recent_menu() const { return recent_; }
    // Qt's own texts, Japanese while the interface is.
    const QtTranslation& qt_translation() const { return *qt_translation_; }

  protected:
    // Keeps the playback window's place, size and fields as it closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connect_actions();
    // What the playback window takes from the program: its file dialogs and its exports.
    playback::WindowSeams window_seams();
    void show_outputs();
    void add_desktop_conventions();
    void load_workbook(const QString& path);
    void make_room_for(QWidget* window);
    void remember_playback_window();
    void remember_practice_choices();
    QString qt(std::string_view key) const;

    // Before the main window, so that its widgets never outlive the settings they show.
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<MainWindow> root_;
    std::unique_ptr<QtTranslation> qt_translation_;
    // A new playback window starts with the fields the program started with.
    std::vector<Setting> unusable_settings_;  // kept values the start could not use
    playback::FieldValues start_fields_;
    RecentMenu* recent_ = nullptr;   // owned by the main window
    FileDrop* file_drop_ = nullptr;  // owned by the main window
    bool log_trimmed_ = false;       // the log area has dropped lines since its last clear
    std::atomic<bool> english_{false};
    std::filesystem::path base_dir_;
    locations::InstalledPlaces installed_;
    std::shared_ptr<widgets::FileDialogs> dialogs_;
    std::function<void()> end_process_;
    AudioRendererFactory audio_renderer_;
    std::unique_ptr<LogRelay> log_relay_;
    std::unique_ptr<WorkbookWatcher> watcher_;  // reload on save
    midi::PortMidiLibrary portmidi_;
    midi::MidiOutput midi_out_;
    std::unique_ptr<OutputSelector> outputs_;
    score::RowMapStore config_;
    // Import MIDI File…: its import under way ends before the log and the registry go.
    std::unique_ptr<MidiImportAction> midi_import_;
    // Last, so that it goes first: its runs end while the log, the output and the row map
    // they use are still there.
    session::PlaybackSession session_{*this};
};

}  // namespace sorvane::app
