#include "check/cell_address.h"

#include <algorithm>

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

}  // namespace sorvane::check
