/*
 * Builds the running program around its main window and carries out what the buttons and dropped
 * files ask for. The constructor wires the parts in a fixed order: language, working directory,
 * log, workbook watcher, outputs, button actions, then the first MIDI and row-map readings.
 * Operations take a path or choice from a dialog or widget, hand it to the registry, the outputs
 * or the settings, and report through `log`. Language, settings, registry and row map are shared
 * state, which the parts read through functions at the time of use. Closing has its own strict
 * order, because the process then ends without destructors.
 */
#include "app/sorvane_app.h"

#include "app/midi_import_action.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

#include "app/file_drop.h"
#include "app/log_file.h"
#include "app/log_relay.h"
#include "app/main_shortcuts.h"
#include "app/midi_reload_line.h"
#include "app/output_combo.h"
#include "app/output_selector.h"
#include "app/program_places.h"
#include "app/qt_file_dialogs.h"
#include "app/qt_translation.h"
#include "app/recent_menu.h"
#include "app/remembered_state.h"
#include "app/workbook_watcher.h"
#include "diagnostics/outcome_lines.h"
#include "locations/first_start.h"
#include "midi/portmidi/reload_midi.h"
#include "playback_window/playback_window.h"
#include "playback_window/window_placement.h"
#include "text/unicode_text.h"
#include "text/worded_error.h"
#include "texts/interface_texts.h"
#include "widgets/screen_fit.h"

