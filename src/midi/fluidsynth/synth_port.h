#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "midi/fluidsynth/audio_driver.h"
#include "midi/fluidsynth/live_schedule.h"
#include "midi/fluidsynth/synthesizer.h"
#include "midi/midi_output.h"

// The built-in synthesizer as a MIDI output port, sounding on the user's sound server.
namespace sorvane::midi {

// Each message sounds LIVE_LATENCY after it was sent, at its own place in the audio stream:
// the rhythm the run keeps is the rhythm heard.
class SynthPort final : public MidiPort {
  public:
    // Loads `soundfont` whole (this takes seconds) and starts the first of `audio_drivers`
    // that opens. Throws std::runtime_error with the reason when either fails.
    SynthPort(const std::filesystem::path& soundfont,
              const std::vector<std::string>& audio_drivers);
    SynthPort(const SynthPort&) = delete;
    SynthPort& operator=(const SynthPort&) = delete;
    ~SynthPort() override { close(); }

    // Throw std::runtime_error when the port is closed, or when the sound has stopped
    // taking messages (its audio driver no longer renders).
    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void write_short_at_once(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;

    // Stops the sound, then frees the synthesizer.
    void close() noexcept override;

  private:
    void check_open() const;

    std::unique_ptr<FluidSynthesizer> synth_;  // null once closed
    std::unique_ptr<LiveSchedule> schedule_;   // plays `synth_`
    std::unique_ptr<AudioDriver> driver_;      // renders `schedule_`: stopped before it goes
};

}  // namespace sorvane::midi
