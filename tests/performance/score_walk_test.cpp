/*
 * Checks the order in which ScoreWalk steps through a score, what each step reports, and the note
 * list that piece_notes makes for the same score. The walk is driven by calling advance() until it
 * returns false, reading step() after each success and collecting notices along the way. The note
 * list is held against the messages a real run sends under a simulated clock, then checked for
 * endless pieces, measure order and the span of each note. A sheet column is one step; steps below
 * the start measure are walked without sounding and take no time.
 */
#include "performance/score_walk.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <tuple>

#include "performance/piece_notes.h"
#include "performance/step_schedule.h"
#include "performance/voice_sounder.h"
#include "score/tempo.h"
#include "score_fixture.h"

namespace sorvane::testing {
namespace {

using namespace std::chrono_literals;
using performance::ScoreWalk;
using performance::VoiceStep;
using performance::WalkNotice;
using performance::WalkOptions;
using Action = VoiceStep::Action;
using notation::testing::L;
using notation::testing::R;

ScoreWalk walk_of(const xlsx::Worksheet& ws, WalkOptions options) {
    return ScoreWalk(ws, score::find_sections(ws, sample_row_map()), options);
}

std::vector<WalkNotice::Kind> kinds_of(const std::vector<WalkNotice>& notices) {
    std::vector<WalkNotice::Kind> kinds;
    for (const auto& notice : notices)
        kinds.push_back(notice.kind);
    return kinds;
}

// One row of the table below: write() adds marks to a plain three-measure sheet, and steps,
// notices and endless are what the walk must then give.
struct WalkCase {
    std::string name;
    std::function<void(ScoreSheet&)> write;
    WalkOptions options;
    std::vector<std::string> steps;
    std::vector<WalkNotice::Kind> notices;
    bool endless = false;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in place
// of the raw bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class WalkOrderTest : public ::testing::TestWithParam<WalkCase> {};

// Measures two columns wide make the order easy to read; the marks sit in measure 2.
TEST_P(WalkOrderTest, TheWalkFollowsTheMarks) {
    const WalkCase& c = GetParam();
    ScoreSheet sheet;
    // Measure 1 takes columns 2 and 3, measure 2 columns 4 and 5, measure 3 columns 6 and 7.
    sheet.measures(3, 2, 2);
    c.write(sheet);
    const auto ws = sheet.build();
    auto walk = walk_of(ws, c.options);
    std::vector<WalkNotice> notices;
    std::vector<std::string> steps;
    // Walks that go on until stopped never end by themselves, so twenty steps are enough. The size
    // is tested first, so no 21st step is taken: a two-measure loop makes five passes in twenty
    // steps and announces four new ones.
    while (steps.size() < 20 && walk.advance()) {
        for (auto& notice : walk.take_notices())
            notices.push_back(std::move(notice));
        const auto& where = walk.step().where;
        // "#2": the second time through the measure.
        const std::string place =
            std::to_string(where.measure) + ":" + std::to_string(where.step) +
            (where.time_through > 1 ? "#" + std::to_string(where.time_through) : "");
        steps.push_back(walk.step().sounding ? place : "(" + place + ")");
    }
    // Picks up what the last advance() raised when it returned false, since the loop body does not
    // run for it.
    for (auto& notice : walk.take_notices())
        notices.push_back(std::move(notice));
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(kinds_of(notices), c.notices);
    EXPECT_EQ(walk.cut_as_endless(), c.endless);
}

// The default options end a piece after one playing; until_stopped() below differs from them just
// in once_through.
const WalkOptions once{};
WalkOptions starting_at(std::int64_t measure) {
    WalkOptions options;
    options.start_msr = measure;
    return options;
}
WalkOptions looping_to(std::int64_t measure, bool once_through) {
    WalkOptions options;
    options.loop_to = measure;
    options.once_through = once_through;
    return options;
}
WalkOptions until_stopped() {
    WalkOptions options;
    options.once_through = false;
    return options;
}

// The marks take effect at their column. ":|" at column 5 closes measure 2 and sends the walk back
// to measure 1 one time, shown as "#2". With F1 on measure 2 and F2 on measure 3, the second lap
// skips from 1 to 3. "D.C." at column 7 restarts the piece from the end of measure 3; a Fine at
// column 3 then ends it after "1:2#2", and without one a once-through walk is cut after twelve
// steps. A loop pass counts afresh, so its measures carry no "#2".
INSTANTIATE_TEST_SUITE_P(
    Walks, WalkOrderTest,
    ::testing::Values(
        WalkCase{"StraightThrough",
                 [](ScoreSheet&) {},
                 once,
                 {"1:1", "1:2", "2:1", "2:2", "3:1", "3:2"},
                 {}},
        WalkCase{"RepeatGoesBackOnce",
                 [](ScoreSheet& s) { s.mark(5, ":|"); },
                 once,
                 {"1:1", "1:2", "2:1", "2:2", "1:1#2", "1:2#2", "2:1#2", "2:2#2", "3:1", "3:2"},
                 {}},
        WalkCase{
            "BelowTheStartIsWalkedSilently",
            [](ScoreSheet& s) { s.mark(5, ":|"); },
            starting_at(2),
            {"(1:1)", "(1:2)", "2:1", "2:2", "(1:1#2)", "(1:2#2)", "2:1#2", "2:2#2", "3:1", "3:2"},
            {}},
        WalkCase{"EndingsSendTheSecondLapOn",
                 [](ScoreSheet& s) { s.mark(4, "F1").mark(5, ":|").mark(6, "F2"); },
                 once,
                 {"1:1", "1:2", "2:1", "2:2", "1:1#2", "1:2#2", "3:1", "3:2"},
                 {WalkNotice::Kind::lap}},
        WalkCase{"DaCapoWithoutFineIsCutOnceThrough",
                 [](ScoreSheet& s) { s.mark(7, "D.C."); },
                 once,
                 {"1:1", "1:2", "2:1", "2:2", "3:1", "3:2", "1:1#2", "1:2#2", "2:1#2", "2:2#2",
                  "3:1#2", "3:2#2"},
                 {WalkNotice::Kind::endless},
                 true},
        WalkCase{"DaCapoWithoutFineGoesOnUntilStopped",
                 [](ScoreSheet& s) { s.mark(7, "D.C."); },
                 until_stopped(),
                 {"1:1",   "1:2",   "2:1",   "2:2",   "3:1",   "3:2",   "1:1#2",
                  "1:2#2", "2:1#2", "2:2#2", "3:1#2", "3:2#2", "1:1#3", "1:2#3",
                  "2:1#3", "2:2#3", "3:1#3", "3:2#3", "1:1#4", "1:2#4"},
                 {}},
        WalkCase{"DaCapoAlFine",
                 [](ScoreSheet& s) { s.mark(3, "Fine").mark(7, "D.C."); },
                 once,
                 {"1:1", "1:2", "2:1", "2:2", "3:1", "3:2", "1:1#2", "1:2#2"},
                 {}},
        WalkCase{"LoopPassesFollowUntilStopped",
                 [](ScoreSheet&) {},
                 looping_to(2, false),
                 {"1:1", "1:2", "2:1", "2:2", "1:1", "1:2", "2:1", "2:2", "1:1", "1:2",
                  "2:1", "2:2", "1:1", "1:2", "2:1", "2:2", "1:1", "1:2", "2:1", "2:2"},
                 std::vector<WalkNotice::Kind>(4, WalkNotice::Kind::new_pass)},
        WalkCase{"LoopOnceThroughPlaysOnePass",
                 [](ScoreSheet&) {},
                 looping_to(2, true),
                 {"1:1", "1:2", "2:1", "2:2"},
                 {WalkNotice::Kind::loop_once}},
        WalkCase{"LoopBeyondTheEndIsNotReached",
                 [](ScoreSheet&) {},
                 looping_to(9, true),
                 {"1:1", "1:2", "2:1", "2:2", "3:1", "3:2"},
                 {WalkNotice::Kind::loop_not_reached}}),
    [](const auto& info) { return info.param.name; });

// What each voice does, step by step: a hold keeps the note, a token that gives no note
// ends it but leaves it sounding for the walk, and a blank cell silences the voice.
TEST(ScoreWalk, EachVoiceSaysWhatHappensToItsNote) {
    ScoreSheet sheet;
    sheet.measures(2).right(1, 2, "1").right(1, 3, "-").right(1, 4, "X1").right(1, 5, "-");
    sheet.right(1, 6, "2").left(1, 2, "1").left(1, 4, "1");
    const auto ws = sheet.build();
    auto walk = walk_of(ws, once);
    std::vector<std::pair<Action, std::optional<notation::Pitch>>> right, left;
    while (walk.advance()) {
        const auto& r = walk.step().voices[R(1)];
        const auto& l = walk.step().voices[L(1)];
        // A step can strike a new note and release the old one together, so the struck pitch is
        // looked at first; at column 6 that gives 62 and not the 60 it replaces.
        right.emplace_back(r.action(), r.struck ? r.struck : r.held ? r.held : r.released);
        left.emplace_back(l.action(), l.struck ? l.struck : l.held ? l.held : l.released);
    }
    using P = std::optional<notation::Pitch>;
    // Columns 2 to 9 in order. "X1" in column 4 releases 60, yet the "-" after it holds 60 again,
    // because the walk still has the note. The blank in column 7 releases 62 for good, and silence
    // follows.
    const std::vector<std::pair<Action, P>> right_expected = {
        {Action::struck, 60}, {Action::held, 60},     {Action::released, 60}, {Action::held, 60},
        {Action::struck, 62}, {Action::released, 62}, {Action::silent, {}},   {Action::silent, {}}};
    // With no hold marker, the blank in column 3 releases the note and column 4 strikes the same
    // pitch anew.
    const std::vector<std::pair<Action, P>> left_expected = {
        {Action::struck, 60}, {Action::released, 60}, {Action::struck, 60}, {Action::released, 60},
        {Action::silent, {}}, {Action::silent, {}},   {Action::silent, {}}, {Action::silent, {}}};
    EXPECT_EQ(right, right_expected);
    EXPECT_EQ(left, left_expected);
}

// A step says where it is, which cell struck, what key, chord base and bass are in force,
// and when it begins in music time: only sounded steps take time.
TEST(ScoreWalk, AStepSaysWhereAndWhenItIs) {
    ScoreSheet sheet(2);
    sheet.tempo("4", "120").measures(2, 2, 2).measures(1, 2, 2, 1, 3);
    sheet.row(KEY_AB, 2, "5").row(CH_B, 5, "4").row(BA, 5, "1").right(2, 5, "1");
    sheet.left(3, 3, "3", 1);
    const auto ws = sheet.build();
    // Measure 1 is walked silently, so the first two steps below do not sound. They still carry
    // the notation: the key written in measure 1 is the one in force at measure 2.
    WalkOptions options = starting_at(2);
    options.step_seconds = 0.5;
    auto walk = walk_of(ws, options);
    ASSERT_TRUE(walk.advance());
    EXPECT_FALSE(walk.step().sounding);
    ASSERT_TRUE(walk.advance());
    EXPECT_FALSE(walk.step().sounding);
    ASSERT_TRUE(walk.advance());
    EXPECT_TRUE(walk.step().sounding);
    ASSERT_TRUE(walk.advance());
    const auto& step = walk.step();
    EXPECT_EQ(step.key, "5");
    // Degrees count from the key's 55: "4" is five semitones up and gives 60, and the bass "1" is
    // 55 itself.
    EXPECT_EQ(step.chord_base, 55 + 5);
    EXPECT_EQ(step.bass, 55);
    EXPECT_EQ(step.voices[R(2)].struck, 55);
    // Section 0 has its INF row at 3, so right voice 2 sits at 3 + 5 + 1 = 9.
    EXPECT_EQ(step.section->track_rows[R(2)], ScoreSheet::inf(0) + MEL_R_1 + 1);
    // One sounded step of 0.5 s lies before this one; the two silent steps of measure 1 add
    // nothing.
    EXPECT_EQ(step.where.elapsed, 500ms);
    EXPECT_TRUE(step.last_of_measure);
    EXPECT_EQ(step.measure_width, 2);
    ASSERT_TRUE(walk.advance());  // the second section keeps the width of the first
    EXPECT_EQ(walk.step().where.section, 1u);
    EXPECT_EQ(walk.step().where.measure, 3);
    EXPECT_EQ(walk.step().where.elapsed, 1000ms);
    ASSERT_TRUE(walk.advance());
    // Key 5 carries over the section border: "3" is four semitones above 55.
    EXPECT_EQ(walk.step().voices[L(3)].struck, 55 + 4);
    EXPECT_FALSE(walk.advance());
    // Two steps each in measures 2 and 3, at half a second: 4 * 0.5 s = 2 s.
    EXPECT_EQ(walk.played(), 2000ms);
    EXPECT_EQ(walk.sounded_steps(), 4);
}

// A failure reading the sheet comes out of advance(), and the walk names its place.
TEST(ScoreWalk, AFailureNamesThePlace) {
    ScoreSheet sheet;
    sheet.measures(2).right(1, 6, "1");
    auto map = sample_row_map();
    // Added to the INF row at 3, this offset gives row -7. The failure comes at the first step,
    // although the one note is in column 6, because the voice rows are read at each column whether
    // or not they hold a token.
    map["MEL_R_2"] = -10;  // above the sheet's first row
    const auto ws = sheet.build();
    ScoreWalk walk(ws, score::find_sections(ws, map), once);
    EXPECT_THROW(walk.advance(), std::exception);
    // The place is already that of the column being read when the failure leaves advance(), and
    // its numbers count from 1.
    EXPECT_EQ(walk.position(), "section 1, measure 1, column 2");
}

// The note list is the run's own: every Note On and Note Off that a run with an output
// sends is one note's, at the very time the run sends it, except a Note Off for a note the
// run never struck.
struct NoteCase {
    std::string name;
    std::function<void(ScoreSheet&)> write;
    std::function<void(performance::RunSettings&)> set;
    // Note Offs the run sends that belong to no listed note; the test counts them and wants
    // exactly this many.
    int unstruck_note_offs = 0;
};

void PrintTo(const NoteCase& c, std::ostream* os) {
    *os << c.name;
}

class PieceNotesTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(PieceNotesTest, EveryMessageOfTheRunIsOneNotes) {
    const NoteCase& c = GetParam();
    ScoreSheet sheet;
    sheet.tempo("16", "200").measures(4);
    for (int col = 2; col < 18; ++col) {
        // Right voice 1 holds in columns divisible by 3 and otherwise strikes a degree from 1 to
        // 7: column 2 gives "3", column 8 gives "2". Left voice 2 repeats one pitch with a blank
        // every fourth column, so the sheet mixes strikes, holds, cuts and repeated notes.
        sheet.right(1, col, col % 3 == 0 ? "-" : std::to_string(col % 7 + 1));
        sheet.left(2, col, col % 4 == 0 ? "" : "1,");
    }
    // Comes after the common cells, because a case may write over them, as the "X1" in columns 8
    // and 9 does.
    c.write(sheet);
    const auto ws = sheet.build();
    // The run needs an output here: without a port nothing is sent and there is nothing to
    // compare.
    TestRun run(Output::recording);
    c.set(run.settings);
    run.play(ws);
    performance::RunControl control;
    const auto piece = performance::piece_notes(ws, sample_row_map(), run.settings, control);
    ASSERT_FALSE(piece.notes.empty());

