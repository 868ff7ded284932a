/*
 * Formats a double in fixed notation, then trims the result as text.
 */
#include "text/decimal_text.h"

#include <locale>
#include <sstream>

namespace sorvane::text {

std::string decimal_text(double value, int decimals) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    std::string digits = out.str();
    // Without a point, the trailing zeros belong to the integer: 120 at 0 decimals must not become
    // 12.
    if (digits.find('.') != std::string::npos) {
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.back() == '.') {
            digits.pop_back();
        }
    }
    return digits;
}

}  // namespace sorvane::text
