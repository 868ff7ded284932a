/*
 * Checks the arithmetic that turns step lengths into written note values. step_grid picks a tick
 * resolution for a step given as a fraction of a whole note, notated_values splits a span of ticks
 * into tied note values, and time_signature names a measure's length. The later two take the grid
 * from the first, and their tick arguments must be multiples of that same grid's step_ticks.
 */
#include "musicxml/note_values.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace sorvane::musicxml {
namespace {

struct GridCase {
    double ratio;
    StepGrid grid;
};

class StepGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(StepGridTest, EveryStepIsAWholeNumberOfTicks) {
    const StepGrid grid = step_grid(GetParam().ratio);
    EXPECT_EQ(grid.divisions, GetParam().grid.divisions);
    EXPECT_EQ(grid.step_ticks, GetParam().grid.step_ticks);
    EXPECT_EQ(grid.actual, GetParam().grid.actual);
    EXPECT_EQ(grid.normal, GetParam().grid.normal);
}

// Divisions are ticks per quarter, so a step takes ratio * 4 * divisions ticks. A sixteenth gives
// 0.0625 * 4 * 16 = 4. At 1/128 sixteen divisions would give half a tick, so 32 are used to reach
// 1. For 1/12, 48 divisions give 16 ticks, written as three notes in the time of two.
INSTANTIATE_TEST_SUITE_P(
    NoteValues, StepGridTest,
    ::testing::Values(GridCase{0.0625, {16, 4, 1, 1}},   // sixteenths
                      GridCase{0.1875, {16, 12, 1, 1}},  // dotted eighths
                      GridCase{1.0, {16, 64, 1, 1}},     // whole notes
                      GridCase{1.0 / 128, {32, 1, 1, 1}},
                      GridCase{1.0 / 12, {48, 16, 3, 2}},  // eighth triplets
                      GridCase{1.0 / 20, {80, 16, 5, 4}},  // sixteenth quintuplets
                      GridCase{-0.125, {16, 16, 1, 1}},    // unreadable: a quarter
                      GridCase{0.0, {16, 16, 1, 1}}));

std::string written(const std::vector<NotatedValue>& values) {
    std::string text;
    for (const NotatedValue& value : values) {
        text += (text.empty() ? "" : "+") + std::string(value.type) + std::string(value.dots, '.');
    }
    return text;
}

struct SplitCase {
    double ratio;
    // Both counts are in steps of the ratio above, not in ticks; the test multiplies them by
    // step_ticks.
    std::int64_t offset_steps;
    std::int64_t steps;
    const char* values;
};

class NotatedValuesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(NotatedValuesTest, ASpanIsWrittenAsTiedValuesThatShowTheBeats) {
    const StepGrid grid = step_grid(GetParam().ratio);
    const auto values = notated_values(GetParam().offset_steps * grid.step_ticks,
                                       GetParam().steps * grid.step_ticks, grid);
    EXPECT_EQ(written(values), GetParam().values);
    // The names alone could hide lost time, so the ticks of the parts must also add up to the
    // span.
    const std::int64_t ticks = std::accumulate(
        values.begin(), values.end(), std::int64_t{0},
        [](std::int64_t sum, const NotatedValue& value) { return sum + value.ticks; });
    EXPECT_EQ(ticks, GetParam().steps * grid.step_ticks);
}

// Six sixteenths from step 2 first fill the beat with an eighth (2) and then write a quarter (4).
// One dotted eighth from step 1 starts at sixteenth 3, so a 16th reaches the beat at 4 and an
// eighth remains. With triplets the names are those inside the tuplet: three steps fill one beat
// and read "quarter.".
INSTANTIATE_TEST_SUITE_P(
    Spans, NotatedValuesTest,
    ::testing::Values(SplitCase{0.0625, 0, 16, "whole"}, SplitCase{0.0625, 0, 6, "quarter."},
                      SplitCase{0.0625, 0, 5, "quarter+16th"},
                      // Off the beat a long note is tied where the beat falls.
                      SplitCase{0.0625, 2, 6, "eighth+quarter"},
                      SplitCase{0.0625, 4, 8, "quarter+quarter"}, SplitCase{0.0625, 8, 8, "half"},
                      SplitCase{0.0625, 0, 15, "half.+eighth."}, SplitCase{0.1875, 0, 1, "eighth."},
                      SplitCase{0.1875, 1, 1, "16th+eighth"}, SplitCase{1.0 / 12, 0, 1, "eighth"},
                      SplitCase{1.0 / 12, 0, 3, "quarter."},
                      SplitCase{1.0 / 12, 1, 2, "eighth+eighth"}));

TEST(TimeSignatureTest, AMeasureIsCountedInQuartersWhereTheyFit) {
    const StepGrid sixteenths = step_grid(0.0625);
    EXPECT_EQ(time_signature(16 * sixteenths.step_ticks, sixteenths), (TimeSignature{4, 4}));
    EXPECT_EQ(time_signature(12 * sixteenths.step_ticks, sixteenths), (TimeSignature{3, 4}));
    // 5 * 4 = 20 ticks is not a whole number of 16-tick quarters, so the step itself becomes the
    // beat unit.
    EXPECT_EQ(time_signature(5 * sixteenths.step_ticks, sixteenths), (TimeSignature{5, 16}));
    const StepGrid dotted = step_grid(0.1875);
    // 4 * 12 = 48 ticks are three quarters of 16 ticks, so the dotted step does not show in the
    // signature.
    EXPECT_EQ(time_signature(4 * dotted.step_ticks, dotted), (TimeSignature{3, 4}));
    const StepGrid triplets = step_grid(1.0 / 12);
    EXPECT_EQ(time_signature(12 * triplets.step_ticks, triplets), (TimeSignature{4, 4}));
}

}  // namespace
}  // namespace sorvane::musicxml