    std::size_t next_on = 0;
    std::vector<bool> ended(piece.notes.size(), false);
    int unstruck = 0;
    for (const SentMessage& message : run.sent) {
        if (message.status == 0x90) {
            ASSERT_LT(next_on, piece.notes.size());
            // The list is in striking order, so the nth Note On must be the nth note, and time,
            // pitch and velocity are compared directly.
            const auto& note = piece.notes[next_on++];
            EXPECT_EQ(note.on, message.at);
            EXPECT_EQ(note.pitch, message.data1);
            EXPECT_EQ(note.velocity, message.data2);
        } else if (message.status == 0x80) {
            bool found = false;
            // Looks just at notes already struck. Several may share a pitch, so a matched one is
            // marked as ended and cannot answer for a second Note Off.
            for (std::size_t i = 0; i < next_on && !found; ++i) {
                const auto& note = piece.notes[i];
                if (!ended[i] && note.pitch == message.data1 && note.off == message.at) {
                    ended[i] = found = true;
                }
            }
            unstruck += found ? 0 : 1;
        }
    }
    // Together these two say that no listed note lacks its Note On or its Note Off.
    EXPECT_EQ(next_on, piece.notes.size());
    EXPECT_EQ(std::count(ended.begin(), ended.end(), true), std::ssize(piece.notes));
    EXPECT_EQ(unstruck, c.unstruck_note_offs);
    EXPECT_EQ(piece.length, run.walk_ends().front());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PieceNotesTest,
    ::testing::Values(NoteCase{"Plain", [](ScoreSheet&) {}, [](performance::RunSettings&) {}},
                      NoteCase{"TransposedOffTheKeyboardLoudAndLate", [](ScoreSheet&) {},
                               [](performance::RunSettings& s) {
                                   // In key 1 the right voice plays 60 to 71, so sixty semitones
                                   // more reach 120 to 131, past 127, the highest note number MIDI
                                   // has.
                                   s.transpose = 60;
                                   s.volume = 127;
                                   s.start_msr = 2;
                               },
                               1},
                      NoteCase{"MutedVoicesAndCountIn", [](ScoreSheet&) {},
                               [](performance::RunSettings& s) {
                                   // Mutes left voice 2, the one left voice the common sheet
                                   // fills. The count-in delays the notes on the run's clock, and
                                   // the list must show the same delay.
                                   s.practice.live = std::make_shared<performance::LiveControls>(
                                       1.0, performance::voice_bit(L(2)));
                                   s.practice.count_in = true;
                                   s.practice.metronome = true;
                               }},
                      NoteCase{"ATokenWithoutANoteEndsItTwice",
                               [](ScoreSheet& s) { s.right(1, 8, "X1").right(1, 9, "X1"); },
                               [](performance::RunSettings&) {}, 2},
                      NoteCase{"ChordsCrowdingAShortStep",
                               [](ScoreSheet& s) {
                                   // Fills the other nine right voices in column 2. Voices 2 and 9
                                   // both get "3", as voice 1 already has, so one pitch is struck
                                   // three times in a single step.
                                   for (int voice = 2; voice <= 10; ++voice)
                                       s.right(voice, 2, std::to_string(voice % 7 + 1));
                               },
                               [](performance::RunSettings& s) { s.speed_factor = 8.0; }}),
    [](const auto& info) { return info.param.name; });

// An endless piece is listed once through, as an export holds it.
TEST(PieceNotes, AnEndlessPieceIsListedOnce) {
    ScoreSheet sheet;
    // Column 9 is the last of measure 2, so "D.C." goes back to the start with no Fine to end it.
    sheet.tempo("4", "120").measures(2).right(1, 2, "1").mark(9, "D.C.");
    const auto ws = sheet.build();
    performance::RunControl control;
    const auto piece =
        performance::piece_notes(ws, sample_row_map(), {1.0, "Piano", 1, 0, 80}, control);
    const double step =
        score::step_duration(ws, score::find_sections(ws, sample_row_map())[0], 1.0);
    EXPECT_TRUE(piece.endless);
    // The list holds the piece and the one return that "D.C." asks for, so the single written note
    // appears twice, eight columns apart.
    ASSERT_EQ(piece.notes.size(), 2u);
    EXPECT_EQ(piece.notes[1].on - piece.notes[0].on, performance::steps_duration(step, 8));
    EXPECT_EQ(piece.notes[0].row, ScoreSheet::inf(0) + MEL_R_1);
    EXPECT_EQ(piece.notes[0].column, 2);
}

// The measures come in the order the run plays them, each with the steps it sounds and
// the time its first step begins on the run's clock, and every note sounds in its own.
TEST(PieceNotes, TheMeasuresAreListedAsPlayed) {
    ScoreSheet sheet;
    sheet.tempo("4", "120").measures(3, 2, 2).mark(5, ":|");
    // Degrees 1 to 6 in columns 2 to 7: each step strikes a note and ends the one before.
    for (int col = 2; col < 8; ++col)
        sheet.right(1, col, std::to_string(col - 1));
    sheet.row(KEY_AB, 4, "5").row(KEY_AB, 7, "2");  // G from measure 2, D within measure 3
    const auto ws = sheet.build();
    const double step =
        score::step_duration(ws, score::find_sections(ws, sample_row_map())[0], 1.0);
    const auto steps = [step](std::int64_t count) {
        return performance::steps_duration(step, count);
    };
    for (const bool count_in : {false, true}) {
        SCOPED_TRACE(count_in ? "with a count-in" : "without a count-in");
        performance::RunSettings settings{1.0, "Piano", 2, 0, 80};
        settings.practice.count_in = count_in;
        performance::RunControl control;
        const auto piece = performance::piece_notes(ws, sample_row_map(), settings, control);

        // Measure 1 lies below the start: the run walks it silently, twice.
        std::vector<std::int64_t> order;
        for (const auto& measure : piece.measures) {
            order.push_back(measure.measure);
            EXPECT_EQ(measure.steps, 2);
            EXPECT_EQ(measure.first_step, 1);
            EXPECT_EQ(measure.first_column, 2 * measure.measure);
            // The measure is already in the list when this is checked, so the values are 0, 2 and
            // 4.
            EXPECT_EQ(measure.steps_before, 2 * std::ssize(order) - 2);
        }
        EXPECT_EQ(order, (std::vector<std::int64_t>{2, 2, 3}));
        ASSERT_EQ(piece.measures.size(), 3u);
        // Each measure keeps the key in force at its first step, and the marks met are
        // where the run meets them.
        for (const auto& measure : piece.measures) {
            // Measure 3 keeps "5" too, because its change to "2" stands at column 7, its second
            // step.
            EXPECT_EQ(measure.key, "5");
        }
        // The numbers are sounded steps counted from 0. Column 5 is step 1 the first time and step
        // 3 the second, and the mark is listed again although it no longer sends the walk back.
        EXPECT_EQ(piece.marks, (std::vector<performance::PieceMark>{{1, ":|"}, {3, ":|"}}));
        const auto first = piece.measures.front().start;
        EXPECT_EQ(first > 0ns, count_in);
        EXPECT_EQ(piece.measures[1].start - first, steps(2));
        EXPECT_EQ(piece.measures[2].start - first, steps(4));
        // The length is the music alone: six steps with or without a count-in, while the measure
        // starts above do include it.
        EXPECT_EQ(piece.length, steps(6));

        ASSERT_EQ(piece.notes.size(), 6u);
        for (std::size_t at = 0; at < piece.notes.size(); ++at) {
            const auto& note = piece.notes[at];
            // Two notes fall in each listed measure, so notes 0 and 1 belong to the first, 2 and 3
            // to the second.
            const auto& measure = piece.measures[at / 2];
            EXPECT_EQ(note.measure, measure.measure);
            EXPECT_GE(note.on, measure.start);
            EXPECT_LT(note.on, measure.start + steps(measure.steps));
            // There are six notes, so this is simply the note's index: steps count from 0 at the
            // first sounded one, and a count-in does not shift them.
            EXPECT_EQ(note.on_step, std::ssize(piece.notes) - 6 + std::int64_t(at));
            EXPECT_EQ(note.off_step, note.on_step + 1);
        }
    }
}

// A note's place on the step grid: it begins where it is struck and ends where the next
// token, a blank cell or the end of the piece ends it; hold markers keep it.
TEST(PieceNotes, ANoteSpansTheStepsItSounds) {
    ScoreSheet sheet;
    sheet.tempo("4", "120").measures(2, 2, 4);
    sheet.right(1, 2, "1").right(1, 3, "-").right(1, 4, "-").right(1, 6, "2");
    sheet.right(2, 2, "3").right(2, 3, "4").right(2, 4, "-");
    sheet.right(3, 3, "5");
    // Holds up to column 9, the last of the piece, so that nothing but the end of the piece ends
    // this note.
    for (int col = 4; col < 10; ++col)
        sheet.right(3, col, "-");
    const auto ws = sheet.build();
    performance::RunControl control;
    const auto piece =
        performance::piece_notes(ws, sample_row_map(), {1.0, "Piano", 1, 0, 80}, control);
    std::vector<std::tuple<int, std::int64_t, std::int64_t>> spans;
    for (const auto& note : piece.notes)
        spans.emplace_back(note.track, note.on_step, note.off_step);
    // A step is its column minus 2, and the end is the first step the note no longer sounds. Voice
    // 1's "1" is held through column 4 and cut by the blank in column 5, giving 0 to 3; voice 3
    // lasts to the end at 8. Notes come in striking order, then by track.
    const std::vector<std::tuple<int, std::int64_t, std::int64_t>> expected{
        {R(1), 0, 3}, {R(2), 0, 1}, {R(2), 1, 3}, {R(3), 1, 8}, {R(1), 4, 5}};
    EXPECT_EQ(spans, expected);
}

}  // namespace
}  // namespace sorvane::testing
