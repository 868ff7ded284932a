#pragma once

#include <cstdio>
#include <string>

#include "midi/midi_output.h"
#include "performance/clock.h"

namespace sorvane::tools {

// A MIDI port that writes every message to a file, one line each: the seconds since the
// run began with six decimals, then the bytes in upper-case hex ("0.001000 90 43 50").
class TracePort final : public midi::MidiPort {
  public:
    // Throws std::runtime_error when the file cannot be created.
    TracePort(const std::string& path, performance::Clock& clock,
              performance::Clock::Duration start);
    ~TracePort() override;
    TracePort(const TracePort&) = delete;
    TracePort& operator=(const TracePort&) = delete;

    void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void close() noexcept override;

  private:
    std::FILE* file_;
    performance::Clock& clock_;
    performance::Clock::Duration start_;
};

}  // namespace sorvane::tools
