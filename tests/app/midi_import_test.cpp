#include "app/midi_import_action.h"

#include <QPushButton>
#include <QtTest>
#include <fstream>

#include "app_fixture.h"
#include "workbooks/playable_sheets.h"

namespace sorvane::app {

using test::AppFixture;

namespace {

// A format 0 file of four quarter notes, C D E F, at 120 a minute.
std::string four_quarters() {
    std::string track;
    for (const int key : {60, 62, 64, 65}) {
        track += std::string{'\x00', '\x90', static_cast<char>(key), '\x50'};
        track += std::string{'\x83', '\x60', '\x80', static_cast<char>(key), '\x40'};  // 480 later
    }
    track += std::string{'\x00', '\xFF', '\x2F', '\x00'};
    std::string file = std::string("MThd") + std::string{0, 0, 0, 6, 0, 0, 0, 1, '\x01', '\xE0'};
    file += "MTrk";
    file += std::string{0, 0, 0, static_cast<char>(track.size())};
    return file + track;
}

void write_file(const QString& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(path.toStdU16String()), std::ios::binary);
    out << bytes;
}

}  // namespace

class MidiImportTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<AppFixture> program_;

    // Import MIDI File… of a file of `bytes` named `name`.mid, into `name`.xlsx beside it;
    // the workbook's path.
    QString import_through_dialogs(const QString& name, const std::string& bytes) {
        const QString midi = program_->dir.filePath(name + QStringLiteral(".mid"));
        write_file(midi, bytes);
        const QString workbook = program_->dir.filePath(name + QStringLiteral(".xlsx"));
        program_->dialogs->answers = {midi, workbook};
        program_->app->root()->btn_import_midi->click();
        return workbook;
    }

  private slots:
    void init() { program_ = std::make_unique<AppFixture>(); }
    void cleanup() { program_.reset(); }

    // The workbook is offered beside the MIDI file under its name, written in the row map's
    // layout, and loaded with the file's name as its sheet, ready to play.
    void anImportedFileIsLoadedReadyToPlay() {
        QVERIFY(QFile::copy(QStringLiteral(SORVANE_EXAMPLES_DIR "/sorvane.conf"),
                            program_->dir.filePath(QStringLiteral("sorvane.conf"))));
        program_->start();
        import_through_dialogs(QStringLiteral("tune"), four_quarters());
        QTRY_COMPARE(
            program_->log_lines().count(QStringLiteral("MIDIファイルを取り込みました: tune.xlsx")),
            1);
        const auto& request = program_->dialogs->save_requests.back();
        QCOMPARE(request.suggested_name, QStringLiteral("tune.xlsx"));
        QCOMPARE(request.folder, program_->dir.path());
        const workbooks::LoadedFile* loaded = program_->app->loaded_files.find("tune.xlsx");
        QVERIFY(loaded != nullptr);
        QCOMPARE(workbooks::playable_sheets(*loaded->wb), std::vector<std::string>{"tune"});
    }

    // Without a row map there is no layout to write in: the reason, and no file.
    void withoutARowMapNothingIsWritten() {
        program_->start();
        const QString workbook = import_through_dialogs(QStringLiteral("tune"), four_quarters());
        QTRY_COMPARE(
            program_->log_lines().count(QStringLiteral("Error: 行マップに INF の行がありません")),
            1);
        QVERIFY(!QFile::exists(workbook));
    }

    // A file that is no MIDI file: the reason in the interface's language, and nothing
    // written or loaded.
    void aFileThatIsNoMidiFileIsRefused() {
        program_->start();
        const QString workbook = import_through_dialogs(QStringLiteral("notes"), "RIFF....WAVE");
        QTRY_COMPARE(program_->log_lines().count(
                         QStringLiteral("Error: スタンダードMIDIファイルではありません（MThd "
                                        "ヘッダーがありません）")),
                     1);
        QVERIFY(!QFile::exists(workbook));
        QVERIFY(program_->app->loaded_files.find("notes.xlsx") == nullptr);
    }
};

}  // namespace sorvane::app

QTEST_MAIN(sorvane::app::MidiImportTest)
#include "midi_import_test.moc"
