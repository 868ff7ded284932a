#pragma once

#include <cstdint>
#include <string>

namespace sorvane::check {

// The address of a cell in the spreadsheet's own form: row 12, column 6 is "F12", column
// 27 "AA". Rows and columns count from 1.
std::string cell_address(std::int64_t row, std::int64_t col);

}  // namespace sorvane::check
