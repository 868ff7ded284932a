/*
 * Runs the list of loaded workbooks against real files in a temporary folder. The tests write
 * small workbooks, open, reload, replace or remove them through one LoadedFiles object, then look
 * at the names it keeps, the playable sheets of an entry and the lines it logged. An entry is
 * known by its file name without the folder, so files from two folders can compete for one entry.
 * Folder, log and object are made anew before each test, so the tests do not build on one another.
 */
#include "workbooks/loaded_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "test_workbook_writer.h"
#include "texts/interface_texts.h"
#include "workbooks/playable_sheets.h"

namespace sorvane::workbooks {

using test::chart_sheet;
using test::plain;
using test::playable;

class LoadedFilesTest : public QObject {
    Q_OBJECT

  private:
    // Creates the folder when it is missing, because writing a file into it would not. The file
    // itself need not exist yet.
    QString path_in(const QString& folder, const QString& name) {
        QDir(dir_->path()).mkpath(folder);
        return dir_->filePath(folder + "/" + name);
    }

    static void write(const QString& path, const std::vector<test::SheetSpec>& sheets) {
        test::write_workbook(path.toStdString(), sheets);
    }

    // A file named as a workbook that is none.
    QString broken_file() {
        const QString path = path_in("a", "broken.xlsx");
        // Closed when the function returns, so the text is on disk before a caller opens the path.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a workbook");
        return path;
    }

    // Loads `path` as Load Sheet File does once the user has chosen it.
    void open(const QString& path) {
        // Passing UTF-16 keeps names such as 楽譜 independent of the platform's narrow encoding.
        files_->open_file(std::filesystem::path(path.toStdU16String()));
    }

    // `name` must be in the list, as the entry found is used directly.
    std::vector<std::string> sheets_of(const std::string& name) const {
        return playable_sheets(*files_->find(name)->wb);
    }

    std::unique_ptr<QTemporaryDir> dir_;
    // The lines logged so far, oldest first. Declared before files_, whose callback appends here,
    // so that it is destroyed after it.
    QStringList log_;
    std::unique_ptr<LoadedFiles> files_;

  private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one.
    // Assigning dir_ also deletes the folder of the test before.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        log_.clear();
        files_ = std::make_unique<LoadedFiles>(
            [this](const std::string& line) { log_ << QString::fromStdString(line); },
            [](std::string_view key) {
                // Only the success line gets words; every other key comes back as itself, which
                // keeps these tests apart from the real wording.
                return key == "msg_file_ok" ? std::string("File Loaded: ") : std::string(key);
            });
    }

    void openFileLoadsTheChosenFileUnderItsBaseName() {
        const QString path = path_in("a", "song.xlsx");
        write(path, {playable("One")});
        open(path);
        QCOMPARE(files_->names(), std::vector<std::string>{"song.xlsx"});
        // The name leaves out the folder, but the entry keeps the full path.
        QCOMPARE(files_->find("song.xlsx")->path, path.toStdString());
        QCOMPARE(log_, QStringList{"File Loaded: song.xlsx"});
    }

    void loadingTheSameFileTwiceKeepsItsPlaceAndTheSecondReading() {
        const QString first = path_in("a", "first.xlsx");
        const QString second = path_in("a", "second.xlsx");
        write(first, {playable("Old")});
        write(second, {playable("Two")});
        open(first);
        open(second);
        // Same path, new content: the entry stays in first place while its sheets come from this
        // later reading.
        write(first, {playable("New")});
        open(first);
        QCOMPARE(files_->names(), (std::vector<std::string>{"first.xlsx", "second.xlsx"}));
        QCOMPARE(sheets_of("first.xlsx"), std::vector<std::string>{"New"});
        QCOMPARE(log_, (QStringList{"File Loaded: first.xlsx", "File Loaded: second.xlsx",
                                    "File Loaded: first.xlsx"}));
    }

    void aFileOfTheSameNameFromAnotherFolderReplacesTheEntry() {
        const QString one = path_in("one", "a.xlsx");
        const QString two = path_in("two", "a.xlsx");
        write(one, {playable("From one")});
        write(two, {playable("From two")});
        open(one);
        open(two);
        QCOMPARE(files_->names(), std::vector<std::string>{"a.xlsx"});
        // Both files are called a.xlsx, so there is one entry, and its path and its sheets must
        // both have moved to the second file.
        QCOMPARE(files_->find("a.xlsx")->path, two.toStdString());
        QCOMPARE(sheets_of("a.xlsx"), std::vector<std::string>{"From two"});
    }

