#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "performance/practice_options.h"
#include "score/row_map.h"

namespace sorvane::xlsx {
class Worksheet;
}
namespace sorvane::midi {
class MidiOutput;
}

namespace sorvane::performance {

class Clock;
class RunControl;
class RunHost;
class SoundedNotes;

// The settings of one run, fixed when it starts; only the live controls of its practice
// options change while it plays.
struct RunSettings {
    double speed_factor = 1.0;
    std::string inst_name;
    std::int64_t start_msr = 1;
    std::int64_t transpose = 0;
    std::int64_t volume = 80;
    // Mute, loop, live speed, count-in and metronome; all off by default.
    PracticeOptions practice = {};
};

// The world a run meets: its log and texts, the MIDI output (looked up at each use),
// the clock it keeps time by, its own stop and pause signals, and whether it keeps time:
// a real-time run waits out every step and the gap before each Note On, any other run
// goes through the sheet as fast as it can.
struct RunEnvironment {
    RunHost& host;
    midi::MidiOutput& midi_out;
    Clock& clock;
    RunControl& control;
    bool realtime;
    // Whether the walk goes through the piece once (a piece that repeats forever is cut
    // where it would start to repeat, a loop plays one pass) rather than on until a stop.
    // Unset: once exactly when the run does not keep time, since nothing else would end it.
    std::optional<bool> once_through = std::nullopt;
    // The gap a real-time run leaves before each Note On: receivers need a moment between
    // a Note Off and the Note On of the same key.
    std::chrono::nanoseconds note_on_gap = std::chrono::milliseconds(1);
    // Told of every note the run strikes and ends, when set.
    SoundedNotes* notes = nullptr;
};

// How a run ended.
struct RunOutcome {
    std::chrono::nanoseconds played{0};  // the sounded steps, each at its duration
    std::int64_t steps = 0;              // the sounded steps
    bool endless = false;                // cut where the piece would repeat forever
    std::optional<std::string> failure;  // the reason of a run that ended with "Error: "
    std::string failure_place;           // where the walk was then; empty before it began
};

// Plays one sheet from its first section to its end (or a stop, a finish or a failure):
// the start message, the instrument, the pre-scan, the walk with its marks, the note-offs
// and the end message. A failure writes "Error: " and the reason to the log, hands the
// reason and the place to the host's failure report, and releases every sounding note.
// Returns when the run is over; the caller then carries out its final reset.
RunOutcome execute_logic(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                         const RunSettings& settings, RunEnvironment& environment);

}  // namespace sorvane::performance
