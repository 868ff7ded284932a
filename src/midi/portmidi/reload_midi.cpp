#include "midi/portmidi/reload_midi.h"

#include <optional>
#include <stdexcept>

#include "midi/output_choice.h"

namespace sorvane::midi {

namespace {

std::optional<std::string> choose_output(const PortMidiBackend& backend) {
    const auto device = automatic_port(backend, backend.list_outputs());
    return device ? std::optional(device->id) : std::nullopt;
}

}  // namespace

std::optional<OutputInfo> automatic_port(const PortMidiBackend& backend,
                                         const std::vector<OutputInfo>& devices) {
    return automatic_device(devices, [&backend]() -> std::optional<OutputInfo> {
        const auto id = backend.default_output_id();
        if (!id) {
            return std::nullopt;
        }
        return OutputInfo{*id, backend.device_name(*id)};
    });
}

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
