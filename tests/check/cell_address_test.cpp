/*
 * Checks the text of cell and sheet addresses against tables of cases, rows and columns counting
 * from 1.
 */
#include "check/cell_address.h"

#include <gtest/gtest.h>

namespace sorvane::check {
namespace {

TEST(CellAddress, ColumnsCountInLettersWithoutZero) {
    struct Case {
        std::int64_t row, col;
        const char* address;
    };
    // One letter reaches 26 columns and two reach 26 + 26 * 26 = 702 (ZZ), so 703 starts at AAA.
    for (const Case& c : {Case{12, 6, "F12"}, Case{1, 1, "A1"}, Case{1, 26, "Z1"},
                          Case{1, 27, "AA1"}, Case{3, 52, "AZ3"}, Case{3, 702, "ZZ3"},
                          Case{3, 703, "AAA3"}, Case{1048576, 16384, "XFD1048576"}}) {
        EXPECT_EQ(cell_address(c.row, c.col), c.address) << c.row << "," << c.col;
    }
}

TEST(CellAddress, ASheetNameIsQuotedUnlessPlain) {
    struct Case {
        const char* sheet;
        const char* address;
    };
    // An apostrophe inside a quoted name is doubled; empty and non-ASCII names are quoted too.
    for (const Case& c : {Case{"Sheet1", "Sheet1!B2"}, Case{"my_tune", "my_tune!B2"},
                          Case{"Ode to Joy", "'Ode to Joy'!B2"}, Case{"Bob's", "'Bob''s'!B2"},
                          Case{"", "''!B2"}, Case{"曲", "'曲'!B2"}, Case{"1-2", "'1-2'!B2"}}) {
        EXPECT_EQ(sheet_address(c.sheet, "B2"), c.address) << c.sheet;
    }
}

}  // namespace
}  // namespace sorvane::check
