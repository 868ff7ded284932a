#pragma once

#include <string>
#include <string_view>

#include "midi/portmidi/reload_midi.h"

// The program's log line for the outcome of reloading the MIDI output.
namespace sorvane::app {

// The one line for `reload` in `lang` ("jp" or "en"): the loaded device's name, not found,
// already loaded, or the load error with its reason.
std::string reload_midi_line(const midi::MidiReload& reload, std::string_view lang);

}  // namespace sorvane::app
