/*
 * Checks how notation tokens are read: which texts carry a dependent mark, how octaves and a
 * degree add up to an interval, and what a reader takes off the front of a token and leaves
 * behind.
 */
#include "notation/token_grammar.h"

#include <gtest/gtest.h>

#include <optional>

namespace sorvane::notation {
namespace {

TEST(TokenMarks, DependentMarksAreCaseSensitive) {
    for (const char* text : {"L3", "F3", "^", "v", "[1", "#1", "B", "x1B"}) {
        EXPECT_TRUE(has_dependent_mark(text)) << text;
    }
    for (const char* text : {"-", "U", "|", "5", "*5", "b", "l3", "V"}) {
        EXPECT_FALSE(has_dependent_mark(text)) << text;
    }
}

// An int held 12 times 178,956,970 octaves and no more; the pitch type holds any count a
// cell can have.
TEST(TokenInterval, OctavesCountInThePitchTypePastTheIntBoundary) {
    struct Case {
        std::size_t octaves;
        int degree;
        Pitch size;
    };
    // 178,956,970 octaves are 2,147,483,640 semitones, and 7 more make the largest int; the next
    // row is the first whole octave past it.
    const Case cases[] = {
        {0, 0, 0},
        {1, 11, 23},
        {178'956'970, 7, 2'147'483'647},
        {178'956'971, 0, 2'147'483'652},
        {1'000'000'000'000, 4, 12'000'000'000'004},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(octave_interval(c.octaves, c.degree), c.size) << c.octaves;
    }
}

TEST(TokenInterval, DirectedIntervalsReadTheirDotsAndDegree) {
    struct Case {
        const char* token;
        std::optional<Pitch> size;
        const char* rest;
    };
    // In "v..5x" two dots give 24 semitones and the 5 gives 7, so the size is -31. "^..." loses
    // its dots although it yields no interval.
    const Case cases[] = {
        {"^3", 4, ""},
        {"v..5x", -31, "x"},
        {"^...", std::nullopt, ""},
        {"3", std::nullopt, "3"},
    };
    for (const auto& c : cases) {
        TokenReader reader(c.token);
        EXPECT_EQ(reader.take_directed_interval(), c.size) << c.token;
        EXPECT_EQ(reader.rest(), c.rest) << c.token;
    }
}

}  // namespace
}  // namespace sorvane::notation
