/*
 * Checks how interface texts are looked up by language and key, and how values are put into them.
 * The lookup runs over a table, one test for each row, and the placeholder and ordinal tests then
 * feed looked-up texts into the fill functions. They compare whole sentences, so rewording one of
 * those texts means changing the expectation here too.
 */
#include "texts/interface_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

namespace sorvane::texts {
namespace {

struct TextCase {
    std::string lang;
    std::string key;
    std::string text;
};

// Shown in failures instead of the bytes of the case.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.lang << " " << c.key;
}

class TextFor : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFor, GivesTheLanguagesTextElseTheKey) {
    const TextCase& c = GetParam();
    EXPECT_EQ(text_for(c.lang, c.key), c.text);
}

// The last three rows expect the key back: for an unknown key, for a language without texts and
// for an empty language.
INSTANTIATE_TEST_SUITE_P(Table, TextFor,
                         ::testing::Values(TextCase{"jp", "btn_close", "閉じる"},
                                           TextCase{"en", "btn_close", "Close"},
                                           TextCase{"en", "msg_midi_ok", "MIDI Loaded: "},
                                           TextCase{"jp", "no_such_key", "no_such_key"},
                                           TextCase{"fr", "btn_close", "btn_close"},
                                           TextCase{"", "play_btn_stop", "play_btn_stop"}),
                         [](const auto& info) {
                             // btn_close stands in three rows and test names must be unique, so
                             // the language is added; the empty one gives play_btn_stop_no_lang.
                             const std::string& lang = info.param.lang;
                             return info.param.key + "_" + (lang.empty() ? "no_lang" : lang);
                         });

TEST(FillCount, ReplacesTheFirstPlaceholderOnly) {
    EXPECT_EQ(fill_count(text_for("en", "msg_conf_ok"), 28), "Config Reloaded: 28 items");
    EXPECT_EQ(fill_count(text_for("jp", "msg_conf_init_ok"), 0), "設定読込完了: 0 項目");
    EXPECT_EQ(fill_count("{} of {}", 3), "3 of {}");
    EXPECT_EQ(fill_count("no placeholder", 3), "no placeholder");
}

TEST(Ordinal, EnglishSuffixesAndJapaneseNumbers) {
    // 11, 12, 13 and 111 take "th" in spite of their last digit, while 21, 22 and 101 follow it
    // again.
    const std::pair<std::int64_t, std::string_view> english[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},     {11, "11th"},  {12, "12th"},
        {13, "13th"}, {21, "21st"}, {22, "22nd"}, {101, "101st"}, {111, "111th"}};
    for (const auto& [n, text] : english) {
        EXPECT_EQ(ordinal("en", n), text) << n;
    }
    EXPECT_EQ(fill(text_for("jp", "pos_time_through"), {ordinal("jp", 2)}), "2回目、小節");
}

}  // namespace
}  // namespace sorvane::texts
