#pragma once

#include <memory>
#include <string>
#include <vector>

#include "midi/fluidsynth/synthesizer.h"

// The sound of a synthesizer played live on the user's sound server.
namespace sorvane::midi {

struct DeleteAudioDriver {
    void operator()(fluid_audio_driver_t* driver) const { delete_fluid_audio_driver(driver); }
};
using AudioDriver = std::unique_ptr<fluid_audio_driver_t, DeleteAudioDriver>;

// Starts the first of `drivers` (FluidSynth's driver names, such as "pulseaudio") that
// opens a device for `synth`, with periods short enough for playing live. Throws
// std::runtime_error with each driver's reason when none opens.
AudioDriver start_audio_driver(FluidSynthesizer& synth, const std::vector<std::string>& drivers);

}  // namespace sorvane::midi
