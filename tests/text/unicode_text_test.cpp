/*
 * Checks the UTF-8 helpers against tables of literal bytes and expected results. Decoding comes
 * first, then what is asked about characters: digit values, white space to trim, digit runs and
 * validity. Offsets and lengths count bytes throughout, not characters.
 */
#include "text/unicode_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>

namespace sorvane::text {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// A sequence that cannot be decoded costs exactly one byte, however many belong to it: "\xE3\x81"
// gives length 1, not 2. A caller that advances by the length therefore moves on and looks at the
// next byte afresh.
TEST(DecodeUtf8, GivesEachCharacterOrOneReplacedByte) {
    struct Case {
        std::string_view text;
        char32_t code_point;
        int length;
    };
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9", 0xE9, 2},                 // é
        {"\xEF\xBC\x91", 0xFF11, 3},           // full-width 1
        {"\xF0\x9F\x98\x80", 0x1F600, 4},      // beyond the basic plane
        {"\xC0\xAF", REPLACEMENT, 1},          // overlong form of "/"
        {"\xED\xA0\x80", REPLACEMENT, 1},      // a surrogate
        {"\xE3\x81", REPLACEMENT, 1},          // cut short
        {"\x80", REPLACEMENT, 1},              // a lone continuation byte
        {"\xF4\x90\x80\x80", REPLACEMENT, 1},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        const DecodedChar decoded = decode_utf8(c.text, 0);
        EXPECT_EQ(decoded.code_point, c.code_point) << c.text;
        EXPECT_EQ(decoded.length, c.length) << c.text;
    }
}

TEST(DecimalDigitValue, CountsEveryDecimalDigitButNoOtherNumber) {
    const std::pair<char32_t, std::optional<int>> cases[] = {
        {U'0', 0},
        {U'7', 7},
        {0xFF17, 7},  // full-width 7
        {0x0663, 3},  // Arabic-Indic 3
        {U'a', std::nullopt},
        {0xB2, std::nullopt},    // superscript two
        {0x2163, std::nullopt},  // Roman numeral four
    };
    for (const auto& [code_point, value] : cases) {
        EXPECT_EQ(decimal_digit_value(code_point), value) << static_cast<int>(code_point);
    }
}

// White space inside the text stays, as in "a b", and text made of nothing else becomes empty.
// Characters of several bytes have to go whole: dropping only part of U+3000 would leave stray
// bytes behind.
TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"  a b  ", "a b"},
        {"\t\r\n5\x1F", "5"},
        {"\xE3\x80\x80x\xE3\x80\x80", "x"},  // ideographic space
        {"\xC2\xA0x\xC2\x85", "x"},          // no-break space, next line
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},  // a zero-width space is no white space
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [text, trimmed] : cases) {
        EXPECT_EQ(trim(text), trimmed) << text;
    }
}

TEST(Digits, FullWidthDigitsCountLikeAsciiOnes) {
    // The result is the digit's length in bytes, so full-width 2 gives 3; 0 means that no digit
    // starts there.
    EXPECT_EQ(digit_length_at("a\xEF\xBC\x92", 1), 3);
    EXPECT_EQ(digit_length_at("a1", 1), 1);
    EXPECT_EQ(digit_length_at("a1", 0), 0);
    // An offset equal to the size is allowed and finds no digit, so a loop may step up to the end
    // without checking first.
    EXPECT_EQ(digit_length_at("a1", 2), 0);
    // Both kinds of digit may be mixed in one text. Empty text does not count as all digits, and a
    // sign or a space rules the text out.
    const std::pair<std::string_view, bool> cases[] = {
        {"123", true},           {"\xEF\xBC\x91\xEF\xBC\x92", true},
        {"1\xEF\xBC\x92", true}, {"", false},
        {"1a", false},           {"1 ", false},
        {"-1", false},
    };
    for (const auto& [text, all_digits] : cases) {
        EXPECT_EQ(is_all_decimal_digits(text), all_digits) << text;
    }
}

TEST(IsValidUtf8, RefusesBytesThatDecodeToNothing) {
    // U+FFFD alone does not prove bad input: written out it is a genuine character of three bytes,
    // whereas a replaced byte has length 1. Empty text is valid, and one broken sequence at the
    // end, as in "a\xE3\x81", spoils the whole.
    const std::pair<std::string_view, bool> cases[] = {
        {"abc", true}, {"\xC3\xA9", true},  {"\xEF\xBF\xBD", true},  // U+FFFD written out
        {"", true},    {"\xC0\xAF", false}, {"\xFF", false},        {"a\xE3\x81", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(is_valid_utf8(text), valid) << text;
    }
}

}  // namespace
}  // namespace sorvane::text
