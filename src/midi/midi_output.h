#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace sorvane::midi {

// One open MIDI output port. Sending throws std::runtime_error with the device's reason
// when the message cannot be written.
class MidiPort {
  public:
    virtual ~MidiPort() = default;
    virtual void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
    // Releases the port; a failure is ignored. No message is sent.
    virtual void close() noexcept = 0;
};

// `midi_out`: empty until a port has been opened completely, then that port until exit.
// Sends and the close are serialised, so the close never lands inside a send. All
// messages go out on channel 1.
class MidiOutput {
  public:
    MidiOutput() = default;
    MidiOutput(const MidiOutput&) = delete;
    MidiOutput& operator=(const MidiOutput&) = delete;
    ~MidiOutput();

    // Whether a port is open now.
    bool is_open() const { return open_.load(std::memory_order_acquire); }

    // Makes a fully opened port the output. Only the first port is kept; a later one is
    // closed and dropped (a port, once open, stays until exit).
    void publish(std::unique_ptr<MidiPort> port);

    // Each sends one message at once when a port is open and returns whether it did.
    bool set_instrument(int program);
    bool note_on(std::int64_t note, std::int64_t velocity);
    bool note_off(std::int64_t note, std::int64_t velocity);

    // Closes the port after any send in progress; later sends find no port.
    void close() noexcept;

  private:
    bool send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    std::mutex mutex_;
    std::unique_ptr<MidiPort> port_;
    std::atomic<bool> open_{false};
};

}  // namespace sorvane::midi
