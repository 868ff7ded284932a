/*
 * Checks that what the user set survives the end of the program, and that a missing, damaged or
 * foreign settings file does no harm. The lower tests write through one AppSettings object, let it
 * go and read through a second one on the same path. The higher ones run the whole program through
 * AppFixture, change its windows, call restart() and compare the new windows with the old values.
 * Each test function and each data row gets a fixture of its own, so no settings file carries over
 * from one to the next.
 */
#include "app/app_settings.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QtTest>

#include "app/qt_translation.h"
#include "app/recent_files.h"
#include "app/remembered_state.h"
#include "app_fixture.h"
#include "performance/voice_mute.h"
#include "playback_window/mute_panel.h"
#include "playback_window/playback_window.h"
#include "playback_window/practice_panel.h"
#include "playback_window/setting_spin_box.h"
#include "playback_window/window_placement.h"
#include "texts/interface_texts.h"
#include "widgets/screen_fit.h"

namespace sorvane::app {

using test::AppFixture;
using test::SAMPLE_SCORE;

// Qt Test runs the private slots as tests, apart from init() and cleanup(), which go around each
// run, and the _data functions, which supply the rows for the test of the same name.
class AppSettingsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<AppFixture> program_;

    // Goes through the button as a user would. The pointer is good only until that window closes
    // or the program restarts.
    playback::PlaybackWindow* open_window() {
        program_->app->root()->btn_play_win->click();
        return qobject_cast<playback::PlaybackWindow*>(program_->app->selection_window.data());
    }

    // For a window with a frame, pos() is the frame's corner, which is also what move() sets,
    // while geometry() would start inside the frame.
    static QRect frame(const QWidget* window) { return {window->pos(), window->size()}; }

  private slots:
    void init() { program_ = std::make_unique<AppFixture>(); }
    // Ends the program before the folder under it: the fixture's members go in reverse order,
    // `app` first and `dir` last.
    void cleanup() { program_.reset(); }

    void everySettingHasAKeyOfItsOwn() {
        // A set drops duplicates, so two settings sharing a key would leave it smaller than the
        // count compared below.
        QSet<QString> keys;
        const int count = SETTING_COUNT;
        for (int at = 0; at < count; ++at) {
            const QString key = setting_key(static_cast<Setting>(at));
            QVERIFY2(key.contains(u'/'), qPrintable(key));
            keys.insert(key);
        }
        QCOMPARE(keys.size(), count);
    }

    void valuesComeBackFromTheFile_data() {
        QTest::addColumn<bool>("in_memory");
        QTest::newRow("INI file") << false;
        QTest::newRow("this start only") << true;
    }

    void valuesComeBackFromTheFile() {
        QFETCH(bool, in_memory);
        // An empty path stands for settings that live only as long as their object.
        const QString file = in_memory ? QString() : program_->settings_file();
        {
            // The inner block destroys this object before the second one opens the same path, so
            // the values below can only have come through the file.
            AppSettings settings(file);
            // Nothing is stored yet, so the text falls back to the given default and the rectangle
            // is empty.
            QCOMPARE(settings.text(Setting::speed, "1.0"), QStringLiteral("1.0"));
            QVERIFY(!settings.rect(Setting::main_window));
            settings.set(Setting::speed, "2.5");
            settings.set(Setting::main_window, QRect(10, 20, 300, 400));
            settings.set(Setting::recent_files, QStringList{"/a/one.xlsx"});
            QCOMPARE(settings.list(Setting::recent_files), QStringList{"/a/one.xlsx"});
            QVERIFY(settings.sync());
        }
        AppSettings again(file);
        // The two rows expect opposite results: values gone for the one in memory, present for the
        // file.
        QCOMPARE(again.text(Setting::speed).isEmpty(), in_memory);
        QCOMPARE(again.rect(Setting::main_window).has_value(), !in_memory);
        if (!in_memory) {
            QCOMPARE(again.text(Setting::speed), QStringLiteral("2.5"));
            QCOMPARE(*again.rect(Setting::main_window), QRect(10, 20, 300, 400));
            QCOMPARE(again.list(Setting::recent_files), QStringList{"/a/one.xlsx"});
        }
    }

