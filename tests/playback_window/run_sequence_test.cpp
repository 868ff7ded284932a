// Stop followed at once by Play, again and again, against a slow output: the runs never
// sound at once, each run logs its start and its end once, and a run's final reset never
// reaches the run after it.

#include <QtTest>
#include <map>

#include "program_fixture.h"
#include "widgets/widget_look.h"

namespace sorvane::playback {

using test::ProgramFixture;

namespace {

constexpr int CYCLES = 1000;
constexpr std::uint8_t PROGRAM_CHANGE = 0xC0;

}  // namespace

class RunSequenceTest : public QObject {
    Q_OBJECT

  private:
    ProgramFixture program_;

  private slots:
    void cleanup() { program_.finish(); }

    void stopThenPlayAThousandTimes() {
        program_.start(true, std::chrono::microseconds(20));
        PlaybackWindow* window = program_.choose_sample();
        const QString pause_text = program_.text("play_btn_pause");
        window->sw_btn_play->click();
        for (int cycle = 0; cycle < CYCLES; ++cycle) {
            window->sw_btn_stop->click();
            window->sw_btn_play->click();
            // Earlier runs' resets arrive meanwhile; none of them may touch this run.
            QCoreApplication::processEvents();
            QVERIFY(program_.app->is_playing());
            QVERIFY(!program_.app->is_paused());
            QCOMPARE(window->sw_btn_play->text(), pause_text);
            QCOMPARE(widgets::background(window->sw_btn_play), QColor("orange"));
        }
        window->sw_btn_stop->click();
        const int runs = CYCLES + 1;
        program_.wait_for_ends(runs);
        QTRY_VERIFY(!program_.app->is_playing());
        QVERIFY(!program_.app->is_paused());
        QCOMPARE(window->sw_btn_play->text(), program_.text("play_btn_play"));
        QCOMPARE(widgets::background(window->sw_btn_play), QColor("lightblue"));

        QCOMPARE(program_.count_lines(program_.text("msg_play_start")), runs);
        QCOMPARE(program_.count_lines(program_.text("play_btn_play") + ": Ode to Joy"), runs);
        // Each run's lines stand together: its start, its steps, its end.
        bool inside = false;
        for (const QString& line : program_.log_lines()) {
            if (line == program_.text("msg_play_start")) {
                QVERIFY2(!inside, "a run started before the one before it had ended");
                inside = true;
            } else if (line == program_.text("msg_play_end")) {
                QVERIFY(inside);
                inside = false;
            }
        }

        // Every run opens with its program change; all of its messages come from its own
        // worker, so no run's messages fall between another's.
        const auto messages = program_.recording->messages();
        int groups = 0;
        std::thread::id sender;
        for (const test::SentMessage& message : messages) {
            if (message.status == PROGRAM_CHANGE) {
                ++groups;
                sender = message.thread;
                continue;
            }
            QVERIFY(groups > 0);
            QVERIFY2(message.thread == sender, "two runs were sending at once");
        }
        QCOMPARE(groups, runs);
    }
};

}  // namespace sorvane::playback

QTEST_MAIN(sorvane::playback::RunSequenceTest)
#include "run_sequence_test.moc"
