#include "performance/stepped_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "score_fixture.h"

namespace sorvane::testing {
namespace {

using namespace std::chrono_literals;
using performance::RunProgress;

// Four measures with a repeat, held and moving voices, at 0.25 s a step.
xlsx::Worksheet piece() {
    ScoreSheet sheet;
    sheet.tempo("8", "4=120").measures(4);
    sheet.mark(9, ":|");
    for (int col = 2; col < 18; ++col) {
        sheet.right(1, col, std::to_string(1 + col % 7));
    }
    sheet.right(2, 2, "5").right(2, 6, "-").left(1, 2, "1").left(1, 10, "4");
    return sheet.build();
}

// A run walked in slices against the same recording output and simulated clock.
struct SteppedTestRun : TestRun {
    SteppedTestRun() : TestRun(Output::recording) {}
    performance::RunEnvironment environment{host, midi_out, *clock, control, true};
    std::optional<performance::SteppedRun> run;

    void start(const xlsx::Worksheet& ws) {
        run.emplace(ws, sample_row_map(), settings, environment);
    }
    RunProgress advance(std::chrono::nanoseconds horizon) { return run->advance_until(horizon); }
};

bool same_messages(const std::vector<SentMessage>& a, const std::vector<SentMessage>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.at == y.at && x.status == y.status && x.data1 == y.data1 && x.data2 == y.data2 &&
               x.delivery == y.delivery;
    });
}

// Walked in slices of any size, a run sends and logs what it sends and logs in one go, and
// each slice ends with the first step that starts at or after its horizon.
TEST(SteppedRun, SlicesOfAnySizeMakeTheSameRun) {
    const auto ws = piece();
    TestRun whole(Output::recording);
    whole.play(ws);
    for (const std::chrono::nanoseconds slice : {10ms, 250ms, 300ms, 7000ms}) {
        SteppedTestRun stepped;
        stepped.start(ws);
        auto horizon = slice;
        RunProgress progress;
        while ((progress = stepped.advance(horizon)) == RunProgress::going) {
            const auto now = stepped.clock->now();
            EXPECT_GE(now, horizon) << slice.count();
            EXPECT_LT(now - horizon, 250ms) << slice.count();  // one step at most beyond it
            horizon += slice;
        }
        EXPECT_EQ(progress, RunProgress::over);
        EXPECT_TRUE(same_messages(stepped.sent, whole.sent)) << slice.count();
        EXPECT_EQ(stepped.lines(), whole.lines()) << slice.count();
        EXPECT_EQ(stepped.run->outcome().played, whole.outcome->played);
        EXPECT_EQ(stepped.run->outcome().steps, whole.outcome->steps);
    }
}

// A pause hands the run back before its next sounded step with the notes ended at once;
// its clock stands still until the pause is lifted, and the piece then goes on as it would
// have, the paused notes struck again at the same moment.
TEST(SteppedRun, APauseHoldsTheClockAndResumesWhereItHeld) {
    const auto ws = piece();
    TestRun whole(Output::recording);
    whole.play(ws);

    SteppedTestRun stepped;
    stepped.start(ws);
    ASSERT_EQ(stepped.advance(1s), RunProgress::going);
    const auto held_at = stepped.clock->now();
    const auto sent_before = stepped.sent.size();
    stepped.control.pause();
    EXPECT_EQ(stepped.advance(2s), RunProgress::paused);
    EXPECT_EQ(stepped.advance(3s), RunProgress::paused);
    EXPECT_EQ(stepped.clock->now(), held_at);
    std::vector<SentMessage> pause_offs(stepped.sent.begin() + sent_before, stepped.sent.end());
    ASSERT_FALSE(pause_offs.empty());
    for (const auto& off : pause_offs) {
        EXPECT_EQ(off.status & 0xF0, 0x80);
        EXPECT_EQ(off.delivery, midi::Delivery::at_once);
        EXPECT_EQ(off.at, held_at);
    }

    stepped.control.resume();
    EXPECT_EQ(stepped.advance(std::chrono::nanoseconds::max()), RunProgress::over);
    // Without the pause's offs and the same notes struck again at once after them, the
    // run is the unpaused one.
    std::vector<SentMessage> rest(stepped.sent.begin() + sent_before + pause_offs.size(),
                                  stepped.sent.end());
    std::vector<SentMessage> unpaused_rest(whole.sent.begin() + sent_before, whole.sent.end());
    ASSERT_GE(rest.size(), pause_offs.size());
    for (std::size_t k = 0; k < pause_offs.size(); ++k) {
        EXPECT_EQ(rest[k].status & 0xF0, 0x90);
        EXPECT_EQ(rest[k].data1, pause_offs[k].data1);
        EXPECT_EQ(rest[k].at, held_at);
    }
    rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(pause_offs.size()));
    EXPECT_TRUE(same_messages(rest, unpaused_rest));
    EXPECT_EQ(stepped.lines(), whole.lines());
}

// A stop ends the run at the next call, whatever its horizon, releasing what sounds at once.
TEST(SteppedRun, AStopEndsAtTheNextCall) {
    const auto ws = piece();  // a run reads its sheet while it plays
    SteppedTestRun stepped;
    stepped.start(ws);
    ASSERT_EQ(stepped.advance(600ms), RunProgress::going);
    const auto stopped_at = stepped.clock->now();
    stepped.control.request_stop();
    EXPECT_EQ(stepped.advance(0ns), RunProgress::over);
    EXPECT_EQ(stepped.clock->now(), stopped_at);
    EXPECT_EQ(stepped.sent.back().delivery, midi::Delivery::at_once);
    EXPECT_EQ(stepped.lines().back(), "--- Playback Finished ---");
    EXPECT_EQ(stepped.advance(10s), RunProgress::over);
}

// A start measure the navigation never reaches leaves a walk that goes round the measures
// before it without sounding, so the run's clock never moves: each slice still hands
// back, and a stop still ends the run.
TEST(SteppedRun, AWalkThatNeverSoundsStillHandsBack) {
    ScoreSheet sheet;
    sheet.measures(6, 2, 8).mark(18, "$").mark(33, "d.s.").mark(42, "F1").mark(49, ":|");
    const auto ws = sheet.build();
    SteppedTestRun stepped;
    stepped.settings.start_msr = 8;
    stepped.start(ws);
    EXPECT_EQ(stepped.advance(1s), RunProgress::going);
    EXPECT_EQ(stepped.advance(1s), RunProgress::going);
    EXPECT_EQ(stepped.clock->now(), 0ns);
    stepped.control.request_stop();
    EXPECT_EQ(stepped.advance(1s), RunProgress::over);
    EXPECT_EQ(stepped.lines().back(), "--- Playback Finished ---");
}

// A failure at the start ends the run at once, told as a run tells it.
TEST(SteppedRun, AFailureAtTheStartEndsTheRun) {
    SteppedTestRun stepped;
    stepped.settings.inst_name = "Kazoo";
    const auto ws = piece();
    stepped.start(ws);
    EXPECT_TRUE(stepped.run->over());
    EXPECT_EQ(stepped.advance(1s), RunProgress::over);
    EXPECT_EQ(stepped.run->outcome().failure, "unknown instrument: Kazoo");
    EXPECT_EQ(stepped.lines().back(), "Error: unknown instrument: Kazoo");
}

}  // namespace
}  // namespace sorvane::testing
