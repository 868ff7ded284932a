#pragma once

#include <memory>

#include "midi/audio_renderer.h"
#include "midi/output_backend.h"

// The built-in synthesizer the program offers beside the MIDI devices.
namespace sorvane::app {

// The synthesizer's back end (FluidSynth), playing the SoundFont the user set in
// SORVANE_SOUNDFONT or else the system's General MIDI one.
std::unique_ptr<midi::OutputBackend> builtin_synth_backend();

// The renderer of audio exports: the same synthesizer and SoundFont, offline.
std::unique_ptr<midi::AudioRenderer> builtin_audio_renderer();

}  // namespace sorvane::app
