/*
 * Drives the playback window's export controls through a running program and compares the files
 * they write with files exported directly from the same sheet and settings. A test starts the
 * fixture, picks a sheet, queues a path in the fake file dialogs and clicks an export button,
 * because the click is what asks for the path. The export then goes on by itself, so the tests
 * wait for its line in the log before they read the file. sample_export gives the bytes to expect,
 * and CountingRenderer stands where a real audio renderer would. The fixture is shared by the
 * tests and closed after each one.
 */
#include "playback_window/export_actions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QtTest>
#include <atomic>
#include <fstream>
#include <sstream>

#include "export/musicxml_export.h"
#include "export/performance_export.h"
#include "performance/practice_options.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "playback_window/mute_panel.h"
#include "playback_window/setting_spin_box.h"
#include "program_fixture.h"
#include "score/row_map_file.h"
#include "xlsx/workbook.h"

namespace sorvane::playback {

using test::ProgramFixture;

namespace {

// Reads in binary mode, so that no line ending is translated and two exports can be compared byte
// for byte. A file that cannot be opened gives an empty string, not an error.
std::string bytes_of(const QString& path) {
    // Going through UTF-16 keeps a path with non-ASCII characters whole, whatever the narrow
    // encoding of the platform is.
    std::ifstream in(std::filesystem::path(path.toStdU16String()), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A renderer that writes the messages' count as its file, or, when told to wait, goes on
// telling its progress until the export is cancelled.
class CountingRenderer final : public midi::AudioRenderer {
  public:
    explicit CountingRenderer(bool wait_for_cancel) : wait_for_cancel_(wait_for_cancel) {}
    void render(const std::vector<midi::TimedMessage>& messages, std::ostream& wav,
                const Progress& progress) override {
        wav << "messages " << messages.size();
        // progress answers false once the export is cancelled. In the plain mode the first true
        // answer returns at once with the count written; in the waiting mode the loop goes round
        // until the answer is false and then falls through to the throw, so a cancelled render
        // does not end like a finished one.
        while (progress(0.5)) {
            if (!wait_for_cancel_) {
                return;
            }
            // The pause keeps the wait from using a whole processor core, and a cancel is still
            // noticed about 5 ms later.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        throw std::runtime_error("the render was cancelled");
    }

  private:
    // Fixed when the renderer is made: changing the test's flag later affects the next renderer,
    // not one that is already at work.
    bool wait_for_cancel_;
};

// The sample score exported directly with these settings, as the file's bytes: a MIDI
// file, or MusicXML.
std::string sample_export(const performance::RunSettings& settings, const QString& path,
                          bool musicxml = false) {
    const auto workbook = xlsx::Workbook::open(test::SAMPLE_SCORE.toStdString());
    const auto row_map =
        score::read_row_map_file(SORVANE_EXAMPLES_DIR "/sorvane.conf").maps.offsets;
    // Drops the log lines and answers a text key with the key itself, so the direct export needs
    // neither a window nor a language.
    struct Host final : performance::RunHost {
        void log(std::string) override {}
        std::string text(std::string_view key) override { return std::string(key); }
    } host;
    // Nothing here asks this control to stop, so the direct export runs to its end before the
    // function reads the file.
    performance::RunControl control;
    // The workbook, the row map and the settings live until this function returns, which is after
    // the export is done. The sample sheet has to exist in the workbook, since the result of the
    // lookup is dereferenced straight away.
    const exporting::ExportSource source{*workbook->sheet(test::SAMPLE_SHEET), row_map, settings};
    const std::filesystem::path target(path.toStdU16String());
    if (musicxml) {
        exporting::export_musicxml_file(source, test::SAMPLE_SHEET, target, host, control);
    } else {
        exporting::export_midi_file(source, target, host, control);
    }
    return bytes_of(path);
}

}  // namespace

class ExportActionsTest : public QObject {
    Q_OBJECT

  private:
    // One fixture object serves the tests in turn: each calls start itself, because the audio test
    // has to set its renderer before that.
    ProgramFixture program_;

    QString path_of(const QString& name) const { return program_.dir->filePath(name); }

  private slots:
    // Qt Test runs cleanup after each test function, also after one that a failed check left
    // early, so the program is closed here and not at the end of the tests.
    void cleanup() { program_.finish(); }

    // The file holds the sheet with the window's settings, and the log names it.
    void midi_export_uses_the_windows_settings() {
        program_.start(false);
        PlaybackWindow* window = program_.choose_sample();
        window->speed_v->setText("1.5");
        window->start_msr_v->setText("3");
        window->transpose_v->set_text("2");
        // The answer has to be queued before the click, since the click opens the fake dialog,
        // which takes it from this queue.
        program_.dialogs->answers.push_back(path_of("ode.mid"));
        // No audio_renderer was given to the fixture in this test, so audio export is not on
        // offer.
        QVERIFY(!window->export_actions->btn_export_audio->isEnabled());
        window->export_actions->btn_export_midi->click();
        // The export finishes after the click has returned, so the log line is waited for; only
        // then is the file complete.
        QTRY_COMPARE(program_.count_lines(program_.text("msg_export_saved") + "ode.mid"), 1);
        QCOMPARE(program_.dialogs->save_requests.back().suggested_name, QString("Ode to Joy.mid"));
        QCOMPARE(program_.dialogs->save_requests.back().default_suffix, QString("mid"));
        QCOMPARE(program_.dialogs->owners.back(), window);
        const std::string written = bytes_of(path_of("ode.mid"));
        // The settings are speed, instrument, start measure, transposition and volume. 1.5, 3 and
        // 2 were typed above; the piano and 80 are what the window starts with.
        QCOMPARE(written, sample_export({1.5, "ピアノ", 3, 2, 80}, path_of("direct.mid")));
        // An export with the starting settings has to differ, otherwise the equality above would
        // also hold if the typed values were ignored.
        QVERIFY(written != sample_export({1.0, "ピアノ", 1, 0, 80}, path_of("plain.mid")));
        QTRY_VERIFY(window->export_actions->progress_dialog() == nullptr);
    }

    // Staff notation of the same performance, titled by the sheet.
    void musicxml_export_uses_the_windows_settings() {
        program_.start(false);
        PlaybackWindow* window = program_.choose_sample();
        window->start_msr_v->setText("3");
        window->transpose_v->set_text("-3");
        program_.dialogs->answers.push_back(path_of("ode.musicxml"));
        window->export_actions->btn_export_musicxml->click();
        QTRY_COMPARE(program_.count_lines(program_.text("msg_export_saved") + "ode.musicxml"), 1);
        QCOMPARE(program_.dialogs->save_requests.back().suggested_name,
                 QString("Ode to Joy.musicxml"));
        const std::string written = bytes_of(path_of("ode.musicxml"));
        // The same order of settings as for MIDI: speed 1.0, piano, from measure 3, down by 3,
        // volume 80. The last argument selects MusicXML.
        QCOMPARE(written,
                 sample_export({1.0, "ピアノ", 3, -3, 80}, path_of("direct.musicxml"), true));
        QVERIFY(written.find("<work-title>Ode to Joy</work-title>") != std::string::npos);
    }

    // As heard, the MIDI file leaves out the muted voices; left unchecked it holds them all.
    void midi_export_as_heard_leaves_out_the_muted_voices() {
        program_.start(false);
        PlaybackWindow* window = program_.choose_sample();
        QVERIFY(!window->export_actions->as_heard->isChecked());
        window->mute_panel->left_hand->click();
        program_.dialogs->answers.push_back(path_of("all.mid"));
        window->export_actions->btn_export_midi->click();
        QTRY_COMPARE(program_.count_lines(program_.text("msg_export_saved") + "all.mid"), 1);
        // The first export's dialog has to be gone before the second export starts.
        QTRY_VERIFY(window->export_actions->progress_dialog() == nullptr);
        window->export_actions->as_heard->setChecked(true);
        program_.dialogs->answers.push_back(path_of("heard.mid"));
        window->export_actions->btn_export_midi->click();
        QTRY_COMPARE(program_.count_lines(program_.text("msg_export_saved") + "heard.mid"), 1);
        performance::RunSettings heard{1.0, "ピアノ", 1, 0, 80};
        // The mute travels in the live controls, at speed ratio 1.0 with the left-hand voices as
        // the muted set. The direct export needs the same controls to leave out the same notes.
        heard.practice.live =
            std::make_shared<const performance::LiveControls>(1.0, performance::LEFT_HAND_VOICES);
        // The left hand was already muted when this file was written, yet it equals an export
        // without live controls: the mute counts only when As heard is checked.
        QCOMPARE(bytes_of(path_of("all.mid")),
                 sample_export({1.0, "ピアノ", 1, 0, 80}, path_of("direct_all.mid")));
        QCOMPARE(bytes_of(path_of("heard.mid")), sample_export(heard, path_of("direct_heard.mid")));
        QVERIFY(bytes_of(path_of("heard.mid")) != bytes_of(path_of("all.mid")));
    }

    // A folder that cannot be written: "Error: " and the reason, and no file.
    void unwritable_path_logs_the_error() {
        program_.start(false);
        PlaybackWindow* window = program_.choose_sample();
        // The folder is never created, so opening the target fails with the system's own reason,
        // which follows the Japanese text of the message.
        program_.dialogs->answers.push_back(path_of("no folder/ode.mid"));
        window->export_actions->btn_export_midi->click();
        const QString error = "Error: " + path_of("no folder/ode.mid") +
                              " に書き込めません: No such file or directory";
        QTRY_COMPARE(program_.count_lines(error), 1);
    }

    // A loaded workbook is never what an export writes over, under its own name or a link's:
    // "Error: " and why, and the workbook as it was.
    void a_loaded_workbook_is_never_written_over() {
        program_.start(false);
        const QString workbook = path_of("song.xlsx");
        QVERIFY(QFile::copy(test::SAMPLE_SCORE, workbook));
        // The link ends in .mid, so neither its name nor its suffix tells that it leads to the
        // loaded workbook.
        QVERIFY(QFile::link(workbook, path_of("song_link.mid")));
        program_.load(workbook);
        PlaybackWindow* window = program_.open_window();
        ProgramFixture::click_item(window->file_list, "song.xlsx");
        ProgramFixture::click_item(window->sheet_list, QString::fromStdString(test::SAMPLE_SHEET));
        const std::string before = bytes_of(workbook);
        for (const QString& target : {workbook, path_of("song_link.mid")}) {
            program_.dialogs->answers.push_back(target);
            window->export_actions->btn_export_midi->click();
            QTRY_COMPARE(program_.count_lines("Error: " + target +
                                              " に書き込めません: 読み込み中のファイルです"),
                         1);
            QTRY_VERIFY(window->export_actions->progress_dialog() == nullptr);
        }
        QCOMPARE(bytes_of(workbook), before);
    }

    // The program's renderer renders into the chosen file; Cancel in the progress dialog
    // ends an export and leaves no file.
    void audio_export_renders_and_cancels() {
        // Atomic, so the factory may read it on whichever thread asks for a renderer. The factory
        // reads it once for each renderer it makes.
        std::atomic<bool> wait_for_cancel{false};
        // Set before start, so that the program comes up with a renderer and the audio button is
        // enabled.
        program_.audio_renderer = [&wait_for_cancel] {
            return std::make_unique<CountingRenderer>(wait_for_cancel.load());
        };
        program_.start(false);
        PlaybackWindow* window = program_.choose_sample();
        QVERIFY(window->export_actions->btn_export_audio->isEnabled());
        program_.dialogs->answers.push_back(path_of("ode.wav"));
        window->export_actions->btn_export_audio->click();
        QTRY_COMPARE(program_.count_lines(program_.text("msg_export_saved") + "ode.wav"), 1);
        QVERIFY(bytes_of(path_of("ode.wav")).starts_with("messages "));

        // Changed only after the first export has logged its file; the renderer made for the next
        // export is the one that waits.
        wait_for_cancel = true;
        program_.dialogs->answers.push_back(path_of("cancelled.wav"));
        window->export_actions->btn_export_audio->click();
        QTRY_VERIFY(window->export_actions->progress_dialog() != nullptr);
        auto* cancel = window->export_actions->progress_dialog()->findChild<QPushButton*>();
        QVERIFY(cancel != nullptr);
        QCOMPARE(cancel->text(), program_.text("btn_cancel"));
        cancel->click();
        QTRY_COMPARE(program_.count_lines(program_.text("msg_export_cancelled")), 1);
        QVERIFY(!QFile::exists(path_of("cancelled.wav")));
        // The patterns and the Hidden filter also catch names such as cancelled.wav.part or
        // .cancelled.wav.tmp, so a partial file left under a temporary name would fail the check.
        QCOMPARE(
            QDir(program_.dir->path()).entryList({"*.wav*", ".*.wav*"}, QDir::Files | QDir::Hidden),
            QStringList{"ode.wav"});
    }

    // Without a sheet chosen, or with a cancelled dialog, nothing happens.
    void nothing_without_a_sheet_or_a_path() {
        program_.start(false);
        program_.load(test::SAMPLE_SCORE);
        PlaybackWindow* window = program_.open_window();
        // The workbook was loaded before the window opened, so nothing is selected yet. The count
        // is the mark that both clicks below must leave unchanged.
        const int lines = static_cast<int>(program_.log_lines().size());
        window->export_actions->btn_export_midi->click();
        QVERIFY(program_.dialogs->save_requests.empty());
        ProgramFixture::click_item(window->file_list, "ode_to_joy.xlsx");
        ProgramFixture::click_item(window->sheet_list, QString::fromStdString(test::SAMPLE_SHEET));
        // No answer is queued, so the fake dialog behaves as if it were cancelled: the request is
        // recorded, but no export starts and nothing is logged.
        window->export_actions->btn_export_midi->click();
        QCOMPARE(program_.dialogs->save_requests.size(), std::size_t{1});
        QVERIFY(window->export_actions->progress_dialog() == nullptr);
        QCOMPARE(static_cast<int>(program_.log_lines().size()), lines);
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::ExportActionsTest)
#include "export_actions_test.moc"
