#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "midi/output_backend.h"

// The built-in synthesizer as a back end: one output, always offered.
namespace sorvane::midi {

struct SynthOptions {
    // The SoundFont the user chose; empty: the first of STANDARD_SOUNDFONTS installed.
    std::filesystem::path soundfont;
    // FluidSynth's audio drivers, tried in order. PipeWire serves PulseAudio clients too.
    std::vector<std::string> audio_drivers{"pulseaudio", "alsa"};
};

class SynthBackend final : public OutputBackend {
  public:
    // The id of the one output; it stays the same from version to version.
    static constexpr const char* OUTPUT_ID = "synth";

    explicit SynthBackend(SynthOptions options = {}) : options_(std::move(options)) {}

    // One output, OUTPUT_ID, named "Built-in synthesizer" (in English: the program words
    // it itself), whether or not a SoundFont is installed.
    std::vector<OutputInfo> list_outputs() const override;

    // Looks the SoundFont up afresh, loads it (this takes seconds) and starts the sound.
    // Throws std::runtime_error with a readable reason when `id` is not OUTPUT_ID, when
    // there is no SoundFont or it does not load, and when no audio driver opens. Safe to
    // call on any thread, also while another `open` is under way.
    std::unique_ptr<MidiPort> open(const std::string& id) override;

    // The error its audio driver gave when the sound server went away.
    std::optional<std::string> lost() const override;

  private:
    SynthOptions options_;
};

}  // namespace sorvane::midi
