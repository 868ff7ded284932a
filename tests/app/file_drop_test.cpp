/*
 * Checks the ways files reach the program from outside: dropped on one of its windows, or named on
 * the command line. Drops are made of synthetic drag events sent straight to a widget, so no real
 * pointer moves. The tests that need the running program call `start` before they touch `app`,
 * then read the outcome from the loaded names, the log or the settings.
 */
#include "app/file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include "app/command_line.h"
#include "app_fixture.h"

namespace sorvane::app {

using test::AppFixture;

class FileDropTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<AppFixture> program_;

    // Drags `paths` over `target` and drops them there, as a file manager does. Gives
    // whether the drop was taken.
    static bool drop_on(QWidget* target, const QStringList& paths) {
        // Has to outlive both events below, which keep a bare pointer to it and do not own it.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        data.setUrls(urls);
        const QPointF centre = QRectF(target->rect()).center();
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        // A drag event starts out ignored, so accepted means that some handler took it. A refused
        // enter ends the drag, and no drop follows.
        if (!enter.isAccepted()) {
            return false;
        }
        // QApplication hands a drop to the widget that accepted the drag enter, which is why the
        // enter has to be sent first.
        QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

  private slots:
    // QtTest runs `init` and `cleanup` around every data row too, so no row sees files or settings
    // left by the one before.
    void init() { program_ = std::make_unique<AppFixture>(); }
    void cleanup() { program_.reset(); }

    void droppedWorkbooksLoadAndOtherFilesAreNamed_data() {
        QTest::addColumn<bool>("on_playback_window");
        QTest::newRow("main window") << false;
        QTest::newRow("playback window") << true;
    }

    void droppedWorkbooksLoadAndOtherFilesAreNamed() {
        QFETCH(bool, on_playback_window);
        program_->start();
        SorvaneApp& app = *program_->app;
        QWidget* target = app.root();
        if (on_playback_window) {
            app.open_selection_window();
            target = app.selection_window;
        }
        // The capital suffix checks that a workbook is recognised whatever the case of its
        // extension.
        const QString song = program_->copy_sample("song.XLSX");
        const QString notes = program_->dir.filePath("notes.txt");
        QVERIFY(drop_on(target, {song, notes}));
        QCOMPARE(app.loaded_files.names(), std::vector<std::string>{"song.XLSX"});
        const QStringList lines = program_->log_lines();
        // Counted from the end, since starting the program may have logged lines of its own. The
        // order also matters: the loaded song is reported before the refused file.
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("ファイル読み込み成功: song.XLSX"));
        QCOMPARE(lines.last(), QStringLiteral("Error: notes.txt は .xlsx のブックではありません"));
        QCOMPARE(app.settings().list(Setting::recent_files), QStringList{song});
    }

    // The log is an editable text area, which by itself would take dropped URLs as text to insert.
    // The file must load instead, and the log may only grow by the program's own lines.
    void aDropOnTheLogIsNoTextForIt() {
        program_->start();
        QPlainTextEdit* log_area = program_->app->root()->log_area;
        const QString before = log_area->toPlainText();
        // In a scroll area the viewport is the widget under the pointer, so the drop is aimed
        // there.
        QVERIFY(drop_on(log_area->viewport(), {program_->copy_sample("a.xlsx")}));
        QCOMPARE(program_->app->loaded_files.names(), std::vector<std::string>{"a.xlsx"});
        QVERIFY(!log_area->toPlainText().contains("file:"));
        QVERIFY(log_area->toPlainText().startsWith(before));
    }

    void aDragWithoutFilesIsLeftAlone() {
        program_->start();
        QMimeData text;
        text.setText("just words");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
        QCoreApplication::sendEvent(program_->app->root(), &enter);
        QVERIFY(!enter.isAccepted());
        // The helper must agree with the handler: plain text yields no paths.
        QVERIFY(dropped_files(&text).isEmpty());
    }

    void theCommandLineNamesFilesAfterTheProgram_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("none") << QStringList{"sorvane"} << QStringList{};
        // The first argument is the program's name and is skipped. Relative paths are resolved
        // against the given directory and tidied, so `../b/c.xlsx` from `/start/here` becomes
        // `/start/b/c.xlsx`.
        QTest::newRow("relative and absolute")
            << QStringList{"sorvane", "a.xlsx", "../b/c.xlsx", "/d/e.xlsx"}
            << QStringList{"/start/here/a.xlsx", "/start/b/c.xlsx", "/d/e.xlsx"};
        // `%C3%A9` is the UTF-8 form of é, so the URL has to be decoded and not merely stripped of
        // its scheme.
        QTest::newRow("a file URL") << QStringList{"sorvane", "file:///music/%C3%A9t%C3%A9.xlsx"}
                                    << QStringList{QStringLiteral("/music/été.xlsx")};
    }

    void theCommandLineNamesFilesAfterTheProgram() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        QCOMPARE(files_to_open(arguments, QDir("/start/here")), files);
    }

    void filesFromTheCommandLineLoadInOrder() {
        program_->start();
        const QString first = program_->copy_sample("first.xlsx");
        const QString second = program_->copy_sample("second.xlsx");
        program_->app->open_files(files_to_open({"sorvane", first, second}, QDir::current()));
        QCOMPARE(program_->app->loaded_files.names(),
                 (std::vector<std::string>{"first.xlsx", "second.xlsx"}));
    }
};

}  // namespace sorvane::app

QTEST_MAIN(sorvane::app::FileDropTest)
#include "file_drop_test.moc"
