#include "performance/performance_run.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "score_fixture.h"

namespace sorvane::testing {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

struct Bytes {
    std::uint8_t status, data1, data2;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};

std::vector<Bytes> bytes_of(const std::vector<SentMessage>& sent) {
    std::vector<Bytes> bytes;
    for (const auto& message : sent)
        bytes.push_back({message.status, message.data1, message.data2});
    return bytes;
}

std::vector<double> seconds_of(const std::vector<SentMessage>& sent) {
    std::vector<double> times;
    for (const auto& message : sent) {
        times.push_back(std::chrono::duration<double>(message.at).count());
    }
    return times;
}

void expect_times(const std::vector<SentMessage>& sent, const std::vector<double>& expected) {
    const auto times = seconds_of(sent);
    ASSERT_EQ(times.size(), expected.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(times[i], expected[i], 1e-9) << "message " << i;
    }
}

TEST(PerformanceRun, SheetWithoutSectionsWritesOnlyTheStartMessage) {
    xlsx::WorksheetBuilder builder;
    builder.set_text(5, 2, "1");
    TestRun run(Output::recording);
    run.play(std::move(builder).build());
    EXPECT_EQ(run.lines(), Lines{"--- Playback Started ---"});
    EXPECT_EQ(bytes_of(run.sent), (std::vector<Bytes>{{0xC0, 0, 0}}));
}

TEST(PerformanceRun, EmptyRowMapSoundsNothingButEnds) {
    ScoreSheet sheet;
    sheet.measures(2).right(1, 2, "1");
    TestRun run;
    run.play(sheet.build(), score::RowMap{});
    EXPECT_EQ(run.lines(), (Lines{"--- Playback Started ---", "--- Playback Finished ---"}));
}

TEST(PerformanceRun, StepLinesNameTheVoicesStruckInTrackOrder) {
    ScoreSheet sheet;
    sheet.measures(1).right(1, 2, "3").left(1, 2, "-1").right(2, 4, "5").right(1, 4, "U");
    TestRun run;
    run.play(sheet.build());
    EXPECT_EQ(run.lines(), (Lines{"--- Playback Started ---", "[1:1] R_1:E4 L_1:C3", "[1:3] R_2:G4",
                                  "--- Playback Finished ---"}));
}

TEST(PerformanceRun, MessagesKeepTheScheduleAndTrackOrder) {
    // 4=120 with eighth-note steps: 0.25 s a step.
    ScoreSheet sheet;
    sheet.tempo("8", "4=120").measures(1);
    sheet.right(1, 2, "1").left(1, 2, "-1");  // struck together
    sheet.right(1, 3, "1");                   // the same pitch again; L_1 empty: released
    sheet.right(1, 4, "-");                   // held
    TestRun run(Output::recording);
    run.settings.inst_name = "Music Box";
    run.play(sheet.build());
    EXPECT_EQ(bytes_of(run.sent), (std::vector<Bytes>{{0xC0, 10, 0},
                                                      {0x90, 60, 80},
                                                      {0x90, 48, 80},
                                                      {0x80, 60, 64},
                                                      {0x80, 48, 64},
                                                      {0x90, 60, 80},
                                                      {0x80, 60, 64}}));
    // Steps start at 0, 0.25, 0.5 and 0.75 however long their messages took; the empty
    // fourth column releases the held note.
    expect_times(run.sent, {0.0, 0.001, 0.002, 0.25, 0.25, 0.251, 0.75});
}

TEST(PerformanceRun, AnOverrunStartsANewAnchor) {
    // 4=120 with 256th steps: 7.8125 ms, shorter than eight 1 ms gaps.
    ScoreSheet sheet;
    sheet.tempo("256", "4=120").measures(1);
    for (int voice = 1; voice <= 8; ++voice)
        sheet.right(voice, 2, "1");
    sheet.right(1, 3, "2");
    sheet.right(1, 4, "3");
    TestRun run(Output::recording);
    run.play(sheet.build());
    const auto times = seconds_of(run.sent);
    // Column 2 begins when column 1's eight note-ons are done, at 8 ms, not at 7.8125 ms.
    ASSERT_EQ(times.size(), 1u + 8 + 8 + 1 + 1 + 1 + 1);
    EXPECT_NEAR(times[9], 0.008, 1e-9);
    // Column 3 keeps the new anchor: 8 ms + 7.8125 ms.
    EXPECT_NEAR(times[18], 0.008 + 0.0078125, 1e-9);
}

TEST(PerformanceRun, APauseThatWaitedStartsANewAnchor) {
    ScoreSheet sheet;
    sheet.tempo("8", "4=120").measures(1).right(1, 2, "1").right(1, 3, "2").right(1, 4, "3");
    TestRun run(Output::recording);
    run.play_pausing_at_note_on(sheet.build(), 1);
    // The pause ends the sounding note at 0.25 s and strikes it again on Resume, at 10.25 s;
    // column 2 starts then, and column 3 one step later.
    expect_times(run.sent, {0.0, 0.001, 0.25, 10.25, 10.25, 10.251, 10.5, 10.501, 10.75});
    // The pause's release goes at once; the rest, and the piece's own end, in time.
    for (std::size_t k = 0; k < run.sent.size(); ++k) {
        EXPECT_EQ(run.sent[k].delivery, k == 2 ? midi::Delivery::at_once : midi::Delivery::in_time)
            << k;
    }
}

TEST(PerformanceRun, StopCutsALongStepShort) {
    // One whole note at 4=1: a four-minute step.
    ScoreSheet sheet;
    sheet.tempo("1", "4=1").measures(1).right(1, 2, "1").right(1, 3, "2");
    TestRun run(Output::recording, std::make_unique<performance::SteadyClock>());
    run.on_send = [&](const SentMessage& message) {
        if (message.status == 0x90)
            run.control.request_stop();
    };
    run.play(sheet.build());
    ASSERT_EQ(bytes_of(run.sent).back(), (Bytes{0x80, 60, 64}));
    EXPECT_LT(seconds_of(run.sent).back(), 60.0);  // released long before the step's end
    // Ahead of anything an output still holds back: a stop is heard at once.
    EXPECT_EQ(run.sent.back().delivery, midi::Delivery::at_once);
    EXPECT_EQ(run.lines().back(), "--- Playback Finished ---");
    EXPECT_EQ(run.measures_played(), std::vector<int>{1});
}

TEST(PerformanceRun, StopWhilePausedPlaysTheWaitingColumnThenEnds) {
    ScoreSheet sheet;
    sheet.measures(1).right(1, 2, "1").right(1, 3, "2").right(1, 4, "3");
    TestRun run;
    run.control.pause();
    std::thread worker([&] { run.play(sheet.build()); });
    while (!run.control.holding())
        std::this_thread::yield();
    run.control.request_stop();  // alone: a stop also ends the pause
    worker.join();
    EXPECT_EQ(run.lines(),
              (Lines{"--- Playback Started ---", "[1:1] R_1:C4", "--- Playback Finished ---"}));
}

TEST(PerformanceRun, StopBeforeTheWalkEndsAtItsFirstCheck) {
    ScoreSheet sheet;
    sheet.measures(2).right(1, 2, "1");
    TestRun run;
    run.control.request_stop();
    run.play(sheet.build());
    EXPECT_EQ(run.lines(), (Lines{"--- Playback Started ---", "--- Playback Finished ---"}));
}

TEST(PerformanceRun, TranspositionClampsTheNoteButNamesThePitch) {
    ScoreSheet sheet;
    sheet.measures(1).right(1, 2, "x5");  // 91
    TestRun run(Output::recording);
    run.settings.transpose = 19;  // 110
    run.settings.volume = 300;
    run.play(sheet.build());
    EXPECT_EQ(run.lines()[1], "[1:1] R_1:D8");
    EXPECT_EQ(bytes_of(run.sent)[1], (Bytes{0x90, 108, 127}));
}

TEST(PerformanceRun, AnUnresolvedTokenReleasesTheNoteButKeepsItsPitch) {
    ScoreSheet sheet;
    sheet.measures(1).right(1, 2, "5").right(1, 3, "8").right(1, 4, "-").right(2, 4, "#*");
    TestRun run(Output::recording);
    run.play(sheet.build());
    // "8" resolves to nothing: G4 is turned off; the hold then carries G4 to "#*".
    EXPECT_EQ(run.lines()[2], "[1:3] R_2:G4");
    EXPECT_EQ(bytes_of(run.sent), (std::vector<Bytes>{{0xC0, 0, 0},
                                                      {0x90, 67, 80},
                                                      {0x80, 67, 64},
                                                      {0x90, 67, 80},
                                                      {0x80, 67, 64},
                                                      {0x80, 67, 64}}));
}

TEST(PerformanceRun, EndNoteOffsGoInTrackOrder) {
    // Two one-column measures: struck, then held to the end.
    ScoreSheet sheet;
    sheet.measures(2, 2, 1).left(1, 2, "1").right(2, 2, "2").right(1, 2, "3");
    sheet.left(1, 3, "-").right(2, 3, "|").right(1, 3, "U");
    TestRun run(Output::recording);
    run.play(sheet.build());
    const auto bytes = bytes_of(run.sent);
    EXPECT_EQ(std::vector<Bytes>(bytes.end() - 3, bytes.end()),
              (std::vector<Bytes>{{0x80, 64, 64}, {0x80, 62, 64}, {0x80, 60, 64}}));
}

// Three notes sound to the end of the run and some of their note-offs fail: the end's
// second alone, or the first two in a row, the second already in the release of the
// failed run. Every other note still gets its note-off, and none gets two.
TEST(PerformanceRun, AFailedNoteOffLeavesNoOtherNoteSounding) {
    for (const std::set<int>& failing : {std::set<int>{2}, std::set<int>{1, 2}}) {
        ScoreSheet sheet;
        sheet.measures(2, 2, 1).left(1, 2, "1").right(2, 2, "2").right(1, 2, "3");
        sheet.left(1, 3, "-").right(2, 3, "|").right(1, 3, "U");
        TestRun run(Output::recording);
        int note_offs = 0;
        run.on_send = [&](const SentMessage& message) {
            if (message.status == 0x80 && failing.contains(++note_offs))
                throw std::runtime_error("the port went away");
        };
        run.play(sheet.build());
        std::vector<Bytes> note_off_bytes;
        for (const auto& message : bytes_of(run.sent)) {
            if (message.status == 0x80)
                note_off_bytes.push_back(message);
        }
        EXPECT_EQ(note_off_bytes,
                  (std::vector<Bytes>{{0x80, 64, 64}, {0x80, 62, 64}, {0x80, 60, 64}}))
            << failing.size() << " failing";
        EXPECT_EQ(run.lines().back(), "Error: the port went away (section 1, measure 2, column 3)");
    }
}

TEST(PerformanceRun, NotesBeforeTheStartMeasureNeverSound) {
    ScoreSheet sheet;
    sheet.measures(2).right(1, 2, "1").right(2, 6, "#*");
    for (std::int64_t col = 3; col <= 6; ++col)
        sheet.right(1, col, "-");
    TestRun run(Output::recording);
    run.settings.start_msr = 2;
    run.play(sheet.build());
    // The held C4 was never struck; "#*" still resolves against it.
    EXPECT_EQ(run.lines()[1], "[2:1] R_2:C4");
    EXPECT_EQ(bytes_of(run.sent),
              (std::vector<Bytes>{{0xC0, 0, 0}, {0x90, 60, 80}, {0x80, 60, 64}, {0x80, 60, 64}}));
}

// A repeat back below the start measure moves the voice on to notes nobody hears: the note
// it was sounding ends as the walk goes back, rather than sounding on for ever.
TEST(PerformanceRun, ARepeatBelowTheStartEndsTheNoteStillSounding) {
    ScoreSheet sheet;
    sheet.measures(2, 2, 2).right(1, 2, "1").right(1, 3, "-").right(1, 4, "5").right(1, 5, "-");
    sheet.mark(5, ":|");
    TestRun run(Output::recording);
    run.settings.start_msr = 2;
    run.play(sheet.build());
    EXPECT_EQ(bytes_of(run.sent), (std::vector<Bytes>{{0xC0, 0, 0},
                                                      {0x80, 60, 64},     // C4, never struck
                                                      {0x90, 67, 80},     // measure 2
                                                      {0x80, 67, 64},     // back to measure 1
                                                      {0x80, 60, 64},     // C4, never struck
                                                      {0x90, 67, 80},     // measure 2 again
                                                      {0x80, 67, 64}}));  // the end
}

TEST(PerformanceRun, WalksMeasuresBeyondColumn499AndUnequalWidths) {
    ScoreSheet wide;
    wide.measures(130);  // the last ones stand beyond column 499
    for (int m = 0; m < 130; ++m)
        wide.right(1, 2 + 4 * m, "1");
    TestRun run;
    run.play(wide.build());
    EXPECT_EQ(run.measures_played().size(), 130u);

    ScoreSheet uneven;
    uneven.measures(3).row(MSR_N, 13, "4").right(1, 13, "1").right(1, 14, "1");
    TestRun second;
    second.play(uneven.build());
    EXPECT_EQ(second.lines(),
              (Lines{"--- Playback Started ---", "[3:4] R_1:C4", "--- Playback Finished ---"}));
}

TEST(PerformanceRun, ASectionWithOneMeasureKeepsTheWidthBefore) {
    ScoreSheet sheet(2);
    sheet.measures(2, 2, 3).measures(1, 2, 4, 1, 3);
    for (std::int64_t col = 2; col <= 5; ++col)
        sheet.right(1, col, "1", 1);
    TestRun run;
    run.play(sheet.build());
    EXPECT_EQ(run.lines(), (Lines{"--- Playback Started ---", "[3:1] R_1:C4", "[3:2] R_1:C4",
                                  "[3:3] R_1:C4", "--- Playback Finished ---"}));
}

TEST(PerformanceRun, ALabelInTheMeasureRowPassesTheSectionOver) {
    ScoreSheet sheet(2);
    sheet.measures(1).row(MSR_N, 1, "Measure").right(1, 2, "1");
    sheet.measures(1, 2, 4, 1, 2).right(1, 2, "2", 1);
    TestRun run;
    run.play(sheet.build());
    EXPECT_EQ(run.measures_played(), std::vector<int>{2});
}

TEST(PerformanceRun, EverySoundedStepReportsItsPositionAndPlayTime) {
    // Two measures of two columns, an eighth a step at 120 a minute; the first is silent.
    ScoreSheet sheet(2);
    sheet.tempo("8", "4=120").measures(1, 2, 2).measures(2, 2, 2, 1, 2);
    sheet.right(1, 2, "1").right(1, 2, "1", 1).right(1, 4, "3", 1);
    const auto ws = sheet.build();
    for (const Output output : {Output::none, Output::recording}) {
        TestRun run(output);
        run.settings.start_msr = 2;
        run.play(ws);
        using Position = performance::RunPosition;
        const auto at = [](double seconds) {
            return std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9));
        };
        // Without a loop every step is of the first pass, which began with the run.
        EXPECT_EQ(run.host.positions(),
                  (std::vector<Position>{{1, 2, 1, 2, at(0.0), 1, at(0.0)},
                                         {1, 2, 2, 3, at(0.25), 1, at(0.25)},
                                         {1, 3, 1, 4, at(0.5), 1, at(0.5)},
                                         {1, 3, 2, 5, at(0.75), 1, at(0.75)}}))
            << (output == Output::none ? "without an output" : "in real time");
        // The walk ends after the four sounded steps: the piece's length.
        EXPECT_EQ(run.walk_ends(), std::vector<std::chrono::nanoseconds>{at(1.0)});
    }
}

