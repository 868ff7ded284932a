#include "notation/token_grammar.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sorvane::notation
