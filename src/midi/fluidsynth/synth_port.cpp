#include "midi/fluidsynth/synth_port.h"

#include <stdexcept>

namespace sorvane::midi {

SynthPort::SynthPort(const std::filesystem::path& soundfont,
                     const std::vector<std::string>& audio_drivers)
    : synth_(std::make_unique<FluidSynthesizer>(soundfont, SampleLoading::all_at_once)),
      driver_(start_audio_driver(*synth_, audio_drivers)) {}

void SynthPort::write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (synth_ == nullptr) {
        throw std::runtime_error("the built-in synthesizer is closed");
    }
    synth_->send(status, data1, data2);
}

void SynthPort::close() noexcept {
    driver_.reset();
    synth_.reset();
}

}  // namespace sorvane::midi
