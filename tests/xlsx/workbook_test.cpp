/*
 * Runs whole workbooks through the reader: a test describes a package as named parts,
 * write_package zips it to a file, and the sheet that comes back is checked cell by cell. The
 * tests cover how stored values become kinds and text, how rows, sheets and part names are
 * resolved, how long a sheet lives, and which damage is refused. Tests that need an unusual
 * package edit the parts of an ordinary one-sheet workbook before writing it.
 */
#include "xlsx/workbook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "package_writer.h"

namespace sorvane::xlsx {
namespace {

using testing::one_sheet_parts;
using testing::Parts;
using testing::write_package;

// Opens the package and gives its first sheet. The workbook pointer ends with this call, so the
// result has to stand without it. A failure in opening or in reading the sheet passes through, so
// a caller can expect a throw without knowing which step raises it.
std::shared_ptr<const Worksheet> only_sheet(const Parts& parts,
                                            const std::string& file = "t.xlsx") {
    const auto workbook = Workbook::open(write_package(file, parts));
    return workbook->sheet(workbook->sheet_names().at(0));
}

// The order of the xf elements gives the style numbers the cells use: 1 is a built-in date, 2 a
// custom time format, 3 a number whose quoted "d" is literal text and no day, and 4 a built-in
// elapsed time.
const std::string date_styles =
    "<numFmts><numFmt numFmtId=\"164\" formatCode=\"&quot;at&quot; hh:mm\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot;d&quot;\"/></numFmts>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
    "<xf numFmtId=\"46\"/></cellXfs>";

// One c element with the kind and the exact text it must read as.
struct ValueCase {
    const char* cell;  // the c element at A1
    CellKind kind;
    const char* text;
};

// Numbers take their kind from the spelling: 12 is an integer, 12.0 and 1E2 are reals, and 24
// digits stay exact. Style and number make a time: 0.75 of a day is 18:00:00, and 1.5 as elapsed
// time is 1 day, 12:00:00. A serial too large for a date reads as #VALUE! and does not throw. In
// text, _x000D_ is a carriage return, while _x005F_ stands for the underscore itself, so the
// _x0041_ it begins stays as written.
TEST(WorkbookValuesTest, EachKindOfStoredValue) {
    const ValueCase cases[] = {
        {"<c r=\"A1\"><v>12</v></c>", CellKind::integer, "12"},
        {"<c r=\"A1\"><v>12.0</v></c>", CellKind::real, "12.0"},
        {"<c r=\"A1\"><v>1E2</v></c>", CellKind::real, "100.0"},
        {"<c r=\"A1\"><v>0.00001</v></c>", CellKind::real, "1e-05"},
        {"<c r=\"A1\"><v>-007</v></c>", CellKind::integer, "-7"},
        {"<c r=\"A1\"><v>123456789012345678901234</v></c>", CellKind::integer,
         "123456789012345678901234"},
        {"<c r=\"A1\" t=\"b\"><v>1</v></c>", CellKind::boolean, "True"},
        {"<c r=\"A1\" t=\"b\"><f>1=2</f><v>0</v></c>", CellKind::boolean, "False"},
        {"<c r=\"A1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", CellKind::error, "#DIV/0!"},
        {"<c r=\"A1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>", CellKind::text, "ab"},
        {"<c r=\"A1\" t=\"s\"><v>1</v></c>", CellKind::text, "Do\xE3\x81\x8B"},
        {"<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> a&lt;b </t></is></c>",
         CellKind::text, " a<b "},
        {"<c r=\"A1\" "
         "t=\"inlineStr\"><is><r><t>x</t></r><r><t>y</t></r><rPh><t>no</t></rPh></is></c>",
         CellKind::text, "xy"},
        {"<c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[<3>]]></t></is></c>", CellKind::text, "<3>"},
        {"<c r=\"A1\" t=\"str\"><v>a_x000D_b_x005F_x0041_</v></c>", CellKind::text, "a\rb_x0041_"},
        {"<c r=\"A1\" t=\"d\"><v>2021-01-01T10:10:10</v></c>", CellKind::date_time,
         "2021-01-01 10:10:10"},
        {"<c r=\"A1\" s=\"1\"><v>44197</v></c>", CellKind::date_time, "2021-01-01 00:00:00"},
        {"<c r=\"A1\" s=\"2\"><v>0.75</v></c>", CellKind::time, "18:00:00"},
        {"<c r=\"A1\" s=\"3\"><v>2.5</v></c>", CellKind::real, "2.5"},
        {"<c r=\"A1\" s=\"4\"><v>1.5</v></c>", CellKind::time, "1 day, 12:00:00"},
        {"<c r=\"A1\" s=\"1\"><v>99999999</v></c>", CellKind::error, "#VALUE!"},
        {"<x:c r=\"A1\" xmlns:x=\"urn:x\"><x:v>5</x:v></x:c>", CellKind::integer, "5"},
        // An empty value is no value, written either way, whatever the cell's type.
        {"<c r=\"A1\" t=\"str\"><f>\"\"</f><v></v></c>", CellKind::empty, ""},
        {"<c r=\"A1\" t=\"str\"><f>\"\"</f><v/></c>", CellKind::empty, ""},
        {"<c r=\"A1\" t=\"s\"><v></v></c>", CellKind::empty, ""},
        {"<c r=\"A1\" t=\"b\"><v></v></c>", CellKind::empty, ""},
        {"<c r=\"A1\" t=\"e\"><v></v></c>", CellKind::empty, ""},
    };
    // Indexes count from 0, so the shared string case with value 1 takes the second item. Its two
    // runs are joined, and the phonetic text in rPh is left out.
    const std::string strings =
        "<si><t>zero</t></si><si><r><t>Do</t></r><r><t>\xE3\x81\x8B</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>\xE3\x83\x89</t></rPh></si>";
    for (const auto& c : cases) {
        const auto sheet = only_sheet(one_sheet_parts(
            std::string("<row r=\"1\">") + c.cell + "</row>", date_styles, strings));
        EXPECT_EQ(sheet->cell(1, 1).kind, c.kind) << c.cell;
        EXPECT_EQ(sheet->cell(1, 1).text, c.text) << c.cell;
    }
}

// In this system day 0 is 1904-01-01, so the serial 1 is the day after.
TEST(WorkbookValuesTest, The1904DateSystem) {
    const auto sheet = only_sheet(one_sheet_parts(
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>", date_styles, "", true));
    EXPECT_EQ(sheet->cell(1, 1).text, "1904-01-02 00:00:00");
}

// A row or cell without a reference takes the place after the last one: the cell after C4 lands in
// column 4, and the row after row 4 is row 5. Counting starts at row 1 and column 1.
TEST(WorkbookStructureTest, RowsAndCellsWithoutReferencesFollowOnFromTheLastOne) {
    const auto sheet =
        only_sheet(one_sheet_parts("<row><c><v>1</v></c><c><v>2</v></c></row>"
                                   "<row r=\"4\"><c r=\"C4\"><v>3</v></c><c><v>4</v></c></row>"
                                   "<row><c><v>5</v></c></row>"));
    EXPECT_EQ(sheet->cell_text(1, 1), "1");
    EXPECT_EQ(sheet->cell_text(1, 2), "2");
    EXPECT_EQ(sheet->cell_text(4, 3), "3");
    EXPECT_EQ(sheet->cell_text(4, 4), "4");
    EXPECT_EQ(sheet->cell_text(5, 1), "5");
    EXPECT_EQ(sheet->max_row(), 5);
}

// Row 9 holds a styled cell without a value and still counts, while row 12 has a style of its own
// but no cell and does not. The lower-case reference a1 is accepted as A1.
TEST(WorkbookStructureTest, StyledEmptyCellsCountForMaxRowButHoldNothing) {
    const auto sheet = only_sheet(one_sheet_parts(
        "<row r=\"1\"><c r=\"a1\"><v>1</v></c></row><row r=\"9\"><c r=\"B9\" s=\"1\"/></row>"
        "<row r=\"12\" s=\"1\" customFormat=\"1\"/>",
        date_styles));
    EXPECT_EQ(sheet->cell_text(1, 1), "1");
    EXPECT_TRUE(sheet->cell(9, 2).is_empty());
    EXPECT_EQ(sheet->max_row(), 9);
}

// The order must come from the sheets element, not from sheetId or the relationships, and hidden
// sheets are listed too. The relationship prefix is q here, so the id attribute has to be matched
// by namespace and not by the usual prefix.
TEST(WorkbookStructureTest, SheetsInWorkbookOrderWithKindsAndAbsoluteOrRelativeTargets) {
    Parts parts = one_sheet_parts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    // The binding is by reference, so assigning to content changes the part in the list.
    for (auto& [name, content] : parts) {
        if (name == "xl/workbook.xml") {
            content =
                "<workbook xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\" "
                "xmlns:q=\"http://purl.oclc.org/ooxml/officeDocument/relationships\"><sheets>"
                "<sheet name=\"Zeta\" sheetId=\"3\" q:id=\"rId9\" state=\"hidden\"/>"
                "<sheet name=\"Sheet1\" sheetId=\"1\" q:id=\"rId1\"/>"
                "<sheet name=\"Chart\" sheetId=\"2\" q:id=\"rId8\"/></sheets></workbook>";
        } else if (name == "xl/_rels/workbook.xml.rels") {
            // Targets are resolved from the folder xl: "./sub/../worksheets/two.xml" becomes
            // xl/worksheets/two.xml, the part added below, while a leading slash starts at the
            // package root.
            const std::string ns = "http://purl.oclc.org/ooxml/officeDocument/relationships/";
            content =
                "<Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" +
                ns +
                "worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId9\" Type=\"" +
                ns +
                "worksheet\" Target=\"./sub/../worksheets/two.xml\"/>"
                "<Relationship Id=\"rId8\" Type=\"" +
                ns +
                "chartsheet\" Target=\"chartsheets/c.xml\"/>"
                "</Relationships>";
        }
    }
    parts.emplace_back(
        "xl/worksheets/two.xml",
        "<worksheet><sheetData><row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>z</t></is></c>"
        "</row></sheetData></worksheet>");
    const auto workbook = Workbook::open(write_package("order.xlsx", parts));
    EXPECT_EQ(workbook->sheet_names(), (std::vector<std::string>{"Zeta", "Sheet1", "Chart"}));
    EXPECT_EQ(workbook->sheet("Zeta")->cell_text(3, 2), "z");
    EXPECT_EQ(workbook->sheet("Sheet1")->cell_text(1, 1), "1");
    // The test adds no part for the chart, which must still be listed and read as a sheet without
    // rows.
    EXPECT_EQ(workbook->sheet("Chart")->kind(), SheetKind::chartsheet);
    EXPECT_EQ(workbook->sheet("Chart")->max_row(), 0);
    // An unknown name gives null and does not throw.
    EXPECT_EQ(workbook->sheet("missing"), nullptr);
}

// The inner block drops the workbook before the first read, so the text must be kept alive by the
// sheet alone. Four threads then read it without a lock.
TEST(WorkbookStructureTest, ASheetKeepsItsWorkbookAliveAndReadsFromManyThreads) {
    std::shared_ptr<const Worksheet> sheet;
    {
        const auto workbook = Workbook::open(write_package(
            "alive.xlsx",
            one_sheet_parts(
                "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>kept</t></is></c></row>")));
        sheet = workbook->sheet("Sheet1");
    }
    std::vector<std::thread> readers;
    // Threads add up their matches here and the check runs once after the joins: 4 threads of 1000
    // reads make 4000. The joins must come first, since the threads refer to locals and a running
    // std::thread may not be destroyed.
    std::atomic<int> good{0};
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            for (int n = 0; n < 1000; ++n)
                good += sheet->cell_text(1, 1) == "kept" ? 1 : 0;
        });
    }
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(good.load(), 4000);
}

// Rewrites the sheet part as UTF-16 little-endian with its mark, and expects the same UTF-8 text
// back. The conversion handles ASCII and the one accented letter, so other characters in the sheet
// would need more code.
TEST(WorkbookStructureTest, UnicodeAndUtf16PartsReadAlike) {
    Parts parts = one_sheet_parts(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xC3\xA9</t></is></c></row>");
    for (auto& [name, content] : parts) {
        if (name == "xl/worksheets/sheet1.xml") {
            std::string utf16 = "\xFF\xFE";
            for (const unsigned char c : content) {
                // The letter is the two bytes C3 A9 in UTF-8 but the single unit E9 in UTF-16: the
                // first byte is dropped and the second written as E9 00.
                if (c == 0xC3)
                    continue;
                utf16 += static_cast<char>(c == 0xA9 ? 0xE9 : c);
                utf16 += '\0';
            }
            content = utf16;
        }
    }
    EXPECT_EQ(only_sheet(parts, "utf16.xlsx")->cell_text(1, 1), "\xC3\xA9");
}

// The label is more than a message: the test picks out the "cut short" case by it.
struct FailureCase {
    const char* what;
    std::string sheet_data;
};

TEST(WorkbookFailureTest, DamagedSheetsFailWithAReason) {
    // The limits are 1048576 rows and column XFD, so the first two cases are one step beyond. The
    // shared string case fails because the package is written without shared strings.
    const FailureCase cases[] = {
        {"row beyond the limits", "<row r=\"1048577\"><c><v>1</v></c></row>"},
        {"column beyond the limits", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"},
        {"bad reference", "<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>"},
        {"missing shared string", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>"},
        {"not a number", "<row r=\"1\"><c r=\"A1\"><v>twelve</v></c></row>"},
        {"bad date", "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>invalid::date</v></c></row>"},
        {"mismatched tags", "<row r=\"1\"><c r=\"A1\"><v>1</c></v></row>"},
        {"unknown entity", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&lol;</v></c></row>"},
        {"cut short", "<row r=\"1\"><c r=\"A1\"><v>1"},
    };
    for (const auto& c : cases) {
        Parts parts = one_sheet_parts(c.sheet_data);
        // Replaces the last part, the sheet, by hand, because one_sheet_parts would put closing
        // tags after the content and the document would not end inside the value.
        if (std::string(c.what) == "cut short") {
            parts.back().second = "<worksheet><sheetData>" + c.sheet_data;
        }
        EXPECT_THROW(only_sheet(parts), XlsxError) << c.what;
    }
}

// The DTD is put in front of one part at a time. The message is checked as well as the type, since
// another fault in the part would raise the same XlsxError.
TEST(WorkbookFailureTest, ADtdIsRefusedInEveryPart) {
    const std::string doctype =
        "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>";
    for (const std::string part : {"xl/worksheets/sheet1.xml", "xl/workbook.xml", "_rels/.rels"}) {
        Parts parts = one_sheet_parts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
        for (auto& [name, content] : parts) {
            if (name == part)
                content = doctype + content;
        }
        try {
            only_sheet(parts);
            // Reached when nothing was thrown, and names the part that let the DTD through.
            ADD_FAILURE() << part;
        } catch (const XlsxError& failure) {
            EXPECT_NE(std::string(failure.what()).find("DTD"), std::string::npos) << failure.what();
        }
    }
}

TEST(WorkbookFailureTest, NotAWorkbookOrMissingParts) {
    const std::string text_file = ::testing::TempDir() + "plain.xlsx";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened.
    std::ofstream(text_file) << "this is not a zip archive";
    EXPECT_THROW(Workbook::open(text_file), XlsxError);
    EXPECT_THROW(Workbook::open(::testing::TempDir() + "no-such-file.xlsx"), XlsxError);
    // A sound zip archive, but with none of the parts a workbook needs.
    EXPECT_THROW(Workbook::open(write_package("empty.xlsx", {{"test.txt", "x"}})), XlsxError);

    Parts no_sheet = one_sheet_parts("");
    // The sheet is the last part. Without it the workbook names a part that is not there, and
    // opening must fail before a sheet is asked for.
    no_sheet.pop_back();
    EXPECT_THROW(Workbook::open(write_package("nosheet.xlsx", no_sheet)), XlsxError);
    EXPECT_THROW(Workbook::open_memory("PK\x03\x04 truncated"), XlsxError);
}

}  // namespace
}  // namespace sorvane::xlsx
