#include "performance/metronome.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvane::performance {
namespace {

std::vector<Click> clicks_of(std::int64_t width, double steps_per_beat) {
    std::vector<Click> clicks;
    for (std::int64_t sub = 0; sub < width; ++sub)
        clicks.push_back(click_at(sub, steps_per_beat));
    return clicks;
}

TEST(Metronome, ClicksTheStepNearestEachBeatAndAccentsTheFirst) {
    constexpr auto A = Click::accent, B = Click::beat, N = Click::none;
    struct Case {
        std::int64_t width;
        double steps_per_beat;
        std::vector<Click> clicks;
    };
    const Case cases[] = {
        {4, 1.0, {A, B, B, B}},              // quarter-note steps
        {8, 2.0, {A, N, B, N, B, N, B, N}},  // eighths
        {6, 4.0 / 3.0, {A, B, N, B, B, B}},  // dotted eighths: beats at 0, 4/3, 8/3, 4, 16/3
        {3, 0.5, {A, B, B}},                 // half-note steps: every step holds a beat
        {3, 0.0, {A, B, B}},                 // no readable beat: every step
    };
    for (const auto& c : cases)
        EXPECT_EQ(clicks_of(c.width, c.steps_per_beat), c.clicks) << c.steps_per_beat;
}

}  // namespace
}  // namespace sorvane::performance
