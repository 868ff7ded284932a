/*
 * Checks that text written as a JSON string comes out quoted, escaped and as valid UTF-8, even
 * when the bytes given are not.
 */
#include "json_string.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "text/unicode_text.h"

namespace sorvane::tools {
namespace {

std::string json_of(std::string_view text) {
    std::ostringstream out;
    write_json_string(out, text);
    return out.str();
}

// Bytes that are not UTF-8 become U+FFFD one for one; well-formed text passes as it is.
TEST(JsonString, EscapesAndReplacesEveryByteThatCannotStand) {
    struct Case {
        std::string text;
        std::string json;
    };
    // The NUL case needs an explicit length, as a plain literal would end at it, and "a\xFF" is
    // split from "b" because the hex escape would take in the b. In C3 28 only the C3 is replaced
    // and the 28 stays as "(", while the cut-off E3 81 gives two replacements.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t\x01", "\"\\n\\r\\t\\u0001\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"\xE3\x81\x82\xF0\x9F\x8E\xB5", "\"\xE3\x81\x82\xF0\x9F\x8E\xB5\""},
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC3\x28", "\"\xEF\xBF\xBD(\""},
        {"\xE3\x81", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
        {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        const std::string json = json_of(c.text);
        EXPECT_EQ(json, c.json) << c.text;
        EXPECT_TRUE(text::is_valid_utf8(json)) << c.text;
    }
}

}  // namespace
}  // namespace sorvane::tools
