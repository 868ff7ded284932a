/*
 * Follows reload_midi from device scan to open port, and shut_down_midi back again, against a
 * scripted PortMidi fake. Each test sets up the fake's devices and errors, calls reload_midi with
 * the library and the output, and compares the returned status, device name and reason. The fake's
 * record then shows how often the library was initialised, terminated, opened and closed. The
 * library and the output carry state from one reload to the next, so the order of calls within a
 * test matters.
 */
#include "midi/portmidi/reload_midi.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_portmidi.h"
#include "midi/instruments.h"
#include "midi/portmidi/portmidi_port.h"

namespace sorvane::midi {
namespace {

namespace fake = fake_portmidi;

const fake::Device INPUT_ONLY{"MIDI In", true, false};
const fake::Device USB_KEYS{"USB Keys", false, true};
const fake::Device GS_WAVETABLE{"Microsoft GS Wavetable Synth", false, true};
const fake::Device MIDI_THROUGH{"Midi Through Port-0", false, true};

using Status = MidiReload::Status;

MidiReload loaded(std::string name) {
    return {Status::loaded, std::move(name), {}};
}

MidiReload failed(std::string reason) {
    return {Status::failed, {}, std::move(reason)};
}

const MidiReload NOT_FOUND{Status::not_found, {}, {}};
const MidiReload ALREADY_LOADED{Status::already_loaded, {}, {}};

// midi_out is declared after library and so is destroyed first: a port it still holds goes before
// the library it was opened from.
class ReloadMidi : public ::testing::Test {
  protected:
    void SetUp() override { fake::reset(); }

