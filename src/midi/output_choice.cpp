/*
 * Builds the list of outputs on offer and works out which of them to open. `output_list` joins the
 * devices, the synthesizer's outputs and the entry for none. `outputs_to_try` looks an earlier
 * choice up in such a list through `find_output`, and without a match falls back to an automatic
 * device followed by the entries that are not devices. The functions keep no state between calls.
 */
#include "midi/output_choice.h"

#include <algorithm>
#include <cctype>

namespace sorvane::midi {

namespace {

constexpr std::string_view LOOPBACK_NAME = "midi through";

char lower_ascii(char c) {
    // `std::tolower` is undefined for negative values, which bytes of non-ASCII names can be where
    // `char` is signed.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

bool same_output(const OutputOption& a, const OutputOption& b) {
    // Two synthesizer entries match even when their ids differ, so `find_output` returns the first
    // one in the list.
    return a.kind == b.kind && (a.kind != OutputKind::device || a.name == b.name);
}

bool is_loopback_port(std::string_view name) {
    // Only the characters of `name` are lowered, so `LOOPBACK_NAME` must itself stay in lower
    // case. "Midi Through Port-0" matches.
    const auto found =
        std::search(name.begin(), name.end(), LOOPBACK_NAME.begin(), LOOPBACK_NAME.end(),
                    [](char a, char b) { return lower_ascii(a) == b; });
    return found != name.end();
}

std::vector<OutputOption> output_list(const std::vector<OutputInfo>& devices,
                                      const std::vector<OutputInfo>& synth_outputs) {
    std::vector<OutputOption> list;
    for (const OutputInfo& device : devices) {
        list.push_back({OutputKind::device, device.id, device.name});
    }
    for (const OutputInfo& synth : synth_outputs) {
        list.push_back({OutputKind::synth, synth.id, {}});
    }
    list.push_back({OutputKind::none, {}, {}});
    return list;
}

std::optional<OutputInfo> automatic_device(
    const std::vector<OutputInfo>& devices,
    const std::function<std::optional<OutputInfo>()>& default_output) {
    const auto sounding = [](const OutputInfo& device) { return !is_loopback_port(device.name); };
    const auto found = std::find_if(devices.begin(), devices.end(), sounding);
    if (found != devices.end()) {
        return *found;
    }
    auto fallback = default_output();
    if (fallback && sounding(*fallback)) {
        return fallback;
    }
    return std::nullopt;
}

std::optional<OutputOption> find_output(const std::vector<OutputOption>& list,
                                        const OutputOption& chosen) {
    const auto found = std::find_if(list.begin(), list.end(), [&chosen](const OutputOption& o) {
        return same_output(o, chosen);
    });
    return found != list.end() ? std::optional(*found) : std::nullopt;
}

std::vector<OutputOption> outputs_to_try(const std::vector<OutputOption>& list,
                                         const std::optional<OutputOption>& chosen,
                                         const std::optional<OutputInfo>& automatic) {
    if (chosen) {
        // Returns the list's entry and not `chosen`, whose device id may be out of date.
        if (auto kept = find_output(list, *chosen)) {
            return {*kept};
        }
    }
    std::vector<OutputOption> candidates;
    if (automatic) {
        candidates.push_back({OutputKind::device, automatic->id, automatic->name});
    }
    // The other devices are left out: if the automatic one does not open, the next candidate is
    // not another device.
    std::copy_if(list.begin(), list.end(), std::back_inserter(candidates),
                 [](const OutputOption& o) { return o.kind != OutputKind::device; });
    return candidates;
}

}  // namespace sorvane::midi
