/*
 * Runs a WorkbookWatcher against a real song.xlsx in a temporary directory and checks what a save
 * does to the loaded workbook and to the log. A test starts with the sheet "Before" already
 * loaded, changes the file on disk, then lets the event loop run until the sheet names, log or
 * signals show the outcome. LoadedFiles and the watcher write to one shared log, so comparing the
 * whole log also catches extra lines. The fixture is rebuilt around every test and every data row.
 */
#include "app/workbook_watcher.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "test_workbook_writer.h"
#include "texts/interface_texts.h"
#include "workbooks/loaded_files.h"
#include "workbooks/playable_sheets.h"

namespace sorvane::app {

using test::playable;

namespace {

// Short waits keep the tests quick; the waits for the outcome are generous.
constexpr ReloadTiming QUICK{std::chrono::milliseconds(50), std::chrono::milliseconds(300), 3};
// An upper bound, not a delay: the QTRY macros go on as soon as their condition holds, so the full
// time passes only when a test fails.
constexpr int OUTCOME_TIMEOUT_MS = 10000;
const QString RELOADED_LINE = QStringLiteral("File Reloaded After Saving: song.xlsx");

}  // namespace

class WorkbookWatcherTest : public QObject {
    Q_OBJECT

  private:
    // Members are destroyed in reverse order, so the watcher goes before the files it refers to,
    // and the log outlives both writers.
    std::unique_ptr<QTemporaryDir> dir_;
    QStringList log_;
    std::unique_ptr<workbooks::LoadedFiles> files_;
    std::unique_ptr<WorkbookWatcher> watcher_;

    QString song_path() const { return dir_->filePath("song.xlsx"); }

    // The sheet name doubles as the version mark: tests tell which save is loaded by reading it
    // back through sheets().
    static void write(const QString& path, const std::string& sheet) {
        test::write_workbook(path.toStdString(), {playable(sheet)});
    }

    // Starts with the "PK" of a zip archive but holds no archive, so it cannot be read as a
    // workbook. The QFile destructor flushes and closes it before the helper returns.
    static void write_garbage(const QString& path) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("PK half a workbook");
    }

    // As most spreadsheet programs save: a new file, renamed over the old one.
    void save_by_rename(const std::string& sheet) {
        // In the same directory as the target, because a rename cannot cross file systems.
        const QString fresh = dir_->filePath("~song.tmp");
        write(fresh, sheet);
        std::filesystem::rename(fresh.toStdString(), song_path().toStdString());
    }

    // Looks the file up anew on each call, so a polling QTRY_COMPARE sees the workbook that
    // replaced the old one. The song must be loaded, since the result of find() is dereferenced
    // directly.
    std::vector<std::string> sheets() const {
        return workbooks::playable_sheets(*files_->find("song.xlsx")->wb);
    }

    int error_lines() const {
        int count = 0;
        for (const QString& line : log_) {
            count += line.startsWith("Error: ") ? 1 : 0;
        }
        return count;
    }

