#include "score/decimal_number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "text/real_chars.h"
#include "text/unicode_text.h"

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

// The power of ten of the first significant digit of a nonzero number written as ASCII
// ("-1234.5e-7" gives 3 - 7); the exponent is clamped, far beyond any double's range.
long long leading_power_of_ten(std::string_view ascii) {
    const std::size_t e = ascii.find('e');
    long long exponent = 0;
    if (e != std::string_view::npos) {
        const std::string_view written = ascii.substr(e + 1);
        const bool negative = written.starts_with('-');
        for (const char digit : written.substr(negative ? 1 : 0)) {
            exponent = std::min(exponent * 10 + (digit - '0'), 1'000'000'000LL);
        }
        exponent = negative ? -exponent : exponent;
    }
    std::string_view mantissa = ascii.substr(0, e);
    if (mantissa.starts_with('-')) {
        mantissa.remove_prefix(1);
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    const long long position = first < point ? static_cast<long long>(point - first - 1)
                                             : -static_cast<long long>(first - point);
    return position + exponent;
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
    const auto result = sorvane::text::read_real_chars(ascii.data(), end, value);
    if (result.ec == std::errc::result_out_of_range && result.ptr == end) {
        // A number written beyond a double's range is still a number: it reads as the
        // infinity or the zero it tends to, with its sign.
        const double magnitude =
            leading_power_of_ten(ascii) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return ascii.starts_with('-') ? -magnitude : magnitude;
    }
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace sorvane::score
