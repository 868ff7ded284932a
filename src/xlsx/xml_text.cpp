/*
 * Turns the bytes of a part into UTF-8 and undoes the two kinds of escaping its text may carry.
 * normalize_encoding() asks encoding_sign() what the first bytes show, then leaves the buffer
 * alone, cuts the mark off or rewrites it from UTF-16. Character data goes through
 * append_unescaped_xml() for references and decode_character_escapes() for the _xHHHH_ form. These
 * and the UTF-16 conversion write code points with append_utf8(), which checks nothing, so its
 * callers sort out surrogates and values that are too large first.
 */
#include "xlsx/xml_text.h"

#include "xlsx/xlsx_error.h"

namespace sorvane::xlsx {

namespace {

constexpr char32_t replacement_char = 0xFFFD;

bool is_high_surrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// An odd byte count throws, but a surrogate without its partner only becomes U+FFFD, so one bad
// character does not cost the whole part.
std::string utf16_to_utf8(std::string_view bytes, bool little_endian, std::string_view part) {
    if (bytes.size() % 2 != 0) {
        throw XlsxError(Reason::part_odd_utf16, {std::string(part)});
    }
    std::string out;
    // One byte per unit plus a quarter: 1000 bytes are 500 units and reserve 625. Text that needs
    // more makes the string grow.
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    const auto unit_at = [&](std::size_t i) -> char32_t {
        // Going through unsigned char matters, since a negative char would set the high bits of
        // the unit.
        const auto lo = static_cast<unsigned char>(bytes[i + (little_endian ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(bytes[i + (little_endian ? 1 : 0)]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t unit = unit_at(i);
        if (is_high_surrogate(unit) && i + 2 < bytes.size() && is_low_surrogate(unit_at(i + 2))) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (unit_at(i + 2) - 0xDC00);
            // Steps over the low half, which would otherwise come round again as a lone surrogate.
            i += 2;
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            unit = replacement_char;
        }
        append_utf8(out, unit);
    }
    return out;
}

// The code unit of an escape "_xHHHH_" at `at`, or -1.
long escape_at(std::string_view text, std::size_t at) {
    // The length test comes first, so that the indexes up to at + 6 stay inside the text, also
    // when `at` is at its end.
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') {
        return -1;
    }
    long value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hex_value(text[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

// The code point must be a valid one. 0xE9 takes the two-byte form C3 A9, 0x20AC the three-byte
// form E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The two declaration patterns carry their length of 4 because a plain literal would end at its
// first zero byte.
EncodingSign encoding_sign(std::string_view start) {
    if (start.starts_with("\xEF\xBB\xBF")) {
        return EncodingSign::utf8_mark;
    }
    // A UTF-16 mark, or an XML declaration written in UTF-16 without one.
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF") ||
        start.starts_with(std::string_view("<\0?\0", 4)) ||
        start.starts_with(std::string_view("\0<\0?", 4))) {
        return EncodingSign::utf16;
    }
    return EncodingSign::none;
}

void normalize_encoding(std::string& bytes, std::string_view part_name) {
    switch (encoding_sign(bytes)) {
        case EncodingSign::none:
            return;
        case EncodingSign::utf8_mark:
            bytes.erase(0, 3);
            return;
        case EncodingSign::utf16: {
            const std::string_view text(bytes);
            // The sign utf16 implies at least two bytes, so front() is valid. FF or '<' in front
            // means the low byte comes first.
            const bool little_endian = text.front() == '\xFF' || text.front() == '<';
            const bool marked = text.front() != '<' && text.front() != '\0';
            bytes = utf16_to_utf8(text.substr(marked ? 2 : 0), little_endian, part_name);
            return;
        }
    }
}

// On false, `out` keeps what was appended before the bad reference, so the caller has to discard
// it.
bool append_unescaped_xml(std::string& out, std::string_view raw) {
    std::size_t at = 0;
    while (at < raw.size()) {
        const auto amp = raw.find('&', at);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(at));
            return true;
        }
        out.append(raw.substr(at, amp - at));
        const auto semi = raw.find(';', amp);
        // The longest code points, "&#x10FFFF;" and "&#1114111;", have their semicolon 9 places
        // on, so 12 leaves room for a few leading zeros.
        if (semi == std::string_view::npos || semi - amp > 12) {
            return false;
        }
        const std::string_view name = raw.substr(amp + 1, semi - amp - 1);
        if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "amp") {
            out += '&';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            if (digits.empty())
                return false;
            char32_t value = 0;
            for (const char c : digits) {
                const int digit = hex ? hex_value(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
                if (digit < 0)
                    return false;
                value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
                // Tested after each digit, so the value stays far below the 32-bit limit however
                // many digits follow.
                if (value > 0x10FFFF)
                    return false;
            }
            if (value == 0 || is_high_surrogate(value) || is_low_surrogate(value))
                return false;
            append_utf8(out, value);
        } else {
            return false;
        }
        // Goes on behind the semicolon without scanning the result again: "&amp;lt;" gives the
        // text "&lt;", not "<".
        at = semi + 1;
    }
    return true;
}

// Decodes in one pass: "_x005F_x000D_" yields "_" and then copies "x000D_", so an escaped escape
// comes out as the literal "_x000D_".
std::string decode_character_escapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const long unit = escape_at(text, at);
        if (unit < 0) {
            out += text[at++];
            continue;
        }
        at += 7;
        char32_t code_point = static_cast<char32_t>(unit);
        if (is_high_surrogate(code_point)) {
            const long low = escape_at(text, at);
            if (low >= 0 && is_low_surrogate(static_cast<char32_t>(low))) {
                code_point =
                    0x10000 + ((code_point - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
                at += 7;
            } else {
                // `at` stays behind the first escape, so the next one is decoded on its own:
                // "_xD83D__x0041_" gives U+FFFD and "A".
                code_point = replacement_char;
            }
        } else if (is_low_surrogate(code_point)) {
            code_point = replacement_char;
        }
        append_utf8(out, code_point);
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace sorvane::xlsx
