/*
 * Checks where the program looks for its row map and sample scores, and where its file dialogs
 * start, both when installed and when run from a build folder. A temporary folder plays the part
 * of the disk: ship() places files in the shared folder, write() puts a file anywhere in it, and
 * start() builds the program with the places it is given. The folder must be filled before
 * start(), because copying and reading happen while the program is constructed. The log then shows
 * which files were copied and, by the number of entries, which row map was read.
 */
#include "app/program_places.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/sorvane_app.h"
#include "fake_file_dialogs.h"
#include "fake_portmidi.h"

namespace sorvane::app {

// An installed program, put together in a temporary folder: <tmp>/prefix/bin for the
// program, <tmp>/prefix/share/sorvane for its shipped files, <tmp>/config/sorvane and
// <tmp>/Documents/Sorvane for the user's.
class ProgramPlacesTest : public QObject {
    Q_OBJECT

  private:
    // Going through UTF-16 keeps a temporary folder with characters outside ASCII intact, whatever
    // the platform's narrow encoding is.
    std::filesystem::path at(const QString& relative) const {
        return std::filesystem::path(dir_->filePath(relative).toStdU16String());
    }

    locations::InstalledPlaces installed() const {
        return {at("prefix/share/sorvane"), at("config/sorvane"), at("Documents/Sorvane")};
    }

    void start(const locations::InstalledPlaces& places) {
        app_.reset();
        fake_portmidi::reset();
        dialogs_ = std::make_shared<FakeFileDialogs>();
        // The program directory is prefix/bin, and the empty callback stands where the program
        // would otherwise be told to end. Empty places mean that the program is not installed.
        AppSeams seams{at("prefix/bin"), dialogs_, [] {}, places};
        app_ = std::make_unique<SorvaneApp>(std::make_unique<MainWindow>(), std::move(seams));
    }

    // QFile::copy does not overwrite, so a name can be shipped once in a test.
    void ship(const QString& name) {
        QVERIFY(QDir().mkpath(dir_->filePath("prefix/share/sorvane")));
        QVERIFY(QFile::copy(QStringLiteral(SORVANE_EXAMPLES_DIR "/") + name,
                            dir_->filePath("prefix/share/sorvane/" + name)));
    }

    // Makes the parent folders first and replaces what the file held, so a second write to the
    // same path changes its content.
    void write(const QString& relative, const QByteArray& content) {
        QVERIFY(QDir().mkpath(QFileInfo(dir_->filePath(relative)).path()));
        QFile file(dir_->filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QStringList log_lines() const {
        QStringList lines = app_->root()->log_area->toPlainText().split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<FakeFileDialogs> dialogs_;
    std::unique_ptr<SorvaneApp> app_;

  private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(dir_->filePath("prefix/bin")));
    }

    void cleanup() {
        // The program is destroyed before the folder it works in is removed.
        app_.reset();
        dir_.reset();
    }

    void firstStartCopiesTheShippedFilesAndReadsTheUsersRowMap() {
        ship("sorvane.conf");
        ship("ode_to_joy.xlsx");
        start(installed());
        const QString config = dir_->filePath("config/sorvane/sorvane.conf");
        const QString sample = dir_->filePath("Documents/Sorvane/ode_to_joy.xlsx");
        // The copies are logged before the row map's count because the user's folder has no row
        // map until the copy is made. The 28 entries are those of the shipped sample.
        QCOMPARE(log_lines(),
                 (QStringList{"MIDIデバイスが見つかりませんでした。",
                              "初回起動: コピーを作成しました: " + QDir::cleanPath(config),
                              "初回起動: コピーを作成しました: " + QDir::cleanPath(sample),
                              "設定読込完了: 28 項目"}));
        QVERIFY(QFile::exists(sample));

        // From now on the user's copy is the one read; the next start copies nothing.
        write("config/sorvane/sorvane.conf", "INF = 3\nRP = 1\n");
        app_->root()->btn_reload_conf->click();
        QCOMPARE(log_lines().last(), QStringLiteral("設定再読込完了: 2 項目"));
        // Both user files exist by now, so no copy lines appear, and the 2 entries show that the
        // edited file was neither overwritten nor passed over for the shipped one.
        start(installed());
        QCOMPARE(log_lines(),
                 (QStringList{"MIDIデバイスが見つかりませんでした。", "設定読込完了: 2 項目"}));
    }

    void aRowMapBesideTheProgramComesBeforeTheShippedOne() {
        ship("sorvane.conf");
        write("prefix/bin/sorvane.conf", "INF = 3\n");
        // A plain file occupies the folder's path, so the user's copy cannot be made and the
        // program has to fall back on another row map.
        write("config/sorvane", "a file where the folder should be");
        start(installed());
        const QStringList lines = log_lines();
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[1].startsWith("Error: cannot copy "), qPrintable(lines[1]));
        // The count tells the candidates apart: 1 entry is the file beside the program, while the
        // shipped one would give 28.
        QCOMPARE(lines[2], QStringLiteral("設定読込完了: 1 項目"));
    }

    void dialogsStartInTheScoresFolderOnceInstalled() {
        ship("sorvane.conf");
        ship("ode_to_joy.xlsx");
        start(installed());
        // No answers are queued, so both dialogs end as cancelled, but their requests are recorded
        // all the same. The log already has its start-up lines, so saving it does reach the
        // dialog.
        app_->root()->btn_load->click();
        app_->root()->btn_save_log->click();
        const QString scores = QString::fromStdU16String(at("Documents/Sorvane").u16string());
        QCOMPARE(dialogs_->open_requests.at(0).folder, scores);
        QCOMPARE(dialogs_->save_requests.at(0).folder, scores);

        // A scores folder the user removed: its documents folder instead.
        QVERIFY(QDir(scores).removeRecursively());
        app_->root()->btn_load->click();
        QCOMPARE(dialogs_->open_requests.at(1).folder,
                 QString::fromStdU16String(at("Documents").u16string()));
    }

    void inTheBuildFolderEverythingStaysBesideTheProgram() {
        write("prefix/bin/sorvane.conf", "INF = 3\n");
        // With empty places nothing is copied, and the checks below make sure that neither user
        // folder is created.
        start({});
        QCOMPARE(log_lines(),
                 (QStringList{"MIDIデバイスが見つかりませんでした。", "設定読込完了: 1 項目"}));
        app_->root()->btn_load->click();
        QCOMPARE(dialogs_->open_requests.at(0).folder, QString());
        QVERIFY(!QFile::exists(dir_->filePath("config")));
        QVERIFY(!QFile::exists(dir_->filePath("Documents")));
    }

    void programPlacesAreEmptyWithoutAShippedFolder() {
        // The shared folder does not exist yet, and its absence alone leaves all three places
        // empty. Once a file has been shipped, the same call with the same argument finds them.
        const auto places = program_places(at("prefix/bin"));
        QVERIFY(places.shipped_dir.empty());
        QVERIFY(places.config_dir.empty());
        QVERIFY(places.scores_dir.empty());
        ship("sorvane.conf");
        const auto installed_places = program_places(at("prefix/bin"));
        QCOMPARE(installed_places.shipped_dir, at("prefix/share/sorvane").lexically_normal());
        // Only the last part of the path is compared, because the folder above it depends on the
        // user's account on the machine.
        QCOMPARE(installed_places.scores_dir.filename(), std::filesystem::path("Sorvane"));
    }
};

}  // namespace sorvane::app

QTEST_MAIN(sorvane::app::ProgramPlacesTest)
#include "program_places_test.moc"
