#include "app/sorvane_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

#include "app/log_file.h"
#include "app/log_relay.h"
#include "app/midi_reload_line.h"
#include "app/output_combo.h"
#include "app/output_selector.h"
#include "app/program_places.h"
#include "app/qt_file_dialogs.h"
#include "app/workbook_watcher.h"
#include "locations/first_start.h"
#include "midi/portmidi/reload_midi.h"
#include "playback_window/playback_window.h"
#include "text/unicode_text.h"
#include "texts/interface_texts.h"

namespace sorvane::app {

namespace {

std::filesystem::path to_path(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

}  // namespace

AppSeams program_seams() {
    return {
        to_path(QCoreApplication::applicationDirPath()),
        std::make_shared<QtFileDialogs>(),
        [] {
            std::fflush(nullptr);
            // A run's worker may be sleeping, paused or inside a send: the process ends
            // without waiting for it and without running destructors under its feet.
            std::_Exit(EXIT_SUCCESS);
        },
        program_places(to_path(QCoreApplication::applicationDirPath())),
    };
}

SorvaneApp::SorvaneApp(std::unique_ptr<MainWindow> root, AppSeams seams,
                       std::unique_ptr<midi::OutputBackend> synth)
    : loaded_files([this](const std::string& line) { log(line); },
                   [this](std::string_view key) { return t(key); }),
      root_(std::move(root)),
      installed_(std::move(seams.installed)),
      dialogs_(std::move(seams.dialogs)),
      end_process_(std::move(seams.end_process)) {
    // The language starts as Japanese; the text and instrument tables are constant.
    base_dir_ = std::filesystem::absolute(seams.program_dir);
    std::error_code ignored;  // the row-map reading reports a directory that is unusable
    std::filesystem::current_path(base_dir_, ignored);

    root_->setWindowTitle(qt("title"));
    root_->resize(MAIN_WINDOW_SIZE);
    root_->move(main_window_position(root_->screen()->geometry().size()));

    root_->create_menu([this](std::string_view key) { return qt(key); });
    log_relay_ = std::make_unique<LogRelay>(root_->log_area);
    watcher_ = std::make_unique<WorkbookWatcher>(
        loaded_files, [this](const std::string& line) { log(line); },
        [this](std::string_view key) { return t(key); });
    outputs_ = std::make_unique<OutputSelector>(
        *this, [this] { return lang(); }, portmidi_, std::move(synth));
    outputs_->set_on_changed([this] { show_outputs(); });
    connect_actions();

    reload_midi(true);
    for (const auto& line : first_start_lines(locations::first_start(installed_),
                                              [this](std::string_view key) { return t(key); })) {
        log(line);
    }
    reload_config(true);
}

SorvaneApp::~SorvaneApp() = default;

void SorvaneApp::connect_actions() {
    connect(root_->btn_load, &QPushButton::clicked, this, &SorvaneApp::open_file);
    connect(root_->btn_play_win, &QPushButton::clicked, this, &SorvaneApp::open_selection_window);
    connect(root_->btn_lang, &QPushButton::clicked, this, &SorvaneApp::switch_lang);
    connect(root_->btn_reload_conf, &QPushButton::clicked, this, [this] { reload_config(false); });
    connect(root_->btn_reload_midi, &QPushButton::clicked, this, [this] { reload_midi(false); });
    connect(root_->btn_clear_log, &QPushButton::clicked, this, &SorvaneApp::clear_log);
    connect(root_->btn_save_log, &QPushButton::clicked, this, &SorvaneApp::save_log);
    connect(root_->btn_close, &QPushButton::clicked, this, &SorvaneApp::on_closing);
    connect(root_->chk_auto_reload, &QCheckBox::toggled, watcher_.get(),
            &WorkbookWatcher::set_enabled);
    connect(root_->output_combo, &OutputCombo::output_chosen, this, &SorvaneApp::choose_output);
    connect(&session_, &session::PlaybackSession::state_changed, this, &SorvaneApp::show_outputs);
}

void SorvaneApp::show_outputs() {
    if (root_) {
        root_->output_combo->show_outputs(outputs_->outputs(), outputs_->in_use(),
                                          !is_playing() && !outputs_->starting(),
                                          [this](std::string_view key) { return qt(key); });
    }
}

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
    english_.store(!english_.load());
    if (root_) {
        root_->relabel([this](std::string_view key) { return qt(key); });
    }
    show_outputs();
    session_.language_switched();
    log("Language changed to: " + std::string(lang()));
}

void SorvaneApp::log(std::string_view message) {
    log_relay_->post(std::string(message));
}

void SorvaneApp::post_action(std::function<void()> action) {
    log_relay_->post_action(std::move(action));
}

void SorvaneApp::clear_log() {
    if (root_) {
        root_->log_area->clear();
    }
}

void SorvaneApp::save_log() {
    if (!root_) {
        return;
    }
    // The text exactly as shown: the plain-text view of the document would also turn
    // no-break spaces into spaces. Line breaks become "\n", and white space is trimmed by the
    // same rule as every other text of the program.
    QString shown = root_->log_area->document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    const std::string whole = shown.toStdString();
    const std::string_view trimmed = text::trim(whole);
    const QString text = QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
    if (text.isEmpty()) {
        return;
    }
    const SaveFileRequest request{suggested_log_name(QDateTime::currentDateTime()),
                                  QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"),
                                  dialog_start_folder(installed_)};
    const auto path = dialogs_->save_file(root_.get(), request);
    if (!path || path->isEmpty()) {
        return;
    }
    try {
        write_log_file(*path, text);
    } catch (const std::exception& failure) {
        log(std::string("Error: ") + failure.what());
        return;
    }
    log(t("msg_log_saved") + QFileInfo(*path).fileName().toStdString());
}

void SorvaneApp::open_file() {
    if (!root_) {
        return;
    }
    const auto chosen = dialogs_->open_file(
        root_.get(), {QStringLiteral("Excel files (*.xlsx)"), dialog_start_folder(installed_)});
    if (chosen && !chosen->isEmpty()) {
        loaded_files.open_file(to_path(*chosen));
    }
}

void SorvaneApp::open_selection_window() {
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
                                                root_.get(), export_seams());
    window->file_dialogs = dialogs_.get();
    selection_window = window;
    connect(watcher_.get(), &WorkbookWatcher::reloaded, window,
            [window](const QString& name) { window->show_file_reloaded(name.toStdString()); });
    selection_window->show();
}

