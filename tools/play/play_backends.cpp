#include "play_backends.h"

#include "midi/fluidsynth/synth_backend.h"
#include "midi/portmidi/portmidi_backend.h"
#include "midi/portmidi/portmidi_library.h"

namespace sorvane::tools {

namespace {

// The devices PortMidi finds, with the library they live in.
class PortMidiDevices final : public midi::OutputBackend {
  public:
    PortMidiDevices() {
        try {
            library_.restart();
        } catch (const std::exception&) {
            // Without PortMidi there are no devices; the synthesizer and none remain.
        }
    }

    std::vector<midi::OutputInfo> list_outputs() const override { return devices_.list_outputs(); }
    std::unique_ptr<midi::MidiPort> open(const std::string& id) override {
        return devices_.open(id);
    }

  private:
    midi::PortMidiLibrary library_;
    midi::PortMidiBackend devices_{library_};
};

}  // namespace

PlayBackends make_play_backends() {
    return {std::make_unique<midi::SynthBackend>(), std::make_unique<PortMidiDevices>()};
}

}  // namespace sorvane::tools
