#include "notation/staff_spelling.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "notation/pitch_tables.h"

namespace sorvane::notation {
namespace {

std::string written(const SpelledPitch& spelled) {
    std::string text(1, spelled.letter);
    text += spelled.alter > 0 ? std::string(static_cast<std::size_t>(spelled.alter), '#')
                              : std::string(static_cast<std::size_t>(-spelled.alter), 'b');
    return text + std::to_string(spelled.octave);
}

// Every key of the sheet gets the usual signature of its major key.
TEST(MajorKeySignature, TakesTheUsualSignatureOfEveryTonic) {
    const std::pair<const char*, int> cases[] = {{"1", 0},  {"p", -5}, {"2", 2},  {"q", -3},
                                                 {"3", 4},  {"4", -1}, {"r", 6},  {"5", 1},
                                                 {"s", -4}, {"6", 3},  {"t", -2}, {"7", 5}};
    for (const auto& [key, fifths] : cases) {
        EXPECT_EQ(major_key_signature(key_tonic(key)).fifths, fifths) << key;
    }
    // A transposition moves the tonic, and any octave of it gives the same key.
    EXPECT_EQ(major_key_signature(key_tonic("1") + 2).fifths, 2);
    EXPECT_EQ(major_key_signature(-10).fifths, 2);
}

struct SpellingCase {
    int fifths;
    Pitch pitch;
    const char* written;
};

TEST(SpellInKey, WritesEachPitchAsTheKeyWould) {
    const SpellingCase cases[] = {
        {0, 60, "C4"},   {0, 61, "C#4"},  {0, 70, "A#4"},  {0, 59, "B3"},    // C: sharps
        {-1, 70, "Bb4"}, {-1, 61, "Db4"}, {-1, 65, "F4"},                    // F: flats
        {6, 65, "E#4"},  {6, 66, "F#4"},  {6, 67, "G4"},   {6, 60, "C4"},    // F sharp
        {-5, 71, "B4"},  {-5, 66, "Gb4"}, {-5, 61, "Db4"},                   // D flat
        {5, 63, "D#4"},  {5, 68, "G#4"},  {-2, 63, "Eb4"}, {-3, 68, "Ab4"},  // B, B flat, E flat
        {2, 21, "A0"},   {2, 108, "C8"},  {0, 0, "C-1"},   {0, -1, "B-2"}};  // the far ends
    for (const SpellingCase& c : cases) {
        EXPECT_EQ(written(spell_in_key(c.pitch, {c.fifths})), c.written)
            << c.pitch << " with " << c.fifths << " fifths";
    }
}

// However it is spelled, a written note sounds the pitch it stands for.
TEST(SpellInKey, AWrittenNoteSoundsItsPitch) {
    constexpr int NATURAL[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    for (int fifths = -6; fifths <= 6; ++fifths) {
        for (Pitch pitch = 0; pitch < 128; ++pitch) {
            const SpelledPitch spelled = spell_in_key(pitch, {fifths});
            const int natural = NATURAL[spelled.letter - 'A'];
            EXPECT_EQ(12 * (spelled.octave + 1) + natural + spelled.alter, pitch)
                << pitch << " with " << fifths << " fifths";
            EXPECT_LE(std::abs(spelled.alter), 1) << pitch << " with " << fifths;
        }
    }
}

}  // namespace
}  // namespace sorvane::notation