struct FailureCase {
    std::string name;
    std::string tempo;
    score::RowMap row_map;
    std::string instrument;
    Lines lines;
    std::vector<Bytes> sent;
    std::string where = "";  // the place the failure report names
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class RunFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RunFailureTest, WritesTheErrorAndReleasesEverySoundingNote) {
    const FailureCase& c = GetParam();
    ScoreSheet sheet;
    sheet.tempo("8", c.tempo).measures(1).right(1, 2, "1").right(2, 2, "3");
    TestRun run(Output::recording);
    run.settings.inst_name = c.instrument;
    run.play(sheet.build(), c.row_map);
    const auto lines = run.lines();
    ASSERT_EQ(lines.size(), c.lines.size() + 1);
    EXPECT_TRUE(std::equal(c.lines.begin(), c.lines.end(), lines.begin()));
    EXPECT_TRUE(lines.back().starts_with("Error: ")) << lines.back();
    const auto failures = run.host.failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front().second, c.where);
    // The log line gives the reason, and the place once the walk has one.
    const std::string place = c.where.empty() ? "" : " (" + c.where + ")";
    EXPECT_EQ("Error: " + failures.front().first + place, lines.back());
    EXPECT_EQ(bytes_of(run.sent), c.sent);
    EXPECT_TRUE(run.walk_ends().empty()) << "a failed walk has no length";
}

