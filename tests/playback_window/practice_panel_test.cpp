/*
 * Drives the mute buttons and the speed controls on a bare QWidget, without the program around
 * them. Each panel test builds its own panel, attaches a QSignalSpy where signals matter, acts by
 * clicks, setText or the panel's methods, and then compares texts, colours and caught signals. The
 * last test uses no widget: it hands typed texts straight to read_run_settings to check the loop
 * end.
 */
#include "playback_window/practice_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <stdexcept>

#include "playback_window/mute_panel.h"
#include "playback_window/run_settings_reader.h"
#include "texts/interface_texts.h"

namespace sorvane::playback {

namespace {

// The language is fixed to "en", which lets the tests below write expected labels such as "Left"
// as literals.
WindowTexts english() {
    return {[](std::string_view key) { return std::string(texts::text_for("en", key)); },
            [] { return std::string_view("en"); }};
}

}  // namespace

class PracticePanelTest : public QObject {
    Q_OBJECT

  private slots:
    void handAndVoiceTogglesMakeOneMask() {
        const WindowTexts texts = english();
        QWidget window;
        // Declared after its parent `window`, the panel is destroyed first and leaves the parent's
        // child list. In the other order the parent would delete an object that lives on the
        // stack.
        MutePanel panel(texts, &window);
        QSignalSpy changes(&panel, &MutePanel::mutes_changed);
        panel.voices[2]->click();  // R_3
        panel.left_hand->click();
        QCOMPARE(changes.count(), 2);
        const auto expected = performance::voice_bit(2) | performance::LEFT_HAND_VOICES;
        // The signal carries the whole mask, not the latest change: the second click's value still
        // holds the bit of voice 2.
        QCOMPARE(changes.last().at(0).value<performance::VoiceMask>(), expected);
        QCOMPARE(panel.muted(), expected);
        QCOMPARE(panel.left_hand->text(), QStringLiteral("Left"));
    }

    void showingAMaskSetsTheTogglesQuietly() {
        const WindowTexts texts = english();
        QWidget window;
        MutePanel panel(texts, &window);
        QSignalSpy changes(&panel, &MutePanel::mutes_changed);
        const auto mask = performance::RIGHT_HAND_VOICES | performance::voice_bit(12);
        panel.show_muted(mask);
        // Two buttons change here, yet nothing may be emitted; only a person's click counts as a
        // change.
        QCOMPARE(changes.count(), 0);
        QVERIFY(panel.right_hand->isChecked());
        QVERIFY(!panel.voices[0]->isChecked());  // within the muted hand
        QVERIFY(panel.voices[12]->isChecked());
        QCOMPARE(panel.muted(), mask);
    }

    // A muted voice is told apart at a glance, whether the person pressed it or a mask
    // was shown.
    void mutedButtonsLookMuted() {
        const WindowTexts texts = english();
        QWidget window;
        MutePanel panel(texts, &window);
        const QColor plain = panel.voices[0]->palette().color(QPalette::Button);
        panel.voices[0]->click();
        // The shown mask replaces what was clicked before, so voice 0 must go back to its plain
        // colour.
        panel.show_muted(performance::LEFT_HAND_VOICES);
        QVERIFY(panel.left_hand->palette().color(QPalette::Button) != plain);
        QCOMPARE(panel.left_hand->palette().color(QPalette::ButtonText), QColor(Qt::white));
        QCOMPARE(panel.voices[0]->palette().color(QPalette::Button), plain);
        panel.voices[3]->click();
        QCOMPARE(panel.voices[3]->palette().color(QPalette::Button),
                 panel.left_hand->palette().color(QPalette::Button));
    }

    void speedStepsByFivePercentAndTypedSpeedsPassOn() {
        const WindowTexts texts = english();
        QWidget window;
        QLineEdit speed(QStringLiteral("1.0"), &window);
        PracticePanel panel(texts, &speed, &window);
        QSignalSpy changes(&panel, &PracticePanel::speed_changed);
        // Steps add hundredths and do not compound: 1.0 goes to 1.05 and then 1.1, where 5 % of
        // the current speed would give 1.1025.
        panel.step_speed(5);
        panel.step_speed(5);
        QCOMPARE(speed.text(), QStringLiteral("1.1"));
        panel.step_speed(-5);
        QCOMPARE(speed.text(), QStringLiteral("1.05"));
        speed.setText(QStringLiteral("0.07"));
        panel.step_speed(-5);
        QCOMPARE(speed.text(), QStringLiteral("0.05"));  // never slower than 5 %
        speed.setText(QStringLiteral("0.8"));
        // setText does not emit editingFinished, so the test emits it in place of Enter or a lost
        // focus.
        emit speed.editingFinished();
        speed.setText(QStringLiteral("fast"));
        emit speed.editingFinished();  // no speed: nothing passed on
        QList<double> passed;
        for (const auto& change : changes)
            passed << change.at(0).toDouble();
        // Three steps, the step held at 0.05 and the typed 0.8 make five values. The parentheses
        // keep the macro from splitting the list at its commas.
        QCOMPARE(passed, (QList<double>{1.05, 1.1, 1.05, 0.05, 0.8}));
        panel.show_speed_in_force(1.25);
        QCOMPARE(panel.speed_in_force->text(), QStringLiteral("Speed in force: 1.25"));
        panel.show_speed_in_force(std::nullopt);
        QCOMPARE(panel.speed_in_force->text(), QStringLiteral("Speed in force: -"));
    }

    void theLoopEndReadsAsTheStartMeasureDoes() {
        SettingTexts typed{"1.0", "3", "0", "80", "Piano"};
        // The five initialisers leave loop_to empty, which means no loop end and is not an error.
        QVERIFY(!read_run_settings(typed).practice.loop_to);
        // Spaces are dropped and the fraction is cut, so " 4.9 " gives measure 4, not 5.
        typed.loop_to = " 4.9 ";
        QCOMPARE(read_run_settings(typed).practice.loop_to, std::optional<std::int64_t>(4));
        typed.loop_to = "four";
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, read_run_settings(typed));
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::PracticePanelTest)
#include "practice_panel_test.moc"