    // Every setting is kept under its own key and comes back as it was set.
    void everySettingComesBackFromTheFile() {
        const QString file = program_->settings_file();
        {
            AppSettings settings(file);
            for (int at = 0; at < SETTING_COUNT; ++at) {
                // The value carries the setting's number, so if two settings shared a key, the
                // later one would overwrite the earlier and its comparison would fail.
                settings.set(static_cast<Setting>(at), QStringLiteral("value %1").arg(at));
            }
            QVERIFY(settings.sync());
        }
        AppSettings again(file);
        for (int at = 0; at < SETTING_COUNT; ++at) {
            QCOMPARE(again.text(static_cast<Setting>(at)), QStringLiteral("value %1").arg(at));
        }
    }

    // Settings that cannot reach their file say so rather than vanish unnoticed: at start
    // where the folder tells, at the writing always.
    void aSyncThatCannotWriteSaysSo() {
        const QString blocker = program_->dir.filePath(QStringLiteral("a file"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The constructor can already tell that no folder can be made where a regular file stands,
        // so the notice is there before anything is set.
        AppSettings settings(blocker + "/settings.ini");  // a folder that is a file
        QVERIFY(settings.notice());
        QCOMPARE(settings.notice()->key, std::string("msg_settings_unsaved"));
        // The notice names the path that is in the way, not the settings file below it.
        QCOMPARE(settings.notice()->values.front(), blocker.toStdString());
        settings.set(Setting::speed, "2.5");
        QVERIFY(!settings.sync());
        // Settings in memory have nothing to write, so their sync succeeds.
        QVERIFY(AppSettings(QString()).sync());
        // The "settings" folder does not exist yet in a new fixture, and that alone must not raise
        // a notice.
        QVERIFY(!AppSettings(program_->settings_file()).notice());
    }

    // A settings file Sorvane could not have written is neither read nor written over: the
    // start takes the defaults at once and says why, and the file stays as it was.
    void aSettingsFileThatIsNoSettingsIsLeftAlone_data() {
        // `kind` decides what is put at the settings path, `key` is the message expected for it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("a FIFO") << "fifo"
                                << "msg_settings_not_file";
        QTest::newRow("a folder") << "folder"
                                  << "msg_settings_not_file";
        QTest::newRow("50 MB") << "large"
                               << "msg_settings_too_large";
        if (geteuid() != 0) {  // root reads any file
            QTest::newRow("unreadable") << "unreadable"
                                        << "msg_settings_unreadable";
        }
    }

    void aSettingsFileThatIsNoSettingsIsLeftAlone() {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        const QString file = program_->settings_file();
        // The fixture only names the settings folder, so it has to be made before something can
        // stand in it.
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        if (kind == "fifo") {
            // Opening a FIFO for reading normally waits for a writer, so a program that simply
            // opened this path would hang here.
            QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(file));
        } else {
            QFile settings(file);
            QVERIFY(settings.open(QIODevice::WriteOnly));
            const qint64 size = kind == "large" ? 50 << 20 : 100;
            // The file starts as readable INI text and is padded with spaces to its size,
            // 52,428,800 or 100 bytes, so size or permissions set it apart and not broken content.
            settings.write(QByteArray("[playback]\nspeed=3\n").leftJustified(size, ' '));
            settings.close();
            if (kind == "unreadable") {
                QVERIFY(settings.setPermissions({}));
            }
        }
        const QFileInfo before(file);
        QString line;
        {
            AppSettings settings(file);
            QVERIFY(settings.notice());
            QCOMPARE(settings.notice()->key, key.toStdString());
            // Builds the message as a Japanese start would log it, to be looked for in the log
            // area below.
            line = QString::fromStdString(texts::fill(texts::text_for("jp", settings.notice()->key),
                                                      settings.notice()->values));
            // The default shows that nothing was taken from the file.
            QCOMPARE(settings.text(Setting::speed, "1.0"), QStringLiteral("1.0"));
            settings.set(Setting::speed, "2.5");
            QVERIFY(settings.sync());  // nothing is written: nothing failed
        }
        const QFileInfo after(file);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.lastModified(), before.lastModified());
        QCOMPARE(after.isFile(), before.isFile());

        // The program shows its window and says so in the log, once.
        program_->start();
        QVERIFY2(line.contains(file), qPrintable(line));
        // Exactly one line: a second one would mean that the notice was passed on twice.
        QCOMPARE(program_->log_lines().count(line), 1);
        program_->restart();  // and closes without writing it
        QCOMPARE(QFileInfo(file).size(), before.size());
    }

