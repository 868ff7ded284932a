/*
 * Pins down how a MIDI output is picked from the listed devices, the built-in synthesizer and no
 * output. output_list joins them into one ordered list, and automatic_device finds a device that
 * is not a loopback port. outputs_to_try takes that list, a stored choice and a device, and
 * returns the outputs to attempt in order: the choice alone while it is still listed, a fallback
 * chain otherwise.
 */
#include "midi/output_choice.h"

#include <gtest/gtest.h>

namespace sorvane::midi {
namespace {

const OutputInfo THROUGH{"0", "Midi Through Port-0"};
const OutputInfo KEYS{"1", "USB Keys"};
const OutputInfo SYNTH{"synth", "Built-in"};

const OutputOption NONE{OutputKind::none, {}, {}};
const OutputOption SYNTH_OPTION{OutputKind::synth, "synth", {}};

OutputOption device(const OutputInfo& info) {
    return {OutputKind::device, info.id, info.name};
}

std::optional<OutputInfo> no_default() {
    return std::nullopt;
}

TEST(OutputChoice, LoopbackPortsAreKnownInAnyCase) {
    // The match ignores case and may start anywhere in the name, but the space counts: "x midi
    // through" matches and "MidiThrough" does not.
    for (const char* name : {"Midi Through Port-0", "MIDI THROUGH", "x midi through"}) {
        EXPECT_TRUE(is_loopback_port(name)) << name;
    }
    for (const char* name : {"USB Keys", "Midi", "Through", "MidiThrough"}) {
        EXPECT_FALSE(is_loopback_port(name)) << name;
    }
}

TEST(OutputChoice, ListsDevicesThenTheSynthesizerThenNone) {
    EXPECT_EQ(output_list({THROUGH, KEYS}, {SYNTH}),
              (std::vector<OutputOption>{device(THROUGH), device(KEYS), SYNTH_OPTION, NONE}));
    EXPECT_EQ(output_list({}, {}), std::vector<OutputOption>{NONE});
}

struct AutomaticCase {
    const char* what;
    std::vector<OutputInfo> devices;
    std::optional<OutputInfo> default_output;
    std::optional<OutputInfo> chosen;
};

TEST(OutputChoice, AutomaticDevicePassesOverTheLoopbackPort) {
    const OutputInfo through_default{"3", "Midi Through"};
    const AutomaticCase cases[] = {
        {"loopback first, real second", {THROUGH, KEYS}, std::nullopt, KEYS},
        {"first real one wins", {KEYS, {"2", "Other"}}, std::nullopt, KEYS},
        {"loopback only", {THROUGH}, std::nullopt, std::nullopt},
        {"loopback only, loopback default", {THROUGH}, through_default, std::nullopt},
        {"no device, a default", {}, KEYS, KEYS},
        {"nothing", {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Counts the calls of the callback. With {THROUGH, KEYS} the list supplies KEYS and the
        // count stays 0; with an empty list and KEYS as the default it must be 1, although a
        // device is chosen.
        int asked = 0;
        const auto chosen = automatic_device(c.devices, [&] {
            ++asked;
            return c.default_output;
        });
        EXPECT_EQ(chosen, c.chosen) << c.what;
        // The default is asked only when no listed device will do.
        EXPECT_EQ(asked, c.chosen && !c.devices.empty() ? 0 : 1) << c.what;
    }
}

TEST(OutputChoice, AChoiceIsKeptWhileListedAndFoundByName) {
    const auto list = output_list({THROUGH, {"4", "USB Keys"}}, {SYNTH});
    // The device came back under another id after a rescan: still the same output.
    EXPECT_EQ(outputs_to_try(list, device(KEYS), THROUGH),
              std::vector<OutputOption>{device({"4", "USB Keys"})});
    // A choice still listed stands alone: neither KEYS nor any later fallback follows it.
    EXPECT_EQ(outputs_to_try(list, NONE, KEYS), std::vector<OutputOption>{NONE});
    EXPECT_EQ(outputs_to_try(list, SYNTH_OPTION, std::nullopt),
              std::vector<OutputOption>{SYNTH_OPTION});
}

TEST(OutputChoice, AChoiceGoneOrNoneFallsToTheAutomaticChain) {
    const auto with_synth = output_list({THROUGH}, {SYNTH});
    const auto without_synth = output_list({}, {});
    // KEYS is not in the list and no device is passed in, so the device step drops out and the
    // listed THROUGH is not used in its place.
    EXPECT_EQ(outputs_to_try(with_synth, device(KEYS), std::nullopt),
              (std::vector<OutputOption>{SYNTH_OPTION, NONE}));
    // The device passed as the third argument leads the chain even though the list does not hold
    // it.
    EXPECT_EQ(outputs_to_try(with_synth, std::nullopt, KEYS),
              (std::vector<OutputOption>{device(KEYS), SYNTH_OPTION, NONE}));
    EXPECT_EQ(outputs_to_try(without_synth, SYNTH_OPTION, std::nullopt),
              std::vector<OutputOption>{NONE});
    EXPECT_EQ(automatic_device({THROUGH}, no_default), std::nullopt);
}

TEST(OutputChoice, SameOutputComparesDevicesByName) {
    EXPECT_TRUE(same_output(device(KEYS), device({"9", "USB Keys"})));
    EXPECT_FALSE(same_output(device(KEYS), device(THROUGH)));
    // Synthesizers match by kind alone, so the differing ids "synth" and "other" do not matter.
    EXPECT_TRUE(same_output(SYNTH_OPTION, {OutputKind::synth, "other", {}}));
    EXPECT_FALSE(same_output(SYNTH_OPTION, NONE));
}

}  // namespace
}  // namespace sorvane::midi
