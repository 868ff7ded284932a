#include "check/cell_address.h"

#include <algorithm>
#include <cctype>

namespace sorvane::check {

std::string cell_address(std::int64_t row, std::int64_t col) {
    // Column letters count in base 26 without a zero: Z is followed by AA.
    std::string letters;
    for (std::int64_t rest = col; rest > 0; rest = (rest - 1) / 26) {
        letters += static_cast<char>('A' + (rest - 1) % 26);
    }
    std::reverse(letters.begin(), letters.end());
    return letters + std::to_string(row);
}

std::string sheet_address(std::string_view sheet, std::string_view address) {
    const bool plain = !sheet.empty() && std::all_of(sheet.begin(), sheet.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    std::string qualified;
    if (plain) {
        qualified = sheet;
    } else {
        qualified = "'";
        for (const char c : sheet) {
            qualified += c;
            if (c == '\'') {
                qualified += c;  // a quote inside the name is doubled
            }
        }
        qualified += "'";
    }
    qualified += '!';
    qualified += address;
    return qualified;
}

}  // namespace sorvane::check
