// Workbooks made to cost the reader as much as their size allows, each class small here (the
// benchmark bench_xlsx_hostile runs the same generators at full size): each is read right or
// refused with a reason.
#include <gtest/gtest.h>

#include "hostile_packages.h"
#include "xlsx/workbook.h"

namespace sorvane::xlsx {
namespace {

namespace hostile = testing;

// The reason the workbook was refused, or "" when it was read.
std::string refusal(const std::string& bytes, const ReaderLimits& limits = {}) {
    // Only XlsxError counts as a refusal. An exception of another type leaves this function and
    // fails the calling test.
    try {
        Workbook::open_memory(bytes, limits);
    } catch (const XlsxError& failure) {
        return failure.what();
    }
    return "";
}

// One package with the limits it is opened under. An empty limits initializer in the table means
// the reader's defaults.
struct RefusalCase {
    const char* what;
    std::string bytes;
    ReaderLimits limits;
    const char* reason;  // a part of the message
};

ReaderLimits with_cells(std::size_t cells) {
    ReaderLimits limits;
    limits.cells = cells;
    return limits;
}

ReaderLimits with_text(std::size_t bytes) {
    ReaderLimits limits;
    limits.text_bytes = bytes;
    return limits;
}

// Sets how much output may be inflated before the compression ratio counts, leaving the other
// limits at their defaults.
ReaderLimits with_ratio_free(std::uint64_t bytes) {
    ReaderLimits limits;
    limits.inflate.ratio_free_bytes = bytes;
    return limits;
}

std::string with_sheet_xml(const std::string& sheet_xml) {
    std::vector<hostile::RawEntry> entries =
        hostile::workbook_entries({{"Data", "worksheets/sheet1.xml"}});
    entries.push_back({"xl/worksheets/sheet1.xml", sheet_xml, true, std::nullopt, 0});
    return hostile::raw_zip(entries);
}

// Both entries hold the same valid sheet, so the repeated name is the only ground for refusing the
// package.
std::string with_part_twice(const std::string& second_name) {
    std::vector<hostile::RawEntry> entries =
        hostile::workbook_entries({{"Data", "worksheets/sheet1.xml"}});
    const std::string sheet = hostile::worksheet_xml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    entries.push_back({"xl/worksheets/sheet1.xml", sheet, true, std::nullopt, 0});
    entries.push_back({second_name, sheet, true, std::nullopt, 0});
    return hostile::raw_zip(entries);
}

// Without parts the package stays at four entries however long the list is, which keeps a test of
// the sheet count cheap.
std::vector<hostile::SheetEntry> part_less_sheets(std::size_t count) {
    std::vector<hostile::SheetEntry> sheets;
    for (std::size_t i = 0; i < count; ++i)
        sheets.push_back({"S" + std::to_string(i), ""});
    return sheets;
}

// The budgets cover the whole workbook, not one sheet or cell. Each of the three sheets has 1333
// cells, so two make 2666 and fit in 3000, and the third brings the total to 3999. In the same way
// either text of 600 bytes fits in 1000, but the two together make 1200.
TEST(HostileWorkbookTest, EachClassIsRefusedWithItsReason) {
    // The array keeps its length, so the text can be passed on with sizeof less one for the
    // terminator. Built from a plain pointer, the string would end at the embedded NUL and the
    // case would test a cut-off tag instead.
    const char nul_in_tag[] = "<row r=\"1\"><c\0 r=\"A1\"><v>1</v></c></row>";
    const std::string text_cells = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
                                   std::string(600, 'x') +
                                   "</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>" +
                                   std::string(600, 'y') + "</t></is></c></row>";
    const RefusalCase cases[] = {
        {"cells of all sheets beyond the budget", hostile::many_cell_sheets(3, 20'000),
         with_cells(3000), "more than 3,000 cells"},
        {"cell texts beyond the budget", with_sheet_xml(hostile::worksheet_xml(text_cells)),
         with_text(1000), "more than 1,000 bytes"},
        {"one part behind many sheets",
         hostile::sheets_sharing_a_part(3),
         {},
         "share the part xl/worksheets/sheet1.xml"},
        {"more sheets than the reader takes",
         hostile::raw_zip(hostile::workbook_entries(part_less_sheets(max_sheets + 1))),
         {},
         "more than the 10000"},
        {"a compressed size claimed beyond the data",
         hostile::understated_compression(4u << 20, 64u << 10), with_ratio_free(1u << 20),
         "decompression bomb"},
        {"sizes claimed beyond the data",
         hostile::overclaimed_sheets(3),
         {},
         "sheet1.xml is damaged"},
        {"a NUL in a sheet's tag",
         with_sheet_xml(hostile::worksheet_xml(std::string(nul_in_tag, sizeof nul_in_tag - 1))),
         {},
         "a NUL character"},
        {"a part twice", with_part_twice("xl/worksheets/sheet1.xml"), {}, "twice"},
        {"a part twice in other case", with_part_twice("XL/Worksheets/Sheet1.XML"), {}, "twice"},
    };
    for (const auto& c : cases) {
        const std::string reason = refusal(c.bytes, c.limits);
        // A package that was read gives an empty reason, in which no expected text is found, so
        // wrongly accepting one fails here too.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// A sheet is 5 bytes of row tag and 1333 cells of 15 bytes, exactly 20,000, so three sheets hold
// 3999 cells and fit the limit of 4002. The package with the stretched compressed size is read
// under the default limits, while the refusal test lowers ratio_free_bytes to 1 MiB, below its 4
// MiB of text.
TEST(HostileWorkbookTest, WithinTheLimitsTheSameClassesRead) {
    // Each sheet holds 20,000 bytes of one-digit cells, 15 bytes each.
    EXPECT_EQ(refusal(hostile::many_cell_sheets(3, 20'000), with_cells(3 * 1334)), "");
    EXPECT_EQ(refusal(hostile::understated_compression(4u << 20, 64u << 10)), "");

    const auto workbook = Workbook::open_memory(hostile::many_sheets(300));
    ASSERT_EQ(workbook->sheet_names().size(), 300u);
    // The first, a middle and the last sheet stand for all 300.
    for (const std::string name : {"S1", "S150", "S300"}) {
        EXPECT_EQ(workbook->sheet(name)->cell_text(1, 1), "1") << name;
    }
}

// Data sits between two part-less entries and has the id rId2, so the test also shows that leaving
// out its neighbours does not shift which part it reads.
TEST(HostileWorkbookTest, ASheetEntryWithoutAPartIsLeftOut) {
    std::vector<hostile::RawEntry> entries = hostile::workbook_entries(
        {{"Macro1", ""}, {"Data", "worksheets/sheet1.xml"}, {"Macro2", ""}});
    entries.push_back({"xl/worksheets/sheet1.xml",
                       hostile::worksheet_xml("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"), true,
                       std::nullopt, 0});
    const auto workbook = Workbook::open_memory(hostile::raw_zip(entries));
    EXPECT_EQ(workbook->sheet_names(), std::vector<std::string>{"Data"});
    EXPECT_EQ(workbook->sheet("Data")->cell_text(1, 1), "7");
}

TEST(HostileWorkbookTest, ANulIsRefusedInTheWholeTreeParts) {
    std::vector<hostile::RawEntry> entries = hostile::workbook_entries({{"Data", ""}});
    // Index 2 is xl/workbook.xml, as workbook_entries orders the parts. Seven characters past the
    // start of the match is the closing bracket, so the NUL lands inside the tag, right after its
    // name.
    entries[2].content.insert(entries[2].content.find("<sheets>") + 7, 1, '\0');
    EXPECT_NE(refusal(hostile::raw_zip(entries)).find("a NUL character"), std::string::npos);
}

}  // namespace
}  // namespace sorvane::xlsx
