/*
 * Checks the voice mask in three uses: read from a list, written back as one, and applied to the
 * pitches of a step. Bits follow the track index, the right hand in bits 0 to 9 and the left in 10
 * to 19.
 */
#include "performance/voice_mute.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sorvane::performance {
namespace {

TEST(VoiceMute, ListsNameHandsAndSingleVoices) {
    const std::pair<const char*, VoiceMask> cases[] = {
        {"R", RIGHT_HAND_VOICES},
        {"L", LEFT_HAND_VOICES},
        {"R_1", 1u << 0},
        {"R_10", 1u << 9},
        {"L_1", 1u << 10},
        {"R_3,L_10", (1u << 2) | (1u << 19)},
        {"L,R_2", LEFT_HAND_VOICES | (1u << 1)},
    };
    for (const auto& [list, mask] : cases)
        EXPECT_EQ(parse_voice_list(list), mask) << list;
}

// The list written back reads as the same voices, the right hand first, a whole hand by
// its letter.
TEST(VoiceMute, TheVoicesAreWrittenAsTheListReadsThem) {
    // The order of the text comes from the bits, not from how a mask was put together: bits 19, 2
    // and 9 come out as R_3, R_10, L_10.
    const std::pair<VoiceMask, const char*> cases[] = {
        {0, ""},
        {RIGHT_HAND_VOICES | LEFT_HAND_VOICES, "R,L"},
        {LEFT_HAND_VOICES | (1u << 1), "R_2,L"},
        {(1u << 19) | (1u << 2) | (1u << 9), "R_3,R_10,L_10"},
    };
    for (const auto& [mask, list] : cases) {
        EXPECT_EQ(voice_list_text(mask), list);
        // A mask of 0 is compared without parsing, so the round trip is asked only of masks that
        // name a voice.
        EXPECT_EQ(mask == 0 ? 0 : parse_voice_list(voice_list_text(mask)), mask);
    }
}

// One bad entry refuses the whole list, as in "R_1,", whose first entry is valid. Letters are
// case-sensitive, and two hands need a comma between them.
TEST(VoiceMute, RefusesWhatNamesNoVoice) {
    for (const char* list : {"", "X", "R_0", "R_11", "L_", "R_1,", "r_1", "R_1x", "RL"})
        EXPECT_THROW(parse_voice_list(list), std::invalid_argument) << list;
}

TEST(VoiceMute, AudibleNotesDropTheMutedVoices) {
    notation::TrackPitches pitches;
    pitches[0] = 60;
    pitches[1] = 64;
    pitches[10] = 48;
    // The mask names voices to silence, not to keep: bit 1 drops index 1, the left hand drops
    // index 10, and index 0 stays.
    const auto audible = audible_notes(pitches, voice_bit(1) | LEFT_HAND_VOICES);
    EXPECT_EQ(audible[0], 60);
    EXPECT_FALSE(audible[1]);
    EXPECT_FALSE(audible[10]);
}

}  // namespace
}  // namespace sorvane::performance