playback::ExportSeams SorvaneApp::export_seams() {
    return {
        [this](QWidget* owner, const QString& name, const QString& filter, const QString& suffix) {
            return dialogs_->save_file(owner, {name, filter, suffix});
        },
        [this] { return config_offsets(); }, audio_renderer_};
}

void SorvaneApp::on_closing() {
    session_.conductor().stop();
    // The close waits for a send in progress; a paused or sleeping worker sends nothing.
    // The notes the run leaves sounding are released first.
    midi::shut_down_midi(portmidi_, midi_out_);
    root_.reset();
    end_process_();
}

void SorvaneApp::reload_config(bool is_initial) {
    using Status = score::RowMapReading::Status;
    auto reading = score::read_row_map_file(locations::row_map_path(base_dir_, installed_));
    const std::size_t count = reading.maps.raw.size();
    const bool has_inf = reading.maps.raw.contains("INF");
    // The previous row map goes whatever the outcome; a run sees one map or the other whole.
    config_.replace(std::move(reading.maps));
    switch (reading.status) {
        case Status::not_found:
            log(t("msg_conf_fail"));
            break;
        case Status::failed:
            log("Error: " + reading.reason);
            break;
        case Status::loaded:
            log(texts::fill_count(t(is_initial ? "msg_conf_init_ok" : "msg_conf_ok"), count));
            if (!has_inf) {
                // Without INF every offset is unknown: the sheets would load but stay silent.
                log(t("msg_conf_no_inf"));
            }
            break;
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
    show_outputs();
}

void SorvaneApp::wait_for_output() {
    outputs_->wait_until_opened();
}

}  // namespace sorvane::app
