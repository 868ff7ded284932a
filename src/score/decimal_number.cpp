#include "score/decimal_number.h"

#include <charconv>
#include <string>
#include <system_error>

#include "xlsx/unicode_text.h"

namespace sorvane::score {

namespace {

// Copies a run of decimal digits at `at` into `ascii` as ASCII digits; gives how many.
std::size_t copy_digits(std::string_view text, std::size_t& at, std::string& ascii) {
    std::size_t count = 0;
    while (at < text.size()) {
        const auto decoded = text::decode_utf8(text, at);
        const auto value = text::decimal_digit_value(decoded.code_point);
        if (!value) {
            break;
        }
        ascii += static_cast<char>('0' + *value);
        at += static_cast<std::size_t>(decoded.length);
        ++count;
    }
    return count;
}

bool take_sign(std::string_view text, std::size_t& at, std::string& ascii) {
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        if (text[at] == '-') {
            ascii += '-';
        }
        ++at;
        return true;
    }
    return false;
}

}  // namespace

std::optional<double> parse_decimal_number(std::string_view raw) {
    const std::string_view text = text::trim(raw);
    std::string ascii;
    std::size_t at = 0;
    take_sign(text, at, ascii);
    std::size_t mantissa_digits = copy_digits(text, at, ascii);
    if (at < text.size() && text[at] == '.') {
        ascii += '.';
        ++at;
        mantissa_digits += copy_digits(text, at, ascii);
    }
    if (mantissa_digits == 0) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ascii += 'e';
        ++at;
        take_sign(text, at, ascii);
        if (copy_digits(text, at, ascii) == 0) {
            return std::nullopt;
        }
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* const end = ascii.data() + ascii.size();
    const auto result = std::from_chars(ascii.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace sorvane::score
