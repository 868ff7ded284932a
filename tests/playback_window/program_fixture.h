#pragma once

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/sorvane_app.h"
#include "fake_file_dialogs.h"
#include "fake_portmidi.h"
#include "midi/midi_output.h"
#include "playback_window/playback_window.h"

// The program as a person meets it, for tests on the offscreen platform: a program folder
// with the sample row map, file dialogs that answer from a script, and optionally a MIDI
// output that records what it is sent.
namespace sorvane::playback::test {

inline const QString SAMPLE_SCORE = QStringLiteral(SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx");
inline const std::string SAMPLE_SHEET = "Ode to Joy";

// One message as the output received it, with the thread that sent it.
struct SentMessage {
    std::thread::id thread;
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
};

class Recording {
  public:
    void add(const SentMessage& message) {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    }
    std::vector<SentMessage> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<SentMessage> messages_;
};

// An output port that takes `delay` for every message, like a slow device, and records it.
class RecordingPort final : public midi::MidiPort {
  public:
    RecordingPort(std::shared_ptr<Recording> recording, std::chrono::microseconds delay)
        : recording_(std::move(recording)), delay_(delay) {}

    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        if (delay_.count() > 0) {
            std::this_thread::sleep_for(delay_);
        }
        recording_->add({std::this_thread::get_id(), status, data1, data2});
    }
    void close() noexcept override {}

  private:
    std::shared_ptr<Recording> recording_;
    std::chrono::microseconds delay_;
};

class ProgramFixture {
  public:
    // Starts the program without a MIDI device; `with_output` then gives it a recording
    // output, which makes runs keep real time.
    void start(bool with_output, std::chrono::microseconds delay = {}) {
        app.reset();
        fake_portmidi::reset();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(QStringLiteral(SORVANE_EXAMPLES_DIR "/sorvane.conf"),
                            dir->filePath("sorvane.conf")));
        dialogs = std::make_shared<app::FakeFileDialogs>();
        app::AppSeams seams{std::filesystem::path(dir->path().toStdU16String()), dialogs, [] {}};
        app = std::make_unique<app::SorvaneApp>(std::make_unique<app::MainWindow>(),
                                                std::move(seams));
        app->set_audio_renderer(audio_renderer);
        app->root()->show();
        recording = std::make_shared<Recording>();
        if (with_output) {
            app->midi_out().publish(std::make_unique<RecordingPort>(recording, delay));
        }
    }

    // Ends the program, waiting for its runs to end.
    void finish() {
        if (app) {
            app->conductor().stop();
        }
        app.reset();
        dir.reset();
    }

    // Load Sheet File, answered with `path`.
    void load(const QString& path) {
        dialogs->answers.push_back(path);
        app->root()->btn_load->click();
    }

    // Auto Playback: the playback window.
    PlaybackWindow* open_window() {
        app->root()->btn_play_win->click();
        return qobject_cast<PlaybackWindow*>(app->selection_window.data());
    }

    // Clicks the item `text` of `list` as a person does, with the mouse.
    static void click_item(QListWidget* list, const QString& text) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        list->scrollToItem(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.front()).center());
    }

    static QStringList texts_of(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    }

    static QStringList selected_texts(const QListWidget* list) {
        QStringList texts;
        for (const QListWidgetItem* item : list->selectedItems()) {
            texts << item->text();
        }
        return texts;
    }

    // Loads the sample score and selects it and its tune in a new playback window.
    PlaybackWindow* choose_sample() {
        load(SAMPLE_SCORE);
        PlaybackWindow* window = open_window();
        click_item(window->file_list, QStringLiteral("ode_to_joy.xlsx"));
        click_item(window->sheet_list, QString::fromStdString(SAMPLE_SHEET));
        return window;
    }

    QStringList log_lines() const {
        QStringList lines = app->root()->log_area->toPlainText().split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

    int count_lines(const QString& line) const { return static_cast<int>(log_lines().count(line)); }

    QString text(std::string_view key) const { return QString::fromStdString(app->t(key)); }

    // Waits until `runs` end messages (of either language) are in the log.
    void wait_for_ends(int runs) const {
        const auto ends = [this] {
            return count_lines(QStringLiteral("--- 演奏終了 ---")) +
                   count_lines(QStringLiteral("--- Playback Finished ---"));
        };
        QTRY_COMPARE_WITH_TIMEOUT(ends(), runs, 20000);
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<app::FakeFileDialogs> dialogs;
    // The program's renderer of Export Audio…, set before `start`; none by default.
    std::function<std::unique_ptr<midi::AudioRenderer>()> audio_renderer;
    std::shared_ptr<Recording> recording;
    std::unique_ptr<app::SorvaneApp> app;
};

}  // namespace sorvane::playback::test
