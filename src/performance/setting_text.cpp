/*
 * Turns typed text into setting values. The text is trimmed, parsed as a whole and, for
 * whole-number settings, taken within bounds. The readers return nothing for text they cannot use,
 * while the two functions that take a name build on them and throw instead.
 */
#include "performance/setting_text.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "text/real_chars.h"

namespace sorvane::performance {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The number's own text: white space around it gone, and a "+" before it, which the
// parsers of the standard library do not take, dropped.
std::string_view number_text(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    // The plus goes only when no second sign follows: "+5" becomes "5", but "+-5" keeps its plus
    // and so fails to parse instead of passing as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

template <typename Number>
std::optional<Number> read_whole_text(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must use up the text: "1.5" read as an integer stops at the point and gives
    // nothing, which leaves it to the real reader.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

[[noreturn]] void refuse(std::string_view name, std::string_view text) {
    throw std::invalid_argument(std::string(name) + " is not a number: \"" + std::string(text) +
                                "\"");
}

}  // namespace

std::optional<double> read_real_setting(std::string_view text) {
    const std::string_view number = number_text(text);
    double value = 0.0;
    const auto [end, error] =
        sorvane::text::read_real_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> read_whole_setting(std::string_view text, WholeSetting setting) {
    // Integers are tried first because a double holds them exactly only up to 2^53;
    // 9007199254740993 would lose its last digit. Text such as "2e1", or digits too many for 64
    // bits, falls through to the real reader.
    if (const auto whole = read_whole_text<std::int64_t>(number_text(text))) {
        return bound_setting(setting, *whole);
    }
    if (const auto real = read_real_setting(text)) {
        return bound_setting(setting, *real);
    }
    return std::nullopt;
}

double speed_setting(std::string_view text, std::string_view name) {
    const auto speed = read_real_setting(text);
    if (!speed) {
        refuse(name, text);
    }
    return *speed;
}

std::int64_t whole_setting(std::string_view text, WholeSetting setting, std::string_view name) {
    const auto whole = read_whole_setting(text, setting);
    if (!whole) {
        refuse(name, text);
    }
    return *whole;
}

}  // namespace sorvane::performance