    // Kept values the window would not take as typed fall back to the defaults, and one
    // line names them; the usable ones still come back.
    void unusableKeptValuesFallBackWithOneLine() {
        {
            // The values go in through AppSettings itself, which stores them unchecked; judging
            // them is left to the start of the program.
            AppSettings settings(program_->settings_file());
            settings.set(Setting::language, "zz");
            settings.set(Setting::speed, "abc");
            // The one usable value among them. It must come back below and must be absent from the
            // message.
            settings.set(Setting::start_msr, "3");
            settings.set(Setting::transpose, "-99");
            settings.set(Setting::volume, "999");
            settings.set(Setting::loop_to, "xyz");
            settings.set(Setting::instrument, 42);
        }
        program_->start();
        // Names the six rejected settings in the order the message lists them, which differs from
        // the order they were set in above.
        const QString line = QString::fromStdString(
            texts::fill(texts::text_for("jp", "msg_settings_reset"),
                        {"速度倍率, 移調, 音量 (0-127), ループ終点, 音色, 言語"}));
        QVERIFY2(program_->log_lines().count(line) == 1,
                 qPrintable(program_->log_lines().join('\n') + "\n--- wanted:\n" + line));
        // The unknown language falls back to Japanese, which is also why the expected line is
        // built from the "jp" texts.
        QCOMPARE(program_->app->lang(), std::string_view("jp"));
        playback::PlaybackWindow* window = open_window();
        QCOMPARE(window->speed_v->text(), QStringLiteral("1.0"));
        QCOMPARE(window->start_msr_v->text(), QStringLiteral("3"));
        QCOMPARE(window->transpose_v->text(), QStringLiteral("0"));
        QCOMPARE(window->volume_v->text(), QStringLiteral("80"));
        // For the end of the loop, the default is an empty field.
        QVERIFY(window->practice_panel->loop_to_v->text().isEmpty());
        QCOMPARE(window->sw_inst_c->currentIndex(), 0);
    }

    // A list read from the file is cut to what the program keeps of it.
    void aLongRecentListIsCutWhenRead() {
        QStringList many;
        for (int at = 0; at < 5000; ++at) {
            many << QStringLiteral("/s/%1.xlsx").arg(at);
        }
        {
            AppSettings settings(program_->settings_file());
            // No sync() follows, so the list has to reach the file when the object goes.
            settings.set(Setting::recent_files, many);
        }
        // What is kept is the front of the list, in its old order.
        QCOMPARE(AppSettings(program_->settings_file()).list(Setting::recent_files),
                 many.mid(0, RECENT_LIMIT));
    }

    // The writing keeps what another start wrote under other keys, follows a link to the
    // file, and never writes over a workbook in use.
    void theFileIsWrittenWithCare() {
        const QString real = program_->dir.filePath(QStringLiteral("real.ini"));
        const QString link = program_->dir.filePath(QStringLiteral("link.ini"));
        // The link is made before its target exists; the QSettings object below then creates the
        // real file.
        QVERIFY(QFile::link(real, link));
        {
            QSettings other(real, QSettings::IniFormat);
            // A key that is no Setting of this program, as another version might leave behind. It
            // must survive the write through the link.
            other.setValue("newer/feature", 7);
        }
        {
            AppSettings settings(link);
            settings.set(Setting::speed, "2.5");
            QVERIFY(settings.sync());
        }
        // Writing a new file and renaming it over the link would leave a regular file here and
        // `real` without the speed.
        QVERIFY(QFileInfo(link).isSymLink());
        // Read with plain QSettings at the real path, so that AppSettings does not vouch for
        // itself.
        const QSettings written(real, QSettings::IniFormat);
        QCOMPARE(written.value("newer/feature").toInt(), 7);
        QCOMPARE(written.value(setting_key(Setting::speed)).toString(), QStringLiteral("2.5"));

        const QString workbook = program_->copy_sample(QStringLiteral("score.ini"));
        // The second argument lists the files in use. As the settings path is among them, sync()
        // has to refuse and report failure.
        AppSettings over_a_workbook(
            workbook, [&] { return std::vector<std::filesystem::path>{workbook.toStdString()}; });
        over_a_workbook.set(Setting::speed, "2.5");
        QVERIFY(!over_a_workbook.sync());
        // An equal size to the sample shows that the refused write did not touch the copy.
        QCOMPARE(QFileInfo(workbook).size(), QFileInfo(SAMPLE_SCORE).size());
    }

