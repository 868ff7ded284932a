/*
 * Builds small scores in memory, runs the sheet checker over them and compares the findings by
 * cell, row name and message key. Most tests start from a sheet without problems and plant one
 * mistake or a set of repeat marks, so whatever is reported comes from that change. Findings of
 * severity info are filtered out where only problems matter, because even a clean sheet yields
 * one: the order in which its measures are played. The last tests cover the wording, the limit on
 * the list's length and the example score on disk.
 */
#include "check/sheet_checker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "../performance/score_fixture.h"
#include "score/row_map_file.h"
#include "xlsx/workbook.h"

namespace sorvane::check {
namespace {

using testing::BA;
using testing::CH_B;
using testing::KEY_AB;
using testing::MSR_N;
using testing::sample_row_map;
using testing::ScoreSheet;
using testing::TAG_R;

// A finding as a test compares it: address, row name, message key.
using Found = std::tuple<std::string, std::string, std::string>;

// Keeps the order in which the checker reported, so the comparisons also pin that order. The
// measure order drops out here, being information.
std::vector<Found> problems_of(const std::vector<Finding>& findings) {
    std::vector<Found> found;
    for (const Finding& finding : findings) {
        if (finding.severity == Finding::Severity::problem) {
            found.emplace_back(finding.address, finding.row_name, finding.key);
        }
    }
    return found;
}

// Four measures of four steps in B..Q, a voice in each, tagged "#1" at the first.
ScoreSheet clean_sheet(int measures = 4) {
    ScoreSheet sheet;
    sheet.tempo("8", "4=120").measures(measures);
    // Measures begin at columns 2, 6, 10 and 14 (B, F, J, N) and end at 5, 9, 13 and 17; the tests
    // place their notes and marks by these numbers.
    for (int m = 0; m < measures; ++m) {
        sheet.right(1, 2 + 4 * m, m % 2 == 0 ? "1" : "3").left(1, 2 + 4 * m, "-5");
    }
    // Tag, key, chord base and bass stand in column B, ahead of the planted mistakes in later
    // measures. So "#1" is defined for the whole sheet, while a "#2" defined at J comes too late
    // for its use at F.
    sheet.row(TAG_R, 2, "#1").row(KEY_AB, 2, "1").row(CH_B, 2, "1").row(BA, 2, "5");
    return sheet;
}

// Takes the sheet by value because callers are done with it after planting and move it in.
std::vector<Finding> check(ScoreSheet sheet, const score::RowMap& map = sample_row_map(),
                           std::string_view lang = "en") {
    return check_sheet(sheet.build(), map, lang);
}

// Changes a copy of the sample map, so one case's missing or moved row does not reach the others.
score::RowMap map_with(const std::function<void(score::RowMap&)>& change) {
    score::RowMap map = sample_row_map();
    change(map);
    return map;
}

// The expected findings are the complete list of problems, in order. The map comes last with a
// default, so a case that only changes the sheet can leave it out.
struct PlantedMistake {
    const char* what;
    std::function<void(ScoreSheet&)> plant;
    std::vector<Found> expected;
    score::RowMap map = sample_row_map();
};

std::vector<PlantedMistake> planted_mistakes() {
    using Kind = xlsx::CellKind;
    // With the sample map, right voice n lies in row 7 + n and left voice n in row 18 + n:
    // right(1, 6) is F8 and left(2, 14) is N20. Mistakes in the row map itself are expected at A3.
    // Two of those bring a second finding: without MSR_N the measure label is reported as well,
    // and a voice row above the sheet also makes the run fail.
    return {
        {"an apostrophe for an octave",
         [](ScoreSheet& s) { s.right(1, 6, "3'"); },
         {{"F8", "MEL_R_1", "chk_note_unknown"}}},
        {"a capital X",
         [](ScoreSheet& s) { s.right(2, 6, "X1"); },
         {{"F9", "MEL_R_2", "chk_note_unknown"}}},
        {"a full-width degree",
         [](ScoreSheet& s) { s.right(3, 10, "５"); },
         {{"J10", "MEL_R_3", "chk_note_digits"}}},
        {"an octave mark behind",
         [](ScoreSheet& s) { s.left(2, 14, "3+"); },
         {{"N20", "MEL_L_2", "chk_note_misplaced"}}},
        {"a voice without a note",
         [](ScoreSheet& s) { s.right(2, 6, "#*.3"); },
         {{"F9", "MEL_R_2", "chk_note_source"}}},
        {"a full-width voice number",
         [](ScoreSheet& s) { s.right(2, 6, "#*.１"); },
         {{"F9", "MEL_R_2", "chk_note_digits"}}},
        {"a tag never defined",
         [](ScoreSheet& s) { s.right(2, 10, "#7"); },
         {{"J9", "MEL_R_2", "chk_tag_undefined"}}},
        {"a tag used before it is defined",
         [](ScoreSheet& s) { s.right(2, 6, "#2").row(TAG_R, 10, "#2"); },
         {{"F9", "MEL_R_2", "chk_tag_not_yet"}}},
        {"a letter key",
         [](ScoreSheet& s) { s.row(KEY_AB, 6, "G"); },
         {{"F4", "KEY_AB", "chk_key_invalid"}}},
        {"a chord name",
         [](ScoreSheet& s) { s.row(CH_B, 10, "Am"); },
         {{"J5", "CH_B", "chk_chord_base_invalid"}}},
        {"a bass name",
         [](ScoreSheet& s) { s.row(BA, 10, "E"); },
         {{"J6", "BA", "chk_bass_invalid"}}},
        {"a tempo without its note",
         [](ScoreSheet& s) { s.tempo("8", "120"); },
         {{"C3", "INF", "chk_tempo_ignored"}}},
        {"a tempo with a colon",
         [](ScoreSheet& s) { s.tempo("8", "4:120"); },
         {{"C3", "INF", "chk_tempo_ignored"}}},
        {"a tempo that is no number",
         [](ScoreSheet& s) { s.tempo("8", "4=fast"); },
         {{"C3", "INF", "chk_run_fails"}}},
        {"a step as a fraction",
         [](ScoreSheet& s) { s.tempo("1/16", "4=120"); },
         {{"B3", "INF", "chk_step_unread"}}},
        {"a step in words",
         [](ScoreSheet& s) { s.tempo("16th", "4=120"); },
         {{"B3", "INF", "chk_step_unread"}}},
        {"a step stored as a real",
         [](ScoreSheet& s) { s.value(3, 2, Kind::real, "16.0", 16.0); },
         {{"B3", "INF", "chk_step_points"}}},
        {"a label in column A",
         [](ScoreSheet& s) { s.row(MSR_N, 1, "Measure"); },
         {{"A2", "MSR_N", "chk_measure_label"}}},
        {"a measure number stored as a date",
         [](ScoreSheet& s) { s.value(2, 10, Kind::date_time, "1900-01-03 00:00:00", 3.0); },
         {{"J2", "MSR_N", "chk_measure_date"}}},
        {"a measure number with a blank",
         [](ScoreSheet& s) { s.row(MSR_N, 10, " 3"); },
         {{"J2", "MSR_N", "chk_measure_not_whole"}}},
        {"a D.S. without a segno",
         [](ScoreSheet& s) { s.mark(9, "D.S."); },
         {{"I1", "RP", "chk_ds_no_segno"}}},
        {"a Coda mark without a Coda measure",
         [](ScoreSheet& s) { s.mark(9, "to Coda"); },
         {{"I1", "RP", "chk_coda_no_measure"}}},
        {"an ending no lap reaches",
         [](ScoreSheet& s) { s.mark(14, "F2"); },
         {{"N1", "RP", "chk_ending_unreached"}}},
        {"a D.C. without Fine",
         [](ScoreSheet& s) { s.mark(9, "D.C."); },
         {{"I1", "RP", "chk_endless"}}},
        {"a row map without INF",
         [](ScoreSheet&) {},
         {{"A3", "INF", "chk_rowmap_no_inf"}},
         map_with([](score::RowMap& map) { map.erase("INF"); })},
        {"a row map without MSR_N",
         [](ScoreSheet&) {},
         {{"A3", "MSR_N", "chk_rowmap_no_msr"}, {"A3", "MSR_N", "chk_measure_label"}},
         map_with([](score::RowMap& map) { map.erase("MSR_N"); })},
        {"a navigation row above the sheet",
         [](ScoreSheet&) {},
         {{"A3", "RP", "chk_rowmap_above_ignored"}},
         map_with([](score::RowMap& map) { map["RP"] = -5; })},
        {"a voice row above the sheet",
         [](ScoreSheet&) {},
         {{"A3", "MEL_R_9", "chk_rowmap_above_fails"}, {"A3", "INF", "chk_run_fails"}},
         map_with([](score::RowMap& map) { map["MEL_R_9"] = -4; })},
    };
}

TEST(SheetChecker, ReportsEachPlantedMistakeAtItsCellAndNothingElse) {
    for (const PlantedMistake& mistake : planted_mistakes()) {
        // A fresh sheet for each case, so mistakes do not add up.
        ScoreSheet sheet = clean_sheet();
        mistake.plant(sheet);
        EXPECT_EQ(problems_of(check(std::move(sheet), mistake.map)), mistake.expected)
            << mistake.what;
    }
}

TEST(SheetChecker, ReportsEveryMistakeOfOneSheetOnceHoweverOftenItIsPlayed) {
    ScoreSheet sheet = clean_sheet();
    // The repeat spans columns 2 to 9, so measures 1 and 2 are played twice and the mistakes at F8
    // and F4 are met twice, yet each is expected once. F8 stands before F4 in the expected list:
    // the order is the checker's, not that of the rows.
    sheet.mark(2, "|:").mark(9, ":|").right(1, 6, "3'").row(KEY_AB, 6, "G").right(3, 10, "５");
    const std::vector<Found> expected = {{"F8", "MEL_R_1", "chk_note_unknown"},
                                         {"F4", "KEY_AB", "chk_key_invalid"},
                                         {"J10", "MEL_R_3", "chk_note_digits"}};
    EXPECT_EQ(problems_of(check(std::move(sheet))), expected);
}

TEST(SheetChecker, TellsTheEndingsOfASecondRepeatThatTheLapPassesOver) {
    // Six measures, because F2 at column 18 opens the fifth. The second repeat starts with the lap
    // already at 2, so F1 at column 14 is passed over, and N1 gets both the general finding and
    // the one about second repeats.
    ScoreSheet sheet = clean_sheet(6);
    sheet.mark(2, "|:").mark(9, ":|");                   // measures 1-2 twice: lap 2
    sheet.mark(10, "|:").mark(14, "F1").mark(17, ":|");  // F1 listed for lap 1 only
    sheet.mark(18, "F2");
    const std::vector<Found> expected = {{"N1", "RP", "chk_ending_unreached"},
                                         {"N1", "RP", "chk_second_repeat_endings"}};
    EXPECT_EQ(problems_of(check(std::move(sheet))), expected);
}

TEST(SheetChecker, SheetsThatPlayAsWrittenGiveTheMeasureOrderAlone) {
    struct Clean {
        const char* what;
        std::function<void(ScoreSheet&)> marks;
        const char* order;
    };
    // Marks that open something stand at a measure's first column, those that close or jump at its
    // last. In "endings", ":|" at column 9 returns to the start, and lap 2 skips measure 2 (F1)
    // for measure 3 (F2): 1 2 1 3 4. In "D.S. al Fine", Fine at column 9 is ignored on the first
    // pass and ends the piece after the jump back to "$".
    const std::vector<Clean> sheets = {
        {"straight through", [](ScoreSheet&) {}, "1 2 3 4"},
        {"a repeat", [](ScoreSheet& s) { s.mark(6, "|:").mark(13, ":|"); }, "1 2 3 2 3 4"},
        {"endings", [](ScoreSheet& s) { s.mark(9, ":|").mark(6, "F1").mark(10, "F2"); },
         "1 2 1 3 4"},
        {"D.S. al Fine", [](ScoreSheet& s) { s.mark(6, "$").mark(9, "Fine").mark(17, "D.S."); },
         "1 2 3 4 2"},
        {"D.C. al Coda",
         [](ScoreSheet& s) { s.mark(9, "to Coda").mark(13, "D.C.").mark(14, "Coda"); },
         "1 2 3 1 2 4"},
        {"tags, chord bases and neighbours",
         [](ScoreSheet& s) { s.right(2, 6, "#1").right(3, 6, "L3").left(2, 10, "[5"); }, "1 2 3 4"},
        {"a hold and a blank", [](ScoreSheet& s) { s.right(1, 7, "-").right(2, 7, "|"); },
         "1 2 3 4"},
    };
    for (const Clean& clean : sheets) {
        ScoreSheet sheet = clean_sheet();
        clean.marks(sheet);
        const auto findings = check(std::move(sheet));
        // Stops the test on any other count, so findings[0] exists below; a failure prints the
        // last finding.
        ASSERT_EQ(findings.size(), 1u) << clean.what << ": " << finding_line(findings.back());
        EXPECT_EQ(findings[0].severity, Finding::Severity::info) << clean.what;
        EXPECT_EQ(findings[0].key, "chk_measure_order") << clean.what;
        EXPECT_EQ(findings[0].message, std::string("Measures in the order played: ") + clean.order)
            << clean.what;
    }
}

TEST(SheetChecker, SpeaksTheLanguageAsked) {
    ScoreSheet sheet = clean_sheet();
    sheet.row(KEY_AB, 6, "G");
    const auto findings = check(std::move(sheet), sample_row_map(), "jp");
    // Searched by key, since the list also holds the measure order.
    const auto problem = std::find_if(findings.begin(), findings.end(),
                                      [](const Finding& f) { return f.key == "chk_key_invalid"; });
    ASSERT_NE(problem, findings.end());
    EXPECT_EQ(problem->message, texts::text_for("jp", "chk_key_invalid"));
    EXPECT_EQ(problem->text, "G");
    // The line is address, row name, quoted cell text and message, separated by tabs.
    EXPECT_EQ(finding_line(*problem), "F4\tKEY_AB\t\"G\"\t" + problem->message);
}

// A typo in every voice cell: the list keeps its first findings, counts the rest by row,
// and still ends with the measure order.
TEST(SheetChecker, AFloodOfFindingsIsListedWithinBounds) {
    constexpr int SECTIONS = 2, MEASURES = 100, VOICES = 10;
    ScoreSheet sheet(SECTIONS);
    sheet.tempo("8", "4=120");
    for (int s = 0; s < SECTIONS; ++s) {
        // The second section numbers its measures from 101, carrying on from the first.
        sheet.measures(MEASURES, 2, 4, s, s * MEASURES + 1);
        // Columns 2 to 401: 100 measures of 4 steps.
        for (int col = 2; col < 2 + 4 * MEASURES; ++col) {
            for (int voice = 1; voice <= VOICES; ++voice) {
                sheet.right(voice, col, "zz", s).left(voice, col, "zz", s);
            }
        }
    }
    const auto findings = check(std::move(sheet));
    // 2 sections * 400 columns * 20 voices = 16000 typos.
    constexpr std::size_t TYPOS = SECTIONS * 4 * MEASURES * 2 * VOICES;
    // The kept findings, one summary for each of the 20 voice row names, and the measure order.
    // Both sections share the row names, so they add no further summaries.
    ASSERT_EQ(findings.size(), FindingList::KEPT_FINDINGS + 2 * VOICES + 1);
    std::size_t counted = FindingList::KEPT_FINDINGS;
    // Stops one short of the end, where the measure order stands.
    for (std::size_t at = FindingList::KEPT_FINDINGS; at + 1 < findings.size(); ++at) {
        EXPECT_EQ(findings[at].key, "chk_more_findings");
        const std::string& message = findings[at].message;
        // Steps past the five characters of "hold " to the count; in "rows hold 4 more findings"
        // stoul reads 4 and stops at the blank.
        const std::size_t number = message.find("hold ") + 5;
        counted += std::stoul(message.substr(number));
    }
    // Kept and counted together give every typo exactly once: none lost, none counted twice.
    EXPECT_EQ(counted, TYPOS);
    EXPECT_EQ(findings.back().key, "chk_measure_order");
}

TEST(SheetChecker, TheSampleScoreHasNoProblem) {
    // SORVANE_EXAMPLES_DIR must be a string literal set by the build, as it is joined to the file
    // name at compile time.
    const auto workbook = xlsx::Workbook::open(SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx");
    const auto reading = score::read_row_map_file(SORVANE_EXAMPLES_DIR "/sorvane.conf");
    // Without a loaded map the offsets used below would mean nothing, so the test ends here.
    ASSERT_EQ(reading.status, score::RowMapReading::Status::loaded);
    for (const std::string& name : workbook->sheet_names()) {
        const auto findings = check_sheet(*workbook->sheet(name), reading.maps.offsets, "en");
        EXPECT_FALSE(has_problems(findings)) << name << ": " << finding_line(findings.front());
        ASSERT_FALSE(findings.empty());
        EXPECT_EQ(findings.back().key, "chk_measure_order");
    }
}

}  // namespace
}  // namespace sorvane::check
