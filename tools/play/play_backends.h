#pragma once

#include <memory>

#include "midi/output_backend.h"

namespace sorvane::tools {

// The back ends the headless player can play through: the built-in synthesizer and the
// MIDI devices. Either is null in a build that has no such thing.
struct PlayBackends {
    std::unique_ptr<midi::OutputBackend> synth;
    std::unique_ptr<midi::OutputBackend> devices;
};

// The back ends of this build; none of them opens anything yet.
PlayBackends make_play_backends();

}  // namespace sorvane::tools
