/*
 * Builds Standard MIDI Files in memory and checks what `read_smf` makes of them. Small helpers
 * nest: bytes form events, events form a track, and `smf` wraps tracks in chunks behind a header.
 * Sound files are compared note by note, and careless ones must yield notes plus a list of
 * irregularities. Broken or oversized ones go through a parameterized test that expects an
 * `SmfError` worded in both languages.
 */
#include "import/smf_reader.h"

#include <gtest/gtest.h>

#include "texts/interface_texts.h"

#include <string>
#include <vector>

namespace sorvane::import {
namespace {

// Takes the highest byte first, so `big_endian(6, 4)` gives 00 00 00 06. Bits above the asked
// number of bytes are dropped.
std::string big_endian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

// Appends one character at a time, so zero bytes are kept; building from a C string literal would
// stop at the first one.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) {
        out += static_cast<char>(value);
    }
    return out;
}

// The length is taken from the body and so agrees with it. Cases that need a false length write
// the chunk by hand.
std::string chunk(const std::string& type, const std::string& body) {
    return type + big_endian(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// Tracks go in as given, with no End of Track added, so a test can leave it out or put events
// after it.
std::string smf(int format, const std::vector<std::string>& tracks, int division = 96) {
    std::string file = chunk("MThd", big_endian(static_cast<std::uint32_t>(format), 2) +
                                         big_endian(static_cast<std::uint32_t>(tracks.size()), 2) +
                                         big_endian(static_cast<std::uint32_t>(division), 2));
    for (const std::string& track : tracks) {
        file += chunk("MTrk", track);
    }
    return file;
}

const std::string END = bytes({0x00, 0xFF, 0x2F, 0x00});

// Running status, a Note On of velocity 0 as a Note Off, a meta text and a
// system-exclusive message passed over, the tempo and time signature kept, channels kept.
TEST(ReadSmf, ReadsNotesThroughEveryKindOfEvent) {
    // The time signature stores its denominator as a power of two: 0x03 stands for 2^3 = 8.
    const std::string conductor = bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // 500000
                                         0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08,  // 6/8
                                         0x00, 0xFF, 0x03, 0x04, 'S',  'o',  'n',  'g'}) +
                                  END;
    // The first byte of each event is the ticks since the one before. C4 starts at 0, E4 at 48, C4
    // ends at 96, E4 at 96 + 24 = 120, and the drum lasts from 120 to 120 + 96 = 216. The event
    // after the system-exclusive message carries its own status byte, since such a message ends
    // running status.
    const std::string melody = bytes({0x00, 0xC0, 0x05,                    // program 5
                                      0x00, 0x90, 0x3C, 0x64,              // C4 on
                                      0x30, 0x40, 0x50,                    // running status: E4 on
                                      0x30, 0x3C, 0x00,                    // C4 off (velocity 0)
                                      0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,  // system exclusive
                                      0x18, 0x80, 0x40, 0x40,              // E4 off
                                      0x00, 0x99, 0x24, 0x70,              // a drum on channel 10
                                      0x60, 0x89, 0x24, 0x00}) +
                               END;
    const SmfFile file = read_smf(smf(1, {conductor, melody}));
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.division, 96);
    ASSERT_EQ(file.tempos.size(), 1U);
    EXPECT_EQ(file.tempos[0].microseconds_per_quarter, 500000U);
    ASSERT_EQ(file.time_signatures.size(), 1U);
    EXPECT_EQ(file.time_signatures[0].numerator, 6);
    EXPECT_EQ(file.time_signatures[0].denominator, 8);
    EXPECT_EQ(file.programs, std::vector<int>{5});
    // The fields are track, channel, pitch, velocity, start and end. Channels count from 0, so the
    // drum's status byte 0x99 gives 9.
    EXPECT_EQ(file.notes,
              (std::vector<SmfNote>{
                  {1, 0, 60, 100, 0, 96}, {1, 0, 64, 80, 48, 120}, {1, 9, 36, 112, 120, 216}}));
    EXPECT_EQ(file.track_ends, (std::vector<std::int64_t>{0, 216}));
    EXPECT_TRUE(file.irregularities.empty());
}

