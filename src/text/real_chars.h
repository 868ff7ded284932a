#pragma once

#include <charconv>

// Real numbers to and from text, as std::from_chars and std::to_chars make them, also where
// the standard library lacks their floating-point forms (the browser build's).
namespace sorvane::text {

// Reads a double as std::from_chars does in its general format: an optional minus, decimal
// digits with an optional point and exponent, or inf, infinity and nan. A number beyond a
// double's range gives result_out_of_range and leaves `value` as it was; no number gives
// invalid_argument with `first`.
std::from_chars_result read_real_chars(const char* first, const char* last, double& value);

// Writes the shortest digits that read back as `value`, in scientific form ("1.25e+02"), as
// std::to_chars with chars_format::scientific does; value_too_large when they do not fit.
std::to_chars_result write_real_chars(char* first, char* last, double value);

// The same, worked out with strtod and snprintf alone: the forms above where the standard
// library has none, and tested against it where it has.
std::from_chars_result read_real_chars_portably(const char* first, const char* last, double& value);
std::to_chars_result write_real_chars_portably(char* first, char* last, double value);

}  // namespace sorvane::text