    void unreadableFileChangesNothingAndSaysWhy() {
        open(broken_file());
        QVERIFY(files_->names().empty());
        // One failure gives one line. "Error: broken.xlsx: " is 20 characters long, so the check
        // for more than 20 below proves that a reason follows.
        QCOMPARE(log_.size(), 1);
        // The line names the file before the reason.
        QVERIFY2(log_.front().startsWith("Error: broken.xlsx: ") && log_.front().size() > 20,
                 qPrintable(log_.front()));
    }

    // The reader's reason comes in the interface's language, like every other line.
    void theReasonIsSaidInTheInterfacesLanguage() {
        // Takes the place of the object from init() and uses the real Japanese texts, so the whole
        // line can be compared.
        files_ = std::make_unique<LoadedFiles>(
            [this](const std::string& line) { log_ << QString::fromStdString(line); },
            texts::lookup_in("jp"));
        open(broken_file());
        QCOMPARE(log_, QStringList{"Error: broken.xlsx: このファイルは xlsx "
                                   "のブックではありません（zip 形式ではありません）"});
    }

    void reloadOfAGoneFileDoesNothing() {
        const QString path = path_in("a", "gone.xlsx");
        write(path, {playable("Kept")});
        open(path);
        QVERIFY(QFile::remove(path));
        log_.clear();
        // A known name whose file is gone and a name that was never loaded both give false,
        // without a line in the log.
        QVERIFY(!files_->reload_file("gone.xlsx"));
        QVERIFY(!files_->reload_file("never loaded.xlsx"));
        QVERIFY(log_.isEmpty());
        // The workbook already read stays usable although its file no longer exists.
        QCOMPARE(sheets_of("gone.xlsx"), std::vector<std::string>{"Kept"});
    }

    void reloadPicksUpTheChangedFile() {
        const QString path = path_in("a", "song.xlsx");
        write(path, {playable("Before"), plain("Other")});
        open(path);
        // "Other" turns from plain to playable, so the reload has to judge every sheet again and
        // not just take over new names.
        write(path, {playable("After"), playable("Other")});
        log_.clear();
        QVERIFY(files_->reload_file("song.xlsx"));
        QCOMPARE(sheets_of("song.xlsx"), (std::vector<std::string>{"After", "Other"}));
        QCOMPARE(log_, QStringList{"File Loaded: song.xlsx"});
    }

    // A workbook read in the background lands only where it was read for: not in an entry
    // removed meanwhile, nor in one loaded again from another folder.
    void aWorkbookReadAgainReplacesOnlyItsOwnEntry() {
        const QString first = path_in("a", "song.xlsx");
        const QString second = path_in("b", "song.xlsx");
        write(first, {playable("First")});
        write(second, {playable("Second")});
        open(first);
        const auto read_again = xlsx::Workbook::open(first.toStdString());
        open(second);
        // The name still matches, but the entry now belongs to the path in folder b, so a workbook
        // read for folder a is refused.
        QVERIFY(!files_->replace("song.xlsx", first.toStdString(), read_again));
        QCOMPARE(sheets_of("song.xlsx"), std::vector<std::string>{"Second"});
        // With the matching path the same workbook is accepted. The file in folder b still holds
        // "Second", so finding "First" shows that replace() takes the workbook it is given and
        // does not read the file.
        QVERIFY(files_->replace("song.xlsx", second.toStdString(), read_again));
        QCOMPARE(sheets_of("song.xlsx"), std::vector<std::string>{"First"});
        QVERIFY(files_->remove_file("song.xlsx"));
        // Without an entry replace() gives false and adds none.
        QVERIFY(!files_->replace("song.xlsx", second.toStdString(), read_again));
        QVERIFY(files_->names().empty());
    }

