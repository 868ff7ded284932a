#include "midi/portmidi/reload_midi.h"

#include <portmidi.h>

#include <stdexcept>

#include "midi/portmidi/portmidi_port.h"
#include "xlsx/unicode_text.h"

namespace sorvane::midi {

namespace {

// The first device that can receive MIDI, whatever its name; else the default output.
PmDeviceID choose_output_device() {
    const int count = Pm_CountDevices();
    for (PmDeviceID id = 0; id < count; ++id) {
        const PmDeviceInfo* info = Pm_GetDeviceInfo(id);
        if (info != nullptr && info->output == 1) {
            return id;
        }
    }
    return Pm_GetDefaultOutputDeviceID();
}

// Device names come from drivers as bytes; what is not UTF-8 is left out of the log line.
std::string valid_utf8_only(std::string_view bytes) {
    std::string kept;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto decoded = text::decode_utf8(bytes, at);
        const bool invalid = decoded.code_point == 0xFFFD && decoded.length == 1;
        if (!invalid) {
            kept.append(bytes.substr(at, decoded.length));
        }
        at += decoded.length;
    }
    return kept;
}

std::string device_name(PmDeviceID id) {
    const PmDeviceInfo* info = Pm_GetDeviceInfo(id);
    if (info == nullptr) {
        throw std::runtime_error("no information for MIDI device " + std::to_string(id));
    }
    return valid_utf8_only(info->name != nullptr ? info->name : "");
}

}  // namespace

MidiReload reload_midi(PortMidiLibrary& library, MidiOutput& midi_out, bool is_initial) {
    using Status = MidiReload::Status;
    if (!is_initial && midi_out.is_open()) {
        return {Status::already_loaded, {}, {}};
    }
    try {
        library.restart();
        const PmDeviceID choice = choose_output_device();
        if (choice < 0) {  // pmNoDevice: no default output either
            return {Status::not_found, {}, {}};
        }
        auto port = PortMidiPort::open(choice);
        // Read before publishing, so that a failed query leaves no port behind.
        std::string name = device_name(choice);
        midi_out.publish(std::move(port));
        return {Status::loaded, std::move(name), {}};
    } catch (const std::exception& failure) {
        return {Status::failed, {}, failure.what()};
    }
}

void shut_down_midi(PortMidiLibrary& library, MidiOutput& midi_out) noexcept {
    midi_out.close();
    library.terminate();
}

}  // namespace sorvane::midi
