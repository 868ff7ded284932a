/*
 * Checks that bound_setting turns a number into a whole value inside the range of its setting. One
 * table passes integers and the other passes reals, each row giving the setting, the input and the
 * value expected back. A failed row prints its input.
 */
#include "performance/setting_bounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using sorvane::performance::bound_setting;
using sorvane::performance::WholeSetting;

// At 9223372036854775807 this still lies above the start_msr bound of 9'000'000'000'000'000'000,
// so even the widest range here has an input to cut.
constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();

TEST(SettingBounds, WholeNumbersAreTakenAtTheSettingsBounds) {
    struct Case {
        WholeSetting setting;
        std::int64_t whole;
        std::int64_t expected;
    };
    const Case cases[] = {
        {WholeSetting::transpose, 12, 12},
        {WholeSetting::transpose, most, 1'000'000'000'000'000},
        {WholeSetting::transpose, least, -1'000'000'000'000'000},
        {WholeSetting::start_msr, most, 9'000'000'000'000'000'000},
        {WholeSetting::start_msr, -3, -3},
        {WholeSetting::volume, 300, 127},
        {WholeSetting::volume, -5, 0},
        {WholeSetting::volume, 80, 80},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bound_setting(c.setting, c.whole), c.expected) << c.whole;
    }
}

TEST(SettingBounds, RealsAreCutTowardZeroThenBounded) {
    struct Case {
        WholeSetting setting;
        double real;
        std::int64_t expected;
    };
    // Flooring would make -2.9 into -3. Converting 1e40 or -1e300 straight to int64 is undefined
    // in C++, so the range has to be settled before the conversion.
    const Case cases[] = {
        {WholeSetting::transpose, -2.9, -2},
        {WholeSetting::transpose, 1e40, 1'000'000'000'000'000},
        {WholeSetting::start_msr, -1e300, -9'000'000'000'000'000'000},
        {WholeSetting::start_msr, 4.5, 4},
        {WholeSetting::volume, 127.9, 127},
        {WholeSetting::volume, -0.5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bound_setting(c.setting, c.real), c.expected) << c.real;
    }
}

}  // namespace
