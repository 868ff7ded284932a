/*
 * Checks that the length measured for a piece agrees with a run of it, step by step and in total.
 * The main cases use one fixed step length and a note in every column, so the expected positions
 * and the sum follow from the list of measures heard. The others cover pieces without a total, a
 * stop made beforehand and how a length is written out.
 */
#include "performance/performance_length.h"

#include <gtest/gtest.h>

#include <map>

#include "performance/run_control.h"
#include "score_fixture.h"

namespace sorvane::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr milliseconds STEP{250};  // an eighth at a quarter of 120
constexpr std::int64_t WIDTH = 4;

struct Mark {
    std::int64_t col;
    std::string_view text;
};

// One section of `measures` measures, four steps each, a note struck in every column.
xlsx::Worksheet piece(int measures, std::initializer_list<Mark> marks) {
    ScoreSheet sheet;
    sheet.tempo("8", "4=120").measures(measures, 2, WIDTH);
    for (std::int64_t col = 2; col < 2 + measures * WIDTH; ++col) {
        sheet.right(1, col, "1");
    }
    for (const Mark& mark : marks) {
        sheet.mark(mark.col, mark.text);
    }
    return sheet.build();
}

// The positions of every step of `measures`, played in that order from the run's start;
// a measure met again is a later time through it.
std::vector<performance::RunPosition> steps_of(const std::vector<std::int64_t>& measures) {
    std::vector<performance::RunPosition> steps;
    std::map<std::int64_t, std::int64_t> times;
    for (const std::int64_t measure : measures) {
        const std::int64_t time_through = ++times[measure];
        for (std::int64_t step = 1; step <= WIDTH; ++step) {
            // The steps already listed give the time that has passed: in 1, 1, 2 the second time
            // through measure 1 begins after 4 steps, at 1 s, again in column 2.
            const auto elapsed = nanoseconds(STEP) * static_cast<std::int64_t>(steps.size());
            // With no loop set the whole run is pass 1, so the time within the pass equals the
            // time since the start.
            steps.push_back({0, measure, step, 2 + (measure - 1) * WIDTH + step - 1, elapsed, 1,
                             elapsed, time_through});
        }
    }
    return steps;
}

performance::PerformanceLength measure(const xlsx::Worksheet& ws, std::int64_t start_msr = 1) {
    performance::RunControl control;
    performance::RunSettings settings{1.0, "Piano", start_msr, 0, 80};
    return performance::measure_performance(ws, sample_row_map(), settings, control);
}

struct LengthCase {
    std::string name;
    int measures;
    // An initializer_list does not own its elements. Here they live as long as the array of cases
    // that the braces fill, so a copy of a case must not outlive that array.
    std::initializer_list<Mark> marks;
    std::int64_t start_msr;
    std::vector<std::int64_t> played;
};

TEST(PerformanceLength, EveryStepInOrderAndTheTotalIsTheirSum) {
    const LengthCase cases[] = {
        {"RepeatSegnoAndCoda",
         7,
         {{5, ":|"}, {6, "$"}, {13, "To Coda"}, {17, "D.S. al Coda"}, {18, "Coda"}},
         1,
         {1, 1, 2, 3, 5, 6, 7}},
        {"RepeatWithEndings",
         5,
         {{6, "|:"}, {10, "F1"}, {13, ":|"}, {14, "F2"}},
         1,
         {1, 2, 3, 2, 4, 5}},
        {"MeasuresBelowTheStartAreNotCounted", 4, {{13, ":|"}}, 3, {3, 3, 4}},
    };
    // RepeatWithEndings hears six measures, 24 steps of 250 ms, so 6 s. With a start at measure 3
    // the repeat walks measures 1 and 2 in silence and they add no time: 3, 3, 4 is 12 steps and 3
    // s.
    for (const LengthCase& c : cases) {
        const auto ws = piece(c.measures, c.marks);
        TestRun run;
        run.settings.start_msr = c.start_msr;
        run.play(ws);
        const auto expected = steps_of(c.played);
        EXPECT_EQ(run.host.positions(), expected) << c.name;
        const nanoseconds sum = nanoseconds(STEP) * static_cast<std::int64_t>(expected.size());
        EXPECT_EQ(run.walk_ends(), std::vector<nanoseconds>{sum}) << c.name;

        const auto length = measure(ws, c.start_msr);
        EXPECT_EQ(length.total, sum) << c.name;
        EXPECT_EQ(length.steps, static_cast<std::int64_t>(expected.size())) << c.name;
        EXPECT_TRUE(length.known()) << c.name;
    }
}

TEST(PerformanceLength, APieceThatRepeatsForeverHasNoTotal) {
    const auto length = measure(piece(3, {{13, "D.C."}}));
    EXPECT_TRUE(length.endless);
    EXPECT_FALSE(length.known());
}

// The tempo text holds no number. The failure comes back as a flag in the result, not as an
// exception, and before any step is counted.
TEST(PerformanceLength, ASheetThatFailsHasNoTotal) {
    ScoreSheet sheet;
    sheet.tempo("8", "4=fast").measures(2).right(1, 2, "1");
    const auto length = measure(sheet.build());
    EXPECT_TRUE(length.failed);
    EXPECT_FALSE(length.known());
    EXPECT_EQ(length.steps, 0);
}

TEST(PerformanceLength, AStopBeforeTheWalkLeavesNothingMeasured) {
    performance::RunControl control;
    control.request_stop();
    const auto length = performance::measure_performance(piece(3, {}), sample_row_map(),
                                                         performance::RunSettings{}, control);
    EXPECT_EQ(length.steps, 0);
    EXPECT_EQ(length.total, nanoseconds{0});
}

// Tenths are cut off, not rounded: 59,999 ms reads 0:59.9 and not 1:00.0. Minutes run past 59,
// with no part for hours.
TEST(PerformanceLength, PlayTimeReadsAsMinutesSecondsAndTenths) {
    const std::pair<nanoseconds, std::string_view> cases[] = {
        {nanoseconds{0}, "0:00.0"},           {milliseconds{250}, "0:00.2"},
        {milliseconds{65'300}, "1:05.3"},     {milliseconds{59'999}, "0:59.9"},
        {milliseconds{3'600'000}, "60:00.0"},
    };
    for (const auto& [time, text] : cases) {
        EXPECT_EQ(performance::play_time_text(time), text) << time.count();
    }
}

}  // namespace
}  // namespace sorvane::testing