namespace sorvane::app {

namespace {

// Goes through UTF-16, so that a name with Japanese or other non-ASCII letters does not depend on
// the narrow encoding of the system.
std::filesystem::path to_path(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

}  // namespace

// Needs an existing QCoreApplication: the program directory is taken from it, both for the row
// map's place and for the installed places.
AppSeams program_seams() {
    return {
        to_path(QCoreApplication::applicationDirPath()),
        std::make_shared<QtFileDialogs>(),
        [] {
            // `_Exit` need not write out buffered streams, so they are flushed by hand first.
            std::fflush(nullptr);
            // A run's worker may be sleeping, paused or inside a send: the process ends
            // without waiting for it and without running destructors under its feet.
            std::_Exit(EXIT_SUCCESS);
        },
        program_places(to_path(QCoreApplication::applicationDirPath())),
        AppSettings::user_file(),
    };
}

// Members are initialised in the order the class declares them, not the order written here:
// `settings_` and `unusable_settings_` must come before `start_fields_`, whose reading uses the
// one and fills the other. The functions given to `loaded_files` are only stored at this point; a
// `log` call would need `log_relay_`, which is still null until the body creates it.
SorvaneApp::SorvaneApp(std::unique_ptr<MainWindow> root, AppSeams seams,
                       std::unique_ptr<midi::OutputBackend> synth)
    : loaded_files([this](const std::string& line) { log(line); },
                   [this](std::string_view key) { return t(key); }),
      settings_(std::make_unique<AppSettings>(seams.settings_file,
                                              [this] { return loaded_files.paths(); })),
      root_(std::move(root)),
      qt_translation_(std::make_unique<QtTranslation>(seams.qt_translations_dir)),
      start_fields_(remembered_fields(*settings_, &unusable_settings_)),
      installed_(std::move(seams.installed)),
      dialogs_(std::move(seams.dialogs)),
      end_process_(std::move(seams.end_process)) {
    // The language starts as last time, Japanese at the first start; the text and
    // instrument tables are constant.
    english_.store(remembered_language(*settings_, &unusable_settings_) == "en");
    // Follows the stored language, so `english_` has to be set before this and before the first
    // `qt` call below.
    qt_translation_->follow(lang());
    // A relative path is resolved against the working directory, so this must happen before the
    // next step changes that directory.
    base_dir_ = std::filesystem::absolute(seams.program_dir);
    std::error_code ignored;  // the row-map reading reports a directory that is unusable
    std::filesystem::current_path(base_dir_, ignored);

    root_->setWindowTitle(qt("title"));
    root_->create_menu([this](std::string_view key) { return qt(key); });
    // `log` and `post_action` both go through this relay without testing it, so nothing may log
    // above this line.
    log_relay_ = std::make_unique<LogRelay>(root_->log_area);
    watcher_ = std::make_unique<WorkbookWatcher>(
        loaded_files, [this](const std::string& line) { log(line); },
        [this](std::string_view key) { return t(key); });
    outputs_ = std::make_unique<OutputSelector>(
        *this, [this] { return lang(); }, portmidi_, std::move(synth));
    outputs_->set_on_changed([this] { show_outputs(); });
    // Connected here, before any playback window exists: Qt calls slots in the order of
    // connection, so the session learns of a reread workbook before the window that shows it.
    connect(watcher_.get(), &WorkbookWatcher::reloaded, &session_,
            &session::PlaybackSession::workbook_reread);
    // The import gets functions rather than values, so that it sees the row map, language and
    // loaded files of the moment it runs, not those of the start.
    midi_import_ = std::make_unique<MidiImportAction>(
        root_.get(), MidiImportSeams{dialogs_.get(), [this] { return config_offsets(); },
                                     [this](std::string_view key) { return t(key); },
                                     [this](const std::string& line) { log(line); },
                                     [this](const QString& path) { load_workbook(path); },
                                     [this] { return loaded_files.paths(); }});
    // One block more than lines: the line break after the last line opens an empty block.
    root_->log_area->setMaximumBlockCount(seams.log_line_limit + 1);
    connect(log_relay_.get(), &LogRelay::lines_dropped, this, [this] { log_trimmed_ = true; });
    // Comes before the desktop conventions, which set the auto-reload box from the settings: the
    // watcher hears of that change only if its connection already stands.
    connect_actions();
    add_desktop_conventions();

    if (const auto& notice = settings_->notice()) {
        log(texts::fill(t(notice->key), notice->values));
    }
    if (const std::string line = unusable_settings_line(
            unusable_settings_, [this](std::string_view key) { return t(key); });
        !line.empty()) {
        log(line);
    }
    reload_midi(true);
    // Done before the row map is read, so that whatever the first start puts in place is already
    // there when the row map is looked for.
    for (const auto& line : first_start_lines(locations::first_start(installed_),
                                              [this](std::string_view key) { return t(key); })) {
        log(line);
    }
    reload_config(true);
}

// Defined here and not in the header, because the unique pointers need the complete types that the
// header only declares.
SorvaneApp::~SorvaneApp() = default;

void SorvaneApp::connect_actions() {
    connect(root_->btn_load, &QPushButton::clicked, this, &SorvaneApp::open_file);
    connect(root_->btn_import_midi, &QPushButton::clicked, midi_import_.get(),
            &MidiImportAction::import_file);
    connect(root_->btn_play_win, &QPushButton::clicked, this, &SorvaneApp::open_selection_window);
    connect(root_->btn_lang, &QPushButton::clicked, this, &SorvaneApp::switch_lang);
    // The lambda fixes `is_initial` to false; a direct connection would pass the button's own
    // checked flag as that argument. The same goes for the MIDI button.
    connect(root_->btn_reload_conf, &QPushButton::clicked, this, [this] { reload_config(false); });
    connect(root_->btn_reload_midi, &QPushButton::clicked, this, [this] { reload_midi(false); });
    connect(root_->btn_clear_log, &QPushButton::clicked, this, &SorvaneApp::clear_log);
    connect(root_->btn_save_log, &QPushButton::clicked, this, &SorvaneApp::save_log);
    connect(root_->btn_close, &QPushButton::clicked, this, &SorvaneApp::on_closing);
    connect(root_->chk_auto_reload, &QCheckBox::toggled, watcher_.get(),
            &WorkbookWatcher::set_enabled);
    // The watcher sends an empty name when its queue is done or it is switched off, and the file's
    // name while one is being read.
    connect(watcher_.get(), &WorkbookWatcher::reading, this, [this](const QString& name) {
        root_->show_reading(name, [this](std::string_view key) { return qt(key); });
    });
    connect(root_->output_combo, &OutputCombo::output_chosen, this, &SorvaneApp::choose_output);
    // A run starting or ending changes whether the output may be chosen, so the drop-down is
    // refreshed with each change of state.
    connect(&session_, &session::PlaybackSession::state_changed, this, &SorvaneApp::show_outputs);
}

void SorvaneApp::prepare_output() {
    outputs_->recover_lost_output();
}

// Empty both when no output is in use and when the one in use is of the kind `none`; otherwise its
// label in the current interface language. The value in use is an index into `outputs()`.
std::string SorvaneApp::output_name() const {
    const auto in_use = outputs_->in_use();
    if (!in_use || outputs_->outputs()[*in_use].kind == midi::OutputKind::none) {
        return {};
    }
    return output_label(outputs_->outputs()[*in_use],
                        [this](std::string_view key) { return qt(key); })
        .toStdString();
}

// Rebuilds the drop-down from the selector's present state. It accepts a choice only when no run
// is playing and no output is still starting; for example, idle but starting gives false.
void SorvaneApp::show_outputs() {
    if (root_) {
        root_->output_combo->show_outputs(outputs_->outputs(), outputs_->in_use(),
                                          !is_playing() && !outputs_->starting(),
                                          [this](std::string_view key) { return qt(key); });
    }
}

void SorvaneApp::add_desktop_conventions() {
    recent_ = new RecentMenu(
        *settings_, [this](std::string_view key) { return qt(key); },
        [this](const QString& path) { open_files({path}); }, root_.get());
    place_beside(root_->btn_load, recent_);
    connect(&session_, &session::PlaybackSession::language_changed, recent_, &RecentMenu::relabel);
    new MainShortcuts(*this);
    file_drop_ = new FileDrop([this](const QStringList& paths) { open_files(paths); }, root_.get());
    file_drop_->watch(root_.get());
    // The viewport is a widget of its own lying over part of the window and can take drag events
    // itself, so it is watched as well.
    file_drop_->watch(root_->log_area->viewport());
    // Once every widget is in its layout, which keeps the window from shrinking below what
    // they need: the classic size, or more when the widgets need more.
    root_->resize(MAIN_WINDOW_SIZE.expandedTo(root_->sizeHint()));
    root_->move(main_window_position(root_->screen()->geometry().size()));
    // Runs after the default size and position are set, so that a remembered geometry replaces
    // them and the defaults stand when there is none.
    restore_geometry(root_.get(), *settings_, Setting::main_window);
    remember_practice_choices();
}

// The voices muted and whether a saved workbook is read again stay as they were left.
void SorvaneApp::remember_practice_choices() {
    // With nothing stored, the invalid value converts to 0.
    session_.set_muted_voices(settings_->value(Setting::muted_voices).toUInt());
    // Three cases: stored true checks the box, stored false leaves it unchecked, and nothing
    // stored checks it, since `toBool` alone would turn a missing value into false.
    root_->chk_auto_reload->setChecked(settings_->value(Setting::auto_reload).toBool() ||
                                       !settings_->value(Setting::auto_reload).isValid());
    // Connected after the box is set, so that restoring it does not write the default into the
    // settings as if the user had chosen it.
    connect(root_->chk_auto_reload, &QCheckBox::toggled, this,
            [this](bool on) { settings_->set(Setting::auto_reload, on); });
}

// Both results are literals, so the view stays valid after a switch. Both are two characters long,
// and `switch_lang` relies on that length when it stores the code.
std::string_view SorvaneApp::lang() const {
    return english_.load() ? "en" : "jp";
}

std::string SorvaneApp::t(std::string_view key) const {
    return std::string(texts::text_for(lang(), key));
}

QString SorvaneApp::qt(std::string_view key) const {
    const std::string_view text = texts::text_for(lang(), key);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void SorvaneApp::switch_lang() {
    // Load and store are two separate steps, which is enough because the flag is flipped on the UI
    // thread alone; a worker just reads it. Everything below must come after the flip, as it asks
    // `lang()` for the new language.
    english_.store(!english_.load());
    settings_->set(Setting::language, QString::fromLatin1(lang().data(), 2));
    qt_translation_->follow(lang());
    if (root_) {
        root_->relabel([this](std::string_view key) { return qt(key); });
    }
    // The output labels are interface texts too and are not left to the window's relabelling.
    show_outputs();
    session_.language_switched();
    log("Language changed to: " + std::string(lang()));
}

void SorvaneApp::log(std::string_view message) {
    log_relay_->post(std::string(message));
}

// Uses the same relay as `log`, on which its order relative to earlier lines rests.
void SorvaneApp::post_action(std::function<void()> action) {
    log_relay_->post_action(std::move(action));
}

void SorvaneApp::clear_log() {
    if (root_) {
        root_->log_area->clear();
    }
    // After a clear nothing shown is missing its beginning, so a later save no longer starts with
    // the note about dropped lines.
    log_trimmed_ = false;
}

void SorvaneApp::save_log() {
    if (!root_) {
        return;
    }
    // The text exactly as shown: the plain-text view of the document would also turn
    // no-break spaces into spaces. Line breaks become "\n", and white space is trimmed by the
    // same rule as every other text of the program.
    QString shown = root_->log_area->document()->toRawText();
    // Raw text separates blocks with U+2029 and marks a break inside a block with U+2028; both
    // become a plain line feed.
    shown.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    const std::string whole = shown.toStdString();
    // A view into `whole`, which must stay alive until the text has been copied into the QString
    // below.
    const std::string_view trimmed = text::trim(whole);
    QString text = QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
    if (text.isEmpty()) {
        return;
    }
    // Added after the test for emptiness, so that the note alone never makes a file. It tells the
    // reader that the oldest lines had already left the log area.
    if (log_trimmed_) {
        text.prepend(qt("msg_log_dropped") + u'\n');
    }
    const widgets::SaveFileRequest request{
        suggested_log_name(QDateTime::currentDateTime()), QStringLiteral("Text files (*.txt)"),
        QStringLiteral("txt"),
        settings_->text(Setting::save_log_folder, dialog_start_folder(installed_))};
    const auto path = dialogs_->save_file(root_.get(), request);
    if (!path || path->isEmpty()) {
        return;
    }
    try {
        write_log_file(*path, text, loaded_files.paths());
    } catch (const std::exception& failure) {
        log("Error: " +
            text::failure_in_words(failure, [this](std::string_view key) { return t(key); }));
        return;
    }
    // Reached only when the file was written, so a failed save does not change the folder the next
    // dialog starts in.
    settings_->set(Setting::save_log_folder, QFileInfo(*path).absolutePath());
    log(t("msg_log_saved") + QFileInfo(*path).fileName().toStdString());
}

void SorvaneApp::open_file() {
    if (!root_) {
        return;
    }
    const auto chosen = dialogs_->open_file(
        root_.get(), {QStringLiteral("Excel files (*.xlsx)"),
                      settings_->text(Setting::load_folder, dialog_start_folder(installed_))});
    if (chosen && !chosen->isEmpty()) {
        // Kept before loading: even when the workbook turns out to be unreadable, the next dialog
        // opens in the folder just visited.
        settings_->set(Setting::load_folder, QFileInfo(*chosen).absolutePath());
        load_workbook(*chosen);
    }
}

void SorvaneApp::open_files(const QStringList& paths) {
    for (const QString& path : paths) {
        // Judged by the ending in any case: "Song.XLSX" is loaded, "song.xls" is reported. One
        // refused file does not stop those after it.
        if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
            load_workbook(path);
        } else {
            log("Error: " +
                texts::fill(t("msg_not_xlsx"), {QFileInfo(path).fileName().toStdString()}));
        }
    }
}

// The registry finds a workbook by its file name without the folder, so a file of the same name
// from another folder meets the same entry. Success is told by comparing that entry's workbook
// before and after the load; only then does the path join the recent files.
void SorvaneApp::load_workbook(const QString& path) {
    const std::filesystem::path file = to_path(path);
    const std::string name = workbooks::base_name(workbooks::utf8_path(file));
    const auto entry_workbook = [this, &name] {
        const workbooks::LoadedFile* entry = loaded_files.find(name);
        return entry != nullptr ? entry->wb : nullptr;
    };
    const auto before = entry_workbook();
    loaded_files.open_file(file);
    // A new workbook under the name means the file loaded; a failure changed nothing.
    const auto after = entry_workbook();
    if (after && after != before && recent_ != nullptr) {
        recent_->add(path);
    }
}

// A main window still where the program put it slides left when the playback window
// cannot open beside it (a 1024-pixel screen), so that both stay in sight; one the user
// has placed stays where it is.
void SorvaneApp::make_room_for(QWidget* window) {
    const QRect area = widgets::available_area(root_.get());
    // The default position is computed afresh and compared exactly; a window moved by even one
    // pixel counts as placed by the user.
    if (root_->pos() != main_window_position(root_->screen()->geometry().size())) {
        return;
    }
    const QPoint room =
        playback::main_window_making_room(QRect(root_->pos(), root_->size()), window->size(), area);
    if (room == root_->pos()) {
        return;
    }
    root_->move(room);
    // The playback window is placed again, against the main window's new rectangle, since its
    // earlier place was relative to the old one.
    window->move(
        playback::playback_window_position(QRect(room, root_->size()), window->size(), area));
}

void SorvaneApp::open_selection_window() {
    // The pointer empties itself when the window is destroyed, so a closed and deleted window
    // leads to a new one here.
    if (selection_window) {
        selection_window->raise();
        selection_window->activateWindow();
        return;
    }
    if (!root_) {
        return;
    }
    // A child window of the main window, so that it goes when the main window goes.
    playback::WindowTexts texts{[this](std::string_view key) { return t(key); },
                                [this] { return lang(); }};
    auto* window = new playback::PlaybackWindow(session_, loaded_files, std::move(texts),
                                                root_.get(), window_seams());
    selection_window = window;
    // The window is the receiver, so the connection ends with it and the lambda cannot run on a
    // destroyed window.
    connect(watcher_.get(), &WorkbookWatcher::reloaded, window,
            [window](const QString& name) { window->show_file_reloaded(name.toStdString()); });
    // Before the remembered geometry is restored, so that a place the user gave the playback
    // window wins over the computed one.
    make_room_for(window);
    restore_geometry(window, *settings_, Setting::playback_window);
    // Closing the window writes its fields to the settings but not to `start_fields_`, so a window
    // reopened during the same start shows the starting fields again.
    playback::fill_fields(*window, start_fields_);
    window->installEventFilter(this);
    file_drop_->watch(window);
    window->show();
}

// The filter sees the Close event before the window does, while its fields can still be read. It
// passes the event on, so the window closes as usual.
bool SorvaneApp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == selection_window.data()) {
        remember_playback_window();
    }
    return QObject::eventFilter(watched, event);
}

