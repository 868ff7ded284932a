#pragma once

#include <string>
#include <string_view>

#include "midi/midi_output.h"
#include "midi/portmidi/portmidi_library.h"

// Choosing and opening the MIDI output through PortMidi.
namespace sorvane::midi {

// `reload_midi`: unless a port is already open (and this is not the initial load),
// re-initialises PortMidi, opens the first output device, else the default output, and
// publishes it on `midi_out`. Never throws; returns the one log line of the outcome in
// `lang`: loaded with the device name, not found, already loaded, or the load error with
// its reason (then `midi_out` is left as it was).
std::string reload_midi(PortMidiLibrary& library, MidiOutput& midi_out, bool is_initial,
                        std::string_view lang);

// Closes the output, ignoring a failure, then terminates PortMidi; for the exit. Waits
// for a send in progress, never closes inside one.
void shut_down_midi(PortMidiLibrary& library, MidiOutput& midi_out) noexcept;

}  // namespace sorvane::midi
