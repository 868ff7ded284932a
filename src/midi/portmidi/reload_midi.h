#pragma once

#include <optional>
#include <string>
#include <vector>

#include "midi/midi_output.h"
#include "midi/portmidi/portmidi_backend.h"
#include "midi/portmidi/portmidi_library.h"

// Choosing and opening the MIDI output through PortMidi.
namespace sorvane::midi {

// The outcome of `reload_midi`, for the program to word in its own language.
struct MidiReload {
    enum class Status {
        loaded,          // `device_name` is open on `midi_out`
        not_found,       // no output device, and no default output either
        already_loaded,  // a port was open already; nothing was scanned
        failed,          // `reason` says why; `midi_out` is as it was
    };
    Status status = Status::not_found;
    std::string device_name;  // loaded: the name, with bytes that are not UTF-8 left out
    std::string reason;       // failed: the readable reason

    bool operator==(const MidiReload&) const = default;
};

// The device taken when the person has chosen none, from `devices` (the outputs of
// `backend`): the first one that is not ALSA's loopback port, else PortMidi's default
// output unless it is that port. Throws std::runtime_error when the default output's name
// cannot be read.
std::optional<OutputInfo> automatic_port(const PortMidiBackend& backend,
                                         const std::vector<OutputInfo>& devices);

// The output devices present now, after PortMidi has been initialised afresh, and the
// automatic one among them.
struct DeviceScan {
    std::vector<OutputInfo> devices;
    std::optional<OutputInfo> automatic;
};

// Terminates and initialises PortMidi, then reads its devices. Throws std::runtime_error
// with PortMidi's reason; no port opened through the library before is usable afterwards.
DeviceScan scan_devices(PortMidiLibrary& library);

// Opens device `id` of the latest scan and puts it in place of `midi_out`'s port: `loaded`
// with its name, or `failed` with the reason and `midi_out` as it was. Never throws.
MidiReload open_device(PortMidiLibrary& library, MidiOutput& midi_out, const std::string& id);

// `reload_midi`: unless a port is already open (and this is not the initial load),
// scans the devices afresh and opens the automatic one (`automatic_port`) on `midi_out`. Never
// throws; a failure is a `failed` result.
MidiReload reload_midi(PortMidiLibrary& library, MidiOutput& midi_out, bool is_initial);

// Sends a Note Off to every note still sounding and closes the output, ignoring a
// failure, then terminates PortMidi; for the exit. Waits for a send in progress, never
// closes inside one, and no note can be struck between the release and the close.
void shut_down_midi(PortMidiLibrary& library, MidiOutput& midi_out) noexcept;

}  // namespace sorvane::midi
