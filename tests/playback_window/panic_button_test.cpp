/*
 * Checks what the panic button sends to the MIDI output, what it writes to the log and how it
 * follows the language. The first test sounds notes directly on the program's output, clears the
 * recording and compares the messages panic sends, once by a click and once by the shortcut. The
 * others run against the fake PortMidi, first without a device and then with one that a reload
 * finds.
 */
#include "playback_window/panic_button.h"

#include <QtTest>

#include "program_fixture.h"
#include "texts/interface_texts.h"

namespace sorvane::playback {

using test::ProgramFixture;

class PanicButtonTest : public QObject {
    Q_OBJECT

  private:
    ProgramFixture program_;

    // Gives each message as status and two data bytes in the order sent, a form that compares
    // directly with a list of expected triples.
    std::vector<std::array<int, 3>> sent() const {
        std::vector<std::array<int, 3>> bytes;
        for (const auto& message : program_.recording->messages()) {
            bytes.push_back({message.status, message.data1, message.data2});
        }
        return bytes;
    }

  private slots:
    void cleanup() { program_.finish(); }

    void panicReleasesTheSoundingNotesAndSilencesTheChannel_data() {
        QTest::addColumn<bool>("by_shortcut");
        QTest::newRow("button") << false;
        QTest::newRow("Ctrl+Shift+P") << true;
    }

    void panicReleasesTheSoundingNotesAndSilencesTheChannel() {
        QFETCH(bool, by_shortcut);
        program_.start(true);
        PlaybackWindow* window = program_.open_window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        program_.app->midi_out().note_on(67, 90);
        program_.app->midi_out().note_on(60, 90);
        // Drops the two note-ons, so that the comparison below sees only what panic sends.
        program_.recording->clear();
        if (by_shortcut) {
            // A button's shortcut clicks it a moment later, as a click shown on screen.
            QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            window->sw_btn_panic->click();
        }
        // The notes are released in rising order, 60 before 67, though 67 was struck first. 0x80
        // is a note-off on the first channel with release velocity 64; controllers 123 and 120 are
        // All Notes Off and All Sound Off.
        QTRY_COMPARE(sent(), (std::vector<std::array<int, 3>>{
                                 {0x80, 60, 64}, {0x80, 67, 64}, {0xB0, 123, 0}, {0xB0, 120, 0}}));
    }

    // Panic says in the log where it sent its messages, or that there was nowhere to send.
    void panicSaysWhereItWent() {
        program_.start(false);
        PlaybackWindow* window = program_.open_window();
        window->sw_btn_panic->click();
        QTRY_COMPARE(program_.count_lines(program_.text("msg_panic_no_output")), 1);
        // The new device is seen only when the MIDI reload looks for devices again, so the script
        // has to be set before that click.
        fake_portmidi::script().devices = {{"Test Synth", false, true}};
        program_.app->root()->btn_reload_midi->click();
        window->sw_btn_panic->click();
        const QString sent =
            QString::fromStdString(texts::fill(program_.app->t("msg_panic_sent"), {"Test Synth"}));
        QTRY_COMPARE(program_.count_lines(sent), 1);
        QVERIFY(!fake_portmidi::record().written.empty());
    }

    void panicFollowsTheLanguage() {
        program_.start(false);
        PlaybackWindow* window = program_.open_window();
        QCOMPARE(window->sw_btn_panic->text(), QStringLiteral("全音停止"));
        program_.app->switch_lang();
        QCOMPARE(window->sw_btn_panic->text(), QStringLiteral("Panic"));
        // In Qt, setting a button's text replaces its shortcut, so the shortcut has to be set
        // again after a relabel. This check fails if that step is lost.
        QCOMPARE(window->sw_btn_panic->shortcut(), PANIC_SHORTCUT);
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::PanicButtonTest)
#include "panic_button_test.moc"