  private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        log_.clear();
        files_ = std::make_unique<workbooks::LoadedFiles>(
            [this](const std::string& line) { log_ << QString::fromStdString(line); },
            [](std::string_view key) { return std::string(texts::text_for("en", key)); });
        // Comes after files_, to which it is given a reference, but before the song is opened, so
        // the tests also rely on it picking up files loaded later.
        watcher_ = std::make_unique<WorkbookWatcher>(
            *files_, [this](const std::string& line) { log_ << QString::fromStdString(line); },
            [](std::string_view key) { return std::string(texts::text_for("en", key)); }, QUICK);
        write(song_path(), "Before");
        files_->open_file(std::filesystem::path(song_path().toStdString()));
        QCOMPARE(sheets(), std::vector<std::string>{"Before"});
        // Drops whatever the first opening logged, so tests can compare the log from empty.
        log_.clear();
    }

    void cleanup() {
        watcher_.reset();
        files_.reset();
        dir_.reset();
    }

    void aSavedFileIsReloadedWithOneLine_data() {
        QTest::addColumn<bool>("rename");
        QTest::newRow("renamed over the old file") << true;
        QTest::newRow("rewritten in place") << false;
    }

    void aSavedFileIsReloadedWithOneLine() {
        QFETCH(bool, rename);
        // Both spies exist before the save, so no early signal is missed.
        QSignalSpy reloaded(watcher_.get(), &WorkbookWatcher::reloaded);
        QSignalSpy reading(watcher_.get(), &WorkbookWatcher::reading);
        if (rename) {
            save_by_rename("After");
        } else {
            write(song_path(), "After");
        }
        QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty(), OUTCOME_TIMEOUT_MS);
        QCOMPARE(reloaded.front().front().toString(), QStringLiteral("song.xlsx"));
        QCOMPARE(sheets(), std::vector<std::string>{"After"});
        QCOMPARE(log_, QStringList{RELOADED_LINE});
        // The reading was told while it went on, off the UI thread, and its end after it.
        QTRY_VERIFY(!reading.isEmpty() && reading.last().front().toString().isEmpty());
        QCOMPARE(reading.front().front().toString(), QStringLiteral("song.xlsx"));

        // The watch goes on after the first reload, whichever way the file was saved.
        save_by_rename("Again");
        // In the rename row the path has been given a new file by now, so a watch tied to the old
        // file would miss this save.
        QTRY_COMPARE_WITH_TIMEOUT(sheets(), std::vector<std::string>{"Again"}, OUTCOME_TIMEOUT_MS);
    }

    void aHalfWrittenFileIsTriedAgainAndReloadedOnceWhole() {
        write_garbage(song_path());
        // Past the first try: a file still being written is no error yet.
        QTest::qWait(QUICK.settle.count() * 4);
        QCOMPARE(error_lines(), 0);
        QCOMPARE(sheets(), std::vector<std::string>{"Before"});
        write(song_path(), "After");
        QTRY_COMPARE_WITH_TIMEOUT(sheets(), std::vector<std::string>{"After"}, OUTCOME_TIMEOUT_MS);
        // The failed tries left no line behind, only the reload did.
        QCOMPARE(log_, QStringList{RELOADED_LINE});
    }

    void aFileThatStaysUnreadableIsReportedOnceAndKept() {
        write_garbage(song_path());
        QTRY_COMPARE_WITH_TIMEOUT(error_lines(), 1, OUTCOME_TIMEOUT_MS);
        QVERIFY2(log_.front().startsWith("Error: song.xlsx: "), qPrintable(log_.front()));
        QCOMPARE(log_.size(), 1);
        QCOMPARE(sheets(), std::vector<std::string>{"Before"});
        // No further tries, and no further lines, until the file changes again.
        QTest::qWait(static_cast<int>(QUICK.retry.count()) * 2);
        QCOMPARE(log_.size(), 1);
    }

    void aRunKeepsTheWorkbookItStartedWith() {
        // A run holds its sheet this way (the request's sheet shares its workbook).
        const auto held = files_->find("song.xlsx")->wb->sheet("Before");
        // A weak pointer does not keep the workbook alive, so the check below shows that the held
        // sheet does.
        std::weak_ptr<const xlsx::Workbook> old_workbook = files_->find("song.xlsx")->wb;
        save_by_rename("After");
        QTRY_COMPARE_WITH_TIMEOUT(sheets(), std::vector<std::string>{"After"}, OUTCOME_TIMEOUT_MS);
        QVERIFY(!old_workbook.expired());
        QVERIFY(held->cell_text(3, 1) == "***");
    }

    void switchedOffItLeavesTheFileAsLoaded() {
        QSignalSpy reloaded(watcher_.get(), &WorkbookWatcher::reloaded);
        watcher_->set_enabled(false);
        save_by_rename("After");
        // That nothing happens cannot be polled for, so this waits out twice the settle and retry
        // times together.
        QTest::qWait(static_cast<int>(QUICK.settle.count() + QUICK.retry.count()) * 2);
        QVERIFY(reloaded.isEmpty());
        QVERIFY(log_.isEmpty());
        QCOMPARE(sheets(), std::vector<std::string>{"Before"});

        // Switched on again, it reads the save it missed, then follows the next ones.
        watcher_->set_enabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(sheets(), std::vector<std::string>{"After"}, OUTCOME_TIMEOUT_MS);
        QCOMPARE(log_, QStringList{RELOADED_LINE});
        write(song_path(), "Later");
        QTRY_COMPARE_WITH_TIMEOUT(sheets(), std::vector<std::string>{"Later"}, OUTCOME_TIMEOUT_MS);
    }
};

}  // namespace sorvane::app

// Needs no display, but still provides the application object and event loop.
QTEST_GUILESS_MAIN(sorvane::app::WorkbookWatcherTest)
#include "workbook_watcher_test.moc"
