#include "app/sorvane_app.h"

#include <QApplication>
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
#include "app/qt_file_dialogs.h"
#include "midi/portmidi/reload_midi.h"
#include "performance/clock.h"
#include "performance/performance_run.h"
#include "performance/run_host.h"
#include "playback_window/play_state.h"
#include "playback_window/playback_window.h"
#include "texts/interface_texts.h"
#include "xlsx/unicode_text.h"

namespace sorvane::app {

namespace {

std::filesystem::path to_path(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

// A run writes to the program's log, in the language in force as each line is written.
class AppRunHost final : public performance::RunHost {
  public:
    explicit AppRunHost(SorvaneApp& app) : app_(app) {}
    void log(std::string line) override { app_.log(line); }
    std::string text(std::string_view key) override { return app_.t(key); }

  private:
    SorvaneApp& app_;
};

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
    };
}

SorvaneApp::SorvaneApp(std::unique_ptr<MainWindow> root, AppSeams seams)
    : loaded_files([this](const std::string& line) { log(line); },
                   [this](std::string_view key) { return t(key); }),
      root_(std::move(root)),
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
    connect_actions();

    reload_midi(true);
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
    if (selection_window && update_selection_window_text) {
        update_selection_window_text();
    }
    log("Language changed to: " + std::string(lang()));
}

void SorvaneApp::log(std::string_view message) {
    log_relay_->post(std::string(message));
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
                                  QStringLiteral("Text files (*.txt)"), QStringLiteral("txt")};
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
    if (root_) {
        loaded_files.open_file(*dialogs_, root_.get());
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
    selection_window = new playback::PlaybackWindow(*this, root_.get());
    selection_window->show();
}

void SorvaneApp::execute_logic(std::shared_ptr<const xlsx::Worksheet> ws, double speed_factor,
                               std::string inst_name, std::int64_t start_msr,
                               std::int64_t transpose, std::int64_t volume,
                               QPointer<QPushButton> play_btn) {
    const performance::RunSettings settings{speed_factor, std::move(inst_name), start_msr,
                                            transpose, volume};
    // The body holds the sheet, and with it its workbook, until the run is over.
    auto body = [this, ws = std::move(ws), settings](performance::RunControl& control) {
        const auto row_map = config_offsets();
        AppRunHost host(*this);
        performance::SteadyClock clock;
        performance::RunEnvironment environment{host, midi_out_, clock, control};
        performance::execute_logic(*ws, *row_map, settings, environment);
    };
    // The reset queues behind the run's last line, so it comes after the end message.
    auto finished = [this, play_btn](std::uint64_t run) {
        log_relay_->post_action([this, run, play_btn] { final_reset(run, play_btn); });
    };
    try {
        conductor_.start(std::move(body), std::move(finished));
    } catch (const std::system_error& failure) {
        // No worker could be made (the system is out of threads): the run never begins.
        std::fprintf(stderr, "Error: %s\n", failure.what());
        log(std::string("Error: ") + failure.what());
        return_to_idle(play_btn);
    }
}

void SorvaneApp::final_reset(std::uint64_t run, const QPointer<QPushButton>& play_btn) {
    // A later run owns the flags and the Play button now.
    if (run != conductor_.latest_run()) {
        return;
    }
    return_to_idle(play_btn);
}

void SorvaneApp::return_to_idle(const QPointer<QPushButton>& play_btn) {
    is_playing = false;
    is_paused = false;
    if (play_btn) {
        playback::show_play_state(play_btn, playback::PlayState::idle, *this);
    }
}

void SorvaneApp::on_closing() {
    conductor_.stop();
    // The close waits for a send in progress; a paused or sleeping worker sends nothing.
    midi::shut_down_midi(portmidi_, midi_out_);
    root_.reset();
    end_process_();
}

void SorvaneApp::reload_config(bool is_initial) {
    using Status = score::RowMapReading::Status;
    auto reading = score::read_row_map_file(base_dir_ / "sorvane.conf");
    const std::size_t count = reading.maps.raw.size();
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
            break;
    }
}

void SorvaneApp::reload_midi(bool is_initial) {
    log(reload_midi_line(midi::reload_midi(portmidi_, midi_out_, is_initial), lang()));
}

}  // namespace sorvane::app
