#pragma once

#include <string>

namespace sorvane::text {

// `value` written with at most `decimals` decimals and no trailing zeros, whatever the
// locale: 120 as "120", 93.75 as "93.75".
std::string decimal_text(double value, int decimals);

}  // namespace sorvane::text
