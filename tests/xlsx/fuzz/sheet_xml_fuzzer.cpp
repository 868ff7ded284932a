// Arbitrary bytes as the XML of one worksheet part: reached directly, since mutations of a
// zipped workbook rarely survive its checksums to reach the sheet scanner. The XML is read
// whole and again through a small moving window; both readings must agree.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "xlsx/sheet_parser.h"
#include "xlsx/xlsx_error.h"
#include "xlsx/xml_text.h"

namespace {

using namespace sorvane::xlsx;

std::optional<std::string> cells_of(const auto& parse) {
    try {
        const Worksheet sheet = parse();
        std::string cells = std::to_string(sheet.max_row()) + ":";
        sheet.for_each_cell([&](std::int64_t row, std::int64_t col, const CellValue& value) {
            cells += std::to_string(row) + "," + std::to_string(col) + ",";
            cells += std::string(sheet.cell_text(row, col)) + "|" + std::string(value.text) + ";";
        });
        return cells;
    } catch (const XlsxError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SharedStrings strings;
    static const CellStyles styles(std::vector<NumberFormatClass>{
        NumberFormatClass::plain, NumberFormatClass::date_time, NumberFormatClass::elapsed});
    const SheetContext context{strings, styles, size % 2 == 0};
    // The whole reading takes the part's text once its encoding is settled; the streaming
    // reading settles the encoding itself from the raw bytes, as the workbook reader does.
    const std::string raw(reinterpret_cast<const char*>(data), size);
    std::string xml = raw;
    try {
        normalize_encoding(xml, "sheet.xml");
    } catch (const XlsxError&) {
        return 0;
    }
    const auto whole = cells_of([&] { return parse_worksheet(xml, "sheet.xml", "Fuzz", context); });
    std::size_t at = 0;
    const XmlSource source = [&](char* into, std::size_t capacity) {
        const std::size_t count = std::min({capacity, std::size_t{7}, raw.size() - at});
        std::copy_n(raw.data() + at, count, into);
        at += count;
        return count;
    };
    const std::size_t window = 16 + size % 61;
    const auto windowed = cells_of([&] {
        return parse_worksheet(source, raw.size(), "sheet.xml", "Fuzz", context,
                               SheetKind::worksheet, window);
    });
    if (whole != windowed)
        std::abort();
    return 0;
}
