#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "midi/fluidsynth/audio_driver.h"
#include "midi/fluidsynth/synthesizer.h"
#include "midi/midi_output.h"

// The built-in synthesizer as a MIDI output port, sounding on the user's sound server.
namespace sorvane::midi {

class SynthPort final : public MidiPort {
  public:
    // Loads `soundfont` whole (this takes seconds) and starts the first of `audio_drivers`
    // that opens. Throws std::runtime_error with the reason when either fails.
    SynthPort(const std::filesystem::path& soundfont,
              const std::vector<std::string>& audio_drivers);
    SynthPort(const SynthPort&) = delete;
    SynthPort& operator=(const SynthPort&) = delete;
    ~SynthPort() override { close(); }

    // Plays the message at once. Throws std::runtime_error when the port is closed.
    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;

    // Stops the sound, then frees the synthesizer.
    void close() noexcept override;

  private:
    std::unique_ptr<FluidSynthesizer> synth_;  // null once closed
    AudioDriver driver_;                       // plays `synth_`: stopped before it goes
};

}  // namespace sorvane::midi
