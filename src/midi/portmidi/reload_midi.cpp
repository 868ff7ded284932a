/*
 * Picks a MIDI output and puts it on `midi_out`. `reload_midi` scans with a freshly restarted
 * library, takes the automatic device's id and hands it to `open_device`, which depends on that
 * same scan because an id is only a device index. Exceptions from the scan or the opening become
 * `failed` results there, while `scan_devices` itself lets them through.
 */
#include "midi/portmidi/reload_midi.h"

#include <optional>
#include <stdexcept>

#include "midi/output_choice.h"

namespace sorvane::midi {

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

DeviceScan scan_devices(PortMidiLibrary& library) {
    library.restart();
    PortMidiBackend backend(library);
    DeviceScan scan{backend.list_outputs(), std::nullopt};
    scan.automatic = automatic_port(backend, scan.devices);
    return scan;
}

MidiReload open_device(PortMidiLibrary& library, MidiOutput& midi_out, const std::string& id) {
    try {
        PortMidiBackend backend(library);
        auto port = backend.open(id);
        // Read before the port goes in, so that a failed query leaves no port behind.
        std::string name = backend.device_name(id);
        midi_out.replace(std::move(port));
        return {MidiReload::Status::loaded, std::move(name), {}};
    } catch (const std::exception& failure) {
        return {MidiReload::Status::failed, {}, failure.what()};
    }
}

MidiReload reload_midi(PortMidiLibrary& library, MidiOutput& midi_out, bool is_initial) {
    using Status = MidiReload::Status;
    // This check comes before the scan, since restarting the library makes a port opened through
    // it unusable; an initial load goes on regardless.
    if (!is_initial && midi_out.is_open()) {
        return {Status::already_loaded, {}, {}};
    }
    std::optional<OutputInfo> choice;
    try {
        choice = scan_devices(library).automatic;
    } catch (const std::exception& failure) {
        return {Status::failed, {}, failure.what()};
    }
    if (!choice) {
        return {Status::not_found, {}, {}};
    }
    return open_device(library, midi_out, choice->id);
}

void shut_down_midi(PortMidiLibrary& library, MidiOutput& midi_out) noexcept {
    // The port goes first: it has to be closed while PortMidi is still initialised.
    midi_out.release_and_close();
    library.terminate();
}

}  // namespace sorvane::midi
