/*
 * Sends real key presses and double clicks to the playback window and checks the session state,
 * the button texts and the log they lead to. Most tests with keys go through active_sample_window,
 * since a shortcut works only in an active window. Runs are counted by their Play lines in the
 * log, and a test that starts one waits for its end before it finishes. The data functions supply
 * the rows for the tests that cover several fields.
 */
#include "playback_window/playback_shortcuts.h"

#include <QLineEdit>
#include <QtTest>

#include "playback_window/playback_window.h"
#include "playback_window/practice_panel.h"
#include "playback_window/setting_spin_box.h"
#include "program_fixture.h"

namespace sorvane::playback {

using test::ProgramFixture;

class PlaybackShortcutsTest : public QObject {
    Q_OBJECT

  private:
    ProgramFixture program_;

    // Chooses the sample sheet and brings the window to the front. Gives null if the window does
    // not become active in time, so callers check the result before they send a key.
    PlaybackWindow* active_sample_window() {
        PlaybackWindow* window = program_.choose_sample();
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) {
            return nullptr;
        }
        return window;
    }

    session::PlayState state() const { return program_.app->session().state(); }

    // Counts the runs started from the beginning: Play from idle writes this line, while pausing
    // and resuming do not. The text is the Japanese one, so it fits only tests that keep the
    // starting language.
    int play_lines() const { return program_.count_lines(QStringLiteral("再生: Ode to Joy")); }

  private slots:
    void cleanup() { program_.finish(); }

    void spaceActsAsPlayAndEscAsStop() {
        program_.start(true);
        PlaybackWindow* window = active_sample_window();
        QVERIFY(window != nullptr);
        using session::PlayState;
        // Each row is a key and the state it must lead to, beginning at idle. The order matters:
        // the second Space pauses only because the first one started a run, and Esc comes while
        // the music plays.
        const std::pair<Qt::Key, PlayState> presses[] = {{Qt::Key_Space, PlayState::playing},
                                                         {Qt::Key_Space, PlayState::paused},
                                                         {Qt::Key_Space, PlayState::playing},
                                                         {Qt::Key_Escape, PlayState::idle}};
        for (const auto& [key, after] : presses) {
            QTest::keyClick(window, key);
            QCOMPARE(state(), after);
            // The button names what the next press will do, not the present state: Pause while
            // playing, Resume while paused, Play when idle.
            QCOMPARE(window->sw_btn_play->text(),
                     program_.text(after == PlayState::idle     ? "play_btn_play"
                                   : after == PlayState::paused ? "play_btn_resume"
                                                                : "play_btn_pause"));
        }
        program_.wait_for_ends(1);
        // Three presses of Space give one Play line, so the third resumed the run and did not
        // start another.
        QCOMPARE(play_lines(), 1);
    }

    void spaceTypedIntoAFieldStaysThere_data() {
        QTest::addColumn<bool>("spin_box");
        QTest::newRow("entry field") << false;
        QTest::newRow("spin box") << true;
    }

    void spaceTypedIntoAFieldStaysThere() {
        QFETCH(bool, spin_box);
        program_.start(false);
        PlaybackWindow* window = active_sample_window();
        QVERIFY(window != nullptr);
        // The two fields are of different widget types, so one branch is cast to give the
        // conditional a common type.
        QWidget* field = spin_box ? static_cast<QWidget*>(window->volume_v) : window->speed_v;
        field->setFocus();
        // End puts the cursor after the last character and drops any selection, so the space is
        // added to the text: "80" becomes "80 " and is not replaced.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Space);
        const QString typed = spin_box ? window->volume_v->text() : window->speed_v->text();
        QCOMPARE(typed, spin_box ? QStringLiteral("80 ") : QStringLiteral("1.0 "));
        QCOMPARE(state(), session::PlayState::idle);
        QCOMPARE(play_lines(), 0);
    }

