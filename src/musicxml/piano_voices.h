#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "performance/piece_notes.h"

// A piece's notes laid out for a piano's two staves: the right hand's voices on the upper
// staff, the left hand's on the lower, each voice a line of chords that never overlap.
namespace sorvane::musicxml {

// Notes of one hand that begin and end together, on the grid of sounded steps.
struct Chord {
    std::int64_t on = 0;
    std::int64_t off = 0;
    std::vector<int> pitches;  // low to high, each key once
    int first_track = 0;       // the lowest voice row that strikes it
};

struct StaffVoice {
    int number = 1;             // as MusicXML numbers voices, unique across the staves
    std::vector<Chord> chords;  // in time order, each ending before the next begins
};

// The upper staff (right hand) and the lower one (left hand), each with at least one voice.
using PianoStaves = std::array<std::vector<StaffVoice>, 2>;

// The notes of `notes` as chords in voices; a key that two voices strike together is a
// unison of two chords, in two voices. A chord takes the lowest-numbered voice of its
// staff that is free when it begins, chords that begin together taken in the order of
// their voice rows, so that a melody in R_1 stays the staff's first voice. A note lasts at
// least one step and at most to `total_steps`.
PianoStaves piano_voices(const std::vector<performance::PieceNote>& notes,
                         std::int64_t total_steps);

}  // namespace sorvane::musicxml