// Does nothing when no playback window is open: the cast of a null pointer gives null.
void SorvaneApp::remember_playback_window() {
    if (auto* window = qobject_cast<playback::PlaybackWindow*>(selection_window.data())) {
        remember_geometry(window, *settings_, Setting::playback_window);
        remember_fields(*settings_, playback::read_fields(*window));
    }
}

playback::WindowSeams SorvaneApp::window_seams() {
    return {dialogs_.get(), [this] { return config_offsets(); }, audio_renderer_,
            [this] { return loaded_files.paths(); }};
}

void SorvaneApp::on_closing() {
    // Only asks the run to stop and goes on; the steps below do not wait for its worker to finish.
    session_.conductor().stop();
    if (root_) {
        // Both windows must still exist for their places and fields to be read; resetting `root_`
        // below destroys them.
        remember_geometry(root_.get(), *settings_, Setting::main_window);
        remember_playback_window();
    }
    settings_->set(Setting::muted_voices, session_.muted_voices());
    // Written out now, because the program's `end_process_` runs no destructors that could still
    // save the settings.
    if (!settings_->sync()) {
        // The log closes with the window: only the standard error can still tell.
        std::fprintf(stderr, "Error: the settings could not be written to %s\n",
                     qPrintable(settings_->file_name()));
    }
    // The close waits for a send in progress; a paused or sleeping worker sends nothing.
    // The notes the run leaves sounding are released first.
    midi::shut_down_midi(portmidi_, midi_out_);
    // From here `root_` is null, the state that the tests for it in the other methods look for.
    root_.reset();
    end_process_();
}

void SorvaneApp::reload_config(bool is_initial) {
    auto reading = score::read_row_map_file(locations::row_map_path(base_dir_, installed_));
    // The lines are made before the maps are moved out of `reading`, as they are drawn from the
    // same result.
    const auto lines = diagnostics::row_map_lines(reading, is_initial,
                                                  [this](std::string_view key) { return t(key); });
    // The previous row map goes whatever the outcome; a run sees one map or the other whole.
    config_.replace(std::move(reading.maps));
    for (const std::string& line : lines) {
        log(line);
    }
}

void SorvaneApp::reload_midi(bool is_initial) {
    outputs_->reload(is_initial, is_playing());
}

void SorvaneApp::choose_output(std::size_t index) {
    // The drop-down is disabled during a run; a choice that still arrives then is refused.
    if (!is_playing()) {
        outputs_->choose(index);
    }
    // Also after a refused choice, so that the drop-down returns to the output really in use.
    show_outputs();
}

void SorvaneApp::wait_for_output() {
    outputs_->wait_until_opened();
}

}  // namespace sorvane::app
