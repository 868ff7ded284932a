#include "midi/midi_output.h"

#include <algorithm>

namespace sorvane::midi {

namespace {

constexpr std::uint8_t PROGRAM_CHANGE = 0xC0;
constexpr std::uint8_t NOTE_ON = 0x90;
constexpr std::uint8_t NOTE_OFF = 0x80;
constexpr std::uint8_t PERCUSSION_CHANNEL = 0x09;  // channel 10

std::uint8_t data_byte(std::int64_t value) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 127));
}

}  // namespace

MidiOutput::~MidiOutput() {
    close();
}

void MidiOutput::publish(std::unique_ptr<MidiPort> port) {
    if (!port) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (is_open()) {
        port->close();
        return;
    }
    install(std::move(port));
}

void MidiOutput::replace(std::unique_ptr<MidiPort> port) {
    std::lock_guard lock(mutex_);
    install(std::move(port));
}

void MidiOutput::install(std::unique_ptr<MidiPort> port) noexcept {
    open_.store(false, std::memory_order_release);
    if (port_) {
        port_->close();
    }
    port_ = std::move(port);
    open_.store(port_ && !port_->discards(), std::memory_order_release);
}

bool MidiOutput::set_instrument(int program) {
    return send(PROGRAM_CHANGE, data_byte(program), 0);
}

bool MidiOutput::note_on(std::int64_t note, std::int64_t velocity) {
    return send(NOTE_ON, data_byte(note), data_byte(velocity));
}

bool MidiOutput::note_off(std::int64_t note, std::int64_t velocity) {
    return send(NOTE_OFF, data_byte(note), data_byte(velocity));
}

bool MidiOutput::percussion_on(std::int64_t note, std::int64_t velocity) {
    return send(NOTE_ON | PERCUSSION_CHANNEL, data_byte(note), data_byte(velocity));
}

bool MidiOutput::percussion_off(std::int64_t note, std::int64_t velocity) {
    return send(NOTE_OFF | PERCUSSION_CHANNEL, data_byte(note), data_byte(velocity));
}

bool MidiOutput::send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    std::lock_guard lock(mutex_);
    if (!port_) {
        return false;
    }
    port_->write_short(status, data1, data2);
    return true;
}

void MidiOutput::close() noexcept {
    std::lock_guard lock(mutex_);
    install(nullptr);
}

}  // namespace sorvane::midi
