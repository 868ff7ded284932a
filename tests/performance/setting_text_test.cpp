/*
 * Checks how typed text becomes a setting. read_real_setting and read_whole_setting answer bad
 * text with an empty optional, while speed_setting and whole_setting throw a message for the user.
 * Whole settings are also cut toward zero and held to the bounds of bound_setting.
 */
#include "performance/setting_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace sorvane::performance {
namespace {

TEST(SettingText, ARealIsAFiniteNumberAsTyped) {
    struct Case {
        const char* text;
        std::optional<double> real;
    };
    // Blanks around the number and one leading plus are accepted, but a second sign after the plus
    // is not. 1e400 overflows a double, so it is refused as inf is.
    for (const Case& c :
         {Case{"1.5", 1.5}, Case{" +2 ", 2.0}, Case{"\t0.25\n", 0.25}, Case{"-1e1", -10.0},
          Case{".5", 0.5}, Case{"inf", std::nullopt}, Case{"-inf", std::nullopt},
          Case{"nan", std::nullopt}, Case{"1e400", std::nullopt}, Case{"+-1", std::nullopt},
          Case{"++1", std::nullopt}, Case{"", std::nullopt}, Case{"+", std::nullopt},
          Case{"fast", std::nullopt}, Case{"1.5x", std::nullopt}, Case{"1 5", std::nullopt}}) {
        EXPECT_EQ(read_real_setting(c.text), c.real) << '"' << c.text << '"';
    }
}

TEST(SettingText, AWholeSettingIsCutTowardZeroAndBounded) {
    struct Case {
        const char* text;
        WholeSetting setting;
        std::optional<std::int64_t> whole;
    };
    // The twenty nines exceed int64, so the row expects the same upper bound that the largest
    // int64 gets.
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    // Too large is not the same as unreadable: 1e300 is finite and becomes 127, while nan has no
    // whole value. The last row ends in the letter O, not a zero, and is refused whole instead of
    // being read as 8.
    for (const Case& c :
         {Case{"+2", WholeSetting::transpose, 2}, Case{" -3 ", WholeSetting::transpose, -3},
          Case{"2.9", WholeSetting::start_msr, 2}, Case{"-2.9", WholeSetting::start_msr, -2},
          Case{"300", WholeSetting::volume, 127}, Case{"-5", WholeSetting::volume, 0},
          Case{"1e300", WholeSetting::volume, 127},
          Case{"99999999999999999999", WholeSetting::start_msr,
               bound_setting(WholeSetting::start_msr, max)},
          Case{"nan", WholeSetting::volume, std::nullopt},
          Case{"8O", WholeSetting::volume, std::nullopt}}) {
        EXPECT_EQ(read_whole_setting(c.text, c.setting), c.whole) << '"' << c.text << '"';
    }
}

TEST(SettingText, ARefusalNamesTheSettingAndTheText) {
    try {
        speed_setting("inf", "--speed");
        // Reached only when nothing was thrown; FAIL then leaves the test, so the checks below do
        // not run.
        FAIL() << "an endless speed was taken";
    } catch (const std::invalid_argument& refusal) {
        EXPECT_STREQ(refusal.what(), "--speed is not a number: \"inf\"");
    }
    EXPECT_THROW(whole_setting("", WholeSetting::start_msr, "Start Measure"),
                 std::invalid_argument);
    EXPECT_EQ(whole_setting("+4", WholeSetting::start_msr, "Start Measure"), 4);
}

}  // namespace
}  // namespace sorvane::performance
