#include "play_outputs.h"

#include <stdexcept>

namespace sorvane::tools {

namespace {

const std::string SYNTH = "synth";
const std::string NONE = "none";

}  // namespace

PlayOutputs::PlayOutputs() {
    try {
        library_.restart();
    } catch (const std::exception&) {
        // Without PortMidi there are no devices; the synthesizer and none remain.
    }
}

std::vector<std::string> PlayOutputs::names() const {
    std::vector<std::string> names{SYNTH};
    for (const midi::OutputInfo& device : devices_.list_outputs()) {
        names.push_back(device.name);
    }
    names.push_back(NONE);
    return names;
}

std::unique_ptr<midi::MidiPort> PlayOutputs::open(const std::string& name) {
    if (name == NONE) {
        return nullptr;
    }
    if (name == SYNTH) {
        return synth_.open(synth_.list_outputs().front().id);
    }
    for (const midi::OutputInfo& device : devices_.list_outputs()) {
        if (device.name == name) {
            return devices_.open(device.id);
        }
    }
    throw std::invalid_argument("--output names no output " + name +
                                ": --list-outputs gives the names");
}

}  // namespace sorvane::tools
