#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "midi/midi_output.h"
#include "play_backends.h"

namespace sorvane::tools {

// The outputs the headless player can play through, by name: the built-in synthesizer
// ("synth"), the MIDI devices PortMidi finds, and "none"; those the build has.
class PlayOutputs {
  public:
    // Every name --output takes, the synthesizer first and none last.
    std::vector<std::string> names() const;

    // Opens the output `name`; null for "none". Throws std::invalid_argument for a name
    // that is none of them, std::runtime_error when the output does not open.
    std::unique_ptr<midi::MidiPort> open(const std::string& name);

    // Why an output stopped sounding while the run played (a sound server that went away),
    // if one did.
    std::optional<std::string> lost() const;

  private:
    std::vector<midi::OutputInfo> devices() const;

    PlayBackends backends_ = make_play_backends();
};

// Sends every message to two ports, the first first: a trace beside the sound.
class TeePort final : public midi::MidiPort {
  public:
    TeePort(std::unique_ptr<midi::MidiPort> first, std::unique_ptr<midi::MidiPort> second)
        : first_(std::move(first)), second_(std::move(second)) {}

    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        first_->write_short(status, data1, data2);
        second_->write_short(status, data1, data2);
    }
    void write_short_at_once(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        first_->write_short_at_once(status, data1, data2);
        second_->write_short_at_once(status, data1, data2);
    }
    void close() noexcept override {
        first_->close();
        second_->close();
    }

  private:
    std::unique_ptr<midi::MidiPort> first_;
    std::unique_ptr<midi::MidiPort> second_;
};

}  // namespace sorvane::tools
