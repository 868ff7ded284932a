#pragma once

#include <optional>
#include <string_view>

// Unicode character classes the notation and the readers test for: white space and
// decimal digits (full-width digits included, with their values).
namespace sorvane::text {

// One decoded character of UTF-8 text: its code point and its length in bytes.
// An invalid byte decodes as a single byte with the code point U+FFFD.
struct DecodedChar {
    char32_t code_point;
    int length;
};
DecodedChar decode_utf8(std::string_view text, std::size_t at);

// The value 0..9 of a Unicode decimal digit (general category Nd), or nothing.
std::optional<int> decimal_digit_value(char32_t code_point);

bool is_white_space(char32_t code_point);

// The text without Unicode white space at either end.
std::string_view trim(std::string_view text);

// Length in bytes of the decimal digit at `at`, or 0 when there is none.
int digit_length_at(std::string_view text, std::size_t at);

// Whether `text` is one or more decimal digits and nothing else.
bool is_all_decimal_digits(std::string_view text);

// Whether the text is valid UTF-8.
bool is_valid_utf8(std::string_view text);

}  // namespace sorvane::text
