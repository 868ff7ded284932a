#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "notation/pitch.h"

namespace sorvane::performance {

// A set of voices, one bit per track index: R_1..R_10 are bits 0..9, L_1..L_10 bits 10..19.
using VoiceMask = std::uint32_t;

inline constexpr VoiceMask RIGHT_HAND_VOICES = 0x003FF;
inline constexpr VoiceMask LEFT_HAND_VOICES = 0xFFC00;

inline constexpr VoiceMask voice_bit(int track) {
    return VoiceMask{1} << track;
}
inline constexpr bool has_voice(VoiceMask voices, int track) {
    return (voices & voice_bit(track)) != 0;
}

// The voices a list names: "R" and "L" for a whole hand, "R_3" or "L_10" for one voice,
// separated by commas ("R_3,L_1"). Throws std::invalid_argument naming what it cannot read.
VoiceMask parse_voice_list(std::string_view list);

// The list that names `voices` as `parse_voice_list` reads it: a whole hand as "R" or "L",
// other voices one by one, the right hand first ("R,L_3"); empty for no voice.
std::string voice_list_text(VoiceMask voices);

// The voices of `pitches` that are not in `muted`: what a step lets be heard and logs.
notation::TrackPitches audible_notes(const notation::TrackPitches& pitches, VoiceMask muted);

}  // namespace sorvane::performance
