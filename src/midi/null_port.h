#pragma once

#include "midi/midi_output.h"

// An output that takes every message and sounds none, for running without a device.
namespace sorvane::midi {

class NullPort final : public MidiPort {
  public:
    // Never throws, also after `close`.
    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void close() noexcept override;
    bool discards() const override { return true; }
};

}  // namespace sorvane::midi