    void aFirstStartLooksAsWithoutSettings() {
        program_->start();
        SorvaneApp& app = *program_->app;
        QCOMPARE(app.lang(), std::string_view("jp"));
        QCOMPARE(app.root()->size(), MAIN_WINDOW_SIZE);
        // The position depends on the screen the test runs on, so it is computed from that
        // screen's geometry and not written as a number.
        QCOMPARE(app.root()->pos(), main_window_position(app.root()->screen()->geometry().size()));
        playback::PlaybackWindow* window = open_window();
        QCOMPARE(window->speed_v->text(), QStringLiteral("1.0"));
        QCOMPARE(window->start_msr_v->text(), QStringLiteral("1"));
        QCOMPARE(window->transpose_v->text(), QStringLiteral("0"));
        QCOMPARE(window->volume_v->text(), QStringLiteral("80"));
        QCOMPARE(window->sw_inst_c->currentIndex(), 0);
        QVERIFY(window->practice_panel->loop_to_v->text().isEmpty());
        QVERIFY(!window->practice_panel->count_in_v->isChecked());
        QCOMPARE(app.session().muted_voices(), performance::VoiceMask{0});
        QVERIFY(app.root()->chk_auto_reload->isChecked());
        // The sizes are compared per dimension: where fonts make the window need more than 540 by
        // 550, the larger value counts.
        QCOMPARE(window->size(), QSize(540, 550).expandedTo(window->sizeHint()));
        // Starting and opening the playback window writes no file yet.
        QVERIFY(!QFile::exists(program_->settings_file()));
    }

    void aNewStartBringsBackWhatTheLastOneLeft() {
        program_->start();
        SorvaneApp* app = program_->app.get();
        // A new start is Japanese, so one switch leads to English.
        app->switch_lang();
        app->root()->resize(560, 520);
        app->root()->move(30, 40);
        playback::PlaybackWindow* window = open_window();
        window->move(200, 30);
        // The values differ from what a first start shows, such as a speed of 2.5 against 1.0 and
        // a volume of 90 against 80, so a default cannot pass for a remembered value.
        window->speed_v->setText("2.5");
        window->start_msr_v->setText("3");
        window->transpose_v->set_text("2");
        window->volume_v->set_text("90");
        window->sw_inst_c->setCurrentIndex(3);
        window->practice_panel->loop_to_v->setText("8");
        window->practice_panel->count_in_v->setChecked(true);
        window->practice_panel->metronome_v->setChecked(true);
        window->mute_panel->left_hand->click();
        app->root()->chk_auto_reload->setChecked(false);
        // The folders must exist first, because QFile::copy() does not create them.
        QDir(program_->dir.path()).mkpath("scores");
        QDir(program_->dir.path()).mkpath("logs");
        // The answers stand in the order of the two calls below, the opening and then the saving.
        program_->dialogs->answers = {program_->copy_sample("scores/song.xlsx"),
                                      program_->dir.filePath("logs/run.txt")};
        app->open_file();
        app->save_log();

        program_->restart();
        // restart() destroys the old program with its windows, so both `app` and `window` must be
        // fetched again before use.
        app = program_->app.get();
        QCOMPARE(app->lang(), std::string_view("en"));
        // The label shows that the language reached the widgets and is not merely stored.
        QCOMPARE(app->root()->btn_load->text(), QStringLiteral("Load Sheet File"));
        QCOMPARE(frame(app->root()), QRect(30, 40, 560, 520));
        window = open_window();
        QCOMPARE(window->pos(), QPoint(200, 30));
        QCOMPARE(window->speed_v->text(), QStringLiteral("2.5"));
        QCOMPARE(window->start_msr_v->text(), QStringLiteral("3"));
        QCOMPARE(window->transpose_v->text(), QStringLiteral("2"));
        QCOMPARE(window->volume_v->text(), QStringLiteral("90"));
        QCOMPARE(window->sw_inst_c->currentIndex(), 3);
        QCOMPARE(window->practice_panel->loop_to_v->text(), QStringLiteral("8"));
        QVERIFY(window->practice_panel->count_in_v->isChecked());
        QVERIFY(window->practice_panel->metronome_v->isChecked());
        // The muted voices have to return in the session as well as on the button, since the two
        // could drift apart.
        QCOMPARE(app->session().muted_voices(), performance::LEFT_HAND_VOICES);
        QVERIFY(window->mute_panel->left_hand->isChecked());
        QVERIFY(!app->root()->chk_auto_reload->isChecked());
        app->open_file();
        app->save_log();
        // start() made new fake dialogs, so the last request is from this run, and its folder can
        // only come from the settings.
        QCOMPARE(program_->dialogs->open_requests.back().folder,
                 QDir(program_->dir.filePath("scores")).absolutePath());
        QCOMPARE(program_->dialogs->save_requests.back().folder,
                 QDir(program_->dir.filePath("logs")).absolutePath());
    }

