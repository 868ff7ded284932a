/*
 * Drives the PortMidi backend against a scripted fake library. SetUp resets the fake and plugs in
 * five devices, and a device's index in that list is the id the backend reports as text.
 * library.restart() has to run before devices can be listed or opened, and one test leaves it out
 * to show what the backend does then. The effects are read back from the fake's record of calls.
 */
#include "midi/portmidi/portmidi_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_portmidi.h"

namespace sorvane::midi {
namespace {

namespace fake = fake_portmidi;

// The flags after the name mean input and output; the extra false on NO_INFO makes the fake give
// no information for that device.
const fake::Device INPUT_ONLY{"MIDI In", true, false};
const fake::Device USB_KEYS{"USB Keys", false, true};
const fake::Device NO_INFO{"gone", false, true, false};
// The bytes FF, the lone 80 and the final C3 are not valid UTF-8 and must vanish, while the
// complete sequence E3 82 B7 must survive.
const fake::Device BAD_BYTES{"Synth\xFF \xE3\x82\xB7\x80nth\xC3", false, true};
const fake::Device IN_AND_OUT{"Thru Box", true, true};

class PortMidiBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake::reset();
        fake::script().devices = {INPUT_ONLY, USB_KEYS, NO_INFO, BAD_BYTES, IN_AND_OUT};
    }

    // Declared before the backend that refers to it, so it is built first and destroyed last.
    PortMidiLibrary library;
    PortMidiBackend portmidi{library};
    OutputBackend& backend = portmidi;
};

TEST_F(PortMidiBackendTest, ListsOnlyOutputDevicesByIndexAndName) {
    library.restart();
    // Index 0 is an input and index 2 has no information. The ids keep their gaps, because they
    // are PortMidi indices and not positions in this list.
    EXPECT_EQ(backend.list_outputs(),
              (std::vector<OutputInfo>{
                  {"1", "USB Keys"}, {"3", "Synth \xE3\x82\xB7nth"}, {"4", "Thru Box"}}));
    EXPECT_EQ(portmidi.device_name("3"), "Synth \xE3\x82\xB7nth");
}

TEST_F(PortMidiBackendTest, OpensAListedOutputForImmediateDelivery) {
    library.restart();
    {
        // Position 1 of the listed outputs is the device with id "3", which is the id the fake
        // must see opened.
        auto port = backend.open(backend.list_outputs().at(1).id);
        EXPECT_FALSE(port->discards());
        port->write_short(0x90, 60, 64);
        // The port lives until the end of this block; its destruction must bring the count back to
        // 0.
        EXPECT_EQ(fake::record().open_streams, 1);
    }
    const auto record = fake::record();
    EXPECT_EQ(record.opened, std::vector<PmDeviceID>{3});
    EXPECT_EQ(record.latencies, std::vector<std::int32_t>{0});
    EXPECT_EQ(record.written, (std::vector<fake::Message>{{0x90, 60, 64}}));
    EXPECT_EQ(record.open_streams, 0);
}

TEST_F(PortMidiBackendTest, AnIdThatNamesNoDeviceIsRefusedWithAReason) {
    library.restart();
    // "5" is one past the last index. The text must be a plain number from end to end, so "1x", "
    // 1" and "+1" are refused although lenient parsing would read 1 from them.
    for (const std::string id : {"5", "99", "-1", "", "abc", "1x", " 1", "+1"}) {
        SCOPED_TRACE("id \"" + id + "\"");
        try {
            backend.open(id);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "Invalid device ID");
        }
        EXPECT_THROW(portmidi.device_name(id), std::runtime_error);
    }
    EXPECT_TRUE(fake::record().opened.empty());
}

TEST_F(PortMidiBackendTest, ADeviceWithoutInformationHasNoName) {
    library.restart();
    try {
        portmidi.device_name("2");
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "no information for MIDI device 2");
    }
}

TEST_F(PortMidiBackendTest, DefaultOutputIsPortMidisChoiceWhenItHasOne) {
    library.restart();
    EXPECT_EQ(portmidi.default_output_id(), std::nullopt);
    fake::script().default_output = 4;
    EXPECT_EQ(portmidi.default_output_id(), "4");
}

TEST_F(PortMidiBackendTest, OffersNothingBeforeTheLibraryIsInitialised) {
    fake::script().default_output = 1;
    EXPECT_TRUE(backend.list_outputs().empty());
    EXPECT_EQ(portmidi.default_output_id(), std::nullopt);
    try {
        backend.open("1");
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "PortMidi is not initialised");
    }
    // Opening must not initialise the library on its own, nor get as far as PortMidi's open call.
    const auto record = fake::record();
    EXPECT_EQ(record.initialize_calls, 0);
    EXPECT_TRUE(record.opened.empty());
}

}  // namespace
}  // namespace sorvane::midi
