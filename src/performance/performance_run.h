#pragma once

#include <cstdint>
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
};

// Plays one sheet from its first section to its end (or a stop, a finish or a failure):
// the start message, the instrument, the pre-scan, the walk with its marks, the note-offs
// and the end message. A failure writes "Error: " and the reason to the log, hands the
// reason and the place to the host's failure report, and releases every sounding note.
// Returns when the run is over; the caller then carries out its final reset.
void execute_logic(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                   const RunSettings& settings, RunEnvironment& environment);

}  // namespace sorvane::performance
