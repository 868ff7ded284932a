/*
 * Plays small generated scores and checks how repeats, numbered endings, segno, coda, fine and da
 * capo steer the walk through the measures. One group runs whole pieces and reads the order back
 * from the step lines. A second calls a single hook on a state set by hand and compares the
 * outcome it returns. The rest cover pieces that never end by themselves, the state a jump leaves,
 * the numbers read from an ending mark and marks across two sections.
 */
#include "performance/navigation_marks.h"

#include <gtest/gtest.h>

#include "score_fixture.h"

namespace sorvane::testing {
namespace {

// Measure 1 starts in column 2, so with measures of width 4, measure m runs from column 4m - 2 to
// 4m + 1. A mark in column 9 stands at the end of measure 2, and one in column 10 at the start of
// measure 3.
struct Mark {
    std::int64_t col;
    std::string text;
};

struct NavigationCase {
    std::string name;
    int measures;
    std::vector<Mark> marks;
    // The walk still passes through earlier measures and obeys their marks, but they add nothing
    // to `played`.
    std::int64_t start_msr;
    std::vector<int> played;
    // Written when the walk skips an ending that is not for the current lap; a skip below the
    // start measure writes none.
    std::vector<std::string> lap_lines;
};

// One section of width 4 with measures in columns 2, 6, 10, ...; each measure strikes a
// note in its first column, so the step lines tell which measures sounded.
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const NavigationCase& c, std::ostream* os) {
    *os << c.name;
}

xlsx::Worksheet piece(int measures, const std::vector<Mark>& marks) {
    ScoreSheet sheet;
    sheet.measures(measures);
    for (int m = 0; m < measures; ++m) {
        sheet.right(1, 2 + 4 * m, "1");
    }
    for (const Mark& mark : marks) {
        sheet.mark(mark.col, mark.text);
    }
    return sheet.build();
}

std::vector<std::string> lap_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> laps;
    for (const auto& line : lines) {
        if (line.starts_with("Lap "))
            laps.push_back(line);
    }
    return laps;
}

class NavigationTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationTest, PlaysTheMeasuresInOrder) {
    const NavigationCase& c = GetParam();
    const auto ws = piece(c.measures, c.marks);
    TestRun run;
    run.settings.start_msr = c.start_msr;
    run.play(ws);
    EXPECT_EQ(run.measures_played(), c.played);
    EXPECT_EQ(lap_lines(run.lines()), c.lap_lines);
    EXPECT_EQ(run.lines().back(), "--- Playback Finished ---");
}

