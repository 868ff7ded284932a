/*
 * Splits a pitch's distance from the key's tonic into a degree within the octave and a
 * whole-octave shift, then looks each up to spell the token.
 */
#include "notation/degree_tokens.h"

#include <algorithm>

#include "notation/pitch_tables.h"

namespace sorvane::notation {

namespace {

constexpr int SEMITONES = 12;

}  // namespace

std::string plain_token(Pitch pitch, std::string_view key) {
    const int above_tonic = pitch - key_tonic(key);
    // C++ remainders keep the sign, so 12 is added back: one semitone below the tonic, -1 gives
    // degree 11 and shift -12.
    const int degree = ((above_tonic % SEMITONES) + SEMITONES) % SEMITONES;
    const int shift = above_tonic - degree;
    const auto entry = std::find_if(NOTE_MAP.begin(), NOTE_MAP.end(),
                                    [degree](const auto& e) { return e.semitones == degree; });
    if (shift == 0) {
        return std::string(entry->degree);
    }
    const auto mark = std::find_if(OCT_MAP.begin(), OCT_MAP.end(),
                                   [shift](const auto& e) { return e.shift == shift; });
    if (mark == OCT_MAP.end()) {
        return {};
    }
    // The mark goes first because plain_form reads it before the degree.
    return std::string(mark->mark) + std::string(entry->degree);
}

}  // namespace sorvane::notation
