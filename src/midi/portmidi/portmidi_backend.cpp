/*
 * Offers PortMidi's output devices under ids that are their device numbers written as decimal
 * text. `list_outputs` and `default_output_id` make such ids, and `device_of` turns them back into
 * numbers for opening and naming, checked against the current device count. While the library is
 * not initialised, the first two answer with nothing and the other two throw.
 */
#include "midi/portmidi/portmidi_backend.h"

#include <portmidi.h>

#include <charconv>
#include <stdexcept>

#include "midi/portmidi/portmidi_error.h"
#include "midi/portmidi/portmidi_port.h"
#include "text/unicode_text.h"

namespace sorvane::midi {

namespace {

// Device names come from drivers as bytes; what is not UTF-8 is left out of the name.
std::string valid_utf8_only(std::string_view bytes) {
    std::string kept;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto decoded = text::decode_utf8(bytes, at);
        // A decoded U+FFFD of length 1 stands for a bad byte; the real character takes three bytes
        // in UTF-8 and is kept. The loop relies on `length` being at least 1 to move on.
        const bool invalid = decoded.code_point == 0xFFFD && decoded.length == 1;
        if (!invalid) {
            kept.append(bytes.substr(at, decoded.length));
        }
        at += decoded.length;
    }
    return kept;
}

std::string name_of(const PmDeviceInfo& info) {
    // A null name becomes an empty one, because a `string_view` must not be built from a null
    // pointer.
    return valid_utf8_only(info.name != nullptr ? info.name : "");
}

std::string id_text(PmDeviceID id) {
    return std::to_string(id);
}

// The device that `id` names in the current list; PortMidi's own reason when none.
PmDeviceID device_of(const PortMidiLibrary& library, const std::string& id) {
    // Asked before it is initialised, PortMidi would initialise itself behind the
    // library's back.
    if (!library.is_initialised()) {
        throw std::runtime_error("PortMidi is not initialised");
    }
    PmDeviceID device = pmNoDevice;
    const char* end = id.data() + id.size();
    const auto [stop, error] = std::from_chars(id.data(), end, device);
    // The whole text must be a number: "3x" stops before the end and "" gives an error. "-1"
    // parses but is refused as negative, and with five devices "5" is out of range.
    if (error != std::errc() || stop != end || device < 0 || device >= Pm_CountDevices()) {
        throw std::runtime_error(portmidi_error_text(pmInvalidDeviceId));
    }
    return device;
}

}  // namespace

std::vector<OutputInfo> PortMidiBackend::list_outputs() const {
    std::vector<OutputInfo> outputs;
    if (!library_.is_initialised()) {
        return outputs;
    }
    const int count = Pm_CountDevices();
    for (PmDeviceID device = 0; device < count; ++device) {
        const PmDeviceInfo* info = Pm_GetDeviceInfo(device);
        // Skipped inputs still use up a number: if device 0 is an input and device 1 an output,
        // the first entry has the id "1".
        if (info != nullptr && info->output == 1) {
            outputs.push_back({id_text(device), name_of(*info)});
        }
    }
    return outputs;
}

std::unique_ptr<MidiPort> PortMidiBackend::open(const std::string& id) {
    return PortMidiPort::open(device_of(library_, id));
}

std::optional<std::string> PortMidiBackend::default_output_id() const {
    if (!library_.is_initialised()) {
        return std::nullopt;
    }
    const PmDeviceID device = Pm_GetDefaultOutputDeviceID();
    return device >= 0 ? std::optional(id_text(device)) : std::nullopt;  // else pmNoDevice
}

std::string PortMidiBackend::device_name(const std::string& id) const {
    const PmDeviceInfo* info = Pm_GetDeviceInfo(device_of(library_, id));
    if (info == nullptr) {
        throw std::runtime_error("no information for MIDI device " + id);
    }
    return name_of(*info);
}

}  // namespace sorvane::midi
