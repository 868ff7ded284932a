/*
 * Builds the live synthesizer and the offline renderer from one user SoundFont setting, each owned
 * by the caller.
 */
#include "app/builtin_synth.h"

#include "midi/fluidsynth/fluid_audio_renderer.h"
#include "midi/fluidsynth/soundfont_choice.h"
#include "midi/fluidsynth/synth_backend.h"

namespace sorvane::app {

std::unique_ptr<midi::OutputBackend> builtin_synth_backend() {
    return std::make_unique<midi::SynthBackend>(midi::SynthOptions{midi::user_soundfont()});
}

std::unique_ptr<midi::AudioRenderer> builtin_audio_renderer() {
    // The SoundFont is chosen on each call, before the renderer exists.
    return std::make_unique<midi::FluidAudioRenderer>(
        midi::choose_soundfont(midi::user_soundfont()));
}

}  // namespace sorvane::app
