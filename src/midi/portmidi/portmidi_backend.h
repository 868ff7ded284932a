#pragma once

#include <optional>

#include "midi/output_backend.h"
#include "midi/portmidi/portmidi_library.h"

// The output devices of PortMidi, as a back end to choose an output from.
namespace sorvane::midi {

// Reads the device list of `library` as last (re)started: an id is a device's index as
// text, and holds until the library is restarted.
class PortMidiBackend final : public OutputBackend {
  public:
    explicit PortMidiBackend(const PortMidiLibrary& library) : library_(library) {}

    // The devices that can receive MIDI, named as their drivers name them with the bytes
    // that are not UTF-8 left out; devices PortMidi has no information for are passed
    // over. Empty while the library is not initialised.
    std::vector<OutputInfo> list_outputs() const override;

    // Opens the device `id` for immediate delivery (latency 0). Throws std::runtime_error
    // with PortMidi's reason, "Invalid device ID" for an id that names no device, or a
    // reason of its own while the library is not initialised.
    std::unique_ptr<MidiPort> open(const std::string& id) override;

    // PortMidi's default output, when it names one; none while the library is not
    // initialised.
    std::optional<std::string> default_output_id() const;

    // The name of device `id`, as `list_outputs` gives it. Throws std::runtime_error as
    // `open` does, and when PortMidi has no information for the device.
    std::string device_name(const std::string& id) const;

  private:
    const PortMidiLibrary& library_;
};

}  // namespace sorvane::midi
