/*
 * Checks the worksheet model without files or XML: cells go into a WorksheetBuilder, build() is
 * called on the moved builder and gives the finished sheet, and the sheet is then queried. The
 * tests settle what a reader may rely on, such as empty cells, the last row, merges and shared
 * text. The text form of real numbers is tested on its own.
 */
#include "xlsx/worksheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace sorvane::xlsx {
namespace {

// The text is the shortest that reads back as the same double, with .0 added to whole numbers.
// Exponents start at 1e+16 and at 1e-05, while 1e15 and 0.0001 are written out, and negative zero
// keeps its sign.
TEST(FormatRealTest, ShortestRoundTripWithAPoint) {
    const std::pair<double, const char*> cases[] = {
        {12.0, "12.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e-05, "1e-05"},
        {0.0001, "0.0001"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {123456.789, "123456.789"},
        {1.5e300, "1.5e+300"},
        {-0.0, "-0.0"},
        {0.30000000000000004, "0.30000000000000004"},
        {2.5e-07, "2.5e-07"},
        {INFINITY, "inf"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(format_real(value), text) << value;
    }
}

// Rows and columns count from 1: a place beyond the stored cells is empty, but 0 or less throws.
// cell keeps the spaces around a text, while cell_text trims them.
TEST(WorksheetTest, CellsOutsideTheStoredOnesAreEmptyAndBelowOneThrow) {
    WorksheetBuilder builder;
    builder.set_integer(2, 3, -42);
    builder.set_text(5, 1, "  C4 \t");
    const Worksheet sheet = std::move(builder).build();
    EXPECT_EQ(sheet.max_row(), 5);
    EXPECT_EQ(sheet.cell(2, 3).kind, CellKind::integer);
    EXPECT_EQ(sheet.cell_text(2, 3), "-42");
    EXPECT_EQ(sheet.cell(5, 1).text, "  C4 \t");
    EXPECT_EQ(sheet.cell_text(5, 1), "C4");
    EXPECT_TRUE(sheet.cell(2, 4).is_empty());
    EXPECT_TRUE(sheet.cell(900, 9000).is_empty());
    EXPECT_THROW(sheet.cell(0, 1), std::out_of_range);
    EXPECT_THROW(sheet.cell(1, 0), std::out_of_range);
    EXPECT_THROW(sheet.cell_text(-1, 1), std::out_of_range);
}

// Five writes make four stored cells, because the second write to row 3, column 2 replaces the
// first.
TEST(WorksheetTest, CellsGivenOutOfOrderAreFoundAndTheLastValueWins) {
    WorksheetBuilder builder;
    builder.set_text(3, 2, "late");
    builder.set_text(1, 5, "first");
    builder.set_real(3, 1, 12.0);
    builder.set_text(3, 2, "later");
    builder.set_boolean(1, 1, true);
    const Worksheet sheet = std::move(builder).build();
    EXPECT_EQ(sheet.cell(3, 2).text, "later");
    EXPECT_EQ(sheet.cell(1, 5).text, "first");
    EXPECT_EQ(sheet.cell(3, 1).text, "12.0");
    EXPECT_EQ(sheet.cell(1, 1).text, "True");
    EXPECT_EQ(sheet.stored_cell_count(), 4u);
}

TEST(WorksheetTest, TouchedRowsCountForMaxRowWithoutCells) {
    WorksheetBuilder builder;
    builder.set_text(1, 1, "x");
    builder.touch(40);
    const Worksheet sheet = std::move(builder).build();
    EXPECT_EQ(sheet.max_row(), 40);
    EXPECT_TRUE(sheet.cell(40, 1).is_empty());
}

// The merge covers rows 2 to 6 and columns 2 to 3, so column 4 stays visible. The last row is 6,
// from the range, though the last cell written is in row 3.
TEST(WorksheetTest, MergedRangeShowsOnlyItsTopLeftCell) {
    WorksheetBuilder builder;
    builder.set_text(2, 2, "top left");
    builder.set_text(2, 3, "hidden");
    builder.set_text(3, 2, "hidden too");
    builder.set_text(3, 4, "outside");
    builder.merge(2, 2, 6, 3);
    const Worksheet sheet = std::move(builder).build();
    EXPECT_EQ(sheet.cell(2, 2).text, "top left");
    EXPECT_TRUE(sheet.cell(2, 3).is_empty());
    EXPECT_TRUE(sheet.cell(3, 2).is_empty());
    EXPECT_EQ(sheet.cell(3, 4).text, "outside");
    EXPECT_EQ(sheet.max_row(), 6);
}

TEST(WorksheetTest, SharedTextIsKeptOncePerKey) {
    WorksheetBuilder builder;
    const std::string long_text(1000, 'a');
    for (int row = 1; row <= 100; ++row)
        builder.set_shared_text(row, 1, 7, long_text);
    const Worksheet sheet = std::move(builder).build();
    // Equal addresses, not just equal text, show that rows 1 and 100 share one copy under key 7.
    EXPECT_EQ(sheet.cell(1, 1).text.data(), sheet.cell(100, 1).text.data());
    EXPECT_EQ(sheet.cell(55, 1).text, long_text);
}

// Both limits are themselves allowed. The builder stays usable after a refused cell, as the corner
// cell is set and read afterwards.
TEST(WorksheetTest, BuilderRefusesCellsBeyondTheSheetLimits) {
    WorksheetBuilder builder;
    EXPECT_THROW(builder.set_text(MAX_SHEET_ROWS + 1, 1, "x"), std::out_of_range);
    EXPECT_THROW(builder.set_text(1, MAX_SHEET_COLUMNS + 1, "x"), std::out_of_range);
    EXPECT_NO_THROW(builder.set_text(MAX_SHEET_ROWS, MAX_SHEET_COLUMNS, "corner"));
    const Worksheet sheet = std::move(builder).build();
    EXPECT_EQ(sheet.cell(MAX_SHEET_ROWS, MAX_SHEET_COLUMNS).text, "corner");
}

}  // namespace
}  // namespace sorvane::xlsx