// In RepeatWithEndings the ":|" in column 13 sends lap 1 back to measure 2; in lap 2 the F1 at
// measure 3 is for another lap, so the walk jumps to F2 at measure 4. In SegnoDalSegnoAlCoda "To
// Coda" is passed over at first and taken only after the D.S., from measure 3 to measure 5. A mark
// such as "Fermata" begins with F but names no lap, so it counts as an ending of no lap and its
// measure is skipped.
INSTANTIATE_TEST_SUITE_P(
    Marks, NavigationTest,
    ::testing::Values(
        NavigationCase{"RepeatWithEndings",
                       5,
                       {{6, "|:"}, {10, "F1"}, {13, ":|"}, {14, "F2"}},
                       1,
                       {1, 2, 3, 2, 4, 5},
                       {"Lap 2: F1 -> F2 (M:4)"}},
        NavigationCase{"SegnoDalSegnoAlCoda",
                       6,
                       {{6, "$"}, {13, "To Coda"}, {17, "D.S. al Coda"}, {18, "Coda"}},
                       1,
                       {1, 2, 3, 4, 2, 3, 5, 6},
                       {}},
        NavigationCase{
            "DaCapoAlFine", 4, {{9, "Fine"}, {17, "D.C. al Fine"}}, 1, {1, 2, 3, 4, 1, 2}, {}},
        NavigationCase{"TwoRepeatsWithEndings",
                       8,
                       {{2, "|:"},
                        {6, "F1"},
                        {9, ":|"},
                        {10, "F2"},
                        {14, "|:"},
                        {18, "F1"},
                        {21, ":|"},
                        {22, "F2"}},
                       1,
                       {1, 2, 1, 3, 4, 6, 7, 8},
                       {"Lap 2: F1 -> F2 (M:3)", "Lap 2: F1 -> F2 (M:6)"}},
        NavigationCase{"RepeatStartAndEndInOneCell",
                       4,
                       {{9, ":|:"}, {17, ":|"}},
                       1,
                       {1, 2, 2, 3, 4, 2, 3, 4},
                       {}},
        NavigationCase{"ToCodaAfterARepeat",
                       7,
                       {{5, ":|"}, {6, "$"}, {13, "To Coda"}, {17, "D.S. al Coda"}, {18, "Coda"}},
                       1,
                       {1, 1, 2, 3, 5, 6, 7},
                       {}},
        NavigationCase{"RepeatEndWithoutStartGoesToTheFirstMeasureOnce",
                       3,
                       {{9, ":|"}},
                       1,
                       {1, 2, 1, 2, 3},
                       {}},
        NavigationCase{"DalSegnoWithoutSegnoEndsTheRun", 3, {{9, "D.S."}}, 1, {1, 2}, {}},
        NavigationCase{"EndingOfNoLapSkipsToTheLapsEnding",
                       3,
                       {{6, "Fermata"}, {10, "F1"}},
                       1,
                       {1, 3},
                       {"Lap 1: FERMATA -> F1 (M:3)"}},
        NavigationCase{"EndingWithoutAnEndingForTheLapEndsTheRun", 3, {{6, "F2"}}, 1, {1}, {}},
        NavigationCase{"FineAtAMeasureStartIsNoEnding", 2, {{6, "fine"}}, 1, {1, 2}, {}},
        NavigationCase{"RepeatedMeasuresBelowTheStartAreSilent", 4, {{13, ":|"}}, 3, {3, 3, 4}, {}},
        NavigationCase{"SkippedEndingBelowTheStartWritesNoLapLine",
                       5,
                       {{6, "|:"}, {10, "F1"}, {13, ":|"}, {14, "F2"}},
                       4,
                       {4, 5},
                       {}},
        NavigationCase{
            "EndingMarkOutsideAMeasureStartIsNotRead", 3, {{7, "F2"}}, 1, {1, 2, 3}, {}}),
    [](const auto& info) { return info.param.name; });

// Column 7 is the second step of measure 2, so the last step line is [2:2] although notes are
// struck up to column 13. On the first pass the same mark does nothing, since no D.C. has been
// taken yet.
TEST(NavigationMarks, FineAfterDaCapoEndsRightAfterItsColumn) {
    ScoreSheet sheet;
    sheet.measures(3);
    for (std::int64_t col = 2; col <= 13; ++col) {
        sheet.right(1, col, "1");
    }
    sheet.mark(7, "Fine").mark(13, "D.C.");
    TestRun run;
    run.play(sheet.build());
    const auto lines = run.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "[2:2] R_1:C4");
    EXPECT_EQ(lines.back(), "--- Playback Finished ---");
}

// A host that stops its run after a number of lines, as a user pressing Stop would.
class StoppingHost final : public performance::RunHost {
  public:
    // Keeps a reference to the control, which must therefore outlive the host. `stop_after` counts
    // the start message too.
    StoppingHost(performance::RunControl& control, std::size_t stop_after)
        : control_(control), stop_after_(stop_after) {}
    void log(std::string line) override {
        lines.push_back(std::move(line));
        if (lines.size() == stop_after_)
            control_.request_stop();
    }
    // Hands back the key itself, which is why the end line is checked as "msg_play_end".
    std::string text(std::string_view key) override { return std::string(key); }
    std::vector<std::string> lines;

  private:
    performance::RunControl& control_;
    std::size_t stop_after_;
};

// Real time is on, so a D.C. without a Fine keeps going back and only the host's stop ends the
// run. With it off the piece would end by itself after six steps, before the line that triggers
// the stop.
TEST(NavigationMarks, DaCapoWithoutFinePlaysOnUntilStoppedInRealTime) {
    const auto ws = piece(3, {{13, "D.C."}});
    performance::RunControl control;
    // One start message and three passes of three step lines: the stop is requested as the ninth
    // step is written.
    StoppingHost host(control, 1 + 9);
    performance::VirtualClock clock;
    midi::MidiOutput no_output;
    performance::RunEnvironment environment{host, no_output, clock, control, true};
    performance::execute_logic(ws, sample_row_map(), {1.0, "Piano", 1, 0, 80}, environment);
    std::vector<std::string> steps(host.lines.begin() + 1, host.lines.end() - 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"[1:1] R_1:C4", "[2:1] R_1:C4", "[3:1] R_1:C4",
                                               "[1:1] R_1:C4", "[2:1] R_1:C4", "[3:1] R_1:C4",
                                               "[1:1] R_1:C4", "[2:1] R_1:C4", "[3:1] R_1:C4"}));
    EXPECT_EQ(host.lines.back(), "msg_play_end");
}

