#include "import/import_plan.h"

#include <gtest/gtest.h>

#include "texts/interface_texts.h"

#include <filesystem>

#include "../notation/notation_fixture.h"
#include "import/score_workbook.h"
#include "notation/degree_tokens.h"
#include "score/sheet_layout.h"
#include "xlsx/workbook.h"

namespace sorvane::import {
namespace {

// The interface's English words: the same as the plan's own.
const text::WordsOf english = texts::lookup_in("en");

constexpr int Q = 480;  // ticks a quarter note

SmfFile file_of(std::vector<SmfNote> notes) {
    SmfFile file;
    file.division = Q;
    file.tracks = 1;
    file.notes = std::move(notes);
    return file;
}

SmfNote note(std::int64_t on, std::int64_t off, int pitch, int track = 0, int channel = 0) {
    return {track, channel, pitch, 80, on, off};
}

const std::vector<std::string>& row(const ImportPlan& plan, bool right, int voice) {
    return plan.tokens[static_cast<std::size_t>(score::track_of(right, voice))];
}

TEST(PlanImport, TheStepIsTheCoarsestGridTheNotesFit) {
    EXPECT_EQ(plan_import(file_of({note(0, Q, 60), note(Q, 3 * Q, 62)})).step_value, "4");
    EXPECT_EQ(plan_import(file_of({note(0, Q / 2, 60), note(Q / 2, Q, 62)})).step_value, "8");
    EXPECT_EQ(plan_import(file_of({note(0, Q / 3, 60), note(Q / 3, Q, 62)})).step_value, "12");
    // A note played a little early or late still fits the grid it was meant for.
    EXPECT_EQ(
        plan_import(file_of({note(0, Q / 2 + 20, 60), note(Q / 2 + 20, Q - 15, 62)})).step_value,
        "8");
    ImportOptions sixteenths;
    sixteenths.grid = "16";
    const ImportPlan forced = plan_import(file_of({note(0, Q, 60)}), sixteenths);
    EXPECT_EQ(forced.step_value, "16");
    EXPECT_EQ(forced.steps_per_measure, 16);
    EXPECT_EQ(row(forced, true, 1)[0], "1");
    EXPECT_EQ(row(forced, true, 1)[3], "-");
    EXPECT_EQ(row(forced, true, 1)[4], "");
}

TEST(PlanImport, RefusesAGridThatDoesNotFillTheMeasure) {
    SmfFile file = file_of({note(0, Q, 60)});
    file.time_signatures = {{0, 5, 8}};
    ImportOptions quarters;
    quarters.grid = "4";
    EXPECT_THROW(plan_import(file, quarters), SmfError);
    quarters.grid = "5";
    EXPECT_THROW(plan_import(file, quarters), SmfError);
}

TEST(PlanImport, FindsTheKeyAndWritesDegreesInIt) {
    const auto scale = [](std::initializer_list<int> pitches) {
        std::vector<SmfNote> notes;
        int at = 0;
        for (const int pitch : pitches) {
            notes.push_back(note(at, at + Q, pitch));
            at += Q;
        }
        return file_of(notes);
    };
    // D major: the key "2", its tonic written "1".
    const ImportPlan d_major = plan_import(scale({62, 64, 66, 67, 69, 71, 73, 74, 69, 66, 62}));
    EXPECT_EQ(d_major.key, "2");
    EXPECT_EQ(row(d_major, true, 1)[0], "1");
    EXPECT_EQ(row(d_major, true, 1)[2], "3");
    // A minor with its raised seventh: written in C, the relative major; G sharp is "s".
    const ImportPlan a_minor = plan_import(scale({69, 71, 72, 74, 76, 77, 68, 69, 64, 69}));
    EXPECT_EQ(a_minor.key, "1");
    EXPECT_EQ(row(a_minor, true, 1)[6], "s");
}

TEST(PlanImport, GivesEachHandsNotesTheLowestFreeVoice) {
    // A chord of three, then a melody note while the chord holds; and a bass.
    const ImportPlan plan =
        plan_import(file_of({note(0, 2 * Q, 64), note(0, 2 * Q, 67), note(0, Q, 72),
                             note(Q, 2 * Q, 74), note(0, 2 * Q, 48)}));
    EXPECT_EQ(row(plan, true, 1)[0], "+1");  // the top note keeps the melody's voice
    EXPECT_EQ(row(plan, true, 1)[1], "+2");
    EXPECT_EQ(row(plan, true, 2)[0], "5");
    EXPECT_EQ(row(plan, true, 3)[0], "3");
    EXPECT_EQ(row(plan, false, 1)[0], "-1");
    EXPECT_EQ(plan.notes, 5U);
    // Eleven notes at once in one hand: one is left out, and said.
    std::vector<SmfNote> cluster;
    for (int pitch = 60; pitch < 71; ++pitch) {
        cluster.push_back(note(0, Q, pitch));
    }
    const ImportPlan crowded = plan_import(file_of(cluster));
    EXPECT_EQ(crowded.notes, 10U);
    ASSERT_EQ(crowded.warnings.size(), 1U);
    EXPECT_NE(crowded.warnings[0].in_english().find("left out"), std::string::npos);
    EXPECT_EQ(crowded.warnings[0].in(english), crowded.warnings[0].in_english());
}

TEST(PlanImport, TwoTracksAreTheTwoHandsAndDrumsAreLeftOut) {
    SmfFile file = file_of({note(0, Q, 55, 1), note(0, Q, 50, 2), note(0, Q, 36, 1, 9)});
    file.tempos = {{0, 600000}, {Q, 500000}};
    const ImportPlan plan = plan_import(file);
    // G3 lies below the split, but on the higher track: the right hand's.
    EXPECT_EQ(row(plan, true, 1)[0], notation::plain_token(55, plan.key));
    EXPECT_EQ(row(plan, false, 1)[0], notation::plain_token(50, plan.key));
    EXPECT_EQ(plan.notes, 2U);
    EXPECT_EQ(plan.tempo, "4=100");
    ASSERT_EQ(plan.warnings.size(), 1U);
    EXPECT_NE(plan.warnings[0].in_english().find("tempo changes"), std::string::npos);
    EXPECT_EQ(plan.warnings[0].in(english), plan.warnings[0].in_english());
}

// Wide measures come two or three to a section, never one alone: a section's width is
// the distance of its first two measure numbers.
TEST(ScoreWorkbook, NoSectionHoldsASingleMeasure) {
    ImportOptions fine;
    fine.grid = "32";
    const ImportPlan plan = plan_import(file_of({note(0, 9 * Q, 60)}), fine);
    ASSERT_EQ(plan.measures, 3);
    const auto path = std::filesystem::temp_directory_path() / "sorvane_import_sections.xlsx";
    const auto row_map = notation::testing::reference_row_map();
    write_score_workbook(plan, row_map, "Wide", path);
    const auto workbook = xlsx::Workbook::open(path.string());
    const auto sheet = workbook->sheet("Wide");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(score::is_playable_sheet(*sheet));
    const auto sections = score::find_sections(*sheet, row_map);
    ASSERT_EQ(sections.size(), 1U);
    EXPECT_EQ(sheet->cell_text(sections[0].msr_row, 2 + 2 * 32), "3");
    EXPECT_EQ(sheet->cell_text(3, 2), "32");
    EXPECT_EQ(sheet->cell_text(3, 3), "4=120");
    std::filesystem::remove(path);
}

TEST(ScoreWorkbook, ASheetIsNamedAfterItsFileAsAWorkbookAllows) {
    EXPECT_EQ(sheet_name_from("Ode to Joy"), "Ode to Joy");
    EXPECT_EQ(sheet_name_from("a/b:c*d?[e]"), "a b c d  e");
    EXPECT_EQ(sheet_name_from("[]"), "Imported");
    EXPECT_EQ(sheet_name_from(std::string(40, 'x')), std::string(31, 'x'));
    // Thirty-one characters, not bytes: a Japanese name is cut between characters.
    std::string long_name;
    for (int i = 0; i < 40; ++i) {
        long_name += "曲";
    }
    std::string cut;
    for (int i = 0; i < 31; ++i) {
        cut += "曲";
    }
    EXPECT_EQ(sheet_name_from(long_name), cut);
}

}  // namespace
}  // namespace sorvane::import
