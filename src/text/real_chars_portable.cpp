#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "text/real_chars.h"

namespace sorvane::text {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Whether `text` begins with `word`, in either case.
bool starts_with_word(const char* first, const char* last, std::string_view word) {
    if (static_cast<std::size_t>(last - first) < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(first[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

// The end of "inf", "infinity", "nan" or "nan(chars)" at `at`, or null.
const char* special_end(const char* at, const char* last) {
    if (starts_with_word(at, last, "infinity")) {
        return at + 8;
    }
    if (starts_with_word(at, last, "inf")) {
        return at + 3;
    }
    if (!starts_with_word(at, last, "nan")) {
        return nullptr;
    }
    const char* end = at + 3;
    if (end < last && *end == '(') {
        const char* close = end + 1;
        while (close < last &&
               (std::isalnum(static_cast<unsigned char>(*close)) || *close == '_')) {
            ++close;
        }
        if (close < last && *close == ')') {
            return close + 1;
        }
    }
    return end;
}

// The end of the decimal number at `at`, and whether a digit other than 0 is in its
// mantissa; the end is null when there is no number.
struct DecimalEnd {
    const char* end;
    bool nonzero;
};

DecimalEnd decimal_end(const char* at, const char* last) {
    bool digits = false;
    bool nonzero = false;
    const auto take_digits = [&] {
        while (at < last && is_digit(*at)) {
            digits = true;
            nonzero = nonzero || *at != '0';
            ++at;
        }
    };
    take_digits();
    if (at < last && *at == '.') {
        ++at;
        take_digits();
    }
    if (!digits) {
        return {nullptr, false};
    }
    // An exponent counts only with digits of its own; else the number ends before its e.
    if (at < last && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        if (exponent < last && (*exponent == '+' || *exponent == '-')) {
            ++exponent;
        }
        if (exponent < last && is_digit(*exponent)) {
            while (exponent < last && is_digit(*exponent)) {
                ++exponent;
            }
            at = exponent;
        }
    }
    return {at, nonzero};
}

// Scientific digits as snprintf gives them: "d" or "d.ddd", and the exponent.
struct Scientific {
    std::string digits;  // without the point
    int exponent;
};

Scientific rounded(double magnitude, int precision) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, magnitude);
    Scientific number{"", 0};
    const char* at = text;
    for (; *at != 'e'; ++at) {
        if (*at != '.') {
            number.digits += *at;
        }
    }
    number.exponent = std::atoi(at + 1);
    return number;
}

std::string scientific_text(const Scientific& number) {
    std::string text(1, number.digits[0]);
    if (number.digits.size() > 1) {
        text += '.';
        text += number.digits.substr(1);
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", number.exponent < 0 ? '-' : '+',
                  std::abs(number.exponent));
    return text + exponent;
}

// The next number of as many digits, up or down; 9.99 goes up to 1.00 and 1.00 down to 9.99
// of the next exponent down.
Scientific neighbour(Scientific number, bool up) {
    std::string& digits = number.digits;
    std::size_t i = digits.size();
    while (i-- > 0) {
        if (up ? digits[i] != '9' : digits[i] != '0') {
            digits[i] = static_cast<char>(digits[i] + (up ? 1 : -1));
            break;
        }
        digits[i] = up ? '0' : '9';
    }
    if (up && digits[0] == '0') {
        digits[0] = '1';
        ++number.exponent;
    } else if (!up && digits[0] == '0') {
        digits.assign(digits.size(), '9');
        --number.exponent;
    }
    return number;
}

bool reads_back(const Scientific& number, double magnitude) {
    return std::strtod(scientific_text(number).c_str(), nullptr) == magnitude;
}

// The fewest digits that read back as `magnitude`: at each length the nearest number of
// that many digits, or else one of its two neighbours, since the numbers that read back
// lie around `magnitude`, not always evenly.
Scientific shortest(double magnitude) {
    if (magnitude == 0.0) {
        return {"0", 0};
    }
    for (int precision = 1; precision < 17; ++precision) {
        const Scientific nearest = rounded(magnitude, precision);
        if (reads_back(nearest, magnitude)) {
            return nearest;
        }
        for (const bool up : {false, true}) {
            const Scientific other = neighbour(nearest, up);
            if (other.digits[0] != '0' && reads_back(other, magnitude)) {
                return other;
            }
        }
    }
    return rounded(magnitude, 17);
}

}  // namespace

std::from_chars_result read_real_chars_portably(const char* first, const char* last,
                                                double& value) {
    const char* at = first;
    const bool negative = at < last && *at == '-';
    if (negative) {
        ++at;
    }
    if (const char* end = special_end(at, last)) {
        const bool nan = std::tolower(static_cast<unsigned char>(*at)) == 'n';
        const double magnitude = nan ? std::nan("") : HUGE_VAL;
        value = negative ? -magnitude : magnitude;
        return {end, std::errc()};
    }
    const DecimalEnd number = decimal_end(at, last);
    if (number.end == nullptr) {
        return {first, std::errc::invalid_argument};
    }
    // strtod reads more forms than these (hexadecimal, a plus sign, white space): it is
    // given only the number found.
    const double read = std::strtod(std::string(first, number.end).c_str(), nullptr);
    if (std::isinf(read) || (read == 0.0 && number.nonzero)) {
        return {number.end, std::errc::result_out_of_range};
    }
    value = read;
    return {number.end, std::errc()};
}

std::to_chars_result write_real_chars_portably(char* first, char* last, double value) {
    std::string text = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) {
        text += "nan";
    } else if (std::isinf(value)) {
        text += "inf";
    } else {
        text += scientific_text(shortest(std::fabs(value)));
    }
    if (static_cast<std::size_t>(last - first) < text.size()) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

}  // namespace sorvane::text