    void reloadOfAFileThatIsNoWorkbookKeepsTheOldOne() {
        const QString path = path_in("a", "song.xlsx");
        write(path, {playable("Kept")});
        open(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("plain text now");
        // Puts the text on disk before the reload reads it.
        file.close();
        log_.clear();
        QVERIFY(!files_->reload_file("song.xlsx"));
        // Unlike a missing file, one that is there but cannot be read is reported, and the old
        // workbook is still kept.
        QCOMPARE(log_.size(), 1);
        QVERIFY2(log_.front().startsWith("Error: song.xlsx: "), qPrintable(log_.front()));
        QCOMPARE(sheets_of("song.xlsx"), std::vector<std::string>{"Kept"});
    }

    void removingTheOnlyEntryAndLoadingAgainPutsItLast() {
        const QString a = path_in("a", "a.xlsx");
        const QString b = path_in("a", "b.xlsx");
        write(a, {playable("A")});
        write(b, {playable("B")});
        open(a);
        QVERIFY(files_->remove_file("a.xlsx"));
        QVERIFY(files_->names().empty());
        QVERIFY(!files_->remove_file("a.xlsx"));
        // Removing a.xlsx gave up its place, so loading it after b.xlsx puts it second.
        open(b);
        open(a);
        QCOMPARE(files_->names(), (std::vector<std::string>{"b.xlsx", "a.xlsx"}));
        QCOMPARE(log_.size(), 3);  // removing logs nothing
    }

    // Qt Test pairs this with the test of the same name without _data; the column names must match
    // the QFETCH names there.
    void playableSheetsInWorkbookOrder_data() {
        QTest::addColumn<std::vector<test::SheetSpec>>("sheets");
        QTest::addColumn<std::vector<std::string>>("names");
        QTest::newRow("none marked")
            << std::vector{plain("Sheet1"), plain("Sheet2")} << std::vector<std::string>{};
        QTest::newRow("chart sheet between two")
            << std::vector{playable("Sheet1"), chart_sheet("Chart"), plain("Notes"),
                           playable("Last")}
            << std::vector<std::string>{"Sheet1", "Last"};
        // Markers in B3 and A4 do not count, while one in A3 does even with spaces around it.
        QTest::newRow("marker elsewhere than A3")
            << std::vector{test::SheetSpec{"Sheet1", {{3, 2, "***"}, {4, 1, "***"}}},
                           test::SheetSpec{"Padded", {{3, 1, "  ***  "}}}}
            << std::vector<std::string>{"Padded"};
    }

    void playableSheetsInWorkbookOrder() {
        QFETCH(std::vector<test::SheetSpec>, sheets);
        QFETCH(std::vector<std::string>, names);
        const QString path = path_in("a", "book.xlsx");
        write(path, sheets);
        open(path);
        QCOMPARE(sheets_of("book.xlsx"), names);
    }

    void baseNameIsTheLastComponent() {
        // Only the folders are cut off; the extension keeps its capitals.
        QCOMPARE(base_name("/music/scores/Song.XLSX"), std::string("Song.XLSX"));
        QCOMPARE(base_name("song.xlsx"), std::string("song.xlsx"));
        QCOMPARE(base_name("/楽譜/歓喜の歌.xlsx"), std::string("歓喜の歌.xlsx"));
    }

    void aNameOutsideAsciiIsLoggedAndKeptAsSpelled() {
        // Folder and file name both lie outside ASCII, so the path has to survive writing,
        // opening, logging and the later reload.
        const QString path = path_in("楽譜", "Ünïcode 歌.xlsx");
        write(path, {playable("One")});
        open(path);
        QCOMPARE(files_->names(), std::vector<std::string>{"Ünïcode 歌.xlsx"});
        QCOMPARE(files_->find("Ünïcode 歌.xlsx")->path, path.toStdString());
        QCOMPARE(log_, QStringList{"File Loaded: Ünïcode 歌.xlsx"});
        log_.clear();
        QVERIFY(files_->reload_file("Ünïcode 歌.xlsx"));
        QCOMPARE(log_, QStringList{"File Loaded: Ünïcode 歌.xlsx"});
    }
};

}  // namespace sorvane::workbooks

// Supplies main(), which runs the private slots as tests. The class is declared in a .cpp file, so
// its moc output has to be included after it.
QTEST_MAIN(sorvane::workbooks::LoadedFilesTest)
#include "loaded_files_test.moc"
