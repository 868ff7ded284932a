#pragma once

#include "midi/midi_output.h"

// Silencing whatever an output is sounding, for a note left hanging by a run or a device.
namespace sorvane::midi {

inline constexpr int ALL_SOUND_OFF = 120;
inline constexpr int ALL_NOTES_OFF = 123;

// A Note Off for every note sounding on `midi_out`, then All Notes Off and All Sound Off
// (value 0) on channel 1. Every message is tried, also after one fails; the first failure
// is thrown once all have been tried. Nothing is sent without a port.
void send_panic(MidiOutput& midi_out);

}  // namespace sorvane::midi
