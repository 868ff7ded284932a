/*
 * Checks the MIDI writer by the exact bytes of a small file, by the conversion of times into
 * tempos and ticks, and by its refusal of a gap the format cannot hold.
 */
#include "export/midi_file_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sorvane::exporting {
namespace {

using namespace std::chrono_literals;

std::string bytes_of(const std::vector<midi::TimedMessage>& messages,
                     std::chrono::nanoseconds length, double quarter) {
    std::ostringstream out;
    write_midi_file(out, messages, length, quarter);
    return out.str();
}

// The whole file of a Program Change and one note, byte for byte: the header, the tempo
// track and the note track with variable-length gaps (960 ticks are 87 40).
TEST(MidiFileWriter, WritesTheStandardLayout) {
    const std::string file =
        bytes_of({{0ns, 0xC0, 19, 0}, {0ns, 0x90, 60, 80}, {1s, 0x80, 60, 64}}, 1500ms, 0.5);
    // The length is given because the text holds zero bytes. The closing gap 83 60 is 480 ticks:
    // the length of 1440 less the last message's 960.
    const std::string expected(
        "MThd\0\0\0\x06\0\x01\0\x02\x01\xE0"
        "MTrk\0\0\0\x0B\0\xFF\x51\x03\x07\xA1\x20\0\xFF\x2F\0"
        "MTrk\0\0\0\x11\0\xC0\x13\0\x90\x3C\x50\x87\x40\x80\x3C\x40\x83\x60\xFF\x2F\0",
        14 + 19 + 25);
    EXPECT_EQ(file, expected);
}

TEST(MidiFileWriter, TicksAndTempos) {
    struct Case {
        std::chrono::nanoseconds time;
        double quarter;
        std::uint32_t tempo;
        std::int64_t tick;
    };
    // Tempos are held within 1 and 0xFFFFFF, and ticks follow the held value: a 40 s quarter
    // becomes 16.777215 s, so 1 s is 480 / 16.777215 = 28.6, rounded to 29.
    const Case cases[] = {
        {500ms, 0.5, 500000, 480},        {1ns, 0.5, 500000, 0},    {285714286ns, 0.5, 500000, 274},
        {3600s, 0.6, 600000, 2880000},    {1s, 40.0, 0xFFFFFF, 29}, {1s, 1e-9, 1, 480000000},
        {1s, 0.4444444444, 444444, 1080},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tempo_of(c.quarter), c.tempo) << c.quarter;
        EXPECT_EQ(tick_of(c.time, c.tempo), c.tick) << c.time.count();
    }
}

TEST(MidiFileWriter, GapTooLongForTheFileIsRefused) {
    // 400 days at 16 s a quarter are 1036800000 ticks, above the 268435455 that a four-byte
    // variable-length gap can hold.
    EXPECT_THROW(
        bytes_of({{0ns, 0x90, 60, 80}, {std::chrono::hours(24 * 400), 0x80, 60, 64}}, 0ns, 16.0),
        std::runtime_error);
}

}  // namespace
}  // namespace sorvane::exporting
