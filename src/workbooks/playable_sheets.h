#pragma once

#include <string>
#include <vector>

#include "xlsx/workbook.h"

namespace sorvane::workbooks {

// `playable_sheets`: the names of the sheets that pass the playable-sheet test, in
// workbook order; empty when there are none. Reads one cell per sheet; never fails.
std::vector<std::string> playable_sheets(const xlsx::Workbook& wb);

}  // namespace sorvane::workbooks
