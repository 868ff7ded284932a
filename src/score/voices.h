#pragma once

#include <array>
#include <string_view>

namespace sorvane::score {

// The twenty voices of a sheet in the order of resolution, note-offs, note-ons and log
// entries: MEL_R_1..MEL_R_10 (indices 0..9), then MEL_L_1..MEL_L_10 (indices 10..19).
inline constexpr int TRACK_COUNT = 20;
inline constexpr int VOICES_PER_HAND = 10;
using TrackIndex = int;

inline constexpr std::array<std::string_view, TRACK_COUNT> TRACK_NAMES = {
    "MEL_R_1", "MEL_R_2", "MEL_R_3",  "MEL_R_4", "MEL_R_5", "MEL_R_6", "MEL_R_7",
    "MEL_R_8", "MEL_R_9", "MEL_R_10", "MEL_L_1", "MEL_L_2", "MEL_L_3", "MEL_L_4",
    "MEL_L_5", "MEL_L_6", "MEL_L_7",  "MEL_L_8", "MEL_L_9", "MEL_L_10"};

inline constexpr bool is_right_hand(TrackIndex track) {
    return track < VOICES_PER_HAND;
}
// The voice number 1..10 within its hand.
inline constexpr int voice_number(TrackIndex track) {
    return track % VOICES_PER_HAND + 1;
}
inline constexpr TrackIndex track_of(bool right_hand, int number) {
    return (right_hand ? 0 : VOICES_PER_HAND) + number - 1;
}

}  // namespace sorvane::score
