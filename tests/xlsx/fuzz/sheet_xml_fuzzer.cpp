// Arbitrary bytes as the XML of one worksheet part: reached directly, since mutations of a
// zipped workbook rarely survive its checksums to reach the sheet scanner.
#include <cstddef>
#include <cstdint>
#include <string>

#include "xlsx/sheet_parser.h"
#include "xlsx/xlsx_error.h"
#include "xlsx/xml_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sorvane::xlsx;
    static const SharedStrings strings;
    static const CellStyles styles(std::vector<NumberFormatClass>{
        NumberFormatClass::plain, NumberFormatClass::date_time, NumberFormatClass::elapsed});
    std::string xml(reinterpret_cast<const char*>(data), size);
    try {
        normalize_encoding(xml, "sheet.xml");
        const Worksheet sheet =
            parse_worksheet(xml, "sheet.xml", "Fuzz", SheetContext{strings, styles, size % 2 == 0});
        std::size_t characters = 0;
        sheet.for_each_cell([&](std::int64_t row, std::int64_t col, const CellValue& value) {
            characters += sheet.cell_text(row, col).size() + value.text.size();
        });
        return characters == static_cast<std::size_t>(-1) ? 1 : 0;
    } catch (const XlsxError&) {
        return 0;
    }
}
