/*
 * Sorts number formats into plain numbers, points in time and elapsed durations, either by
 * built-in id or by scanning a format code once from left to right. The scan steps over whatever
 * the format shows literally, so that only live letters count. An elapsed bracket settles the
 * answer at once, while a date letter is merely remembered, because such a bracket may still
 * follow it.
 */
#include "xlsx/number_formats.h"

namespace sorvane::xlsx {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_date_letter(char c) {
    switch (lower(c)) {
        case 'd':
        case 'm':
        case 'h':
        case 'y':
        case 's':
            return true;
        default:
            return false;
    }
}

// "[h]", "[hh]", "[mm]", "[ss]": a duration counted past its usual wrap.
bool is_elapsed_bracket(std::string_view inside) {
    // Accepts one letter repeated, in either case: "hh" and "MM" pass, while "Red", "hm" and an
    // empty bracket do not.
    if (inside.empty())
        return false;
    const char first = lower(inside.front());
    if (first != 'h' && first != 'm' && first != 's')
        return false;
    for (const char c : inside) {
        if (lower(c) != first)
            return false;
    }
    return true;
}

}  // namespace

NumberFormatClass classify_builtin_format(long id) {
    if (id == 46)
        return NumberFormatClass::elapsed;
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || id == 45 || id == 47 ||
        (id >= 50 && id <= 58)) {
        return NumberFormatClass::date_time;
    }
    return NumberFormatClass::plain;
}

NumberFormatClass classify_format_code(std::string_view code) {
    bool date_letter = false;
    for (std::size_t at = 0; at < code.size(); ++at) {
        const char c = code[at];
        if (c == ';') {
            break;  // only the first section (positive numbers) decides
        }
        if (c == '"') {
            const auto close = code.find('"', at + 1);
            if (close == std::string_view::npos)
                break;
            // Lands on the closing quote, and the loop's own increment then moves past it, so the
            // d and y of a quoted "day" are not seen as date letters.
            at = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++at;  // an escaped, spacing or fill character is shown, not interpreted
        } else if (c == '[') {
            const auto close = code.find(']', at + 1);
            if (close == std::string_view::npos)
                break;
            if (is_elapsed_bracket(code.substr(at + 1, close - at - 1))) {
                return NumberFormatClass::elapsed;
            }
            at = close;
        } else if (is_date_letter(c)) {
            date_letter = true;
        }
    }
    return date_letter ? NumberFormatClass::date_time : NumberFormatClass::plain;
}

}  // namespace sorvane::xlsx
