#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "performance/performance_run.h"
#include "score/row_map.h"

namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::performance {

class RunControl;
class RunHost;

// One note a run strikes: its voice, the key it sends (transposed and kept on the
// keyboard), its velocity, when its Note On and Note Off go out on the run's own clock, and
// the place and cell that struck it.
struct PieceNote {
    int track = 0;  // R_1..R_10 are 0..9, L_1..L_10 10..19
    int pitch = 0;
    int velocity = 0;
    std::chrono::nanoseconds on{0};
    std::chrono::nanoseconds off{0};
    std::size_t section = 0;   // from 0
    std::int64_t measure = 0;  // as written in the sheet
    std::int64_t step = 1;     // in the measure, from 1
    std::int64_t row = 1;      // the cell
    std::int64_t column = 1;
    // Its place on the grid of sounded steps: the steps sounded before its Note On and
    // before its Note Off (all of them, for a note that sounds to the end).
    std::int64_t on_step = 0;
    std::int64_t off_step = 0;

    friend bool operator==(const PieceNote&, const PieceNote&) = default;
};

// One measure as the run plays it: a measure that a repeat plays twice is there twice.
struct PlayedMeasure {
    std::size_t section = 0;        // from 0
    std::int64_t measure = 0;       // as written in the sheet
    std::int64_t first_step = 1;    // the step it is entered at, from 1
    std::int64_t steps = 0;         // the steps it sounds
    std::int64_t first_column = 1;  // the column of its first sounded step
    std::int64_t steps_before = 0;  // the steps sounded before it
    // When its first step begins on the run's own clock (before the gap of its Note Ons).
    std::chrono::nanoseconds start{0};
    std::string key;  // the key in force at its first sounded step, as written

    friend bool operator==(const PlayedMeasure&, const PlayedMeasure&) = default;
};

// A navigation mark the run meets (a segno, a D.S., a Coda, a Fine, a repeat or an
// ending), at the sounded step of its column.
struct PieceMark {
    std::int64_t step = 0;  // the steps sounded before its column
    std::string text;       // as the cell holds it

    friend bool operator==(const PieceMark&, const PieceMark&) = default;
};

// The piece as notes, in the order their Note Ons go out, the measures they sound in, in
// the order they are played, and the navigation marks met on the way.
struct PieceNotes {
    std::vector<PieceNote> notes;
    std::vector<PlayedMeasure> measures;
    std::vector<PieceMark> marks;
    std::chrono::nanoseconds length{0};  // the music played, to the end of the last step
    bool endless = false;                // cut where the piece would start to repeat
    std::optional<std::string> failure;  // why the run fails, with the notes before it
    std::string failure_place;           // where it failed, when it did
};

// Every note a run of `settings` with an output strikes, with the times that run gives its
// Note Ons and Note Offs (the gaps before Note Ons included), without waiting: the run on
// a simulated clock, through the piece once. A stop of `control` ends the list early. The
// run's log lines, texts and failure report go to `lines` when there is one.
PieceNotes piece_notes(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                       const RunSettings& settings, RunControl& control, RunHost* lines = nullptr);

}  // namespace sorvane::performance
