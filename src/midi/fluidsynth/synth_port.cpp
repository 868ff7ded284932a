/*
 * Ties synthesizer, schedule and audio driver into one port. A written message is stamped with the
 * steady clock, or sent at once, and handed to the schedule that the driver renders.
 */
#include "midi/fluidsynth/synth_port.h"

#include <chrono>
#include <stdexcept>

namespace sorvane::midi {

// Each member is built from those declared before it, so their order in the class matters.
SynthPort::SynthPort(const std::filesystem::path& soundfont,
                     const std::vector<std::string>& audio_drivers)
    : synth_(std::make_unique<FluidSynthesizer>(soundfont, SampleLoading::all_at_once)),
      schedule_(std::make_unique<LiveSchedule>(*synth_, LIVE_LATENCY)),
      driver_(start_audio_driver(*synth_, *schedule_, audio_drivers)) {}

void SynthPort::check_open() const {
    if (synth_ == nullptr) {
        throw std::runtime_error("the built-in synthesizer is closed");
    }
}

void SynthPort::write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    check_open();
    if (!schedule_->send(std::chrono::steady_clock::now().time_since_epoch(), status, data1,
                         data2)) {
        throw std::runtime_error("the built-in synthesizer's sound has stopped");
    }
}

void SynthPort::write_short_at_once(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    check_open();
    if (!schedule_->send_at_once(status, data1, data2)) {
        throw std::runtime_error("the built-in synthesizer's sound has stopped");
    }
}

// Releases in the reverse order of construction, since each object uses the earlier ones. A
// repeated call finds null pointers and does nothing.
void SynthPort::close() noexcept {
    driver_.reset();
    schedule_.reset();
    synth_.reset();
}

}  // namespace sorvane::midi
