#pragma once

#include <cstddef>
#include <string_view>

#include "xlsx/shared_strings.h"
#include "xlsx/storage_budget.h"
#include "xlsx/styles.h"
#include "xlsx/worksheet.h"
#include "xlsx/xml_stream.h"

namespace sorvane::xlsx {

// What the cells of every sheet of one workbook are read against.
struct SheetContext {
    const SharedStrings& strings;
    const CellStyles& styles;
    bool date1904 = false;
    StorageBudget* budget = nullptr;  // what the workbook's sheets may store together
};

// Reads the cells of a worksheet part (also a macro or dialog sheet, which store cells the
// same way): the cached value of every cell, never its formula. Throws XlsxError naming
// the sheet when the XML is malformed, a cell reference lies beyond the sheet limits, or a
// value cannot be read (a number that is no number, a shared string that does not exist,
// a date cell that holds no date).
Worksheet parse_worksheet(std::string_view xml, std::string_view part_name,
                          std::string_view sheet_name, const SheetContext& context,
                          SheetKind kind = SheetKind::worksheet);

// The same, reading the XML piece by piece through a window of up to `window_bytes` (widened
// for a longer token), so that a large sheet's XML is never held whole. `size_hint` is what
// the XML should come to, as claimed: the window starts no larger.
Worksheet parse_worksheet(const XmlSource& source, std::size_t size_hint,
                          std::string_view part_name, std::string_view sheet_name,
                          const SheetContext& context, SheetKind kind = SheetKind::worksheet,
                          std::size_t window_bytes = std::size_t{1} << 20);

}  // namespace sorvane::xlsx
