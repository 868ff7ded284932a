/*
 * Drives the whole program through its main window, with a fake PortMidi and fake file dialogs in
 * place of the real ones. start() makes a fresh program folder, optionally with a row map in it,
 * and builds the program, which opens its MIDI output and reads the row map on the way. The tests
 * then click buttons or call the program directly, and judge the outcome mostly by the log, which
 * is compared line by line. The later tests use worker threads to check that log lines keep their
 * order and that closing is orderly while a run or a send is going on.
 */
#include "app/sorvane_app.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>
#include <thread>

#include "fake_file_dialogs.h"
#include "fake_portmidi.h"

namespace sorvane::app {

namespace fake = fake_portmidi;

const fake::Device USB_KEYS{"USB Keys", false, true};

class SorvaneAppTest : public QObject {
    Q_OBJECT

  private:
    // Starts the application in a fresh program directory holding `conf` as sorvane.conf
    // (none when nothing is given), with `devices` as the MIDI devices.
    void start(std::optional<QByteArray> conf, std::vector<fake::Device> devices = {}) {
        // The former program is destroyed before the fakes and the folder are replaced, so it
        // cannot touch the new test's state.
        app_.reset();
        fake::reset();
        fake::script().devices = std::move(devices);
        dir_ = std::make_unique<QTemporaryDir>();
        if (conf) {
            // The row map has to be on disk before the program is constructed, since it is read
            // during start-up.
            write_conf(*conf);
        }
        dialogs_ = std::make_shared<FakeFileDialogs>();
        end_calls_ = 0;
        // The last seam is called when the program ends; counting the calls lets the closing test
        // see that it happens exactly once.
        AppSeams seams{std::filesystem::path(dir_->path().toStdU16String()), dialogs_,
                       [this] { ++end_calls_; }};
        app_ = std::make_unique<SorvaneApp>(std::make_unique<MainWindow>(), std::move(seams));
    }