    PortMidiLibrary library;
    MidiOutput midi_out;
};

struct DeviceCase {
    std::string what;
    std::vector<fake::Device> devices;
    PmDeviceID default_output;
    MidiReload outcome;
    // Index of the device that must be opened, or empty when no open may be attempted.
    std::optional<PmDeviceID> opened;
};

// Shown in test names and failures instead of the bytes of the case.
void PrintTo(const DeviceCase& c, std::ostream* out) {
    *out << c.what;
}

}  // namespace

// Stands outside the unnamed namespace so that gtest can find it by argument-dependent lookup on
// MidiReload, which is not declared in there.
void PrintTo(const MidiReload& reload, std::ostream* out) {
    *out << "{status " << static_cast<int>(reload.status) << ", name \"" << reload.device_name
         << "\", reason \"" << reload.reason << "\"}";
}

namespace {

// ReloadMidi is a plain fixture used by TEST_F as well, so the parameter is mixed in here instead
// of in the base.
class DeviceChoice : public ReloadMidi, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceChoice, OpensTheFirstOutputElseTheDefault) {
    const DeviceCase& c = GetParam();
    fake::script().devices = c.devices;
    fake::script().default_output = c.default_output;
    EXPECT_EQ(reload_midi(library, midi_out, true), c.outcome);
    EXPECT_EQ(midi_out.is_open(), c.opened.has_value());
    const auto record = fake::record();
    // Comparing the whole list also rules out a trial open of another device before the chosen
    // one.
    EXPECT_EQ(record.opened,
              c.opened ? std::vector<PmDeviceID>{*c.opened} : std::vector<PmDeviceID>{});
    for (const auto latency : record.latencies) {
        EXPECT_EQ(latency, 0);
    }
}

// The expected number is an index into the case's own device list. In the case without
// information, index 0 is an input and index 1 is skipped, which leaves 2. "Default Out" is
// flagged neither input nor output, yet index 1 is opened because it is the default. MIDI_THROUGH
// is refused both as the only output and as default 0.
INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceChoice,
    ::testing::Values(DeviceCase{"first output wins over a preferred name",
                                 {INPUT_ONLY, USB_KEYS, GS_WAVETABLE},
                                 pmNoDevice,
                                 loaded("USB Keys"),
                                 1},
                      DeviceCase{"a lone output", {USB_KEYS}, pmNoDevice, loaded("USB Keys"), 0},
                      DeviceCase{"nothing at all", {}, pmNoDevice, NOT_FOUND, std::nullopt},
                      DeviceCase{"inputs only", {INPUT_ONLY}, pmNoDevice, NOT_FOUND, std::nullopt},
                      DeviceCase{"an id without information is passed over",
                                 {INPUT_ONLY, {"gone", false, true, false}, USB_KEYS},
                                 pmNoDevice,
                                 loaded("USB Keys"),
                                 2},
                      DeviceCase{"default output when no device is an output",
                                 {INPUT_ONLY, {"Default Out", false, false}},
                                 1,
                                 loaded("Default Out"),
                                 1},
                      DeviceCase{"the loopback port is passed over",
                                 {MIDI_THROUGH, USB_KEYS},
                                 pmNoDevice,
                                 loaded("USB Keys"),
                                 1},
                      DeviceCase{"a loopback port alone is no choice, nor as the default",
                                 {MIDI_THROUGH},
                                 0,
                                 NOT_FOUND,
                                 std::nullopt},
                      DeviceCase{"invalid bytes dropped from the name",
                                 {{"Synth\xFF \xE3\x82\xB7\x80nth\xC3", false, true}},
                                 pmNoDevice,
                                 loaded("Synth \xE3\x82\xB7nth"),
                                 0}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in these names, so "a lone output"
        // becomes "a_lone_output". Two descriptions that differ only in punctuation would collide.
        std::string name = info.param.what;
        for (char& c : name) {
            // isalnum is undefined for negative values, which a plain char above 127 can have,
            // hence the cast.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(ReloadMidi, OpenFailureGivesTheReasonAndNoPort) {
    fake::script().devices = {USB_KEYS};
    fake::script().open_error = pmHostError;
    // A host error takes its reason from the host's own text; the other codes get PortMidi's text,
    // as "Invalid device ID" below shows.
    fake::script().host_error_text = "Device or resource busy";
    EXPECT_EQ(reload_midi(library, midi_out, true), failed("Device or resource busy"));
    EXPECT_FALSE(midi_out.is_open());

    fake::script().open_error = pmInvalidDeviceId;
    EXPECT_EQ(reload_midi(library, midi_out, false), failed("Invalid device ID"));

    // The failed attempts left no port behind, so the next call tries again instead of answering
    // already_loaded.
    fake::script().open_error = pmNoError;
    EXPECT_EQ(reload_midi(library, midi_out, false), loaded("USB Keys"));
    EXPECT_TRUE(midi_out.is_open());
}

TEST_F(ReloadMidi, InitialiseFailureGivesTheReason) {
    fake::script().initialize_error = pmInsufficientMemory;
    EXPECT_EQ(reload_midi(library, midi_out, true), failed("Insufficient memory"));
    // A failed start must not leave the library marked as initialised, or later calls would use it
    // as if it were running.
    EXPECT_FALSE(library.is_initialised());
}

TEST_F(ReloadMidi, AnOpenPortStaysAndTheDevicesAreNotScannedAgain) {
    fake::script().devices = {USB_KEYS};
    reload_midi(library, midi_out, true);
    // Swapped while the port is open: the new list must go unnoticed, with initialize_calls still
    // at 1 and device 0 as the only one opened.
    fake::script().devices = {GS_WAVETABLE};
    EXPECT_EQ(reload_midi(library, midi_out, false), ALREADY_LOADED);
    EXPECT_EQ(reload_midi(library, midi_out, false), ALREADY_LOADED);
    const auto record = fake::record();
    EXPECT_EQ(record.initialize_calls, 1);
    EXPECT_EQ(record.opened, std::vector<PmDeviceID>{0});
}

TEST_F(ReloadMidi, EachScanTerminatesBeforeInitialisingAgain) {
    // Finds no device but leaves the library initialised. The second scan therefore has one
    // terminate to do before its own initialise, which gives two initialises and one terminate in
    // all.
    reload_midi(library, midi_out, true);
    fake::script().devices = {USB_KEYS};  // plugged in after start-up
    EXPECT_EQ(reload_midi(library, midi_out, false), loaded("USB Keys"));
    const auto record = fake::record();
    EXPECT_EQ(record.initialize_calls, 2);
    EXPECT_EQ(record.terminate_calls, 1);
    EXPECT_EQ(record.terminate_while_uninitialised, 0);
}

TEST_F(ReloadMidi, MessagesReachTheDeviceOnChannelOne) {
    fake::script().devices = {USB_KEYS};
    reload_midi(library, midi_out, true);
    midi_out.set_instrument(*instrument_program("オルゴール"));
    midi_out.note_on(59, 0);
    midi_out.note_off(59, 64);
    // The low four bits of each status byte are 0, which is channel one. A program change carries
    // one data byte, so the other is sent as 0. The note-on with velocity 0 stays a 0x90 message
    // and is not turned into a note-off.
    EXPECT_EQ(fake::record().written,
              (std::vector<fake::Message>{{0xC0, 10, 0}, {0x90, 59, 0}, {0x80, 59, 64}}));
}

TEST_F(ReloadMidi, AFailedSendThrowsTheReasonAndKeepsThePort) {
    fake::script().devices = {USB_KEYS};
    reload_midi(library, midi_out, true);
    // Set only after loading, so that the open succeeds and the send is the first call to fail.
    fake::script().write_error = pmHostError;
    fake::script().host_error_text = "device unplugged";
    try {
        midi_out.note_on(60, 64);
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "device unplugged");
    }
    EXPECT_TRUE(midi_out.is_open());
}

TEST_F(ReloadMidi, ShutDownClosesThePortThenTerminates) {
    fake::script().devices = {USB_KEYS};
    reload_midi(library, midi_out, true);
    // PortMidi streams have to be closed before the library terminates, so the output goes first.
    // Afterwards note_on reports false and nothing reaches the fake.
    shut_down_midi(library, midi_out);
    auto record = fake::record();
    EXPECT_EQ(record.close_calls, 1);
    EXPECT_EQ(record.open_streams, 0);
    EXPECT_FALSE(record.initialised);
    EXPECT_FALSE(midi_out.note_on(60, 64));
    EXPECT_TRUE(fake::record().written.empty());
}

TEST_F(ReloadMidi, ShutDownWithoutAPortOnlyTerminates) {
    reload_midi(library, midi_out, true);
    shut_down_midi(library, midi_out);
    // The second call finds the library already terminated and must not terminate it again.
    shut_down_midi(library, midi_out);
    const auto record = fake::record();
    EXPECT_EQ(record.close_calls, 0);
    EXPECT_EQ(record.terminate_calls, 1);
    EXPECT_EQ(record.terminate_while_uninitialised, 0);
}

TEST_F(ReloadMidi, PortIsClosedWhenDropped) {
    fake::script().devices = {USB_KEYS};
    PortMidiLibrary scoped;
    // Opens the port directly, without reload_midi or an output, so the library has to be started
    // by hand. The inner block then ends the port's life while the library is still running.
    scoped.restart();
    { auto port = PortMidiPort::open(0); }
    EXPECT_EQ(fake::record().open_streams, 0);
}

}  // namespace
}  // namespace sorvane::midi
