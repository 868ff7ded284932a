#include "notation/degree_tokens.h"

#include <gtest/gtest.h>

#include "notation/note_resolver.h"
#include "notation/pitch_tables.h"

namespace sorvane::notation {
namespace {

// Every key of the keyboard in every key: the token written for it reads back as the same
// pitch, and it is the shortest such token (an octave mark only outside the tonic's
// octave).
TEST(PlainToken, EveryKeyOfTheKeyboardReadsBackInEveryKey) {
    for (const KeyEntry& key : KEY_BASE_MIDI) {
        for (Pitch pitch = KEYBOARD_LOW; pitch <= KEYBOARD_HIGH; ++pitch) {
            const std::string token = plain_token(pitch, key.key);
            NoteContext context;
            context.current_key = key.key;
            EXPECT_EQ(resolve_note(token, context), NoteResult::of(pitch))
                << "key " << key.key << ", pitch " << pitch << ", token " << token;
            const bool in_tonic_octave = pitch >= key.tonic && pitch < key.tonic + 12;
            EXPECT_EQ(token.size(), in_tonic_octave ? 1U : 2U) << token;
        }
    }
}

TEST(PlainToken, WritesDegreesChromaticLettersAndOctaveMarks) {
    const struct {
        Pitch pitch;
        const char* key;
        const char* token;
    } cases[] = {{59, "5", "3"},   {66, "5", "7"},   {54, "5", "-7"},  {61, "1", "p"},
                 {70, "1", "t"},   {84, "1", "x1"},  {24, "1", "\\1"}, {21, "7", "%t"},
                 {108, "r", "&r"}, {60, "None", "1"}};
    for (const auto& c : cases) {
        EXPECT_EQ(plain_token(c.pitch, c.key), c.token) << c.pitch << " in " << c.key;
    }
    // Four octaves and more from the tonic no plain token reaches.
    EXPECT_EQ(plain_token(0, "7"), "");
}

}  // namespace
}  // namespace sorvane::notation
