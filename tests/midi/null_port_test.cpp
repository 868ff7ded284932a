/*
 * Checks that the null port swallows messages before and after it is closed, and that an output
 * holding one reports sends as accepted until the output itself is closed, without counting as
 * open.
 */
#include "midi/null_port.h"

#include <gtest/gtest.h>

#include <memory>

namespace sorvane::midi {
namespace {

TEST(NullPort, DiscardsEveryMessageAlsoAfterClose) {
    NullPort port;
    EXPECT_TRUE(port.discards());
    EXPECT_NO_THROW(port.write_short(0x90, 60, 64));
    port.close();
    EXPECT_NO_THROW(port.write_short(0x80, 60, 64));
    EXPECT_NO_THROW(port.close());
}

TEST(NullPort, AsTheOutputItTakesSendsButIsNotADevice) {
    MidiOutput midi_out;
    midi_out.replace(std::make_unique<NullPort>());
    EXPECT_FALSE(midi_out.is_open());
    EXPECT_TRUE(midi_out.set_instrument(10));
    EXPECT_TRUE(midi_out.note_on(60, 64));
    EXPECT_TRUE(midi_out.note_off(60, 64));
    midi_out.close();
    EXPECT_FALSE(midi_out.note_on(60, 64));
}

}  // namespace
}  // namespace sorvane::midi
