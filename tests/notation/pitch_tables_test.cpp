/*
 * Checks the helpers that token reading rests on: pitch names, key tonics, the keyboard limits,
 * degrees, octave marks and hold markers. The table-driven cases also cover text and numbers just
 * outside what each helper accepts.
 */
#include "notation/pitch_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane::notation {
namespace {

// Octave and pitch class must round down below zero. For -1 the octave is floor(-1 / 12) - 1 = -2
// and the class 11, hence "B-2"; division that rounds towards zero would give octave -1.
TEST(MidiToName, FloorsOctaveAndPitchClassForEveryInteger) {
    const std::pair<Pitch, const char*> cases[] = {
        {60, "C4"},    {59, "B3"},   {61, "C#4"},  {12, "C0"},    {0, "C-1"},
        {11, "B-1"},   {127, "G9"},  {128, "G#9"}, {200, "G#15"}, {-1, "B-2"},
        {-11, "C#-2"}, {-12, "C-2"}, {-13, "B-3"}};
    for (const auto& [pitch, name] : cases) {
        EXPECT_EQ(midi_to_name(pitch), name) << pitch;
    }
}

// The whole text has to match a key: "12" and "5.0" do not count as "1" and "5" but fall back to
// 60.
TEST(KeyTonic, GivesTheTableValueOrSixty) {
    const std::pair<const char*, Pitch> cases[] = {{"1", 60}, {"r", 66},  {"5", 55},   {"7", 59},
                                                   {"p", 61}, {"t", 58},  {"", 60},    {"None", 60},
                                                   {"P", 60}, {"12", 60}, {"5.0", 60}, {"C", 60}};
    for (const auto& [key, tonic] : cases) {
        EXPECT_EQ(key_tonic(key), tonic) << key;
    }
}

TEST(ClampToKeyboard, LimitsToTheEightyEightKeys) {
    const std::pair<Pitch, Pitch> cases[] = {{20, 21}, {21, 21}, {108, 108}, {109, 108}, {-30, 21}};
    for (const auto& [pitch, clamped] : cases) {
        EXPECT_EQ(clamp_to_keyboard(pitch), clamped) << pitch;
    }
}

TEST(DegreeSemitones, AcceptsExactlyTheTwelveCharacters) {
    for (const DegreeEntry& entry : NOTE_MAP) {
        EXPECT_EQ(degree_semitones(entry.degree), entry.semitones);
    }
    for (const char* text : {"P", "0", "8", "9", "11", "", "u", "１"}) {
        EXPECT_FALSE(degree_semitones(text)) << text;
    }
}

// Only the first character counts, so "--5" shifts by one octave, not two, and a mark with nothing
// after it still gives its shift.
TEST(LeadingOctaveShift, TakesOneLowerCaseMark) {
    for (const OctaveEntry& entry : OCT_MAP) {
        EXPECT_EQ(leading_octave_shift(std::string(entry.mark) + "1"), entry.shift) << entry.mark;
    }
    EXPECT_EQ(leading_octave_shift("x1"), 24);
    EXPECT_EQ(leading_octave_shift("%"), -48);
    EXPECT_EQ(leading_octave_shift("\\5"), -36);
    EXPECT_EQ(leading_octave_shift("--5"), -12);
    EXPECT_EQ(leading_octave_shift("$"), 48);
    EXPECT_FALSE(leading_octave_shift("X1"));
    EXPECT_FALSE(leading_octave_shift("V1"));
    EXPECT_FALSE(leading_octave_shift(""));
}

// The whole text must be the marker; "-5" is a degree an octave down, not a hold.
TEST(TokenMarks, HoldMarkersAreCaseSensitive) {
    for (const char* text : {"-", "U", "|", "^", "v"}) {
        EXPECT_TRUE(is_hold_marker(text)) << text;
    }
    for (const char* text : {"--", "u", "V", "-5", ""}) {
        EXPECT_FALSE(is_hold_marker(text)) << text;
    }
}

}  // namespace
}  // namespace sorvane::notation
