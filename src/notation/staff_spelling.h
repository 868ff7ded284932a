#pragma once

#include "notation/pitch.h"

// Pitches as staff notation writes them: a key signature for a major key, and each note a
// letter with its sharps or flats, spelled in the key.
namespace sorvane::notation {

// A key signature as a count on the circle of fifths: sharps above 0, flats below.
struct KeySignature {
    int fifths = 0;
    friend bool operator==(const KeySignature&, const KeySignature&) = default;
};

// A note as written: a letter, its sharps (above 0) or flats (below), and the octave of
// the letter (middle C is C4; B#3 sounds as C4).
struct SpelledPitch {
    char letter = 'C';  // 'A'..'G'
    int alter = 0;      // -1 flat, +1 sharp
    int octave = 4;
    friend bool operator==(const SpelledPitch&, const SpelledPitch&) = default;
};

// The signature of the major key on `tonic` (any pitch; its pitch class counts), with as
// few accidentals as the usual choice: D flat, E flat, A flat and B flat rather than their
// sharp twins, F sharp rather than G flat.
KeySignature major_key_signature(Pitch tonic);

// `pitch` spelled in the major key of `key`: a degree of the scale takes its letter, a note
// between two degrees is the lower one raised in a sharp key (and in C), the upper one
// lowered in a flat key, unless the other spelling needs fewer signs.
SpelledPitch spell_in_key(Pitch pitch, KeySignature key);

}  // namespace sorvane::notation
