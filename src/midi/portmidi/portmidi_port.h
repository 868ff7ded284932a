#pragma once

#include <memory>

#include "midi/midi_output.h"

// A MIDI output port opened through PortMidi for immediate delivery.
namespace sorvane::midi {

class PortMidiPort final : public MidiPort {
  public:
    // Opens the output device `device_id` with latency 0, so that each message leaves
    // the moment it is written. Throws std::runtime_error with PortMidi's reason.
    static std::unique_ptr<PortMidiPort> open(int device_id);

    PortMidiPort(const PortMidiPort&) = delete;
    PortMidiPort& operator=(const PortMidiPort&) = delete;
    ~PortMidiPort() override { close(); }

    // Throws std::runtime_error with PortMidi's reason when the message is not written,
    // or when the port is closed.
    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;

    void close() noexcept override;

  private:
    explicit PortMidiPort(void* stream) : stream_(stream) {}

    void* stream_;  // PortMidiStream, null once closed
};

}  // namespace sorvane::midi
