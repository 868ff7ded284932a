#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "performance/piece_notes.h"

// A piece as played, written as staff notation: uncompressed score-partwise MusicXML 4.0
// for a piano, the right hand on a treble staff and the left hand on a bass staff.
namespace sorvane::musicxml {

// What the notes alone do not say.
struct ScoreHeading {
    std::string title;
    double step_ratio = 0.25;  // one step as a fraction of a whole note
    // Quarter notes per minute as played; none written when not a positive number.
    double quarter_bpm = 0.0;
    std::int64_t transpose = 0;  // the sounding key's distance from the written key
};

// Writes `piece` as MusicXML: a measure for every measure played, numbered in order and
// showing the sheet's number, with the time signature its steps make and the key signature of the
// key in force (both written again where they change), the tempo as a metronome mark, every note at
// the pitch sent and as long as it sounds on the grid of steps (tied across bar lines and into
// written values), notes of a hand that begin and end together as one chord, overlapping notes in
// further voices of the staff, and rests between them.
void write_score_partwise(std::ostream& out, const performance::PieceNotes& piece,
                          const ScoreHeading& heading);

}  // namespace sorvane::musicxml
