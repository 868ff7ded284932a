/*
 * Tests how a worksheet is recognised as playable, split into sections and read by named rows and
 * measure columns. Sheets are built in memory with WorksheetBuilder, and a row map of offsets
 * turns each section's INF row into absolute rows. Rows and columns count from 1. A section from
 * find_sections or make_section is then handed to named_row and step_duration, and its measure row
 * to measure_columns.
 */
#include "score/sheet_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score/tempo.h"
#include "xlsx/worksheet.h"

namespace sorvane::score {
namespace {

// The reference row map: INF 3, RP 1, MSR_N 2, KEY_AB 4 ... MEL_L_10 28, as offsets.
RowMap reference_row_map() {
    RowMap map{{"INF", 0},  {"RP", -2}, {"MSR_N", -1}, {"KEY_AB", 1},
               {"CH_B", 2}, {"BA", 3},  {"TAG_R", 4},  {"TAG_L", 15}};
    // The ten right tracks take offsets 5 to 14 and the ten left ones 16 to 25, each group
    // directly below its TAG row at 4 or 15.
    for (int i = 1; i <= 10; ++i) {
        map.emplace("MEL_R_" + std::to_string(i), 4 + i);
        map.emplace("MEL_L_" + std::to_string(i), 15 + i);
    }
    return map;
}

TEST(IsPlayableSheet, LooksAtTheTrimmedTextOfA3) {
    const std::pair<const char*, bool> cases[] = {
        {"***", true}, {"  ***  ", true}, {"**", false}, {"****", false}, {"", false}};
    for (const auto& [marker, playable] : cases) {
        xlsx::WorksheetBuilder builder;
        // A1 holds the marker in every case, so a check that looked at any row but the third would
        // call the refused sheets playable.
        builder.set_text(1, 1, "***");
        builder.set_text(3, 1, marker);
        EXPECT_EQ(is_playable_sheet(std::move(builder).build()), playable) << marker;
    }
    xlsx::WorksheetBuilder chart(xlsx::SheetKind::chartsheet);
    EXPECT_FALSE(is_playable_sheet(std::move(chart).build()));
}

// Two sections at rows 3 and 31 with measures 1-3 and 4-6 at columns B, F and J.
xlsx::Worksheet two_section_sheet() {
    // Measure numbers stand one row above each marker, in rows 2 and 30, at columns 2 + 4 * i. B3
    // holds the step and C3 the tempo; the second section has neither.
    xlsx::WorksheetBuilder builder;
    builder.set_text(3, 1, "***");
    builder.set_text(31, 1, "***");
    builder.set_integer(3, 2, 8);
    builder.set_text(3, 3, "4=120");
    for (int i = 0; i < 3; ++i) {
        builder.set_integer(2, 2 + 4 * i, 1 + i);
        builder.set_integer(30, 2 + 4 * i, 4 + i);
    }
    return std::move(builder).build();
}

TEST(FindSections, CompleteTwoSectionExample) {
    const auto ws = two_section_sheet();
    EXPECT_TRUE(is_playable_sheet(ws));
    const auto sections = find_sections(ws, reference_row_map());
    ASSERT_EQ(sections.size(), 2u);
    const std::vector<std::int64_t> measures{2, 6, 10};
    const std::pair<std::int64_t, std::int64_t> rows[] = {{3, 2}, {31, 30}};
    for (std::size_t i = 0; i < 2; ++i) {
        const Section& section = sections[i];
        EXPECT_EQ(section.inf_r, rows[i].first);
        EXPECT_EQ(section.msr_row, rows[i].second);
        // The offset is added to the section's own INF row: 3 + 25 = 28 in the first section and
        // 31 + 25 = 56 in the second.
        EXPECT_EQ(named_row(section, "MEL_L_10", 0), section.inf_r + 25);
        const auto columns = measure_columns(ws, section.msr_row);
        EXPECT_EQ(columns, measures);
        EXPECT_EQ(columns[1] - columns[0], 4);
        EXPECT_EQ(measure_number(ws.cell(section.msr_row, columns[2])), 3 + 3 * i);
    }
    // One copy of the row map serves every section, however long the map.
    EXPECT_EQ(sections[0].offsets, sections[1].offsets);
    // A quarter at 120 lasts 60 / 120 = 0.5 seconds, so an eighth lasts 0.25.
    EXPECT_DOUBLE_EQ(step_duration(ws, sections[0], 1.0), 0.25);
}

// Sections need no minimum distance: rows 1 and 3 both start one. The marker is trimmed before it
// is compared, and other text in column A is passed over.
TEST(FindSections, EveryMarkedRowStartsASection) {
    xlsx::WorksheetBuilder builder;
    builder.set_text(1, 1, "***");
    builder.set_text(3, 1, " *** ");
    builder.set_text(5, 1, "Label");
    builder.set_text(7, 1, "***");
    builder.set_text(1, 2, "16");
    builder.set_text(1, 3, "4=120");
    const auto ws = std::move(builder).build();
    const auto sections = find_sections(ws, {});
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].inf_r, 1);
    EXPECT_EQ(sections[1].inf_r, 3);
    EXPECT_EQ(sections[2].inf_r, 7);
    // With an empty row map, offsets still points to a map, so it can be read without a null
    // check.
    EXPECT_TRUE(sections[0].offsets->empty());
    EXPECT_DOUBLE_EQ(step_duration(ws, sections[0], 1.0), 0.125);  // B1 and C1
    EXPECT_TRUE(find_sections(xlsx::WorksheetBuilder().build() /* no rows */, {}).empty());
}

