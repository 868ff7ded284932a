#include "notation/staff_spelling.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace sorvane::notation {

namespace {

constexpr std::array<char, 7> LETTERS{'C', 'D', 'E', 'F', 'G', 'A', 'B'};
// The pitch class of each letter unaltered, and the major scale's degrees above its tonic.
constexpr std::array<int, 7> NATURAL_CLASS{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> MAJOR_SCALE{0, 2, 4, 5, 7, 9, 11};
// The signature of the major key on each pitch class.
constexpr std::array<int, 12> FIFTHS_OF_CLASS{0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};

int floor_mod(std::int64_t value, int divisor) {
    const auto rest = static_cast<int>(value % divisor);
    return rest < 0 ? rest + divisor : rest;
}

std::int64_t floor_div(std::int64_t value, int divisor) {
    return (value - floor_mod(value, divisor)) / divisor;
}

// The letter of the tonic of the key: each fifth up is four letters up.
int tonic_letter(KeySignature key) {
    return floor_mod(key.fifths * 4, 7);
}

// The tonic's pitch class: each fifth up is seven semitones up.
int tonic_class(KeySignature key) {
    return floor_mod(key.fifths * 7, 12);
}

// The degree of the scale whose pitch class lies `semitones` above the tonic, if any.
int degree_of(int semitones) {
    for (int degree = 0; degree < 7; ++degree) {
        if (MAJOR_SCALE[static_cast<std::size_t>(degree)] == semitones) {
            return degree;
        }
    }
    return -1;
}

}  // namespace

KeySignature major_key_signature(Pitch tonic) {
    return {FIFTHS_OF_CLASS[static_cast<std::size_t>(floor_mod(tonic, 12))]};
}

SpelledPitch spell_in_key(Pitch pitch, KeySignature key) {
    const int above_tonic = floor_mod(pitch - tonic_class(key), 12);
    const auto spelled_on = [&](int degree) {
        const int letter = (tonic_letter(key) + degree) % 7;
        // How far the pitch lies from its letter unaltered, taken the short way round.
        const int alter =
            floor_mod(pitch - NATURAL_CLASS[static_cast<std::size_t>(letter)] + 6, 12) - 6;
        return SpelledPitch{LETTERS[static_cast<std::size_t>(letter)], alter,
                            static_cast<int>(floor_div(pitch - alter, 12) - 1)};
    };
    if (const int degree = degree_of(above_tonic); degree >= 0) {
        return spelled_on(degree);
    }
    // Between two degrees: the one the key leans to, unless the other needs fewer signs
    // (G rather than F double sharp in F sharp major).
    const SpelledPitch raised = spelled_on(degree_of(above_tonic - 1));
    const SpelledPitch lowered = spelled_on(degree_of(above_tonic + 1));
    const bool sharp_key = key.fifths >= 0;
    if (std::abs(raised.alter) != std::abs(lowered.alter)) {
        return std::abs(raised.alter) < std::abs(lowered.alter) ? raised : lowered;
    }
    return sharp_key ? raised : lowered;
}

}  // namespace sorvane::notation
