/*
 * Checks resolve_note, which turns the text of one voice cell into a pitch, a hold or nothing, and
 * why_no_note, which gives the reason for nothing. Most tests fill a Call with a known context,
 * change the fields under test and call it with a sheet and a token. The expected pitches are sums
 * of a source, such as the tonic, previous note, bass, chord base, tag or another voice, and an
 * interval in semitones.
 */
#include "notation/note_resolver.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "notation_fixture.h"

namespace sorvane::notation {
namespace {

using testing::CHB_ROW;
using testing::L;
using testing::R;
using testing::SheetFixture;

const NoteResult NONE = NoteResult::none();
const NoteResult HOLD = NoteResult::hold();
NoteResult pitch(Pitch p) {
    return NoteResult::of(p);
}

// The whole context of resolve_note, with the context of the worked examples: key "1",
// MEL_R_2 whose previous note is 64, bass 48, chord base 62, right-hand last chord base
// 67, tags #1.1 = 72, #1.2 = 76, #3.1 = 55, column 2; second pass with MEL_R_1 at 79,
// MEL_R_3 at 67 and MEL_L_1 at 48.
struct Call {
    score::TrackIndex track = R(2);
    TrackPitches last_notes = [] {
        TrackPitches notes{};
        notes[R(2)] = 64;
        return notes;
    }();
    std::string key = "1";
    TagHistory tags{{"#1.1", 72}, {"#1.2", 76}, {"#3.1", 55}};
    // An unset map stands for the first pass and reaches the resolver as a null pointer. That
    // differs from a map whose voices are all empty.
    std::optional<TrackPitches> col_notes = [] {
        TrackPitches notes{};
        notes[R(1)] = 79;
        notes[R(3)] = 67;
        notes[L(1)] = 48;
        return notes;
    }();
    score::Section section = testing::reference_section();
    std::int64_t col = 2;
    std::optional<Pitch> cb = 62;
    std::optional<Pitch> cb_r = 67;
    std::optional<Pitch> cb_l;
    std::optional<Pitch> ba = 48;

