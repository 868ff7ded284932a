// Arbitrary bytes as a workbook: the reader may refuse them with XlsxError, and must
// never crash, hang, leak or let any other exception out; every cell read back is valid.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "xlsx/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sorvane::xlsx;
    std::shared_ptr<const Workbook> workbook;
    try {
        workbook =
            Workbook::open_memory(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const XlsxError&) {
        return 0;
    }
    std::size_t characters = 0;
    for (const auto& name : workbook->sheet_names()) {
        const auto sheet = workbook->sheet(name);
        sheet->for_each_cell([&](std::int64_t row, std::int64_t col, const CellValue& value) {
            characters += sheet->cell_text(row, col).size() + value.text.size();
        });
        characters += sheet->cell(sheet->max_row() + 1, 1).text.size();
    }
    return characters == static_cast<std::size_t>(-1) ? 1 : 0;
}
