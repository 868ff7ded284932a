#pragma once

#include <memory>

#include "midi/output_backend.h"

// The built-in synthesizer the program offers beside the MIDI devices.
namespace sorvane::app {

// The synthesizer's back end, or null while the program has none: the outputs are then
// the MIDI devices and none.
std::unique_ptr<midi::OutputBackend> builtin_synth_backend();

}  // namespace sorvane::app