    void enterInAFieldPlaysFromIdleOnly_data() {
        // The number is an index into the fields array of the test, so the rows and that array
        // have to keep the same order.
        QTest::addColumn<int>("field_at");
        QTest::newRow("entry field") << 0;
        QTest::newRow("spin box") << 1;
        QTest::newRow("loop to") << 2;
    }

    void enterInAFieldPlaysFromIdleOnly() {
        QFETCH(int, field_at);
        program_.start(true);
        PlaybackWindow* window = active_sample_window();
        QVERIFY(window != nullptr);
        QWidget* const fields[] = {window->start_msr_v, window->transpose_v,
                                   window->practice_panel->loop_to_v};
        QWidget* field = fields[field_at];
        field->setFocus();
        // Key_Return is the main Enter key and Key_Enter the one on the keypad; the test uses
        // both, one from idle and one during the run.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(state(), session::PlayState::playing);
        QTest::keyClick(field, Qt::Key_Enter);  // confirms the value; the music goes on
        QCOMPARE(state(), session::PlayState::playing);
        QTest::keyClick(window, Qt::Key_Escape);
        program_.wait_for_ends(1);
        // One Play line shows that the second key press started nothing, which the state alone
        // could not tell.
        QCOMPARE(play_lines(), 1);
    }

    void doubleClickOnASheetPlaysIt() {
        program_.start(true);
        PlaybackWindow* window = program_.choose_sample();
        QListWidget* sheets = window->sheet_list;
        // visualItemRect is in the viewport's coordinates, so the clicks go to the viewport and
        // not to the list itself.
        const QPoint at = sheets->visualItemRect(sheets->item(0)).center();
        QTest::mouseDClick(sheets->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(state(), session::PlayState::playing);
        QTest::mouseDClick(sheets->viewport(), Qt::LeftButton, {}, at);  // plays it afresh
        QCOMPARE(state(), session::PlayState::playing);
        QCOMPARE(program_.app->conductor().latest_run(), std::uint64_t{2});
        window->stop_playback();
        // The run that was replaced also writes its end, so two ends are awaited before the Play
        // lines are counted.
        program_.wait_for_ends(2);
        QCOMPARE(play_lines(), 2);
    }

    void f5ReadsTheSelectedWorkbookAgain() {
        program_.start(false);
        PlaybackWindow* window = active_sample_window();
        QVERIFY(window != nullptr);
        // Loading the sample has already written this line, so the test compares with the count
        // from before the key.
        const int loaded =
            program_.count_lines(QStringLiteral("ファイル読み込み成功: ode_to_joy.xlsx"));
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(program_.count_lines(QStringLiteral("ファイル読み込み成功: ode_to_joy.xlsx")),
                 loaded + 1);
        QCOMPARE(ProgramFixture::selected_texts(window->sheet_list),
                 QStringList{QString::fromStdString(test::SAMPLE_SHEET)});
    }

    void toolTipsNameTheKeysInTheCurrentLanguage() {
        program_.start(false);
        PlaybackWindow* window = program_.open_window();
        const std::pair<QPushButton*, QString> tips[] = {{window->sw_btn_play, "(Space)"},
                                                         {window->sw_btn_stop, "(Esc)"},
                                                         {window->sw_btn_reload, "(F5)"}};
        QStringList japanese;
        for (const auto& [button, keys] : tips) {
            QVERIFY2(button->toolTip().endsWith(keys), qPrintable(button->toolTip()));
            japanese << button->toolTip();
        }
        program_.app->switch_lang();
        QCOMPARE(window->sw_btn_play->toolTip(), QStringLiteral("Play, pause or resume (Space)"));
        // After the switch each tip must have changed its words and kept its key: "(F5)" still
        // ends the reload button's tip, for example.
        for (qsizetype at = 0; at < japanese.size(); ++at) {
            QVERIFY(tips[at].first->toolTip().endsWith(tips[at].second));
            QVERIFY(tips[at].first->toolTip() != japanese[at]);
        }
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::PlaybackShortcutsTest)
#include "playback_shortcuts_test.moc"
