/*
 * Runs the same read or write twice, once through each implementation, and compares the two
 * outcomes as strings. The expected side is computed at run time rather than listed, so a new case
 * needs only its input. read_outcome and written turn a result into text that shows the error as
 * well as the value. The tests feed them hand-picked edge cases, seeded random doubles, powers of
 * two and buffers of several sizes.
 */
#include "text/real_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

// The portable forms stand in for the standard library's where it has none: here, where it
// has them, each must give what it gives, for the texts the readers meet and for numbers of
// every magnitude.
namespace sorvane::text {
namespace {

// Folds all that a read reports into one string, so that a single comparison covers it: "12abc"
// becomes "taken 2, error 0, " followed by 12 in hexadecimal.
std::string read_outcome(std::string_view text, bool portably) {
    double value = -12345.0;  // shows whether a failed read left it alone
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = portably ? read_real_chars_portably(first, last, value)
                                       : std::from_chars(first, last, value);
    std::string outcome = "taken " + std::to_string(end - first) + ", error " +
                          std::to_string(static_cast<int>(error)) + ", ";
    // A NaN is reduced to its sign, so differing payload bits do not count as a mismatch.
    if (std::isnan(value)) {
        return outcome + (std::signbit(value) ? "-nan" : "nan");
    }
    // Hexadecimal output is exact: neighbouring doubles give different strings, and so do 0 and
    // -0. The longest finite form, such as -0x1.fffffffffffffp+1023, takes 24 characters and the
    // terminator.
    char bits[32];
    std::snprintf(bits, sizeof bits, "%a", value);
    return outcome + bits;
}

// `room` moves only the end handed to the writer, not the size of the buffer, so it must not
// exceed 64.
std::string written(double value, bool portably, std::size_t room = 64) {
    char buffer[64];
    const auto [end, error] =
        portably ? write_real_chars_portably(buffer, buffer + room, value)
                 : std::to_chars(buffer, buffer + room, value, std::chars_format::scientific);
    // On an error only the code is returned, since the buffer then holds nothing that could be
    // compared.
    if (error != std::errc()) {
        return "error " + std::to_string(static_cast<int>(error));
    }
    // The writers add no terminating zero, so the end pointer sets the length.
    return std::string(buffer, end);
}

TEST(RealChars, ReadsEveryFormAsTheStandardLibraryDoes) {
    const std::string_view texts[] = {
        "0",
        "1",
        "-1",
        "1.5",
        ".5",
        "5.",
        "-.5",
        "120",
        "93.75",
        "0.1",
        "007",
        "1e3",
        "1E3",
        "1e+3",
        "1e-3",
        "2.5e-07",
        "1e",
        "1e+",
        "1e-x",
        "1.2.3",
        "1,5",
        "12abc",
        "+1",
        " 1",
        "",
        "-",
        ".",
        "-.",
        "e5",
        "0x1p3",
        "0X10",
        "inf",
        "-inf",
        "INF",
        "Infinity",
        "infin",
        "nan",
        "-nan",
        "NaN",
        "nan(123)",
        "nan(",
        "nan(x y)",
        "1e308",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "1e309",
        "-1e400",
        "2.2250738585072014e-308",
        "4.9e-324",
        "2e-324",
        "3e-324",
        "1e-330",
        "1e-400",
        "0e-400",
        "0.000000000000000000000000000000000000000001e-300",
        "123456789012345678901234567890",
        "0.30000000000000004",
        "9007199254740993",
        "4.35",
        "-0",
        "-0.0",
        "1e99999999999999999999",
        "1e-99999999999999999999",
    };
    for (const std::string_view text : texts) {
        EXPECT_EQ(read_outcome(text, true), read_outcome(text, false)) << '"' << text << '"';
    }
}

TEST(RealChars, WritesTheShortestDigitsAsTheStandardLibraryDoes) {
    // 0.3 and 0.1 + 0.2 are different doubles: the first needs one digit, the second all 17 of
    // 0.30000000000000004. The literal 9007199254740993.0 is itself rounded, to 9007199254740992,
    // before any writer sees it.
    const double values[] = {
        0.0,
        -0.0,
        1.0,
        -1.5,
        0.1,
        0.3,
        0.1 + 0.2,
        1.0 / 3.0,
        2.0 / 3.0,
        93.75,
        120.0,
        1e15,
        1e16,
        1e23,
        5e-324,
        2.2250738585072014e-308,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::epsilon(),
        9007199254740993.0,
        std::ldexp(1.0, 1000),  // a power of two: its lower neighbours lie closer
        std::ldexp(1.0, -1000),
        std::ldexp(1.0, 54),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
    };
    for (const double value : values) {
        EXPECT_EQ(written(value, true), written(value, false)) << value;
    }
}

TEST(RealChars, WritesNumbersOfEveryMagnitudeAsTheStandardLibraryDoes) {
    std::mt19937_64 bits(20261218);
    int compared = 0;
    while (compared < 20000) {
        // Random bit patterns rather than random numbers spread the values evenly over the
        // exponents, tiny ones included. Infinities and NaNs turn up too; they are skipped without
        // being counted.
        const double value = std::bit_cast<double>(bits());
        if (!std::isfinite(value)) {
            continue;
        }
        ++compared;
        const std::string text = written(value, false);
        ASSERT_EQ(written(value, true), text) << std::hexfloat << value;
        // The text comes from the standard writer, so this read is checked independently of the
        // portable one.
        ASSERT_EQ(read_outcome(text, true), read_outcome(text, false)) << text;
    }
    // Powers of two, where the digits that read back lie unevenly around the number.
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        // From -1074, the smallest subnormal, to 1023, each power is an exact double.
        const double value = std::ldexp(1.0, exponent);
        ASSERT_EQ(written(value, true), written(value, false)) << value;
    }
}

TEST(RealChars, RefusesTooLittleRoomAsTheStandardLibraryDoes) {
    // The full text, -1.25e-300, takes 10 characters: the first five sizes are too small, while 22
    // checks that enough room still succeeds.
    for (const std::size_t room : {0u, 1u, 4u, 5u, 6u, 22u}) {
        EXPECT_EQ(written(-1.25e-300, true, room), written(-1.25e-300, false, room)) << room;
    }
}

}  // namespace
}  // namespace sorvane::text
