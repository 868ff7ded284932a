// The program as main.cpp builds it, on the offscreen platform and without a MIDI device:
// Load Sheet File loads the sample score, Auto Playback → Play writes the whole piece to
// the log, exactly the lines the headless player prints for the same sheet.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "app/sorvane_app.h"
#include "fake_file_dialogs.h"
#include "fake_portmidi.h"
#include "playback_window/playback_window.h"
#include "program_fixture.h"

namespace sorvane::playback {

using test::ProgramFixture;

namespace {

// What `sorvane-play --lang jp` prints for the sample's tune, with the sample row map.
QStringList player_lines(const QString& conf) {
    QProcess player;
    player.start(SORVANE_PLAY_TOOL, {"--conf", conf, "--lang", "jp", test::SAMPLE_SCORE,
                                     QString::fromStdString(test::SAMPLE_SHEET)});
    if (!player.waitForFinished(60000) || player.exitCode() != 0) {
        qFatal("sorvane-play failed: %s", player.readAllStandardError().constData());
    }
    QStringList lines = QString::fromUtf8(player.readAllStandardOutput()).split('\n');
    lines.removeAll(QString());
    return lines;
}

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    void loadChooseAndPlayTheSampleScore() {
        // The program folder as the build leaves it: the program's row map beside it.
        QTemporaryDir program_dir;
        const QString conf = program_dir.filePath("sorvane.conf");
        QVERIFY(QFile::copy(SORVANE_EXAMPLES_DIR "/sorvane.conf", conf));
        fake_portmidi::reset();  // no MIDI device at all

        auto dialogs = std::make_shared<app::FakeFileDialogs>();
        app::AppSeams seams = app::program_seams();
        seams.program_dir = std::filesystem::path(program_dir.path().toStdU16String());
        seams.dialogs = dialogs;
        seams.end_process = [] {};
        seams.settings_file.clear();  // a first start, whatever the user's settings hold
        auto root = std::make_unique<app::MainWindow>();
        app::SorvaneApp app(std::move(root), std::move(seams));
        app.root()->set_close_handler([&app] { app.on_closing(); });
        app.root()->show();

        dialogs->answers.push_back(test::SAMPLE_SCORE);
        app.root()->btn_load->click();
        app.root()->btn_play_win->click();
        auto* window = qobject_cast<PlaybackWindow*>(app.selection_window.data());
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ProgramFixture::click_item(window->file_list, "ode_to_joy.xlsx");
        ProgramFixture::click_item(window->sheet_list, "Ode to Joy");
        QTest::mouseClick(window->sw_btn_play, Qt::LeftButton);

        const QString end = QStringLiteral("--- 演奏終了 ---");
        const auto log_lines = [&app] {
            QStringList lines = app.root()->log_area->toPlainText().split('\n');
            lines.removeLast();
            return lines;
        };
        QTRY_VERIFY_WITH_TIMEOUT(log_lines().contains(end), 30000);
        QTRY_VERIFY(!app.is_playing());

        const QStringList lines = log_lines();
        QCOMPARE(lines.mid(0, 4),
                 (QStringList{"MIDIデバイスが見つかりませんでした。", "設定読込完了: 28 項目",
                              "ファイル読み込み成功: ode_to_joy.xlsx", "再生: Ode to Joy"}));
        const QStringList run = lines.mid(4);
        const QStringList expected = player_lines(conf);
        QVERIFY(expected.size() > 50);  // the whole piece, step by step
        QCOMPARE(run.size(), expected.size());
        for (qsizetype i = 0; i < run.size(); ++i) {
            QCOMPARE(run[i], expected[i]);
        }
        QCOMPARE(run.first(), QStringLiteral("--- 演奏処理開始 ---"));
        QCOMPARE(run.last(), end);
        QCOMPARE(window->sw_btn_play->text(), QStringLiteral("再生"));
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::EndToEndTest)
#include "end_to_end_test.moc"
