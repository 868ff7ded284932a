#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/output_backend.h"

// The outputs a person chooses from and the choice made when the person has chosen none:
// the MIDI devices, the built-in synthesizer, and none at all (the run is only logged).
namespace sorvane::midi {

enum class OutputKind { device, synth, none };

// One entry of the list of outputs. A device is known by its name, which holds across
// rescans of the devices, while its id may change.
struct OutputOption {
    OutputKind kind = OutputKind::none;
    std::string id;    // the back end's id of a device or of the synthesizer; empty for none
    std::string name;  // a device's name; the program names the other two in its language

    bool operator==(const OutputOption&) const = default;
};

// Whether `a` and `b` are the same output: the same kind and, for a device, the same name.
bool same_output(const OutputOption& a, const OutputOption& b);

// Whether `name` is ALSA's loopback port ("Midi Through", in any case), which passes the
// messages on to other programs and sounds none itself.
bool is_loopback_port(std::string_view name);

// Every device in its order, then every output of the synthesizer, then none.
std::vector<OutputOption> output_list(const std::vector<OutputInfo>& devices,
                                      const std::vector<OutputInfo>& synth_outputs);

// The device taken when the person has chosen none: the first one that is not a loopback
// port, else the default output (asked only then) unless it is one; else nothing.
std::optional<OutputInfo> automatic_device(
    const std::vector<OutputInfo>& devices,
    const std::function<std::optional<OutputInfo>()>& default_output);

// `chosen` as `list` has it now, or nothing when it is gone.
std::optional<OutputOption> find_output(const std::vector<OutputOption>& list,
                                        const OutputOption& chosen);

// The outputs to try, in order, until one opens: the kept choice alone while `list` still
// has it; else the automatic device when there is one, then the synthesizer when `list`
// has it, then none.
std::vector<OutputOption> outputs_to_try(const std::vector<OutputOption>& list,
                                         const std::optional<OutputOption>& chosen,
                                         const std::optional<OutputInfo>& automatic);

}  // namespace sorvane::midi
