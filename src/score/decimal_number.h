#pragma once

#include <optional>
#include <string_view>

namespace sorvane::score {

// Reads a decimal number written with decimal digits (full-width ones included), an
// optional sign, an optional fraction and an optional exponent, with white space around
// it. Gives nothing for any other text, for names of infinity or not-a-number and for
// underscores; a value beyond the range of a double gives its signed infinity or zero.
std::optional<double> parse_decimal_number(std::string_view text);

}  // namespace sorvane::score
