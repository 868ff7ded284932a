#include "midi/portmidi/portmidi_port.h"

#include <portmidi.h>

#include <stdexcept>

#include "midi/portmidi/portmidi_error.h"

namespace sorvane::midi {

namespace {

// Only used for time-stamped writes, which this program never makes.
constexpr std::int32_t OUTPUT_BUFFER_SIZE = 256;

// No queueing by time stamp: each message leaves when it is written.
constexpr std::int32_t IMMEDIATE_DELIVERY = 0;

}  // namespace

std::unique_ptr<PortMidiPort> PortMidiPort::open(int device_id) {
    PortMidiStream* stream = nullptr;
    const PmError error = Pm_OpenOutput(&stream, device_id, nullptr, OUTPUT_BUFFER_SIZE, nullptr,
                                        nullptr, IMMEDIATE_DELIVERY);
    if (error < pmNoError || stream == nullptr) {
        throw std::runtime_error(portmidi_error_text(error < pmNoError ? error : pmBadPtr));
    }
    return std::unique_ptr<PortMidiPort>(new PortMidiPort(stream));
}

void PortMidiPort::write_short(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (stream_ == nullptr) {
        throw std::runtime_error("the MIDI output is closed");
    }
    const PmError error = Pm_WriteShort(stream_, 0, Pm_Message(status, data1, data2));
    if (error < pmNoError) {
        throw std::runtime_error(portmidi_error_text(error));
    }
}

void PortMidiPort::close() noexcept {
    if (stream_ == nullptr) {
        return;
    }
    // A failing close leaves nothing to do: the port is given up either way.
    Pm_Close(stream_);
    stream_ = nullptr;
}

}  // namespace sorvane::midi