    // Opening for writing empties the file, so a second call replaces the row map of a running
    // program, ready for a reload.
    void write_conf(const QByteArray& content) {
        QFile file(dir_->filePath("sorvane.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static QByteArray sample_conf() {
        QFile file(QStringLiteral(SORVANE_EXAMPLES_DIR "/sorvane.conf"));
        if (!file.open(QIODevice::ReadOnly)) {
            // QVERIFY returns without a value and so cannot be used in a function that has one to
            // return; the whole test program stops instead.
            qFatal("the sample row map is missing");
        }
        return file.readAll();
    }

    QString log_text() const { return app_->root()->log_area->toPlainText(); }

    // The log's lines; every line ends with a line break, so the last piece is empty.
    QStringList log_lines() const {
        QStringList lines = log_text().split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<FakeFileDialogs> dialogs_;
    int end_calls_ = 0;
    std::unique_ptr<SorvaneApp> app_;

  private slots:
    void cleanup() {
        app_.reset();
        dir_.reset();
    }

    void startUpLogsMidiThenRowMap_data() {
        // A row map without INF warns after its count line that nothing will play.
        const QString NO_INF = QStringLiteral(
            "設定ファイルに整数値の INF "
            "項目がありません。セクションが見つからないため、どの譜面も演奏されません。");
        // An empty conf could mean an empty file or no file at all, so has_conf tells the two
        // apart: the first logs 0 entries, the second that the file was not found.
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<bool>("has_conf");
        QTest::addColumn<bool>("has_device");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("nothing") << QByteArray() << false << false
                                 << QStringList{"MIDIデバイスが見つかりませんでした。",
                                                "設定ファイル (sorvane.conf) が見つかりません。"};
        QTest::newRow("sample") << sample_conf() << true << true
                                << QStringList{"MIDI読込成功: USB Keys", "設定読込完了: 28 項目"};
        QTest::newRow("empty file")
            << QByteArray() << true << false
            << QStringList{"MIDIデバイスが見つかりませんでした。", "設定読込完了: 0 項目", NO_INF};
        QTest::newRow("no INF") << QByteArray("MSR_N = 2\nKEY_AB = 4\n") << true << false
                                << QStringList{"MIDIデバイスが見つかりませんでした。",
                                               "設定読込完了: 2 項目", NO_INF};
        // The three bytes of the UTF-8 byte-order mark come right before INF. They must be
        // skipped, or the first key would not be INF and the warning line would follow the count.
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBFINF = 3\nRP = 1\n") << true << false
            << QStringList{"MIDIデバイスが見つかりませんでした。", "設定読込完了: 2 項目"};
    }

    void startUpLogsMidiThenRowMap() {
        QFETCH(QByteArray, conf);
        QFETCH(bool, has_conf);
        QFETCH(bool, has_device);
        QFETCH(QStringList, lines);
        start(has_conf ? std::optional(conf) : std::nullopt,
              has_device ? std::vector{USB_KEYS} : std::vector<fake::Device>{});
        QCOMPARE(log_lines(), lines);
        QCOMPARE(app_->midi_out().is_open(), has_device);
    }

    void startUpMakesTheProgramDirectoryCurrent() {
        start(sample_conf());
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        const QString expected = QDir(dir_->path()).canonicalPath();
        QCOMPARE(QDir::current().canonicalPath(), expected);
        QVERIFY(app_->base_dir().is_absolute());
        QCOMPARE(QDir(QString::fromStdU16String(app_->base_dir().u16string())).canonicalPath(),
                 expected);
    }

    void startUpTitlesSizesAndPlacesTheWindow() {
        start(std::nullopt);
        MainWindow* root = app_->root();
        QCOMPARE(root->windowTitle(), QStringLiteral("Sorvane"));
        QCOMPARE(root->size(), QSize(500, 560));
        // The expected place is worked out from the size of the screen that the window is on, so
        // the test does not depend on the display.
        QCOMPARE(root->pos(), main_window_position(root->screen()->geometry().size()));
        QCOMPARE(app_->lang(), std::string_view("jp"));
        // Run numbers start after 0, so 0 means that no run has been started yet.
        QCOMPARE(app_->conductor().latest_run(), std::uint64_t{0});
        QVERIFY(!app_->is_playing());
        QVERIFY(!app_->is_paused());
        QVERIFY(app_->selection_window.isNull());
    }

    void sampleRowMapGivesItsOffsets() {
        start(sample_conf());
        // An offset is the entry's raw number less that of INF. MEL_L_10 is 28 in the file and its
        // offset is 25, so INF is 3 there; RP with -2 and MSR_N with -1 lie before INF, which is
        // itself 0.
        const auto offsets = app_->config_offsets();
        QCOMPARE(offsets->size(), std::size_t{28});
        QCOMPARE(offsets->at("INF"), 0);
        QCOMPARE(offsets->at("RP"), -2);
        QCOMPARE(offsets->at("MSR_N"), -1);
        QCOMPARE(offsets->at("MEL_L_10"), 25);
        QCOMPARE(app_->config_raw()->at("MEL_L_10"), 28);
    }

    void unknownKeyComesBackUnchanged() {
        start(std::nullopt);
        // A text key that is not in the table is returned as it is, so a lookup has no failure to
        // handle.
        QCOMPARE(app_->t("no_such_key"), std::string("no_such_key"));
        QCOMPARE(app_->t("btn_load"), std::string("譜面ファイル読み込み"));
    }

    void twoLanguageSwitchesRelabelAndLog() {
        start(std::nullopt);
        int relabelled = 0;
        auto* playback_window = new QWidget(app_->root(), Qt::Window);
        app_->selection_window = playback_window;
        // The window is the connection's context object, so deleting the window also removes the
        // connection. That is why the counter stays at 1 after the second switch.
        connect(&app_->session(), &session::PlaybackSession::language_changed, playback_window,
                [&relabelled] { ++relabelled; });
        // Taken before the first switch, so that the final comparison can name just the lines that
        // the two switches add.
        const QStringList start_lines = log_lines();
        MainWindow* root = app_->root();

        root->btn_lang->click();
        QCOMPARE(app_->lang(), std::string_view("en"));
        QCOMPARE(root->windowTitle(), QStringLiteral("Sorvane"));
        QCOMPARE(root->main_label->text(), QStringLiteral("Sorvane"));
        QCOMPARE(root->btn_load->text(), QStringLiteral("Load Sheet File"));
        QCOMPARE(root->btn_play_win->text(), QStringLiteral("Auto Playback"));
        QCOMPARE(root->btn_reload_conf->text(), QStringLiteral("Reload Config"));
        QCOMPARE(root->btn_reload_midi->text(), QStringLiteral("Reload MIDI Device"));
        QCOMPARE(root->label_log->text(), QStringLiteral("--- Process Log ---"));
        QCOMPARE(root->btn_clear_log->text(), QStringLiteral("Clear Log"));
        QCOMPARE(root->btn_save_log->text(), QStringLiteral("Save Log"));
        QCOMPARE(root->btn_close->text(), QStringLiteral("Close"));
        QCOMPARE(root->btn_lang->text(), QStringLiteral("JP/EN"));
        QCOMPARE(relabelled, 1);

        // The program still holds its pointer to this window when the language changes again; the
        // switch has to notice that the window is gone.
        delete playback_window;
        root->btn_lang->click();
        QCOMPARE(app_->lang(), std::string_view("jp"));
        QCOMPARE(root->btn_load->text(), QStringLiteral("譜面ファイル読み込み"));
        QCOMPARE(root->label_log->text(), QStringLiteral("--- 処理ログ ---"));
        QCOMPARE(root->btn_close->text(), QStringLiteral("閉じる"));
        QCOMPARE(root->btn_lang->text(), QStringLiteral("JP/EN"));
        QCOMPARE(relabelled, 1);  // no playback window any more
        // These lines are in English whichever language is chosen, and each is logged with the
        // code of the language just switched to.
        const QStringList switched{"Language changed to: en", "Language changed to: jp"};
        QCOMPARE(log_lines(), start_lines + switched);
    }

    void reloadButtonsLogInTheCurrentLanguage() {
        start(sample_conf());
        app_->switch_lang();
        app_->root()->btn_reload_conf->click();
        QCOMPARE(log_lines().last(), QStringLiteral("Config Reloaded: 28 items"));

        // PortMidi's device list changes after start-up, so the reload has to look at the devices
        // afresh to find this one.
        fake::script().devices = {USB_KEYS};  // connected after start-up
        app_->root()->btn_reload_midi->click();
        QCOMPARE(log_lines().last(), QStringLiteral("MIDI Loaded: USB Keys"));
        app_->reload_midi(false);
        QCOMPARE(log_lines().last(), QStringLiteral("MIDI device is already loaded."));
        // A single entry shows that the second reload reported the device as loaded without
        // opening it again.
        QCOMPARE(fake::record().opened, std::vector<PmDeviceID>{0});
    }

    void reloadOfARowMapWithoutAWholeInfWarns_data() {
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<QString>("count_line");
        QTest::newRow("no INF") << QByteArray("MSR_N = 2\nKEY_AB = 4\n")
                                << QStringLiteral("Config Reloaded: 2 items");
        // 3.5 is not a whole number, so INF is dropped and only RP is counted, which gives 1 item.
        QTest::newRow("INF not a whole number")
            << QByteArray("INF = 3.5\nRP = 1\n") << QStringLiteral("Config Reloaded: 1 items");
        // Keys are told apart by case: inf is counted as an entry but does not serve as INF.
        QTest::newRow("inf in small letters")
            << QByteArray("inf = 3\n") << QStringLiteral("Config Reloaded: 1 items");
    }

    void reloadOfARowMapWithoutAWholeInfWarns() {
        QFETCH(QByteArray, conf);
        QFETCH(QString, count_line);
        // Starting from a good row map makes the final check meaningful: the offsets must have
        // been emptied by the reload, not left over from the start.
        start(sample_conf());
        app_->switch_lang();
        write_conf(conf);
        // The number of lines so far is where the new ones begin, so mid(before) gives exactly
        // what the reload logged.
        const int before = static_cast<int>(log_lines().size());
        app_->root()->btn_reload_conf->click();
        const QStringList expected{count_line,
                                   QStringLiteral("The config file has no INF entry with a whole "
                                                  "number: no section will be found, so no sheet "
                                                  "will play.")};
        QCOMPARE(log_lines().mid(before), expected);
        // Offsets are measured from INF, so without it there are none, even though the count line
        // reports entries.
        QVERIFY(app_->config_offsets()->empty());
    }

    void reloadOnSaveIsOnAtFirstAndLabelledInBothLanguages() {
        start(sample_conf());
        // The box is created once and relabelled in place, so the same pointer shows the text in
        // both languages.
        const QCheckBox* box = app_->root()->chk_auto_reload;
        QVERIFY(box != nullptr);
        QVERIFY(box->isChecked());
        QCOMPARE(box->text(), QStringLiteral("保存されたファイルを自動で再読込"));
        app_->switch_lang();
        QCOMPARE(box->text(), QStringLiteral("Reload Files When Saved"));
    }

    void reloadAfterDeletionEmptiesTheRowMap() {
        start(sample_conf());
        // The file disappears while its values are in use. The reload must drop the old numbers,
        // both raw and as offsets, instead of going on with them.
        QVERIFY(QFile::remove(dir_->filePath("sorvane.conf")));
        app_->reload_config(false);
        QCOMPARE(log_lines().last(),
                 QStringLiteral("設定ファイル (sorvane.conf) が見つかりません。"));
        QVERIFY(app_->config_offsets()->empty());
        QVERIFY(app_->config_raw()->empty());
    }

    void unreadableRowMapLogsAnError_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder of that name") << true;
        QTest::newRow("invalid UTF-8") << false;
    }

    void unreadableRowMapLogsAnError() {
        QFETCH(bool, folder);
        start(std::nullopt);
        if (folder) {
            // A folder under the row map's name exists, so this is not the case of a missing file,
            // but it cannot be read as one.
            QVERIFY(QDir(dir_->path()).mkdir("sorvane.conf"));
        } else {
            // The byte FF cannot occur in UTF-8. The valid INF line before it must not be used
            // either, so the whole file is refused.
            write_conf("INF = 3\nRP = \xFF\n");
        }
        app_->reload_config(false);
        // Only the prefix is checked, because the reason after it differs between the two rows.
        QVERIFY2(log_lines().last().startsWith("Error: "), qPrintable(log_lines().last()));
        QVERIFY(app_->config_offsets()->empty());
    }

    void loadSheetFileAsksForOneExcelFileOwnedByTheMainWindow() {
        start(std::nullopt);
        const QString path = QStringLiteral(SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx");
        dialogs_->answers.push_back(path);
        app_->root()->btn_load->click();
        QCOMPARE(dialogs_->open_requests.size(), std::size_t{1});
        QCOMPARE(dialogs_->open_requests.front().filter, QStringLiteral("Excel files (*.xlsx)"));
        // The dialog must belong to the main window.
        QCOMPARE(dialogs_->owners.front(), app_->root());
        QCOMPARE(app_->loaded_files.names(), std::vector<std::string>{"ode_to_joy.xlsx"});
        // Files are found by their name without the folder, while the full path is kept with the
        // entry.
        QCOMPARE(app_->loaded_files.find("ode_to_joy.xlsx")->path, path.toStdString());
        QCOMPARE(log_lines().last(), QStringLiteral("ファイル読み込み成功: ode_to_joy.xlsx"));
    }

    void loadSheetFileNamesAFileOutsideAsciiAsChosen() {
        start(std::nullopt);
        // The name mixes Japanese, an accented letter and spaces. Key, stored path and log line
        // must all carry it unchanged as UTF-8.
        const QString path = dir_->filePath(QStringLiteral("歓喜の歌 é.xlsx"));
        QVERIFY(QFile::copy(QStringLiteral(SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx"), path));
        dialogs_->answers.push_back(path);
        app_->root()->btn_load->click();
        QCOMPARE(app_->loaded_files.names(), std::vector<std::string>{"歓喜の歌 é.xlsx"});
        QCOMPARE(app_->loaded_files.find("歓喜の歌 é.xlsx")->path, path.toStdString());
        QCOMPARE(log_lines().last(), QStringLiteral("ファイル読み込み成功: 歓喜の歌 é.xlsx"));
    }

    // With no answer queued the fake dialog acts as if the user had cancelled, so the request is
    // recorded but no file is loaded and nothing is logged.
    void cancelledLoadSheetFileDoesNothing() {
        start(std::nullopt);
        const QString before = log_text();
        app_->root()->btn_load->click();
        QCOMPARE(dialogs_->open_requests.size(), std::size_t{1});
        QVERIFY(app_->loaded_files.names().empty());
        QCOMPARE(log_text(), before);
    }

    void saveLogWritesTheTrimmedText() {
        start(std::nullopt);
        // The start-up lines are removed first, so that the saved file can be compared byte for
        // byte.
        app_->clear_log();
        app_->log("\xE3\x80\x80 first line");   // an ideographic space first
        app_->log("second\xC2\xA0line \x1F ");  // a no-break space inside stays
        app_->log("");
        const QString path = dir_->filePath("saved.txt");
        dialogs_->answers.push_back(path);
        app_->root()->btn_save_log->click();

        QCOMPARE(dialogs_->save_requests.size(), std::size_t{1});
        const widgets::SaveFileRequest& request = dialogs_->save_requests.front();
        // The suggested name carries eight digits and then six, which change from run to run, so
        // only its shape is checked.
        QVERIFY(QRegularExpression("^Log_\\d{8}_\\d{6}\\.txt$")
                    .match(request.suggested_name)
                    .hasMatch());
        QCOMPARE(request.filter, QStringLiteral("Text files (*.txt)"));
        QCOMPARE(request.default_suffix, QStringLiteral("txt"));
        QCOMPARE(dialogs_->owners.front(), app_->root());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The trimming takes the ideographic space at the front and, at the end, the spaces, the
        // 1F control character and the empty line. What lies between stays as it was, with a
        // single line feed between the lines.
        QCOMPARE(file.readAll(), QByteArray("first line\nsecond\xC2\xA0line"));
        // The confirmation is logged after the text has been written, so it is on screen but not
        // in the file.
        QCOMPARE(log_lines().last(), QStringLiteral("ログを保存しました: saved.txt"));
    }

    void saveLogWithNothingToSaveAsksNothing() {
        start(std::nullopt);
        app_->clear_log();
        // Spaces, a tab, line breaks and an ideographic space all count as nothing to save, just
        // as the wholly empty log further down does.
        app_->root()->log_area->setPlainText(" \n\t\n\xE3\x80\x80");
        app_->save_log();
        app_->clear_log();
        app_->save_log();
        QVERIFY(dialogs_->save_requests.empty());
        QCOMPARE(log_text(), QString());
    }

    void cancelledSaveLogsNothing() {
        start(std::nullopt);
        const QString before = log_text();
        app_->save_log();
        // The start-up lines give the log something to save, so the dialog does open; the cancel
        // comes from the missing answer.
        QCOMPARE(dialogs_->save_requests.size(), std::size_t{1});
        QCOMPARE(log_text(), before);
    }

    void failedSaveLogsTheReason() {
        start(std::nullopt);
        // The parent folder does not exist, so the file cannot be created and the save fails after
        // the dialog was answered.
        dialogs_->answers.push_back(dir_->filePath("no such folder/log.txt"));
        app_->save_log();
        QVERIFY2(log_lines().last().startsWith("Error: "), qPrintable(log_lines().last()));
    }

    void clearLogEmptiesTheAreaAndLogsNothing() {
        start(std::nullopt);
        app_->root()->btn_clear_log->click();
        QCOMPARE(log_text(), QString());
    }

    void linesFromAnotherThreadArriveInOrder() {
        start(std::nullopt);
        app_->clear_log();
        constexpr int count = 100000;
        std::thread worker([this] {
            for (int i = 0; i < count; ++i) {
                app_->log("line " + std::to_string(i));
            }
        });
        // The test thread runs no event loop while it waits here, so lines that the worker handed
        // over for display may still be queued when the join returns.
        worker.join();
        // This call has to write out the waiting lines before its own, or its line would overtake
        // them.
        app_->log("after the worker");  // on the UI thread: everything queued comes first
        const QStringList lines = log_lines();
        // One line for each of the worker's 100000, plus the last one; the loop then compares them
        // all, so a lost, doubled or swapped line shows up.
        QCOMPARE(lines.size(), count + 1);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(lines[i], QStringLiteral("line %1").arg(i));
        }
        QCOMPARE(lines.last(), QStringLiteral("after the worker"));
    }

    void linesFromAnotherThreadArriveByThemselves() {
        start(std::nullopt);
        app_->clear_log();
        constexpr int count = 12000;  // more than one append takes at once
        std::thread worker([this] {
            for (int i = 0; i < count; ++i) {
                app_->log("line " + std::to_string(i));
            }
        });
        worker.join();
        // Nothing is logged from this thread afterwards, so only the event loop, which the waiting
        // macro keeps running, can bring the lines to the log.
        QTRY_COMPARE(log_lines().size(), count);
        QCOMPARE(log_lines().last(), QStringLiteral("line %1").arg(count - 1));
    }

    void closingStopsClosesAndEnds() {
        start(std::nullopt, {USB_KEYS});
        // A guarded pointer turns null when the window is destroyed, which the check after the
        // close relies on; a plain pointer would dangle.
        QPointer<QWidget> root = app_->root();
        std::atomic<bool> stopped{false};
        std::atomic<bool> holding{false};
        app_->conductor().start(
            [&](performance::RunControl& control) {
                // The run pauses itself before raising the flag, so when the test goes on the run
                // is already paused and will block in the wait.
                control.pause();
                holding = true;
                control.wait_while_paused();
                stopped = control.stop_requested();
            },
            nullptr);
        while (!holding.load()) {
            std::this_thread::yield();
        }
        // Closing has to wake the paused run as well as stop it; otherwise the wait would not
        // return and stopped would stay false.
        app_->on_closing();
        QTRY_VERIFY(stopped.load());
        QVERIFY(root.isNull());
        QVERIFY(!app_->midi_out().is_open());
        const auto record = fake::record();
        // The stream is closed once, then the library is shut down once; a second shutdown would
        // be counted as one made while uninitialised.
        QCOMPARE(record.close_calls, 1);
        QVERIFY(!record.initialised);
        QCOMPARE(record.terminate_while_uninitialised, 0);
        QCOMPARE(end_calls_, 1);
        // Logging must be harmless once the window is gone, from a worker as well as from this
        // thread. The events are processed last so that anything the worker posted is handled
        // within the test.
        std::thread late([this] { app_->log("from a worker after the close"); });
        late.join();
        app_->log("after the close");
        QCoreApplication::processEvents();
    }

    void closingDuringAWorkerSendNeverClosesInsideIt() {
        start(std::nullopt, {USB_KEYS});
        std::atomic<int> sent{0};
        std::thread worker([this, &sent] {
            // The worker sends without a pause until note_on() returns false, which is how it
            // learns that the output has been closed.
            while (app_->midi_out().note_on(60, 64)) {
                ++sent;
            }
        });
        // At least one note must have gone out before the close, or there would be no sounding
        // note to release.
        while (sent.load() == 0) {
            std::this_thread::yield();
        }
        app_->on_closing();
        // The worker is joined before the record is read, so that both the counter and the record
        // are final.
        worker.join();
        const auto record = fake::record();
        QCOMPARE(record.open_streams, 0);
        QCOMPARE(record.writes_to_closed_streams, 0);
        // Every Note On that went out, then the Note Off of the note left sounding.
        QCOMPARE(static_cast<int>(record.written.size()), sent.load() + 1);
        // However many Note Ons went out for key 60, one Note Off is enough: 500 sends would leave
        // 501 messages, the last of them this release.
        QCOMPARE(record.written.back(), (fake::Message{0x80, 60, 64}));
    }
};

}  // namespace sorvane::app

QTEST_MAIN(sorvane::app::SorvaneAppTest)
#include "sorvane_app_test.moc"
