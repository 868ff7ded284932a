/*
 * Decodes UTF-8 one character at a time and classifies the code points, asking ICU only about
 * those beyond ASCII. The scans move on by the length that decode_utf8 returns, which is at least
 * 1 even for an invalid byte, so they also get through malformed text.
 */
#include "text/unicode_text.h"

#include <unicode/uchar.h>

namespace sorvane::text {

namespace {

constexpr char32_t replacement_char = 0xFFFD;

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// `at` must be less than text.size(), since the lead byte is read unchecked. A failed decode takes
// one byte whatever length the lead announced, so the next call starts at the byte right after it.
DecodedChar decode_utf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    int length = 0;
    char32_t code_point = 0;
    // The smallest code point that needs this many bytes. A lower result is an overlong form, such
    // as C0 80 for U+0000, and is refused below.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code_point = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code_point = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code_point = lead & 0x07, minimum = 0x10000;
    } else {
        return {replacement_char, 1};
    }
    if (at + length > text.size()) {
        return {replacement_char, 1};
    }
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!is_continuation(byte)) {
            return {replacement_char, 1};
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    if (code_point < minimum || code_point > 0x10FFFF || surrogate) {
        return {replacement_char, 1};
    }
    return {code_point, length};
}

std::optional<int> decimal_digit_value(char32_t code_point) {
    if (code_point >= U'0' && code_point <= U'9') {
        return static_cast<int>(code_point - U'0');
    }
    if (code_point < 0x80) {
        return std::nullopt;
    }
    if (u_charType(static_cast<UChar32>(code_point)) != U_DECIMAL_DIGIT_NUMBER) {
        return std::nullopt;
    }
    return u_charDigitValue(static_cast<UChar32>(code_point));
}

bool is_white_space(char32_t code_point) {
    if (code_point < 0x80) {
        return code_point == ' ' || (code_point >= 0x09 && code_point <= 0x0D) ||
               (code_point >= 0x1C && code_point <= 0x1F);
    }
    return u_isUWhiteSpace(static_cast<UChar32>(code_point)) ||
           code_point == 0x85;  // NEXT LINE counts as white space in text handling
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto decoded = decode_utf8(text, begin);
        if (!is_white_space(decoded.code_point)) {
            break;
        }
        begin += decoded.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last character.
        std::size_t start = end - 1;
        while (start > begin && is_continuation(static_cast<unsigned char>(text[start]))) {
            --start;
        }
        const auto decoded = decode_utf8(text, start);
        // The decoded character has to end exactly at `end`. For a space followed by a stray 0x80,
        // `start` lands on the space with length 1, one byte short of `end`; trimming there would
        // drop the stray byte too.
        if (start + decoded.length != end || !is_white_space(decoded.code_point)) {
            break;
        }
        end = start;
    }
    // The result is a view into the caller's text and lasts only as long as that storage.
    return text.substr(begin, end - begin);
}

int digit_length_at(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    const auto decoded = decode_utf8(text, at);
    return decimal_digit_value(decoded.code_point) ? decoded.length : 0;
}

bool is_all_decimal_digits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (std::size_t at = 0; at < text.size();) {
        const int length = digit_length_at(text, at);
        // An invalid byte ends here as well: it decodes to U+FFFD, which is no digit.
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = decode_utf8(text, at);
        // The length tells a failed decode from a genuine U+FFFD in the text, which is three bytes
        // long.
        if (decoded.code_point == replacement_char && decoded.length == 1 &&
            static_cast<unsigned char>(text[at]) >= 0x80) {
            return false;
        }
        at += decoded.length;
    }
    return true;
}

}  // namespace sorvane::text
