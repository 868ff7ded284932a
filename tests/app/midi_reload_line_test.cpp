/*
 * Checks the wording that reload_midi_line gives to a finished MIDI reload. A data table pairs a
 * status, a detail and a language code with the whole expected line, and one generic slot turns
 * the row back into a MidiReload and compares the text. A second slot fills both detail fields at
 * once to see which of them the status lets through. No program or device is started, because the
 * function is handed what it needs.
 */
#include "app/midi_reload_line.h"

#include <QtTest>

namespace sorvane::app {

using Status = midi::MidiReload::Status;

class MidiReloadLineTest : public QObject {
    Q_OBJECT

  private slots:
    // Every outcome in both languages, word for word as the log has always shown it.
    void eachOutcomeHasItsLine_data() {
        // The status travels as an int and is cast back in the test, so the enum needs no
        // registration with Qt's meta-type system.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");  // the device name or the reason
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("line");
        const auto row = [](const char* name, Status status, const char* detail, const char* lang,
                            const char* line) {
            QTest::newRow(name) << static_cast<int>(status) << QString::fromUtf8(detail)
                                << QString::fromUtf8(lang) << QString::fromUtf8(line);
        };
        row("loaded jp", Status::loaded, "USB Keys", "jp", "MIDI読込成功: USB Keys");
        row("loaded en", Status::loaded, "Synth シ", "en", "MIDI Loaded: Synth シ");
        row("not found jp", Status::not_found, "", "jp", "MIDIデバイスが見つかりませんでした。");
        row("not found en", Status::not_found, "", "en", "MIDI Device Not Found.");
        row("already jp", Status::already_loaded, "", "jp", "MIDIデバイスは既に読み込み済みです。");
        row("already en", Status::already_loaded, "", "en", "MIDI device is already loaded.");
        row("failed jp", Status::failed, "Device or resource busy", "jp",
            "MIDI読込失敗: Device or resource busy");
        row("failed en", Status::failed, "Invalid device ID", "en",
            "MIDI Load Error: Invalid device ID");
    }

    void eachOutcomeHasItsLine() {
        QFETCH(int, status);
        QFETCH(QString, detail);
        QFETCH(QString, lang);
        QFETCH(QString, line);
        midi::MidiReload reload{static_cast<Status>(status), {}, {}};
        // One detail column serves two fields. "USB Keys" with loaded becomes the device name,
        // while "Device or resource busy" with failed becomes the reason; the empty detail of the
        // other two outcomes lands in the reason.
        if (reload.status == Status::loaded) {
            reload.device_name = detail.toStdString();
        } else {
            reload.reason = detail.toStdString();
        }
        const std::string written = reload_midi_line(reload, lang.toStdString());
        QCOMPARE(QString::fromStdString(written), line);
    }

    // A name is shown only with a loaded device, a reason only with a failure.
    void detailsOfOtherOutcomesAreNotShown() {
        // Both fields are filled on purpose: a stray name or reason must not leak into a line
        // whose status has no place for it.
        const midi::MidiReload not_found{Status::not_found, "USB Keys", "busy"};
        QCOMPARE(reload_midi_line(not_found, "en"), std::string("MIDI Device Not Found."));
        const midi::MidiReload loaded{Status::loaded, "USB Keys", "busy"};
        QCOMPARE(reload_midi_line(loaded, "en"), std::string("MIDI Loaded: USB Keys"));
    }
};

}  // namespace sorvane::app

QTEST_MAIN(sorvane::app::MidiReloadLineTest)
#include "midi_reload_line_test.moc"
