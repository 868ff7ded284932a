/*
 * Checks which number formats count as dates, as elapsed times or as plain numbers, first by
 * built-in id and then by format code.
 */
#include "xlsx/number_formats.h"

#include <gtest/gtest.h>

namespace sorvane::xlsx {
namespace {

using Class = NumberFormatClass;

TEST(NumberFormatsTest, BuiltInIds) {
    // The ids lie at or near the ends of the date ranges, and the plain ones below include direct
    // neighbours such as 13, 23, 37, 49 and 59.
    for (const long id : {14L, 18L, 22L, 27L, 36L, 45L, 47L, 50L, 58L}) {
        EXPECT_EQ(classify_builtin_format(id), Class::date_time) << id;
    }
    EXPECT_EQ(classify_builtin_format(46), Class::elapsed);
    for (const long id : {0L, 1L, 2L, 10L, 13L, 23L, 37L, 49L, 59L, 164L}) {
        EXPECT_EQ(classify_builtin_format(id), Class::plain) << id;
    }
}

// Letters in quotes, after a backslash or in a colour or locale bracket do not make a date, nor
// does yyyy after the first semicolon. Hours, minutes or seconds in brackets mean elapsed time, in
// either case of letter.
TEST(NumberFormatsTest, CodesWithDateLettersOutsideQuotesBracketsAndEscapes) {
    const std::pair<const char*, Class> cases[] = {
        {"General", Class::plain},
        {"0.00", Class::plain},
        {"#,##0.00 \"days\"", Class::plain},
        {"0.00\\s", Class::plain},
        {"[Red]0.00;[Blue]-0.00", Class::plain},
        {"[$-409]0.00", Class::plain},
        {"_-* #,##0_-;\\-* #,##0_-;_-* \"-\"_-;_-@_-", Class::plain},
        {"@", Class::plain},
        {"yyyy-mm-dd", Class::date_time},
        {"D", Class::date_time},
        {"h:mm AM/PM", Class::date_time},
        {"[$-409]dddd mmmm d, yy", Class::date_time},
        {"\"Today is\" m/d/yyyy", Class::date_time},
        {"0.00;yyyy", Class::plain},
        {"[h]:mm:ss", Class::elapsed},
        {"[MM]:ss", Class::elapsed},
        {"[ss]", Class::elapsed},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(classify_format_code(code), expected) << code;
    }
}

}  // namespace
}  // namespace sorvane::xlsx
