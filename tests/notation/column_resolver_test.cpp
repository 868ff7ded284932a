/*
 * Runs resolve_column and capture_tags over small sheets and checks both the returned notes and
 * what is left in NotationState. The state carries the key, chord base, bass, last chord bases and
 * tags from column to column, so tests with several columns pass one state through them from left
 * to right. capture_tags takes the notes resolve_column returned for the same column and therefore
 * has to run after it.
 */
#include "notation/column_resolver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "notation/pitch_tables.h"
#include "notation_fixture.h"

namespace sorvane::notation {
namespace {

using testing::BA_ROW;
using testing::CHB_ROW;
using testing::KEY_ROW;
using testing::L;
using testing::R;
using testing::SheetFixture;

constexpr ResolveVariant PERFORMANCE = ResolveVariant::performance;
constexpr ResolveVariant PRESCAN = ResolveVariant::prescan;

TEST(ResolveColumn, KeyCellMustHoldAValue) {
    struct KeyCase {
        const char* what;
        void (*write)(xlsx::WorksheetBuilder&);
        std::string expected_key;
    };
    // 0, false and empty text count as no cell and leave the key at "q", while two spaces count as
    // a value and, once trimmed, set the empty key. Other values become text, so true gives
    // "True".
    const KeyCase cases[] = {
        {"white space", [](xlsx::WorksheetBuilder& b) { b.set_text(KEY_ROW, 2, "  "); }, ""},
        {"number 0", [](xlsx::WorksheetBuilder& b) { b.set_integer(KEY_ROW, 2, 0); }, "q"},
        {"real 0.0", [](xlsx::WorksheetBuilder& b) { b.set_real(KEY_ROW, 2, 0.0); }, "q"},
        {"false", [](xlsx::WorksheetBuilder& b) { b.set_boolean(KEY_ROW, 2, false); }, "q"},
        {"empty text", [](xlsx::WorksheetBuilder& b) { b.set_text(KEY_ROW, 2, ""); }, "q"},
        {"no cell", [](xlsx::WorksheetBuilder&) {}, "q"},
        {"number 5", [](xlsx::WorksheetBuilder& b) { b.set_integer(KEY_ROW, 2, 5); }, "5"},
        {"true", [](xlsx::WorksheetBuilder& b) { b.set_boolean(KEY_ROW, 2, true); }, "True"},
        {"padded text", [](xlsx::WorksheetBuilder& b) { b.set_text(KEY_ROW, 2, " r "); }, "r"},
        {"None", [](xlsx::WorksheetBuilder& b) { b.set_text(KEY_ROW, 2, "None"); }, "None"},
    };
    const auto section = testing::reference_section();
    for (const auto& c : cases) {
        SheetFixture fixture;
        c.write(fixture.builder());
        fixture.voice(R(1), 2, "5");
        const auto ws = fixture.build();
        NotationState state;
        state.current_key = "q";
        const auto notes = resolve_column(ws, section, 2, PERFORMANCE, state);
        EXPECT_EQ(state.current_key, c.expected_key) << c.what;
        // Degree 5 lies seven semitones above the tonic, so the note shows that a new key already
        // applies in its own column: key "5" gives 55 + 7 = 62.
        EXPECT_EQ(notes[R(1)], key_tonic(c.expected_key) + 7) << c.what;
    }
}

// Column 2 is read in key "5", tonic 55, so chord base "1" gives 55 + 0. Column 3 changes to key
// "2", tonic 62, where bass "3" gives 62 + 4 = 66. Its chord base "5.0" is not a degree and leaves
// the old pitch; read as 5 it would give 69.
TEST(ResolveColumn, ChordBaseAndBassAreFixedInTheKeyOfTheirColumn) {
    const auto ws = SheetFixture()
                        .text(KEY_ROW, 2, "5")
                        .text(CHB_ROW, 2, "1")
                        .text(BA_ROW, 2, "-")
                        .text(KEY_ROW, 3, "2")
                        .text(CHB_ROW, 3, "5.0")
                        .text(BA_ROW, 3, "3")
                        .text(CHB_ROW, 4, "C")
                        .build();
    const auto section = testing::reference_section();
    NotationState state;
    resolve_column(ws, section, 2, PERFORMANCE, state);
    EXPECT_EQ(state.cur_cb_note, 55);
    EXPECT_EQ(state.cur_ba_note, std::nullopt);
    resolve_column(ws, section, 3, PERFORMANCE, state);
    EXPECT_EQ(state.cur_cb_note, 55);  // a new key keeps the chord base pitch
    EXPECT_EQ(state.cur_ba_note, 66);
    resolve_column(ws, section, 4, PERFORMANCE, state);
    EXPECT_EQ(state.cur_cb_note, 55);
    EXPECT_EQ(state.current_key, "2");
}

TEST(ResolveColumn, HoldMarkerCarriesTheSoundingNoteOnlyInPerformance) {
    // R(2) refers to R(1) in the same column and "^1" adds no semitones, so both give 67 when the
    // hold has a sounding pitch, and both stay empty when it has none.
    const auto ws = SheetFixture().voice(R(1), 2, "-").voice(R(2), 2, "#*^1").build();
    const auto section = testing::reference_section();

    NotationState playing;
    playing.active_notes[R(1)] = 67;
    const auto played = resolve_column(ws, section, 2, PERFORMANCE, playing);
    EXPECT_EQ(played[R(1)], 67);
    EXPECT_EQ(played[R(2)], 67);

    NotationState scanning;
    const auto scanned = resolve_column(ws, section, 2, PRESCAN, scanning);
    EXPECT_EQ(scanned[R(1)], std::nullopt);
    EXPECT_EQ(scanned[R(2)], std::nullopt);

    NotationState silent;  // a hold in a voice that sounds nothing gives no entry
    EXPECT_EQ(resolve_column(ws, section, 2, PERFORMANCE, silent)[R(1)], std::nullopt);
}

TEST(ResolveColumn, OnlyThePrescanWritesPreviousNotes) {
    const auto ws =
        SheetFixture().voice(R(1), 2, "3").voice(L(1), 2, "B^1").text(BA_ROW, 2, "1").build();
    const auto section = testing::reference_section();
    NotationState playing;
    resolve_column(ws, section, 2, PERFORMANCE, playing);
    EXPECT_EQ(playing.last_notes, TrackPitches{});
    NotationState scanning;
    const auto notes = resolve_column(ws, section, 2, PRESCAN, scanning);
    EXPECT_EQ(scanning.last_notes, notes);
    EXPECT_EQ(notes[R(1)], 64);
    EXPECT_EQ(notes[L(1)], 60);
}

// Each voice names the next and adds one semitone with "^p"; only L(10) has a source of its own,
// the bass at 60. A sweep settles one more voice, from the last back to the first, so a limit
// below twenty sweeps would leave the first voices empty. R(1) ends at 60 + 19 = 79.
TEST(ResolveColumn, TwentyVoiceChainNeedsTwentySweeps) {
    SheetFixture fixture;
    fixture.text(BA_ROW, 2, "1");
    for (score::TrackIndex track = 0; track + 1 < score::TRACK_COUNT; ++track) {
        const score::TrackIndex next = track + 1;
        const std::string side = score::is_right_hand(next) ? "#*." : "#-*.";
        fixture.voice(track, 2, side + std::to_string(score::voice_number(next)) + "^p");
    }
    fixture.voice(L(10), 2, "B");
    const auto ws = fixture.build();
    NotationState state;
    const auto result =
        resolve_column_with_sweeps(ws, testing::reference_section(), 2, PERFORMANCE, state);
    EXPECT_EQ(result.sweeps, 20);
    for (score::TrackIndex track = 0; track < score::TRACK_COUNT; ++track) {
        EXPECT_EQ(result.notes[track], 60 + (score::TRACK_COUNT - 1 - track))
            << score::TRACK_NAMES[track];
    }
}

// R(1) waits for R(2), and "#*" without a number makes R(2) wait for R(1). The search has to end
// once no voice can advance, and R(3) must still get its note.
TEST(ResolveColumn, VoicesReferringToEachOtherNeverResolve) {
    const auto ws =
        SheetFixture().voice(R(1), 2, "#*.2").voice(R(2), 2, "#*").voice(R(3), 2, "5").build();
    NotationState state;
    const auto result =
        resolve_column_with_sweeps(ws, testing::reference_section(), 2, PERFORMANCE, state);
    EXPECT_EQ(result.sweeps, 1);
    EXPECT_EQ(result.notes[R(1)], std::nullopt);
    EXPECT_EQ(result.notes[R(2)], std::nullopt);
    EXPECT_EQ(result.notes[R(3)], 67);
}

TEST(ResolveColumn, LastChordBasesFollowTheBracketVoices) {
    const auto ws = SheetFixture()
                        .text(CHB_ROW, 2, "2")
                        .voice(R(1), 2, "[1")
                        .voice(R(2), 2, "*[1")
                        .voice(L(1), 2, "![1")
                        .voice(R(4), 3, "[9")
                        .build();
    const auto section = testing::reference_section();
    NotationState state;
    state.last_cb_r = 70;
    state.last_cb_l = 40;
    const auto notes = resolve_column(ws, section, 2, PERFORMANCE, state);
    EXPECT_EQ(notes[R(2)], 70);  // resolved with the value from before the column
    // R(1)'s "[1" sets the right hand's value to 62 for later columns, while "*[1" in this column
    // still read 70. The update therefore has to follow the resolving of the voices.
    EXPECT_EQ(state.last_cb_r, 62);
    EXPECT_EQ(state.last_cb_l, 40);  // "![" does not count

    NotationState unknown;
    // "[9" gives no note but is still a bracket token of the right hand, so it replaces this 70
    // with nothing instead of leaving it in place.
    unknown.last_cb_r = 70;
    resolve_column(ws, section, 3, PERFORMANCE, unknown);
    EXPECT_EQ(unknown.last_cb_r, std::nullopt);  // unresolved, and no chord base known
}

TEST(ResolveColumn, MissingRowsReadRowOneAndRowsBelowOneFail) {
    auto row_map = testing::reference_row_map();
    row_map.erase("KEY_AB");
    const auto ws = SheetFixture().text(1, 2, "5").voice(R(1), 2, "1").build();
    NotationState state;
    const auto notes = resolve_column(ws, score::make_section(3, row_map), 2, PERFORMANCE, state);
    EXPECT_EQ(state.current_key, "5");
    EXPECT_EQ(notes[R(1)], 55);

    // The section starts at row 3, so this offset points to row -2. A row missing from the map
    // falls back to row 1, but a mapped row below 1 throws.
    row_map["KEY_AB"] = -5;
    EXPECT_THROW(resolve_column(ws, score::make_section(3, row_map), 2, PERFORMANCE, state),
                 std::out_of_range);
}

// Tag keys hold the base and the voice number but not the hand, so R(1) and L(1) both write "#1.1"
// and 48 stays. A voice without a note writes nothing, which keeps 72 and the older 99.
TEST(CaptureTags, LeftHandWinsWhereBothRowsNameOneBase) {
    const auto ws =
        SheetFixture().text(testing::TAG_R_ROW, 2, "#1").text(testing::TAG_L_ROW, 2, "#1").build();
    TrackPitches notes{};
    notes[R(1)] = 70;
    notes[R(2)] = 72;
    notes[L(1)] = 48;
    NotationState state;
    state.tag_history["#1.3"] = 99;
    capture_tags(ws, 2, testing::reference_section(), notes, state);
    const TagHistory expected{{"#1.1", 48}, {"#1.2", 72}, {"#1.3", 99}};
    EXPECT_EQ(state.tag_history, expected);
}

TEST(CaptureTags, TagCellsNameABaseOrNothing) {
    // The base is "#" with the digits and hyphens that follow it; later text is dropped, so
    // "#2-3x" gives "#2-3". Only R(1) has a note, hence the index ".1" in each expected key.
    const std::pair<const char*, const char*> cases[] = {
        {"#", nullptr}, {"#a", nullptr},     {"1", nullptr},           {"#5 theme", "#5.1"},
        {"#-", "#-.1"}, {"#2-3x", "#2-3.1"}, {"#\uFF12", "#\uFF12.1"}, {" #7 ", "#7.1"},
    };
    TrackPitches notes{};
    notes[R(1)] = 61;
    for (const auto& [cell, key] : cases) {
        const auto ws = SheetFixture().text(testing::TAG_R_ROW, 2, cell).build();
        NotationState state;
        capture_tags(ws, 2, testing::reference_section(), notes, state);
        if (key == nullptr) {
            EXPECT_TRUE(state.tag_history.empty()) << cell;
        } else {
            EXPECT_EQ(state.tag_history, (TagHistory{{key, 61}})) << cell;
        }
    }
}

TEST(CaptureTags, NoTagRowCapturesNothing) {
    auto row_map = testing::reference_row_map();
    // Unlike a missing key row, a missing tag row does not fall back to row 1, where this sheet
    // has "#1". A tag row below 1 is passed over without throwing.
    row_map.erase("TAG_L");
    row_map["TAG_R"] = -5;  // row -2 for a section at row 3
    const auto ws = SheetFixture().text(1, 2, "#1").text(testing::TAG_L_ROW, 2, "#1").build();
    TrackPitches notes{};
    notes[R(1)] = 61;
    notes[L(1)] = 41;
    NotationState state;
    capture_tags(ws, 2, score::make_section(3, row_map), notes, state);
    EXPECT_TRUE(state.tag_history.empty());
}

TEST(ColumnAndTags, ATagServesFromTheNextColumnOn) {
    const auto ws = SheetFixture()
                        .text(testing::TAG_R_ROW, 2, "#1")
                        .voice(R(1), 2, "5")
                        .voice(R(2), 2, "#1")
                        .voice(R(2), 3, "#1v1")
                        .build();
    const auto section = testing::reference_section();
    NotationState state;
    // R(2) asks for the tag before capture_tags has stored it and gets nothing. The capture then
    // saves R(1)'s 67 as "#1.1", which a bare "#1" reads, and "v1" takes 0 off it.
    const auto first = resolve_column(ws, section, 2, PERFORMANCE, state);
    EXPECT_EQ(first[R(2)], std::nullopt);
    capture_tags(ws, 2, section, first, state);
    const auto second = resolve_column(ws, section, 3, PERFORMANCE, state);
    EXPECT_EQ(second[R(2)], 67);
}

}  // namespace
}  // namespace sorvane::notation