    // The context is built anew on each call and points into this object, so a test can change a
    // field between two calls and the next one sees it. The pointers are needed only until
    // resolve_note returns.
    NoteResult operator()(const xlsx::Worksheet& ws, std::string_view token) const {
        const NoteContext ctx{.track = track,
                              .last_notes = &last_notes,
                              .current_key = key,
                              .tag_history = &tags,
                              .current_col_notes = col_notes ? &*col_notes : nullptr,
                              .ws = &ws,
                              .rows = &section,
                              .col = col,
                              .cur_cb_note = cb,
                              .last_cb_r = cb_r,
                              .last_cb_l = cb_l,
                              .cur_ba_note = ba};
        return resolve_note(token, ctx);
    }
};

// The voice cells match the pitches in Call::col_notes, because neighbour references read both the
// cell and the map. The "4" stands one column after Call's column 2, where "![" finds it: 65 + 7 =
// 72 for "![5".
xlsx::Worksheet worked_example_sheet() {
    return SheetFixture()
        .voice(R(1), 2, "+5")
        .voice(R(3), 2, "5")
        .voice(L(1), 2, "-1")
        .text(CHB_ROW, 3, "4")
        .build();
}

struct TokenCase {
    const char* token;
    NoteResult expected;
};

// "^" and "v" move from the previous note, with an octave for each dot: "v.5" is 64 - 12 - 7 = 45.
// "L" goes down from a lower-numbered voice, 79 - 4 = 75 for "L3", and "F" up from a
// higher-numbered one, 67 + 4 = 71 for "F3". Text after a tag is resolved as a token whose
// previous note is the tag's pitch, so "#1^3" is 72 + 4, while "#1x5" is a plain degree, 60 + 24 +
// 7 = 91, and ignores the 72.
TEST(ResolveNote, WorkedExamples) {
    const TokenCase cases[] = {
        {"5", pitch(67)},       {"-5", pitch(55)},   {"x1", pitch(84)},    {"8", NONE},
        {"--5", NONE},          {"*5", pitch(67)},   {"*x1", pitch(84)},   {"*", pitch(64)},
        {"^3", pitch(68)},      {"v.5", pitch(45)},  {"^3.", pitch(80)},   {"^^3", pitch(68)},
        {"vx", pitch(64)},      {"B", pitch(48)},    {"B^3", pitch(52)},   {"-Bv.5", pitch(17)},
        {"[1", pitch(62)},      {"[-5", pitch(57)},  {"[5]", NONE},        {"-[5", NONE},
        {"*[3", pitch(71)},     {"![5", pitch(72)},  {"#*", pitch(79)},    {"#*v3", pitch(75)},
        {"#*.3^.1", pitch(79)}, {"#-*", pitch(48)},  {"#-*.2", NONE},      {"#*.2", NONE},
        {"L3", pitch(75)},      {"F3", pitch(71)},   {"F3^.1", pitch(83)}, {"L.1v5", pitch(60)},
        {"#1", pitch(72)},      {"#1.2", pitch(76)}, {"#1^3", pitch(76)},  {"#1.2v.1", pitch(64)},
        {"#1^", pitch(72)},     {"#1*", pitch(72)},  {"#1.2-", HOLD},      {"#1x5", pitch(91)},
        {"#1#3", pitch(55)},    {"#2", NONE},        {"#12", NONE},        {"#1.15", NONE},
        {"#-.1", NONE},
    };
    const auto ws = worked_example_sheet();
    const Call call;
    for (const auto& [token, expected] : cases) {
        EXPECT_EQ(call(ws, token), expected) << token;
    }
}

// The fewest dots whose twelve-fold no longer fits an int: the note still goes that far up.
TEST(ResolveNote, IntervalOfMoreOctavesThanAnIntHolds) {
    const std::string token = "#*^" + std::string(178'956'971, '.') + "1";
    // The product is 2,147,483,652, five above the largest 32-bit int. Pitch{} makes the test
    // multiply in Pitch instead of int.
    EXPECT_EQ(Call()(worked_example_sheet(), token), pitch(79 + 12 * Pitch{178'956'971}));
}

// Outer white space is dropped, the ideographic space included, and letters are case-sensitive. A
// lone "^" is a hold, but "^." is an interval of one octave, 64 + 12 = 76. The space matters in
// "#1 ^": it is a hold, whereas "#1^" gives the tag's pitch.
TEST(ResolveNote, TextSteps) {
    const TokenCase cases[] = {
        {"", NONE},     {"None", NONE},   {"  5 ", pitch(67)}, {"\u30005\u3000", pitch(67)},
        {"-", HOLD},    {"U", HOLD},      {"|", HOLD},         {"^", HOLD},
        {"v", HOLD},    {"X1", NONE},     {"P", NONE},         {"*-[5", NONE},
        {"*8", NONE},   {"*", pitch(64)}, {"B^", NONE},        {"BB", NONE},
        {"x", NONE},    {"#*^", NONE},    {"#*.", NONE},       {"#*.3x", NONE},
        {":L", NONE},   {"L3^", NONE},    {"#-", NONE},        {"#-*", pitch(48)},
        {"#1.", NONE},  {"#1.x", NONE},   {"#1 5", pitch(67)}, {"#1 ^", HOLD},
        {"![5]", NONE}, {"a[5", NONE},    {"[x", NONE},        {"[x1", pitch(86)},
        {"[-x1", NONE}, {"[^1", NONE},    {"v", HOLD},         {"^.", pitch(76)},
    };
    const auto ws = worked_example_sheet();
    const Call call;
    for (const auto& [token, expected] : cases) {
        EXPECT_EQ(call(ws, token), expected) << token;
    }
}

struct NeighbourCase {
    const char* token;
    const char* cell_of_r3;  // nullptr: empty cell
    std::optional<Pitch> pitch_of_r3;
    NoteResult expected;
};

// From R(2), "F" tries R(3) and then R(4). It passes over an empty cell, the text "None" and a
// cell that is itself a neighbour reference, so it reaches R(4): 60 + 4 = 64. With ":" in front
// such a reference is accepted, giving 64 + 4 = 68. A voice that is accepted but has no pitch ends
// the search with nothing; R(4) is not tried.
TEST(ResolveNote, NeighbourRules) {
    const NeighbourCase cases[] = {
        {"F3", "L5", 64, pitch(64)},
        {":F3", "L5", 64, pitch(68)},
        {"F3", "L5", std::nullopt, pitch(64)},
        {":F3", "L5", std::nullopt, NONE},
        {"F3", nullptr, std::nullopt, pitch(64)},
        {":F3", nullptr, std::nullopt, pitch(64)},
        {"F3", "8", std::nullopt, NONE},
        {"F3", "-", 62, pitch(66)},
        {"F3", "-", std::nullopt, NONE},
        {"F3", ":F1", 50, pitch(64)},
        {"F3", "None", std::nullopt, pitch(64)},
        {":L1", "L5", std::nullopt, pitch(71)},
    };
    for (const auto& c : cases) {
        SheetFixture fixture;
        fixture.voice(R(1), 2, "7").voice(R(4), 2, "1");
        if (c.cell_of_r3 != nullptr) {
            fixture.voice(R(3), 2, c.cell_of_r3);
        }
        const auto ws = fixture.build();
        Call call;
        call.col_notes = TrackPitches{};
        (*call.col_notes)[R(1)] = 71;
        (*call.col_notes)[R(4)] = 60;
        (*call.col_notes)[R(3)] = c.pitch_of_r3;
        EXPECT_EQ(call(ws, c.token), c.expected)
            << c.token << " beside " << (c.cell_of_r3 ? c.cell_of_r3 : "(empty)");
    }
}

TEST(ResolveNote, NeighbourSearchStaysInItsHandAndNeedsAColumnMap) {
    const auto ws = worked_example_sheet();
    Call call;
    call.track = R(1);
    EXPECT_EQ(call(ws, "L3"), NONE);  // no lower voice
    call.track = R(10);
    EXPECT_EQ(call(ws, "F3"), NONE);  // no higher voice; the left hand is never searched
    call.track = L(2);
    EXPECT_EQ(call(ws, "L3"), pitch(44));  // MEL_L_1 at 48
    call.col_notes.reset();
    EXPECT_EQ(call(ws, "L3"), NONE);  // first pass: not a neighbour reference
}

TEST(ResolveNote, KeyAndPreviousNote) {
    const auto ws = worked_example_sheet();
    Call call;
    call.key = "5";
    call.last_notes = {};
    EXPECT_EQ(call(ws, "5"), pitch(62));
    // With no previous note an interval starts from the tonic, 55 + 4 = 59, but "*" has no such
    // fallback. The unknown key "C" below counts as tonic 60.
    EXPECT_EQ(call(ws, "^3"), pitch(59));
    EXPECT_EQ(call(ws, "*"), NONE);
    call.key = "C";
    EXPECT_EQ(call(ws, "5"), pitch(67));
}

TEST(ResolveNote, LookAheadChordBase) {
    const auto bare = SheetFixture().build();
    Call call;
    EXPECT_EQ(call(bare, "![5"), pitch(69));  // no degree ahead: the chord base
    // Without a current chord base, the cases on the far sheet can get a pitch only from a cell
    // found ahead.
    call.cb.reset();
    EXPECT_EQ(call(bare, "![5"), NONE);

    xlsx::WorksheetBuilder far;
    far.set_text(CHB_ROW, 499, "4");
    far.set_text(CHB_ROW, 500, "5");
    const auto far_sheet = std::move(far).build();
    EXPECT_EQ(call(far_sheet, "![1"), pitch(65));  // column 499 is still seen
    call.col = 500;
    EXPECT_EQ(call(far_sheet, "![1"), NONE);  // beyond the scanned columns

    // The nearer cell, "5.0", is not a degree, so the search goes on to column 7.
    const auto ahead = SheetFixture().text(CHB_ROW, 7, "4").text(CHB_ROW, 3, "5.0").build();
    call = Call{};
    call.key = "5";
    EXPECT_EQ(call(ahead, "![5"), pitch(67));  // the key in force now: 55 + 5 + 7
}

TEST(ResolveNote, LastChordBaseOfEachHand) {
    const auto ws = worked_example_sheet();
    Call call;
    call.track = L(3);
    // The right hand's 67 is set but does not serve a left-hand voice; once cb_l is 53, the result
    // is 53 + 4 = 57.
    EXPECT_EQ(call(ws, "*[3"), NONE);
    call.cb_l = 53;
    EXPECT_EQ(call(ws, "*[3"), pitch(57));
}

TEST(ResolveNote, FormsWithoutTheirContextGiveNothing) {
    const auto ws = worked_example_sheet();
    Call call;
    call.ba.reset();
    EXPECT_EQ(call(ws, "B"), NONE);
    EXPECT_EQ(call(ws, "xBv1"), NONE);
    call.col_notes = TrackPitches{};
    EXPECT_EQ(call(ws, "#*"), NONE);
    // A fresh Call restores the bass and the column map, so that the next token fails for one
    // reason only.
    call = Call{};
    call.track = R(1);
    EXPECT_EQ(call(ws, "#*"), NONE);  // names the voice itself
    call = Call{};
    EXPECT_EQ(call(ws, "#3x"), NONE);  // the tag exists; its extra cannot be resolved
}

TEST(ResolveNote, DigitsAreComparedAsText) {
    const auto ws = worked_example_sheet();
    Call call;
    call.tags = {{"#\uFF11.1", 50}, {"#1.1", 72}};
    (*call.col_notes)[R(10)] = 90;
    const TokenCase cases[] = {
        {"#\uFF11", pitch(50)},                          // a full-width base is a tag of its own
        {"#\uFF11.1", pitch(50)},  {"#1.\uFF11", NONE},  // a full-width index finds no tag
        {"#*.\uFF13", NONE},                             // a full-width voice number names no voice
        {"#*.03", NONE},                                 // nor does a leading zero
        {"#*.11", NONE},           {"#*.10", pitch(90)}, {"#*.3", pitch(67)},
        {"#\uFF11.1\uFF15", NONE},  // the full-width 5 belongs to the index
    };
    for (const auto& [token, expected] : cases) {
        EXPECT_EQ(call(ws, token), expected) << token;
    }
}

// The offsets lead to rows -2 and -1. Reading them throws for a token of its own, but within a
// tag's extra the failure becomes "no note", so the same form behaves differently after "#1".
TEST(ResolveNote, RowBelowOneFailsExceptInsideATagExtra) {
    auto row_map = testing::reference_row_map();
    row_map["CH_B"] = -5;
    row_map["MEL_R_1"] = -4;
    const auto ws = worked_example_sheet();
    Call call;
    call.section = score::make_section(3, row_map);
    EXPECT_THROW(call(ws, "![5"), std::out_of_range);
    EXPECT_THROW(call(ws, "L3"), std::out_of_range);
    EXPECT_EQ(call(ws, "#1![5"), NONE);
    EXPECT_EQ(call(ws, "#1L3"), NONE);
    EXPECT_EQ(call(ws, "[5"), pitch(69));  // the current chord base reads no cell
}

std::string nested_tags(int depth, std::string_view innermost) {
    std::string token;
    for (int i = 0; i < depth; ++i) {
        token += "#1";
    }
    return token.append(innermost);
}

// Each "#1" takes the rest of the token as its extra and hands on 72 as the previous note, so
// depth does not change the pitch: 72 + 4 = 76 at ten levels. 64 levels are accepted; from 65 on
// the whole token gives nothing.
TEST(ResolveNote, NestedTagExtrasAreBounded) {
    const auto ws = worked_example_sheet();
    const Call call;
    EXPECT_EQ(call(ws, nested_tags(10, "^3")), pitch(76));
    EXPECT_EQ(call(ws, nested_tags(64, "*")), pitch(72));
    EXPECT_EQ(call(ws, nested_tags(65, "*")), NONE);
    EXPECT_EQ(call(ws, nested_tags(20000, "*")), NONE);
}

TEST(ResolveNote, WorksWithoutSheetOrMap) {
    const TrackPitches last{};
    const TagHistory tags;
    TrackPitches col{};
    col[R(1)] = 60;
    NoteContext ctx{.track = R(2), .last_notes = &last, .current_key = "1", .tag_history = &tags};
    EXPECT_EQ(resolve_note("5", ctx), pitch(67));
    // A neighbour to read without a sheet gives nothing.
    ctx.current_col_notes = &col;
    EXPECT_EQ(resolve_note("L3", ctx), NONE);
}

// Each reason names the form a token that gave no note is written in.
TEST(WhyNoNote, TellsTheFormThatFailed) {
    struct Case {
        const char* token;
        NoteFailure failure;
    };
    for (const Case& c :
         {Case{"X1", NoteFailure::unknown_form}, Case{"3'", NoteFailure::unknown_form},
          Case{"3+", NoteFailure::misplaced_mark}, Case{"５", NoteFailure::uncounted_digits},
          Case{"#*.１", NoteFailure::uncounted_digits}, Case{"#-*.2", NoteFailure::missing_source},
          Case{"[5", NoteFailure::missing_source}, Case{"*", NoteFailure::missing_source},
          Case{"L3", NoteFailure::missing_source}, Case{"B^3", NoteFailure::missing_source},
          Case{"[9", NoteFailure::unknown_form}, Case{"#3.2", NoteFailure::undefined_tag}}) {
        // The empty context makes well-formed tokens fail for want of a source, while why_no_note
        // judges by the text alone. So "[5" reports a missing source, but "[9" an unknown form,
        // since 9 is no degree.
        EXPECT_EQ(resolve_note(c.token, {}), NONE) << c.token;
        EXPECT_EQ(why_no_note(c.token), c.failure) << c.token;
    }
}

}  // namespace
}  // namespace sorvane::notation
