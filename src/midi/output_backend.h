#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "midi/midi_output.h"

// A source of MIDI outputs to choose from: the devices of a MIDI library, a built-in
// synthesizer, a file writer. Each offers its outputs by id and opens one on demand.
namespace sorvane::midi {

// One output a back end offers: `id` names it to `open`, `name` is what a person sees.
struct OutputInfo {
    std::string id;
    std::string name;

    bool operator==(const OutputInfo&) const = default;
};

class OutputBackend {
  public:
    virtual ~OutputBackend() = default;

    // The outputs offered now, in the back end's own order; empty when there are none.
    virtual std::vector<OutputInfo> list_outputs() const = 0;

    // Opens the output `id` of the latest list. Throws std::runtime_error with a readable
    // reason when it cannot, also when `id` names no output.
    virtual std::unique_ptr<MidiPort> open(const std::string& id) = 0;

    // Why the output opened last has stopped sounding (its sound server went away), once it
    // has; nothing while it sounds, and after the next `open`. Any thread.
    virtual std::optional<std::string> lost() const { return std::nullopt; }
};

}  // namespace sorvane::midi
