#include "audio_renderer_factory.h"

#include "midi/fluidsynth/fluid_audio_renderer.h"
#include "midi/fluidsynth/soundfont_choice.h"

namespace sorvane::tools {

// The program's built-in synthesizer, offline, with the SoundFont the user set in
// SORVANE_SOUNDFONT or else the system's General MIDI one.
std::unique_ptr<midi::AudioRenderer> make_audio_renderer() {
    return std::make_unique<midi::FluidAudioRenderer>(
        midi::choose_soundfont(midi::user_soundfont()));
}

}  // namespace sorvane::tools