    void aClosedPlaybackWindowLeavesItsFieldsForTheNextStart() {
        program_->start();
        playback::PlaybackWindow* window = open_window();
        window->speed_v->setText("0.5");
        window->move(120, 20);
        window->close();
        // The window may be deleted only after close() has returned, so this waits with events
        // running until the pointer is empty.
        QTRY_VERIFY(program_->app->selection_window.isNull());
        window = open_window();  // within a start a new window begins as the start did
        QCOMPARE(window->speed_v->text(), QStringLiteral("1.0"));
        QCOMPARE(window->pos(), QPoint(120, 20));  // but opens where the last one closed
        // The closed window's speed is kept in the settings although the new window does not show
        // it.
        QCOMPARE(program_->app->settings().text(Setting::speed), QStringLiteral("0.5"));

        window->close();
        QTRY_VERIFY(program_->app->selection_window.isNull());
        // Set after the second window has closed. With no playback window open at the restart,
        // there are no fields that could replace the value, so it must arrive unchanged.
        program_->app->settings().set(Setting::speed, "0.5");
        program_->restart();
        QCOMPARE(open_window()->speed_v->text(), QStringLiteral("0.5"));
    }

    void aWindowOffTheScreensComesBackOnOne() {
        {
            AppSettings settings(program_->settings_file());
            // Both rectangles lie far outside any usual screen, as if a monitor had been removed
            // since the last run.
            settings.set(Setting::main_window, QRect(5000, -3000, 500, 560));
            settings.set(Setting::playback_window, QRect(-2000, 4000, 540, 550));
        }
        program_->start();
        const QRect area = widgets::available_areas().front();
        QVERIFY(area.contains(frame(program_->app->root())));
        // The remembered size is kept unless the screen is smaller, in which case the screen's
        // size is the bound.
        QCOMPARE(program_->app->root()->size(), QSize(500, 560).boundedTo(area.size()));
        QVERIFY(area.contains(frame(open_window())));
    }

    void fittingOntoTheScreensOfNow_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("fitted");
        // Two screens side by side, the primary one first.
        QTest::newRow("whole on the second screen stays")
            << QRect(1100, 100, 500, 400) << QRect(1100, 100, 500, 400);
        // From x = 900, 124 of the 500 pixels lie on the first screen and 376 on the second, so
        // the window moves to the second one's left edge at 1024.
        QTest::newRow("across the edge goes where it is most")
            << QRect(900, 100, 500, 400) << QRect(1024, 100, 500, 400);
        // The window goes to the nearest place inside the first screen: x rises to 0 and y drops
        // to 768 - 400 = 368.
        QTest::newRow("on no screen goes to the primary one")
            << QRect(-3000, 5000, 500, 400) << QRect(0, 368, 500, 400);
        // The size is cut to 1280 by 1024 first; at that size, only the screen's own corner is
        // left as a position.
        QTest::newRow("larger than the screen shrinks")
            << QRect(1030, -50, 2000, 2000) << QRect(1024, 0, 1280, 1024);
    }

    void fittingOntoTheScreensOfNow() {
        QFETCH(QRect, window);
        QFETCH(QRect, fitted);
        // Fixed rectangles in place of real screens make the results the same on every machine.
        const QList<QRect> screens{QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024)};
        QCOMPARE(widgets::fit_on_screens(window, screens), fitted);
    }

    void qtsOwnTextsFollowTheLanguage() {
        // A function and not a stored string, because the translation depends on the translator
        // installed at the time of the call.
        const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        // Whether Qt's Japanese catalogue is installed varies between machines, so the
        // expectations follow its presence and the test holds either way.
        const bool catalogue =
            QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm");
        program_->start();
        QCOMPARE(program_->app->qt_translation().installed(), catalogue);
        QCOMPARE(cancel() != QStringLiteral("Cancel"), catalogue);
        program_->app->switch_lang();
        // English is the language of Qt's source texts, so the translator has to be taken out
        // again and "Cancel" comes back as written.
        QVERIFY(!program_->app->qt_translation().installed());
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
        program_->app->switch_lang();
        QCOMPARE(program_->app->qt_translation().installed(), catalogue);
    }

    void aFolderWithoutQtsCatalogueIsNoError() {
        // The fixture's folder holds no catalogue. The class is used on its own here, without
        // starting the program.
        QtTranslation translation(program_->dir.path());
        translation.follow("jp");
        QVERIFY(!translation.installed());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
};

}  // namespace sorvane::app

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(sorvane::app::AppSettingsTest)
#include "app_settings_test.moc"
