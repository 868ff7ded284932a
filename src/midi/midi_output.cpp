/*
 * Turns notes, controller changes and percussion clicks into short messages for the installed
 * port, and remembers which notes are still held on it. The public senders clamp their values and
 * go through `send`, which takes the mutex, updates `sounding_` and passes the message to `write`.
 * Changes of port end in `install`, which closes the old port and forgets its notes. The helpers
 * that expect the mutex to be held must not be reached without it, nor may they lock it again, as
 * it is not recursive.
 */
#include "midi/midi_output.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "midi/short_message.h"

namespace sorvane::midi {

namespace {

// Out-of-range values are moved to the nearest limit: 200 becomes 127 and -5 becomes 0. This also
// keeps a note number within the 128 entries of `sounding_`.
std::uint8_t data_byte(std::int64_t value) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 127));
}

}  // namespace

// Destroying the `unique_ptr` alone would not call the port's `close`.
MidiOutput::~MidiOutput() {
    close();
}

void MidiOutput::publish(std::unique_ptr<MidiPort> port) {
    if (!port) {
        return;
    }
    std::lock_guard lock(mutex_);
    // Tested with the mutex held, so of two threads publishing at the same time only one can find
    // the output still closed.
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
    // `is_open` reads the flag without the mutex, so it is lowered before the old port closes and
    // raised again only when the new one is in place.
    open_.store(false, std::memory_order_release);
    if (port_) {
        port_->close();
    }
    port_ = std::move(port);
    sounding_.fill(false);
    open_.store(port_ && !port_->discards(), std::memory_order_release);
}

bool MidiOutput::set_instrument(int program) {
    return send(PROGRAM_CHANGE, data_byte(program), 0);
}

bool MidiOutput::note_on(std::int64_t note, std::int64_t velocity) {
    return send(NOTE_ON, data_byte(note), data_byte(velocity));
}

bool MidiOutput::note_off(std::int64_t note, std::int64_t velocity, Delivery delivery) {
    return send(NOTE_OFF, data_byte(note), data_byte(velocity), delivery);
}

bool MidiOutput::control_change(int controller, int value, Delivery delivery) {
    return send(CONTROL_CHANGE, data_byte(controller), data_byte(value), delivery);
}

bool MidiOutput::percussion_on(std::int64_t note, std::int64_t velocity) {
    return send(NOTE_ON | PERCUSSION_CHANNEL, data_byte(note), data_byte(velocity));
}

bool MidiOutput::percussion_off(std::int64_t note, std::int64_t velocity) {
    return send(NOTE_OFF | PERCUSSION_CHANNEL, data_byte(note), data_byte(velocity));
}

bool MidiOutput::send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                      Delivery delivery) {
    std::lock_guard lock(mutex_);
    if (!port_) {
        return false;
    }
    // Marked before the write: a note whose Note On failed half-way may still sound.
    if (status == NOTE_ON) {
        sounding_[data1] = data2 > 0;
    }
    write(status, data1, data2, delivery);
    // Cleared only after the write: if that throws, the note stays marked and a later release
    // tries it again. The exact comparison leaves percussion out, since its status also carries
    // the channel.
    if (status == NOTE_OFF) {
        sounding_[data1] = false;
    }
    return true;
}

std::vector<int> MidiOutput::sounding_notes() const {
    std::lock_guard lock(mutex_);
    std::vector<int> notes;
    for (std::size_t note = 0; note < sounding_.size(); ++note) {
        if (sounding_[note]) {
            notes.push_back(static_cast<int>(note));
        }
    }
    return notes;
}

void MidiOutput::write(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                       Delivery delivery) {
    if (delivery == Delivery::at_once) {
        port_->write_short_at_once(status, data1, data2);
    } else {
        port_->write_short(status, data1, data2);
    }
}

void MidiOutput::release_sounding_notes(Delivery delivery) {
    std::lock_guard lock(mutex_);
    release_held_notes(delivery);
}

void MidiOutput::release_held_notes(Delivery delivery) {
    std::exception_ptr first_failure;
    for (std::size_t note = 0; note < sounding_.size(); ++note) {
        // The mark is cleared before the write here, so a note whose Note Off fails is not tried
        // again by a later release.
        if (!port_ || !std::exchange(sounding_[note], false)) {
            continue;
        }
        try {
            write(NOTE_OFF, static_cast<std::uint8_t>(note), RELEASE_VELOCITY, delivery);
        } catch (...) {
            if (!first_failure) {
                first_failure = std::current_exception();
            }
        }
    }
    if (first_failure) {
        std::rethrow_exception(first_failure);
    }
}

void MidiOutput::close() noexcept {
    std::lock_guard lock(mutex_);
    install(nullptr);
}

void MidiOutput::release_and_close() noexcept {
    std::lock_guard lock(mutex_);
    try {
        // Calls the helper that does not lock: `release_sounding_notes` would wait for the mutex
        // this thread already holds.
        release_held_notes(Delivery::at_once);
    } catch (const std::exception&) {
        // The port is closed next whatever it answered: nothing more can be done for it.
    }
    install(nullptr);
}

}  // namespace sorvane::midi