struct EndlessCase {
    std::string name;
    std::vector<Mark> marks;
    std::vector<int> played;
    std::string endless_line;  // empty: the piece ends by itself
};

// Without real time a piece that would repeat forever ends where its walk comes back to a
// measure in the same state; entries in another lap or before a D.C. are other states.
TEST(NavigationMarks, WithoutRealTimeAnEndlessPieceEndsWhereItRepeats) {
    // After the first D.C. measure 1 is entered with that D.C. noted, a state not met before, so
    // the three measures sound again; the second D.C. brings back the same state and the walk
    // ends, giving 1 2 3 1 2 3. In RepeatAndDaCapo the D.C. also lets the repeat be taken again,
    // so the whole of 1 2 1 2 3 comes round once more.
    const EndlessCase cases[] = {
        {"DaCapo", {{13, "D.C."}}, {1, 2, 3, 1, 2, 3}, "from measure 1"},
        {"DalSegno", {{6, "$"}, {13, "D.S."}}, {1, 2, 3, 2, 3}, "from measure 2"},
        {"RepeatAndDaCapo",
         {{2, "|:"}, {9, ":|"}, {13, "D.C."}},
         {1, 2, 1, 2, 3, 1, 2, 1, 2, 3},
         "from measure 1"},
        {"RepeatOnly", {{9, ":|"}}, {1, 2, 1, 2, 3}, ""},
    };
    for (const auto& c : cases) {
        TestRun run;
        run.play(piece(3, c.marks));
        EXPECT_EQ(run.measures_played(), c.played) << c.name;
        const auto lines = run.lines();
        ASSERT_GE(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines.back(), "--- Playback Finished ---") << c.name;
        const std::string before_end = lines[lines.size() - 2];
        if (c.endless_line.empty()) {
            EXPECT_EQ(before_end.find("endlessly"), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(before_end, "The piece repeats endlessly " + c.endless_line) << c.name;
        }
    }
}

// The environment is put together here instead of through run.play, joining a recording output
// with real time off: the walk ends where it repeats, and the messages it sent can be read.
TEST(NavigationMarks, AnEndlessPieceReleasesItsNotesAtTheEnd) {
    TestRun run(Output::recording);
    performance::RunEnvironment environment{run.host, run.midi_out, *run.clock, run.control, false};
    performance::execute_logic(piece(2, {{9, "D.C."}}), sample_row_map(), run.settings,
                               environment);
    ASSERT_FALSE(run.sent.empty());
    // The low half of a MIDI status byte is the channel; the mask leaves the kind of message, 0x80
    // for a note-off.
    EXPECT_EQ(run.sent.back().status & 0xF0, 0x80);  // a note-off closes the run
    EXPECT_EQ(run.lines().back(), "--- Playback Finished ---");
}

// One hook called on its own, in a piece of four measures in columns 2, 6, 10 and 14.
enum class Hook { measure_entry, column_end, measure_end };

// One call of a hook: the marks in the sheet, the state the walk would have reached, and the
// outcome expected from that call alone. `after_dc` says that a D.C. was already taken, which lets
// Fine and To Coda act. `segno` is the place a D.S. goes back to; with nullopt a D.S. finishes the
// run.
struct HookCase {
    std::string name;
    std::vector<Mark> marks;
    Hook hook;
    std::int64_t col;  // the column played; its measure starts at or before it
    bool after_dc;
    std::optional<performance::SectionPosition> segno;
    std::int64_t lap;
    // A jump names a section counted from 0 and a column, then a flag that is true in the cases
    // that go back and false in those that skip ahead.
    performance::MarkOutcome outcome;
};

// GoogleTest finds this overload through the namespace of HookCase, so the two must stay in the
// same one.
void PrintTo(const HookCase& c, std::ostream* os) {
    *os << c.name;
}

// Calls the hook of `c` as the walk would, returning its outcome and the state it leaves.
struct HookCall {
    // Members are initialised in the order they are declared: the sheet must stand before the
    // sections, which are found in it.
    xlsx::Worksheet ws;
    std::vector<score::Section> sections;
    performance::RunState state;
    performance::WalkPosition walk;
    performance::WalkNotices notices;

    explicit HookCall(const HookCase& c)
        : ws(piece(4, c.marks)), sections(score::find_sections(ws, sample_row_map())) {
        state.dc_happened = c.after_dc;
        state.ds_target = c.segno;
        state.global_lap = c.lap;
        walk.col = c.col;
        // Integer division drops the steps within the measure. Column 13 gives 11 / 4 = 2, so its
        // measure starts in column 2 + 2 * 4 = 10, `sub` is 3 and the measure is the third; column
        // 7 gives a start of 6 and a `sub` of 1.
        walk.c_col = 2 + (c.col - 2) / 4 * 4;
        walk.sub = c.col - walk.c_col;
        walk.cur_msr = 1 + (c.col - 2) / 4;
    }
    performance::MarkOutcome call(Hook hook) {
        // The context is built for each call but works on the members, so a second call sees the
        // laps and jump counts the first one left.
        performance::MarkContext context{ws, sections, state, walk, 1, notices};
        switch (hook) {
            case Hook::measure_entry:
                return performance::measure_entry_hook(context);
            case Hook::column_end:
                return performance::column_end_hook(context);
            case Hook::measure_end:
                break;
        }
        return performance::measure_end_hook(context);
    }
};

class MarkOutcomeTest : public ::testing::TestWithParam<HookCase> {};

TEST_P(MarkOutcomeTest, TheHookReturnsWhatItDecided) {
    const HookCase& c = GetParam();
    HookCall call(c);
    EXPECT_EQ(call.call(c.hook), c.outcome);
}

using performance::MarkOutcome;
using performance::SectionPosition;

// Several cases differ in one thing: To Coda and Fine act after a D.C. and are passed over before
// it, and a D.S. jumps with a segno but finishes without one. An ending for another lap looks
// ahead for the lap's own: in lap 1 the F2 in column 6 jumps to the F1 in column 10, and finishes
// when there is none. A repeat end with no recorded start and a D.C. both go to column 1 of
// section 0, just before the first measure.
INSTANTIATE_TEST_SUITE_P(Hooks, MarkOutcomeTest,
                         ::testing::Values(HookCase{"RepeatEndGoesBackToTheStart",
                                                    {{9, ":|"}},
                                                    Hook::measure_end,
                                                    9,
                                                    false,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::jump({0, 1}, true)},
                                           HookCase{"DalSegnoGoesBackToTheSegno",
                                                    {{13, "D.S."}},
                                                    Hook::measure_end,
                                                    13,
                                                    false,
                                                    SectionPosition{0, 6},
                                                    1,
                                                    MarkOutcome::jump({0, 6}, true)},
                                           HookCase{"DalSegnoWithoutSegnoFinishes",
                                                    {{13, "D.S."}},
                                                    Hook::measure_end,
                                                    13,
                                                    false,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::finish()},
                                           HookCase{"DaCapoGoesBackToTheFirstSection",
                                                    {{13, "D.C."}},
                                                    Hook::measure_end,
                                                    13,
                                                    false,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::jump({0, 1}, true)},
                                           HookCase{"ToCodaAfterDaCapoJumpsForward",
                                                    {{9, "To Coda"}, {14, "Coda"}},
                                                    Hook::measure_end,
                                                    9,
                                                    true,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::jump({0, 14}, false)},
                                           HookCase{"ToCodaWithoutCodaFinishes",
                                                    {{9, "To Coda"}},
                                                    Hook::measure_end,
                                                    9,
                                                    true,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::finish()},
                                           HookCase{"ToCodaOnTheFirstLapGoesOn",
                                                    {{9, "To Coda"}, {14, "Coda"}},
                                                    Hook::measure_end,
                                                    9,
                                                    false,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::go_on()},
                                           HookCase{"MeasureWithoutMarkGoesOn",
                                                    {{9, "p"}},
                                                    Hook::measure_end,
                                                    9,
                                                    true,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::go_on()},
                                           HookCase{"FineAfterDaCapoFinishes",
                                                    {{7, "Fine"}},
                                                    Hook::column_end,
                                                    7,
                                                    true,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::finish()},
                                           HookCase{"FineOnTheFirstPassGoesOn",
                                                    {{7, "Fine"}},
                                                    Hook::column_end,
                                                    7,
                                                    false,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::go_on()},
                                           HookCase{"EndingOfAnotherLapJumpsToTheLapsEnding",
                                                    {{6, "F2"}, {10, "F1"}},
                                                    Hook::measure_entry,
                                                    6,
                                                    false,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::jump({0, 10}, false)},
                                           HookCase{"EndingOfTheLapGoesOn",
                                                    {{6, "F1"}, {10, "F2"}},
                                                    Hook::measure_entry,
                                                    6,
                                                    false,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::go_on()},
                                           HookCase{"EndingWithoutAnEndingForTheLapFinishes",
                                                    {{6, "F2"}},
                                                    Hook::measure_entry,
                                                    6,
                                                    false,
                                                    std::nullopt,
                                                    1,
                                                    MarkOutcome::finish()}),
                         [](const auto& info) { return info.param.name; });

TEST(NavigationMarks, ARepeatEndIsTakenOnceAndStartsTheNextLap) {
    const HookCase c{"", {{2, "|:"}, {9, ":|"}}, Hook::measure_end, 9, false, std::nullopt,
                     1,  MarkOutcome::go_on()};
    HookCall call(c);
    // A walk would have recorded the "|:" on its way; here only the end hook is called, so the
    // target is set by hand.
    call.state.rep_target = {0, 2};
    EXPECT_EQ(call.call(Hook::measure_end), MarkOutcome::jump({0, 2}, true));
    EXPECT_EQ(call.state.global_lap, 2);
    // The walk meets this ":|" again in lap 2. The jump already counted lets it go on, or the
    // repeat would never end.
    EXPECT_EQ(call.call(Hook::measure_end), MarkOutcome::go_on());
}

TEST(NavigationMarks, DalSegnoAndDaCapoStartTheLapsAfresh) {
    // Building a std::string from each literal lets the comparisons below compare text; two char
    // pointers would be compared by address.
    for (const std::string mark : {"D.S.", "D.C."}) {
        const HookCase c{
            "", {{13, mark}},        Hook::measure_end, 13, false, SectionPosition{0, 6},
            3,  MarkOutcome::go_on()};
        HookCall call(c);
        // One repeat is already used up. The jump must forget it, so that a repeat passed after a
        // D.C. is taken again, as RepeatAndDaCapo expects above.
        call.state.jump_counts[{0, 6}] = 1;
        EXPECT_TRUE(call.call(Hook::measure_end).ends_measure()) << mark;
        EXPECT_EQ(call.state.global_lap, 1) << mark;
        EXPECT_TRUE(call.state.jump_counts.empty()) << mark;
        EXPECT_EQ(call.state.ds_happened, mark == "D.S.") << mark;
        EXPECT_EQ(call.state.dc_happened, mark == "D.C.") << mark;
    }
}

// Each number needs an F of its own: "F1F2" is endings 1 and 2, but "F1,2" is only 1 and "F12" is
// the single ending twelve. An F without a digit after it gives an empty list, so such an ending
// is for no lap.
TEST(NavigationMarks, EndingNumbers) {
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(performance::ending_numbers("F1"), V{1});
    EXPECT_EQ(performance::ending_numbers("F1F2"), (V{1, 2}));
    EXPECT_EQ(performance::ending_numbers("F1 F2"), (V{1, 2}));
    EXPECT_EQ(performance::ending_numbers("F12"), V{12});
    EXPECT_EQ(performance::ending_numbers("F1,2"), V{1});
    EXPECT_EQ(performance::ending_numbers("F"), V{});
    EXPECT_EQ(performance::ending_numbers("FERMATA"), V{});
    EXPECT_EQ(performance::ending_numbers("F２"), V{2});  // full-width digit
}

TEST(NavigationMarks, MarksActOnTheFirstSectionThenTheNext) {
    // D.C. in the second section goes back to the first measure of the first section.
    ScoreSheet sheet(2);
    sheet.measures(2).measures(2, 2, 4, 1, 3);
    for (int s = 0; s < 2; ++s) {
        sheet.right(1, 2, "1", s).right(1, 6, "1", s);
    }
    // The Fine closes measure 2 and the D.C. closes measure 4. The first pass ignores the Fine and
    // plays 1 2 3 4; the D.C. leads back into the first section, where the same Fine now ends the
    // run after 1 2.
    sheet.mark(9, "Fine").mark(9, "D.C. al Fine", 1);
    TestRun run;
    run.play(sheet.build());
    EXPECT_EQ(run.measures_played(), (std::vector<int>{1, 2, 3, 4, 1, 2}));
}

}  // namespace
}  // namespace sorvane::testing