TEST(NamedRow, EveryUseHasItsDefault) {
    // Without offsets the measure row falls back to the INF row itself, and the other rows to a
    // fixed 0 or 1 that doesn't depend on the INF row. For the navigation row, 0 means there is
    // none.
    const Section empty = make_section(40, {});
    EXPECT_EQ(empty.msr_row, 40);
    EXPECT_EQ(empty.nav_row, 0);
    EXPECT_FALSE(empty.has_nav_row());
    EXPECT_EQ(empty.key_row, 1);
    EXPECT_EQ(empty.chb_row, 1);
    EXPECT_EQ(empty.ba_row, 1);
    EXPECT_EQ(empty.tag_r_row, 0);
    EXPECT_EQ(empty.tag_l_row, 0);
    for (const std::int64_t row : empty.track_rows) {
        EXPECT_EQ(row, 1);
    }
    EXPECT_EQ(named_row(empty, "INF", 40), 40);

    // With INF at 31 the track rows run from MEL_R_1 at index 0, 31 + 5 = 36, to MEL_L_10 at index
    // 19, 31 + 25 = 56.
    const Section full = make_section(31, reference_row_map());
    EXPECT_EQ(full.msr_row, 30);
    EXPECT_EQ(full.nav_row, 29);
    EXPECT_EQ(full.key_row, 32);
    EXPECT_EQ(full.chb_row, 33);
    EXPECT_EQ(full.ba_row, 34);
    EXPECT_EQ(full.tag_r_row, 35);
    EXPECT_EQ(full.tag_l_row, 46);
    EXPECT_EQ(full.track_rows[0], 36);
    EXPECT_EQ(full.track_rows[19], 56);
    EXPECT_EQ(named_row(full, "MEL_R_3", 1), 38);
    // The default is returned as it stands; it is a row and not an offset, so 31 is not added to
    // it.
    EXPECT_EQ(named_row(full, "UNKNOWN", -7), -7);
}

TEST(NamedRow, NavigationRowFallsBackToTheReserveOnlyWhenMissing) {
    EXPECT_EQ(make_section(10, {{"RSV2", 5}}).nav_row, 15);
    EXPECT_EQ(make_section(10, {{"RP", -1}, {"RSV2", 5}}).nav_row, 9);
    // RP gives 3 - 5 = -2. An RP that is present wins even when its row lies off the sheet, so
    // RSV2's row 8 is not used. TAG_R likewise keeps a negative row.
    EXPECT_EQ(make_section(3, {{"RP", -5}, {"RSV2", 5}}).nav_row, -2);  // unusable, not replaced
    EXPECT_EQ(make_section(3, {{"TAG_R", -5}}).tag_r_row, -2);
    EXPECT_EQ(make_section(31, {{"TAG_R", -5}}).tag_r_row, 26);
}

TEST(MeasureColumns, AnyValueUpToColumn499) {
    // Whether a cell holds a value decides, not what the value is: a blank, false and 0 all count.
    // Column 2 is never set and is missing from the result, and column 500 is past the last column
    // searched.
    xlsx::WorksheetBuilder builder;
    builder.set_text(2, 1, "Measure");
    builder.set_text(2, 3, " ");
    builder.set_text(2, 4, "None");
    builder.set_boolean(2, 5, false);
    builder.set_integer(2, 6, 0);
    builder.set_text(2, 7, "");
    builder.set_integer(2, 499, 9);
    builder.set_integer(2, 500, 10);
    const auto ws = std::move(builder).build();
    const std::vector<std::int64_t> expected{1, 3, 4, 5, 6, 7, 499};
    EXPECT_EQ(measure_columns(ws, 2), expected);
    EXPECT_TRUE(measure_columns(ws, 3).empty());
    // A row without cells gives an empty list, but row 0 doesn't exist and throws.
    EXPECT_THROW(measure_columns(ws, 0), std::out_of_range);
}

TEST(MeasureNumber, UntrimmedDecimalDigitsOnly) {
    struct Case {
        xlsx::CellValue value;
        std::optional<std::int64_t> number;
    };
    using xlsx::CellKind;
    // The kind of cell matters as well as its number: 3.0 as a real and true as 1 are both
    // refused. Text may have leading zeros or full-width digits but no space, and digits too many
    // for 64 bits give nothing instead of a wrapped number.
    const Case cases[] = {
        {{CellKind::integer, 12, "12"}, 12},
        {{CellKind::integer, 0, "0"}, 0},
        {{CellKind::text, 0, "007"}, 7},
        {{CellKind::text, 0, "\uFF11\uFF12"}, 12},
        {{CellKind::text, 0, " 3"}, std::nullopt},
        {{CellKind::real, 3.5, "3.5"}, std::nullopt},
        {{CellKind::real, 3, "3.0"}, std::nullopt},
        {{CellKind::integer, -3, "-3"}, std::nullopt},
        {{CellKind::boolean, 1, "True"}, std::nullopt},
        {{CellKind::date_time, 45000, "2023-03-15 00:00:00"}, std::nullopt},
        {{CellKind::text, 0, "None"}, std::nullopt},
        {{CellKind::empty, 0, ""}, std::nullopt},
        {{CellKind::text, 0, "99999999999999999999999"}, std::nullopt},
    };
    for (const auto& [value, number] : cases) {
        EXPECT_EQ(measure_number(value), number) << value.text;
    }
}

}  // namespace
}  // namespace sorvane::score
