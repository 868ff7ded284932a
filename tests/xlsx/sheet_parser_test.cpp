/*
 * Checks that a sheet streamed through a small window reads just as the same sheet parsed from one
 * string. A helper feeds the parser short pieces, and another flattens the resulting worksheet to
 * a string so that two readings compare in one step. The tests cover a document rich in
 * constructs, damaged documents, and the settling of the encoding from byte order marks.
 */
#include "xlsx/sheet_parser.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "xlsx/xlsx_error.h"
#include "xlsx/xml_text.h"

namespace sorvane::xlsx {
namespace {

const SharedStrings no_strings;
// A cell's s attribute indexes this list, so s="1" in the sheets below makes a number a date and
// time.
const CellStyles styles(std::vector<NumberFormatClass>{NumberFormatClass::plain,
                                                       NumberFormatClass::date_time});
const SheetContext context{no_strings, styles, false};

// Every cell of a sheet as "row,col,text;" for comparing two readings.
std::string cells_of(const Worksheet& sheet) {
    std::string out = std::to_string(sheet.max_row()) + ":";
    sheet.for_each_cell([&](std::int64_t row, std::int64_t col, const CellValue& value) {
        out +=
            std::to_string(row) + "," + std::to_string(col) + "," + std::string(value.text) + ";";
    });
    return out;
}

// Parses `xml` through a source that hands out at most `piece` bytes a call and 0 at the end. The
// source refers to local variables here, so it is valid only while this call runs.
Worksheet parse_in_pieces(std::string_view xml, std::size_t window, std::size_t piece) {
    std::size_t at = 0;
    const XmlSource source = [&](char* into, std::size_t capacity) {
        // With 10 bytes, a piece of 7 and room enough, the calls return 7, 3 and then 0.
        const std::size_t count = std::min({capacity, piece, xml.size() - at});
        std::copy_n(xml.data() + at, count, into);
        at += count;
        return count;
    };
    return parse_worksheet(source, xml.size(), "sheet.xml", "S", context, SheetKind::worksheet,
                           window);
}

// Packs in what a window edge could cut: a byte order mark, prefixed names, a comment holding
// tags, entities, CDATA with a lone ]], and a value of 300 digits.
const std::string rich_sheet =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<!-- a comment with <tags> inside --><x:sheetData>"
    "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t xml:space='preserve'>line\r\nnext "
    "&amp; "
    "&#x41;&#66;</x:t></x:is></x:c><x:c r=\"B1\" s=\"1\"><x:v>44197.25</x:v></x:c></x:row>"
    "<?pi data?><x:row r=\"3\"><x:c r=\"C3\" "
    "t=\"str\"><x:f>A1</x:f><x:v><![CDATA[a]]b<c>]]></x:v></x:c>"
    "<x:c t=\"b\"><x:v>1</x:v></x:c><x:c r=\"F3\"><x:v>1.5E-7</x:v></x:c></x:row>"
    "<x:row><x:c><x:v>" +
    std::string(300, '7') +
    "</x:v></x:c></x:row>"
    "</x:sheetData><x:mergeCells><x:mergeCell ref=\"A1:B1\"/></x:mergeCells></x:worksheet>";

TEST(SheetParserTest, WindowsOfAnySizeReadAsTheWholeDocument) {
    // The one-string overload gets the text without its three-byte mark, while the streamed
    // readings below get the mark too.
    const Worksheet whole =
        parse_worksheet(std::string_view(rich_sheet).substr(3), "sheet.xml", "S", context);
    // The line break \r\n reads as \n, and the two character references give A and B.
    EXPECT_EQ(whole.cell(1, 1).text, "line\nnext & AB");
    EXPECT_TRUE(whole.cell(1, 2).is_empty());  // under the merge
    EXPECT_EQ(whole.cell(3, 3).text, "a]]b<c>");
    // This cell has no reference, so it follows C3 into column 4.
    EXPECT_EQ(whole.cell(3, 4).text, "True");
    EXPECT_EQ(whole.cell(3, 6).text, "1.5e-07");
    // The row has no number and follows row 3. Its value is longer than the windows of 16 to 257
    // bytes, so it must survive several refills.
    EXPECT_EQ(whole.cell(4, 1).text, std::string(300, '7'));
    const std::string expected = cells_of(whole);
    for (const std::size_t window : {16u, 17u, 31u, 64u, 100u, 257u, 4096u}) {
        for (const std::size_t piece : {1u, 7u, 1000u}) {
            EXPECT_EQ(cells_of(parse_in_pieces(rich_sheet, window, piece)), expected)
                << "window " << window << ", piece " << piece;
        }
    }
}

// The cases are a document that stops early, an unclosed comment, CDATA section and attribute, a
// stray end tag, and a DTD. The small windows cut them midway, while 4096 holds each one whole.
TEST(SheetParserTest, DamageIsFoundWhereverTheWindowEnds) {
    const std::string broken[] = {
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
        "<worksheet><sheetData><!-- never closed",
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA[open",
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"x></row></sheetData></worksheet>",
        "<worksheet><sheetData></row></sheetData></worksheet>",
        "<!DOCTYPE worksheet [<!ENTITY e \"e\">]><worksheet/>",
    };
    for (const auto& xml : broken) {
        for (const std::size_t window : {16u, 23u, 4096u}) {
            EXPECT_THROW(parse_in_pieces(xml, window, 5), XlsxError) << xml << " window " << window;
        }
    }
}

TEST(SheetParserTest, AStreamedPartSettlesItsEncodingAsAWholePartDoes) {
    const std::string sheet =
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
        "<is><t>x</t></is></c></row></sheetData></worksheet>";
    std::string utf16 = "\xFF\xFE";
    // A zero byte after each character makes UTF-16 little-endian, which works because the sheet
    // is pure ASCII.
    for (const char c : sheet) {
        utf16 += c;
        utf16 += '\0';
    }
    // Turns a refusal into a value, so two readings also agree when both fail. The text cannot be
    // mistaken for cells, as cells_of starts with a row count.
    const auto outcome = [](const auto& parse) {
        try {
            return cells_of(parse());
        } catch (const XlsxError&) {
            return std::string("damaged");
        }
    };
    // A UTF-8 mark settles the encoding: what follows it is never read as UTF-16, and a
    // second mark is a stray character before the root.
    for (const std::string& raw : {"\xEF\xBB\xBF" + sheet, utf16, "\xEF\xBB\xBF" + utf16,
                                   "\xEF\xBB\xBF\xEF\xBB\xBF" + sheet}) {
        // A copy, because normalize_encoding changes its argument in place and the streamed
        // reading needs the raw bytes.
        std::string settled = raw;
        normalize_encoding(settled, "sheet.xml");
        const std::string whole =
            outcome([&] { return parse_worksheet(settled, "sheet.xml", "S", context); });
        EXPECT_EQ(outcome([&] { return parse_in_pieces(raw, 16, 3); }), whole);
    }
}

}  // namespace
}  // namespace sorvane::xlsx
