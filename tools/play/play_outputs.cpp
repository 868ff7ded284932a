/*
 * Presents the synthesizer, the MIDI devices and "none" as one set of names, and opens a port by
 * such a name. A null back end simply adds no names. Devices are listed afresh on each call, so
 * the names printed earlier and those matched in open() can differ.
 */
#include "play_outputs.h"

#include <stdexcept>

namespace sorvane::tools {

namespace {

// play() in main.cpp compares the output with its own "synth" literal to decide on the ring-out,
// so the two must change together.
const std::string SYNTH = "synth";
const std::string NONE = "none";

}  // namespace

std::vector<midi::OutputInfo> PlayOutputs::devices() const {
    return backends_.devices ? backends_.devices->list_outputs() : std::vector<midi::OutputInfo>{};
}

std::vector<std::string> PlayOutputs::names() const {
    std::vector<std::string> names;
    if (backends_.synth) {
        names.push_back(SYNTH);
    }
    for (const midi::OutputInfo& device : devices()) {
        names.push_back(device.name);
    }
    names.push_back(NONE);
    return names;
}

std::unique_ptr<midi::MidiPort> PlayOutputs::open(const std::string& name) {
    // Null is a valid result: play() then publishes no port unless a trace supplies one.
    if (name == NONE) {
        return nullptr;
    }
    if (name == SYNTH && backends_.synth) {
        return backends_.synth->open(backends_.synth->list_outputs().front().id);
    }
    // The first device with a matching name wins. A match also proves that the devices back end is
    // not null, since devices() is empty without it.
    for (const midi::OutputInfo& device : devices()) {
        if (device.name == name) {
            return backends_.devices->open(device.id);
        }
    }
    throw std::invalid_argument("--output names no output " + name +
                                ": --list-outputs gives the names");
}

std::optional<std::string> PlayOutputs::lost() const {
    for (const auto* backend : {backends_.synth.get(), backends_.devices.get()}) {
        if (backend != nullptr) {
            if (auto reason = backend->lost()) {
                return reason;
            }
        }
    }
    return std::nullopt;
}

}  // namespace sorvane::tools
