#pragma once

#include <memory>
#include <string>
#include <vector>

#include "midi/fluidsynth/live_schedule.h"
#include "midi/fluidsynth/synthesizer.h"

// The sound of a synthesizer played live on the user's sound server.
namespace sorvane::midi {

// A stream of sound on a device or sound server that renders a live schedule, from its own
// thread, until it goes.
class AudioDriver {
  public:
    virtual ~AudioDriver() = default;
};

// Starts the first of `drivers` that opens: "pulseaudio" for a stream of Sorvane's own on
// the user's sound server, or the name of one of FluidSynth's audio drivers ("alsa") for a
// device opened with the settings of `synth`. Its thread renders `schedule`, each period
// at the time it asks for it. Throws std::runtime_error with each driver's reason when none
// opens.
std::unique_ptr<AudioDriver> start_audio_driver(FluidSynthesizer& synth, LiveSchedule& schedule,
                                                const std::vector<std::string>& drivers);

}  // namespace sorvane::midi
