#include "midi/portmidi/reload_midi.h"

#include <optional>
#include <stdexcept>

#include "midi/portmidi/portmidi_backend.h"

namespace sorvane::midi {

namespace {

// The first device that can receive MIDI, whatever its name; else the default output.
std::optional<std::string> choose_output(const PortMidiBackend& backend) {
    const std::vector<OutputInfo> outputs = backend.list_outputs();
    if (!outputs.empty()) {
        return outputs.front().id;
    }
    return backend.default_output_id();
}

}  // namespace

MidiReload reload_midi(PortMidiLibrary& library, MidiOutput& midi_out, bool is_initial) {
    using Status = MidiReload::Status;
    if (!is_initial && midi_out.is_open()) {
        return {Status::already_loaded, {}, {}};
    }
    try {
        library.restart();
        PortMidiBackend backend(library);
        const std::optional<std::string> choice = choose_output(backend);
        if (!choice) {
            return {Status::not_found, {}, {}};
        }
        auto port = backend.open(*choice);
        // Read before publishing, so that a failed query leaves no port behind.
        std::string name = backend.device_name(*choice);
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