// What a careless writer leaves is read, and said.
TEST(ReadSmf, PassesOverWhatAWellMadeFileWouldNotHold) {
    const std::string track = bytes({0x00, 0x80, 0x3C, 0x40,    // an off without its on
                                     0x00, 0x90, 0x3E, 0x40,    // never ended
                                     0x10, 0xFF, 0x2F, 0x00,    // End of Track
                                     0x00, 0x90, 0x40, 0x40});  // after it
    const SmfFile file = read_smf(smf(0, {track}));
    ASSERT_EQ(file.notes.size(), 1U);
    // The note that was never ended is closed where its track ends, at tick 0x10 = 16.
    EXPECT_EQ(file.notes[0].off, 16);
    EXPECT_EQ(file.irregularities.size(), 3U);
    for (const text::Words& irregular : file.irregularities) {
        EXPECT_EQ(irregular.in(texts::lookup_in("en")), irregular.in_english());
        // A difference from the English shows that a Japanese wording exists and is not the
        // English one handed back.
        EXPECT_NE(irregular.in(texts::lookup_in("jp")), irregular.in_english());
    }
}

// Frames a second and ticks a frame become ticks a quarter note at 120 a minute.
TEST(ReadSmf, AnSmpteFileIsTimedInQuarterNotes) {
    // The high byte is minus the frame rate in two's complement, 256 - 25 = 231, and the low byte
    // is 40 ticks a frame. That makes 25 * 40 = 1000 ticks a second, and a quarter note at 120 a
    // minute lasts half a second: 500.
    const SmfFile file = read_smf(smf(0, {END}, (0x100 - 25) << 8 | 40));
    EXPECT_EQ(file.division, 500);
}

struct Refusal {
    // Becomes part of the test's name, so it may hold only letters and digits, and must differ
    // from the other cases'.
    const char* name;
    std::string bytes;
    // The limits are, in order, bytes, events and notes.
    SmfBudget budget;
};

class RefusedFile : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedFile, IsRefusedWithAReason) {
    try {
        read_smf(GetParam().bytes, GetParam().budget);
        ADD_FAILURE() << "read";
    } catch (const SmfError& error) {
        EXPECT_FALSE(std::string(error.what()).empty());
        // The program says the same in English and has it in Japanese too.
        EXPECT_EQ(error.in_words(texts::lookup_in("en")), error.what());
        EXPECT_NE(error.in_words(texts::lookup_in("jp")), error.in_words(texts::lookup_in("en")));
    }
}

// Each turn adds 8 bytes and two events, a note on and its off one tick later. Ten notes make 14 +
// 8 + 80 + 4 = 106 bytes, over a budget of 64; a hundred make at least 200 events, over 150.
std::string many_notes(int count) {
    std::string track;
    for (int i = 0; i < count; ++i) {
        track += bytes({0x00, 0x90, 0x3C, 0x40, 0x01, 0x80, 0x3C, 0x40});
    }
    return smf(0, {track + END});
}

// Each case breaks one thing. The chunk length 0xFFFFFFF0 is near the 32-bit maximum, so a 32-bit
// sum of offset and length could wrap around and seem to fit. `LongNumber` runs to a fifth byte
// where the format allows four. `DataWithoutStatus` begins with a data byte when no earlier status
// can be running. The budget cases are well-formed files that exceed one limit and stay inside the
// other two.
INSTANTIATE_TEST_SUITE_P(
    Hostile, RefusedFile,
    ::testing::Values(Refusal{"Empty", "", {}}, Refusal{"NotMidi", "RIFF0000WAVE", {}},
                      Refusal{"CutHeader", "MThd" + big_endian(6, 4) + bytes({0, 0}), {}},
                      Refusal{"ChunkPastTheEnd",
                              chunk("MThd", bytes({0, 0, 0, 1, 0, 96})) + "MTrk" +
                                  big_endian(0xFFFFFFF0U, 4),
                              {}},
                      Refusal{"CutEvent", smf(0, {bytes({0x00, 0x90, 0x3C})}), {}},
                      Refusal{"LongNumber", smf(0, {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F})}), {}},
                      Refusal{"DataWithoutStatus", smf(0, {bytes({0x00, 0x3C, 0x40})}), {}},
                      Refusal{"SystemCommon", smf(0, {bytes({0x00, 0xF2, 0x00, 0x00})}), {}},
                      Refusal{"UnknownFormat", smf(3, {END}), {}},
                      Refusal{"NoTicks", smf(0, {END}, 0), {}},
                      Refusal{"TooLarge", many_notes(10), SmfBudget{64, 1000, 1000}},
                      Refusal{"TooManyEvents", many_notes(100), SmfBudget{1 << 20, 150, 1000}},
                      Refusal{"TooManyNotes", many_notes(100), SmfBudget{1 << 20, 1000, 50}}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
}  // namespace sorvane::import
