#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <filesystem>
#include <memory>

// One FluidSynth synthesizer with a SoundFont loaded, set up alike for the live output and
// the offline renderer.
namespace sorvane::midi {

// When the SoundFont's samples are read. A live output reads them all at once, so that no
// message waits for the disk; an offline render reads only the instruments it plays.
enum class SampleLoading { all_at_once, on_demand };

class FluidSynthesizer {
  public:
    static constexpr int SAMPLE_RATE = 44100;

    // Makes the synthesizer at SAMPLE_RATE with FluidSynth's reverb and chorus, and loads
    // `soundfont`; this may take seconds. Throws std::runtime_error with a reason that names
    // the SoundFont when it does not load.
    FluidSynthesizer(const std::filesystem::path& soundfont, SampleLoading loading);

    // Applies one short MIDI message to its channel as a General MIDI device does; a Note
    // On of velocity 0 is a Note Off. System messages, and what the synthesizer cannot do
    // (a Note Off for no sounding note), change nothing.
    void send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    fluid_synth_t* synth() const { return synth_.get(); }
    fluid_settings_t* settings() const { return settings_.get(); }

  private:
    struct DeleteSettings {
        void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
    };
    struct DeleteSynth {
        void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
    };

    std::unique_ptr<fluid_settings_t, DeleteSettings> settings_;
    std::unique_ptr<fluid_synth_t, DeleteSynth> synth_;  // uses `settings_`: goes first
};

}  // namespace sorvane::midi