score::RowMap with_offset(std::string name, std::int64_t offset) {
    auto map = sample_row_map();
    map[name] = offset;
    return map;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RunFailureTest,
    ::testing::Values(
        FailureCase{"TempoIsNoNumber",
                    "4=fast",
                    sample_row_map(),
                    "Piano",
                    {"--- Playback Started ---"},
                    {{0xC0, 0, 0}}},
        FailureCase{"RowAboveTheSheet",
                    "4=120",
                    with_offset("KEY_AB", -5),
                    "Piano",
                    {"--- Playback Started ---"},
                    {{0xC0, 0, 0}},
                    "section 1, measure 1, column 2"},
        FailureCase{"UnknownInstrument",
                    "4=120",
                    sample_row_map(),
                    "Kazoo",
                    {"--- Playback Started ---"},
                    {}},
        FailureCase{"NegativeStep",
                    "4=-120",
                    sample_row_map(),
                    "Piano",
                    {"--- Playback Started ---", "[1:1] R_1:C4 R_2:E4"},
                    {{0xC0, 0, 0}, {0x90, 60, 80}, {0x90, 64, 80}, {0x80, 60, 64}, {0x80, 64, 64}},
                    "section 1, measure 1, column 2"}),
    [](const auto& info) { return info.param.name; });

TEST(PerformanceRun, ANegativeStepWithoutAnOutputPlaysThrough) {
    ScoreSheet sheet;
    sheet.tempo("8", "4=-120").measures(1).right(1, 2, "1");
    TestRun run;
    run.play(sheet.build());
    EXPECT_EQ(run.lines(),
              (Lines{"--- Playback Started ---", "[1:1] R_1:C4", "--- Playback Finished ---"}));
}

}  // namespace
}  // namespace sorvane::testing
