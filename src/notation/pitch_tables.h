#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "notation/pitch.h"

// The pitch vocabulary: degree characters, octave marks, keys, and note names.
// All matching is exact and case-sensitive.
namespace sorvane::notation {

struct DegreeEntry {
    std::string_view degree;
    int semitones;
};
struct OctaveEntry {
    std::string_view mark;
    int shift;
};
struct KeyEntry {
    std::string_view key;
    Pitch tonic;
};

// Degree character to semitones above the tonic.
extern const std::array<DegreeEntry, 12> NOTE_MAP;
// Octave mark to shift in semitones, in the order the marks are tried.
extern const std::array<OctaveEntry, 8> OCT_MAP;
// Key text to tonic pitch.
extern const std::array<KeyEntry, 12> KEY_BASE_MIDI;

inline constexpr Pitch KEYBOARD_LOW = 21;
inline constexpr Pitch KEYBOARD_HIGH = 108;

// Semitones of a degree character, or nothing when `text` is not exactly one of the twelve.
std::optional<int> degree_semitones(std::string_view text);
// Shift of the octave mark that `text` begins with, or nothing.
std::optional<int> leading_octave_shift(std::string_view text);

// Whether the whole token is a hold marker: "-", "U", "|", "^" or "v".
bool is_hold_marker(std::string_view token);

// Whether a key text is one of the twelve keys; any other text plays in C.
bool is_known_key(std::string_view key);
// The tonic of a key text; 60 for any text that is not one of the twelve keys.
Pitch key_tonic(std::string_view key);
// The note name of a pitch, sharps only, octave floored: 60 is C4, -1 is B-2.
std::string midi_to_name(Pitch pitch);
// The note number limited to the 88 keys, 21..108.
Pitch clamp_to_keyboard(Pitch pitch);

}  // namespace sorvane::notation
