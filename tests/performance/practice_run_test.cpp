// Runs with the practice tools: mutes, loops, the speed changed while playing, count-in,
// metronome and the silent pause, against the recording output and the simulated clock.

#include <gtest/gtest.h>

#include <thread>

#include "performance/practice_options.h"
#include "score_fixture.h"

namespace sorvane::testing {
namespace {

using namespace std::chrono_literals;
using performance::LiveControls;
using performance::VoiceMask;
using Lines = std::vector<std::string>;

struct Timed {
    double at;
    std::uint8_t status, data1, data2;
    friend bool operator==(const Timed&, const Timed&) = default;
};

std::ostream& operator<<(std::ostream& out, const Timed& message) {
    return out << message.at << " " << std::hex << int(message.status) << " " << int(message.data1)
               << " " << int(message.data2) << std::dec;
}

// Every message after the program change, with its time rounded to the microsecond.
std::vector<Timed> timed(const std::vector<SentMessage>& sent) {
    std::vector<Timed> messages;
    for (const auto& message : sent) {
        if ((message.status & 0xF0) == 0xC0)
            continue;
        const auto micros = std::chrono::round<std::chrono::microseconds>(message.at).count();
        messages.push_back({micros / 1e6, message.status, message.data1, message.data2});
    }
    return messages;
}

std::vector<Timed> with_status(const std::vector<Timed>& messages, std::uint8_t status) {
    std::vector<Timed> chosen;
    for (const auto& message : messages)
        if (message.status == status)
            chosen.push_back(message);
    return chosen;
}

std::shared_ptr<LiveControls> live_controls(TestRun& run, VoiceMask muted = 0) {
    auto live = std::make_shared<LiveControls>(run.settings.speed_factor, muted);
    run.settings.practice.live = live;
    return live;
}

// 4=120 with eighth-note steps: 0.25 s a step, two steps a beat, one second a measure.
ScoreSheet eighth_steps() {
    ScoreSheet sheet;
    sheet.tempo("8", "4=120");
    return sheet;
}

// L_2 is placed a third below L_1 ("L3"), so it reads L_1's pitch whether or not L_1 sounds.
struct MuteCase {
    const char* muted;
    std::vector<std::uint8_t> note_ons;  // of the first column
    Lines steps;
};

TEST(PracticeRun, MutedVoicesStayResolvedButAreNeitherSentNorLogged) {
    const MuteCase cases[] = {
        {"R", {48, 44}, {"[1:1] L_1:C3 L_2:G#2", "[1:2] L_1:D3"}},
        {"L", {60}, {"[1:1] R_1:C4", "[1:2] R_1:D4"}},
        {"L_1", {60, 44}, {"[1:1] R_1:C4 L_2:G#2", "[1:2] R_1:D4"}},
        {"R_1,L_2", {48}, {"[1:1] L_1:C3", "[1:2] L_1:D3"}},
    };
    for (const auto& c : cases) {
        ScoreSheet sheet = eighth_steps();
        sheet.measures(1).right(1, 2, "1").left(1, 2, "-1").left(2, 2, "L3");
        sheet.right(1, 3, "2").left(1, 3, "-2");
        TestRun run(Output::recording);
        live_controls(run, performance::parse_voice_list(c.muted));
        run.play(sheet.build());
        std::vector<std::uint8_t> first_ons;
        for (const auto& on : with_status(timed(run.sent), 0x90))
            if (on.at < 0.25)
                first_ons.push_back(on.data1);
        EXPECT_EQ(first_ons, c.note_ons) << c.muted;
        Lines steps = run.lines();
        steps.erase(steps.begin());
        steps.pop_back();
        EXPECT_EQ(steps, c.steps) << c.muted;
        // Every Note Off answers a Note On: no note struck, none released.
        EXPECT_EQ(with_status(timed(run.sent), 0x80).size(),
                  with_status(timed(run.sent), 0x90).size())
            << c.muted;
    }
}

TEST(PracticeRun, AVoiceMutedWhileItSoundsEndsAtTheNextStepAndReturnsWithItsNextNote) {
    ScoreSheet sheet = eighth_steps();
    sheet.measures(1).right(1, 2, "1").right(1, 3, "-").right(1, 4, "2").right(1, 5, "3");
    TestRun run(Output::recording);
    auto live = live_controls(run);
    run.on_send = [&](const SentMessage& message) {
        if (message.status == 0x90 && message.data1 == 60)
            live->set_muted(performance::voice_bit(0));  // R_1, while C4 sounds
        if (message.status == 0x80 && message.data1 == 60)
            live->set_muted(0);  // back before the held step ends
    };
    run.play(sheet.build());
    // C4 ends at the next step's start; the hold that follows does not bring it back, the
    // next note struck sounds again.
    EXPECT_EQ(timed(run.sent), (std::vector<Timed>{{0.001, 0x90, 60, 80},
                                                   {0.25, 0x80, 60, 64},
                                                   {0.501, 0x90, 62, 80},
                                                   {0.75, 0x80, 62, 64},
                                                   {0.751, 0x90, 64, 80},
                                                   {1.0, 0x80, 64, 64}}));
}

TEST(PracticeRun, ALoopPlaysItsMeasuresAgainOnTimeWithTheStartContext) {
    // The key of measure 2 reaches measure 3 only through the pre-scan; the key change in
    // measure 4 must not reach measure 3 of the next pass.
    ScoreSheet sheet = eighth_steps();
    sheet.measures(5).row(KEY_AB, 6, "2").row(KEY_AB, 14, "4");
    for (int measure = 0; measure < 5; ++measure)
        sheet.right(1, 2 + 4 * measure, "1");
    TestRun run(Output::recording);
    run.settings.start_msr = 3;
    run.settings.practice.loop_to = 4;
    int passes = 0;
    run.on_send = [&](const SentMessage& message) {
        if (message.status == 0x90 && message.data1 == 62 && ++passes == 3)
            run.control.request_stop();
    };
    run.play(sheet.build());
    EXPECT_EQ(run.measures_played(), (std::vector<int>{3, 4, 3, 4, 3}));
    EXPECT_EQ(run.lines(), (Lines{"--- Playback Started ---", "[3:1] R_1:D4", "[4:1] R_1:F4",
                                  "Loop: pass 2", "[3:1] R_1:D4", "[4:1] R_1:F4", "Loop: pass 3",
                                  "[3:1] R_1:D4", "--- Playback Finished ---"}));
    // Each measure one second after the one before, across the seams too.
    const auto ons = with_status(timed(run.sent), 0x90);
    ASSERT_EQ(ons.size(), 5u);
    for (std::size_t i = 0; i < ons.size(); ++i)
        EXPECT_DOUBLE_EQ(ons[i].at, 0.001 + static_cast<double>(i)) << "note " << i;
    const auto positions = run.host.positions();
    EXPECT_EQ(positions.back().measure, 3);
    EXPECT_EQ(positions.back().elapsed, 4s);  // the music's time goes on over the seams
    // Each step knows its pass and the time since the pass began.
    std::vector<std::pair<std::int64_t, std::chrono::nanoseconds>> passes_at;
    for (const auto& position : positions)
        if (position.step == 1)
            passes_at.emplace_back(position.pass, position.pass_elapsed);
    EXPECT_EQ(passes_at, (std::vector<std::pair<std::int64_t, std::chrono::nanoseconds>>{
                             {1, 0s}, {1, 1s}, {2, 0s}, {2, 1s}, {3, 0s}}));
}

TEST(PracticeRun, ALoopEndNeverReachedOrWithoutRealTimeEndsTheRunWithAWord) {
    struct Case {
        std::int64_t loop_to;
        Output output;
        Lines tail;
    };
    const Case cases[] = {
        {9,
         Output::recording,
         {"[1:1] R_1:C4", "[2:1] R_1:C4", "The loop end (measure 9) was not reached"}},
        {1, Output::none, {"[1:1] R_1:C4", "Without real time the loop is not repeated"}},
    };
    for (const auto& c : cases) {
        ScoreSheet sheet = eighth_steps();
        sheet.measures(2).right(1, 2, "1").right(1, 6, "1");
        TestRun run(c.output);
        run.settings.practice.loop_to = c.loop_to;
        run.play(sheet.build());
        Lines lines = run.lines();
        Lines expected{"--- Playback Started ---"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        expected.push_back("--- Playback Finished ---");
        EXPECT_EQ(lines, expected) << c.loop_to;
    }
}

TEST(PracticeRun, ASpeedChangeTakesEffectAtTheNextStepFromWhereTheScheduleStands) {
    ScoreSheet sheet = eighth_steps();
    sheet.measures(1).right(1, 2, "1").right(1, 3, "2").right(1, 4, "3").right(1, 5, "4");
    TestRun run(Output::recording);
    auto live = live_controls(run);
    run.on_send = [&](const SentMessage& message) {
        if (message.status == 0x90 && message.data1 == 60)
            live->set_speed_factor(2.0);  // 0.125 s a step from column 2 on
    };
    run.play(sheet.build());
    std::vector<double> onsets;
    for (const auto& on : with_status(timed(run.sent), 0x90))
        onsets.push_back(on.at);
    EXPECT_EQ(onsets, (std::vector<double>{0.001, 0.251, 0.376, 0.501}));
    std::vector<std::chrono::nanoseconds> elapsed;
    for (const auto& position : run.host.positions())
        elapsed.push_back(position.elapsed);
    EXPECT_EQ(elapsed, (std::vector<std::chrono::nanoseconds>{0ms, 250ms, 375ms, 500ms}));
    EXPECT_EQ(run.walk_ends(), std::vector<std::chrono::nanoseconds>{625ms});
}

TEST(PracticeRun, ACountInClicksOneMeasureThenThePieceKeepsTime) {
    ScoreSheet sheet = eighth_steps();
    sheet.measures(1).right(1, 2, "1");
    TestRun run(Output::recording);
    run.settings.practice.count_in = true;
    run.play(sheet.build());
    // Two beats to the four-step measure, the first accented, on channel 10, each click
    // lasting a step; the piece begins one measure after the first click.
    EXPECT_EQ(timed(run.sent), (std::vector<Timed>{{0.0, 0x99, 37, 110},
                                                   {0.25, 0x89, 37, 64},
                                                   {0.5, 0x99, 37, 70},
                                                   {0.75, 0x89, 37, 64},
                                                   {1.001, 0x90, 60, 80},
                                                   {1.25, 0x80, 60, 64}}));
    EXPECT_EQ(run.host.positions().front().elapsed, 0ns);
}

TEST(PracticeRun, TheMetronomeClicksEveryBeatAndAccentsTheMeasure) {
    ScoreSheet sheet;
    sheet.tempo("8.", "4=120").measures(2, 2, 3);  // 3/8 steps of a dotted eighth: 4/3 a beat
    TestRun run(Output::recording);
    run.settings.practice.metronome = true;
    run.play(sheet.build());
    std::vector<std::pair<double, int>> clicks;
    for (const auto& click : with_status(timed(run.sent), 0x99))
        clicks.push_back({click.at, click.data2});
    // Beats at 0, 4/3 and 8/3 steps click at steps 0, 1 and 3 (of the next measure: its
    // first step, accented); a step lasts 0.375 s.
    EXPECT_EQ(clicks, (std::vector<std::pair<double, int>>{
                          {0.0, 110}, {0.375, 70}, {1.125, 110}, {1.5, 70}}));
    EXPECT_EQ(with_status(timed(run.sent), 0x89).size(), clicks.size());
}

TEST(PracticeRun, APauseIsSilentAndResumeStrikesTheSameNotesAgain) {
    ScoreSheet sheet = eighth_steps();
    sheet.measures(1).right(1, 2, "1").left(1, 2, "-1").right(1, 3, "-").left(1, 3, "-");
    TestRun run(Output::recording);
    run.settings.volume = 90;
    run.play_pausing_at_note_on(sheet.build(), 2);
    EXPECT_EQ(timed(run.sent), (std::vector<Timed>{{0.001, 0x90, 60, 90},
                                                   {0.002, 0x90, 48, 90},
                                                   {0.25, 0x80, 60, 64},
                                                   {0.25, 0x80, 48, 64},
                                                   {10.25, 0x90, 60, 90},
                                                   {10.25, 0x90, 48, 90},
                                                   {10.5, 0x80, 60, 64},
                                                   {10.5, 0x80, 48, 64}}));
}

TEST(PracticeRun, AStopWhilePausedSendsNothingMoreForTheSilencedNotes) {
    ScoreSheet sheet = eighth_steps();
    sheet.measures(1).right(1, 2, "1").right(1, 3, "2");
    TestRun run(Output::recording);
    run.on_send = [&](const SentMessage& message) {
        if (message.status == 0x90 && message.data1 == 60)
            run.control.pause();
    };
    std::thread worker([&] { run.play(sheet.build()); });
    while (!run.control.holding())
        std::this_thread::yield();
    run.control.request_stop();
    worker.join();
    // The column the run waited at still plays, as a stop while paused always did.
    EXPECT_EQ(timed(run.sent), (std::vector<Timed>{{0.001, 0x90, 60, 80},
                                                   {0.25, 0x80, 60, 64},
                                                   {0.25, 0x90, 62, 80},
                                                   {0.25, 0x80, 62, 64}}));
}

}  // namespace
}  // namespace sorvane::testing
