#pragma once

#include <cstdint>

namespace sorvane::midi {
class MidiOutput;
}

namespace sorvane::performance {

// What a step of a measure gives the metronome to play.
enum class Click { none, beat, accent };

// The click of step `sub` (from 0) of a measure whose beat lasts `steps_per_beat` steps:
// each beat clicks at the step nearest to it (so a beat that is no whole number of steps
// still clicks once), the measure's first beat accented.
Click click_at(std::int64_t sub, double steps_per_beat);

// The clicks of the count-in and the metronome, on the percussion channel. A click sounds
// until the next step begins, so that a drum kit that honours Note Offs still gets the
// whole stroke.
class Metronome {
  public:
    Metronome(midi::MidiOutput& midi_out, double steps_per_beat)
        : midi_out_(midi_out), steps_per_beat_(steps_per_beat) {}
    Metronome(const Metronome&) = delete;
    Metronome& operator=(const Metronome&) = delete;

    // Ends the click before, then clicks if a beat falls on step `sub` of the measure.
    void step(std::int64_t sub);
    // Ends the click still sounding, if any.
    void release();

  private:
    midi::MidiOutput& midi_out_;
    double steps_per_beat_;
    bool sounding_ = false;
};

}  // namespace sorvane::performance
