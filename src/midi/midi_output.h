#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sorvane::midi {

// The velocity of every Note Off Sorvane sends: the middle one, as receivers expect
// when the release speed means nothing.
inline constexpr std::uint8_t RELEASE_VELOCITY = 64;

// When a message takes effect. A port that keeps time by delaying every message a little
// (the built-in synthesizer) plays a message `in_time`, that delay after it was sent; one
// sent `at_once` goes ahead of the messages still waiting, and their notes are dropped. A
// port that sends each message as it comes treats both alike.
enum class Delivery { in_time, at_once };

// One open MIDI output port. Sending throws std::runtime_error with the device's reason
// when the message cannot be written.
class MidiPort {
  public:
    virtual ~MidiPort() = default;
    virtual void write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
    // Sends a message ahead of those sent before it that have not sounded yet, whose notes
    // never sound: for Pause, Stop, Panic and closing.
    virtual void write_short_at_once(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
        write_short(status, data1, data2);
    }
    // Releases the port; a failure is ignored. No message is sent.
    virtual void close() noexcept = 0;
    // Whether the port drops every message unheard, as the null port does.
    virtual bool discards() const { return false; }
};

// `midi_out`: empty until a port has been opened completely, then that port until exit,
// unless the port is replaced between runs. Sends, replacing and the close are serialised,
// so no port is closed inside a send. The instrument and the notes go out on channel 1, the
// clicks of the count-in and the metronome on channel 10, the General MIDI percussion.
//
// A port that discards (the null port) takes the messages sent but does not make the
// output open: a run with it plays as with no device, and `reload_midi` still looks for
// one.
class MidiOutput {
  public:
    MidiOutput() = default;
    MidiOutput(const MidiOutput&) = delete;
    MidiOutput& operator=(const MidiOutput&) = delete;
    ~MidiOutput();

    // Whether a port that does not discard is installed now.
    bool is_open() const { return open_.load(std::memory_order_acquire); }

    // Makes a fully opened port the output. Only the first port that does not discard is
    // kept; a later one is closed and dropped (a port, once open, stays until exit). A
    // discarding port in place is closed and gives way.
    void publish(std::unique_ptr<MidiPort> port);

    // Installs `port` (may be null: none) in place of the current one, which is closed;
    // waits for a send in progress. For a change of output between runs.
    void replace(std::unique_ptr<MidiPort> port);

    // Each sends one message at once when a port is installed and returns whether it did.
    bool set_instrument(int program);
    bool note_on(std::int64_t note, std::int64_t velocity);
    bool note_off(std::int64_t note, std::int64_t velocity, Delivery delivery = Delivery::in_time);
    bool control_change(int controller, int value, Delivery delivery = Delivery::in_time);

    // The notes struck on the port in place and not released since, lowest first. A Note
    // On of velocity 0 releases, as receivers take it; a new port starts with none.
    std::vector<int> sounding_notes() const;

    // A Note Off (velocity 64) for every sounding note, each tried even when another one
    // fails. Throws the first failure once every note has been tried.
    void release_sounding_notes(Delivery delivery = Delivery::in_time);
    bool percussion_on(std::int64_t note, std::int64_t velocity);
    bool percussion_off(std::int64_t note, std::int64_t velocity);

    // Closes the port after any send in progress; later sends find no port.
    void close() noexcept;

    // Releases the sounding notes, ignoring a failure, then closes, all in one hold of the
    // output: a run still going cannot strike a note in between. For the exit, so that no
    // note drones on once the program is gone.
    void release_and_close() noexcept;

  private:
    void install(std::unique_ptr<MidiPort> port) noexcept;  // with `mutex_` held
    bool send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
              Delivery delivery = Delivery::in_time);
    void write(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
               Delivery delivery);               // with `mutex_` held
    void release_held_notes(Delivery delivery);  // with `mutex_` held

    mutable std::mutex mutex_;
    std::unique_ptr<MidiPort> port_;
    std::array<bool, 128> sounding_{};  // by note number, for the port in place
    std::atomic<bool> open_{false};
};

}  // namespace sorvane::midi
