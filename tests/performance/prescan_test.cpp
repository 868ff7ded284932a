/*
 * Checks what a scan of the measures before the start measure leaves behind: key, chord base,
 * bass, tags and previous notes. Tests lay cells on a ScoreSheet and hand it to a helper that
 * scans into a fresh state; the last one plays a whole run to show the walk starting from that
 * state. By default measures are four columns wide from column 2, so measure 2 begins at column 6
 * and measure 3 at column 10.
 */
#include "performance/prescan.h"

#include <gtest/gtest.h>

#include "score/sheet_layout.h"
#include "score_fixture.h"

namespace sorvane::testing {
namespace {

notation::NotationState prescan(const xlsx::Worksheet& ws, std::int64_t start_msr) {
    notation::NotationState state;
    performance::prescan_measures(ws, score::find_sections(ws, sample_row_map()), start_msr, state);
    return state;
}

TEST(Prescan, StartAtTheFirstMeasureChangesNothing) {
    ScoreSheet sheet;
    sheet.measures(2).row(KEY_AB, 2, "5").right(1, 2, "1");
    const auto state = prescan(sheet.build(), 1);
    EXPECT_EQ(state.current_key, "1");
    EXPECT_FALSE(state.last_notes[0]);
}

// Measure 0 is below start 1 and so counts as an earlier measure: key 5 puts "1" at 55, and "3"
// four semitones higher at 59.
TEST(Prescan, APickUpMeasureZeroIsScannedAtTheDefaultStart) {
    ScoreSheet sheet;
    sheet.measures(2, 2, 4, 0, 0).row(KEY_AB, 2, "5").right(1, 3, "3");
    const auto state = prescan(sheet.build(), 1);
    EXPECT_EQ(state.current_key, "5");
    EXPECT_EQ(state.last_notes[0], 59);
}

TEST(Prescan, KeepsTheContextTagsAndPreviousNotesOfEarlierMeasures) {
    ScoreSheet sheet;
    sheet.measures(3).row(KEY_AB, 2, "2").row(CH_B, 3, "5").row(BA, 4, "1");
    sheet.right(1, 2, "3").left(2, 6, "[1").row(TAG_L, 6, "#7");
    sheet.row(KEY_AB, 10, "4");  // measure 3, at the start measure: not scanned
    const auto state = prescan(sheet.build(), 3);
    EXPECT_EQ(state.current_key, "2");
    EXPECT_EQ(state.cur_cb_note, 62 + 7);
    EXPECT_EQ(state.cur_ba_note, 62);
    EXPECT_EQ(state.last_notes[0], 66);
    EXPECT_EQ(state.last_cb_l, 69);
    EXPECT_EQ(state.tag_history.at("#7.2"), 69);
    EXPECT_TRUE(state.active_notes == notation::TrackPitches{});
}

TEST(Prescan, TestsEachSectionByItsMeasureNumbers) {
    ScoreSheet sheet(3);
    sheet.measures(1, 2, 4, 0, 5).row(KEY_AB, 2, "3", 0);  // measure 5: skipped
    sheet.measures(1, 2, 4, 1, 1).row(KEY_AB, 2, "2", 1);  // measure 1: scanned
    sheet.measures(1, 2, 4, 2, 6).row(KEY_AB, 2, "4", 2);  // measure 6: skipped
    EXPECT_EQ(prescan(sheet.build(), 3).current_key, "2");
}

TEST(Prescan, ASingleMeasureSectionIsFourColumnsWide) {
    ScoreSheet sheet(2);
    sheet.measures(2, 2, 2);                              // width 2 in the first section
    sheet.measures(1, 2, 4, 1, 3);                        // one measure: four columns
    sheet.row(KEY_AB, 5, "5", 1).row(KEY_AB, 6, "6", 1);  // column 6 lies beyond it
    EXPECT_EQ(prescan(sheet.build(), 9).current_key, "5");
}

// The text at column 7 ends the scan there: the key at column 6 is already taken, the one at
// column 10 is not reached.
TEST(Prescan, StopsASectionAtAValueThatIsNoMeasureNumber) {
    ScoreSheet sheet;
    sheet.measures(3).row(MSR_N, 7, "x").row(KEY_AB, 6, "2").row(KEY_AB, 10, "4");
    EXPECT_EQ(prescan(sheet.build(), 9).current_key, "2");
}

// Each "^2" lifts the previous note, 60 to 62 to 64, so skipping measure 2 or repeating it would
// give another pitch.
TEST(Prescan, IgnoresMarksAndScansEachMeasureOnce) {
    ScoreSheet sheet;
    sheet.measures(3).mark(6, "F2").right(1, 2, "1").right(1, 6, "^2").right(1, 10, "^2");
    sheet.mark(9, ":|");
    EXPECT_EQ(prescan(sheet.build(), 9).last_notes[0], 64);
}

// The "-" in column 3 strikes nothing, so "#*" finds no note there to follow and the tag records
// none for voice 1.
TEST(Prescan, AHeldNoteHasNoEntryInTheColumn) {
    ScoreSheet sheet;
    sheet.measures(2).right(1, 2, "5").right(1, 3, "-").right(2, 3, "#*").row(TAG_R, 3, "#1");
    const auto state = prescan(sheet.build(), 2);
    EXPECT_FALSE(state.last_notes[1]);
    EXPECT_FALSE(state.tag_history.contains("#1.1"));
}

TEST(Prescan, AnEndingForALaterLapSetsTheKeyTheWalkStartsWith) {
    // The walk skips measure 2 (an ending for lap 2) but the pre-scan does not.
    ScoreSheet sheet;
    sheet.measures(3).mark(6, "F2").mark(10, "F1").row(KEY_AB, 6, "5").right(1, 10, "1");
    TestRun run;
    run.settings.start_msr = 3;
    run.play(sheet.build());
    EXPECT_EQ(run.lines()[1], "[3:1] R_1:G3");
}

}  // namespace
}  // namespace sorvane::testing
