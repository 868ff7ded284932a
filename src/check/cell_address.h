#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::check {

// The address of a cell in the spreadsheet's own form: row 12, column 6 is "F12", column
// 27 "AA". Rows and columns count from 1.
std::string cell_address(std::int64_t row, std::int64_t col);

// An address on a named sheet as a spreadsheet writes it: Sheet1!B2, or with the name
// quoted where it holds anything but letters, digits and underscores ('Ode to Joy'!B2,
// 'Bob''s'!C3).
std::string sheet_address(std::string_view sheet, std::string_view address);

}  // namespace sorvane::check
