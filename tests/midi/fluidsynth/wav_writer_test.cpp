/*
 * Runs `WavWriter` on streams in memory and decodes the result with `read_wav`. The successful
 * runs read the bytes only after `finish`; the failing ones put a full or unseekable buffer under
 * the stream and expect an exception.
 */
#include "midi/fluidsynth/wav_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "failing_stream.h"
#include "wav_reading.h"

namespace sorvane::midi {
namespace {

TEST(WavWriter, WritesTheHeaderOfWhatItHoldsAndTheSamplesLittleEndian) {
    std::stringstream file;
    file << "prefix";  // the file starts where the stream stands
    WavWriter writer(file, 44100, 2);
    // The ends of the 16-bit range and -1 show that signs survive; 258 is 0x0102, whose two bytes
    // differ, so a swapped order would show.
    const std::vector<std::int16_t> first{0, -1, 32767, -32768};
    const std::vector<std::int16_t> second{258, -258};
    writer.write(first);
    writer.write(second);
    writer.finish();
    file << "after";  // `finish` leaves the stream after the last sample

    const std::string bytes = file.str();
    ASSERT_EQ(bytes.substr(0, 6), "prefix");
    EXPECT_EQ(bytes.substr(6 + 44 + 8, 2), "\x02\x01");  // 258, low byte first
    // Exactly the header and six samples of two bytes: `read_wav` would take "after" for more
    // samples.
    const auto wav = testing::read_wav(bytes.substr(6, 44 + 12));
    EXPECT_EQ(wav.riff, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes: 44 - 8 = 36 for the header,
    // plus 12 for the samples.
    EXPECT_EQ(wav.riff_size, 36U + 12U);
    EXPECT_EQ(wav.wave, "WAVE");
    EXPECT_EQ(wav.fmt, "fmt ");
    EXPECT_EQ(wav.fmt_size, 16U);
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sample_rate, 44100U);
    // Two channels of two bytes make a frame of 4 bytes, so a second takes 176400.
    EXPECT_EQ(wav.byte_rate, 44100U * 4U);
    EXPECT_EQ(wav.block_align, 4);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.data, "data");
    EXPECT_EQ(wav.data_size, 12U);
    EXPECT_EQ(wav.samples, (std::vector<std::int16_t>{0, -1, 32767, -32768, 258, -258}));
    EXPECT_EQ(bytes.substr(6 + 44 + 12), "after");
}

TEST(WavWriter, AFileWithoutSamplesIsAnEmptyWavFile) {
    std::stringstream file;
    WavWriter writer(file, 22050, 1);
    writer.finish();
    const auto wav = testing::read_wav(file.str());
    EXPECT_EQ(file.str().size(), 44U);
    EXPECT_EQ(wav.riff_size, 36U);
    EXPECT_EQ(wav.data_size, 0U);
    EXPECT_EQ(wav.byte_rate, 22050U * 2U);
}

TEST(WavWriter, AFullDiskFailsTheWriteWithAReason) {
    testing::FullDiskBuffer disk(100);
    std::ostream file(&disk);
    WavWriter writer(file, 44100, 2);
    const std::vector<std::int16_t> samples(100, 7);
    // The samples come to 200 bytes. The error has to come out of `write` itself, since `finish`
    // is not called here.
    try {
        writer.write(samples);
        FAIL() << "a write beyond the disk's capacity succeeded";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "the WAV file could not be written");
    }
}

TEST(WavWriter, AStreamThatCannotSeekIsRefusedBeforeAnyByte) {
    testing::PipeBuffer pipe;
    std::ostream file(&pipe);
    EXPECT_THROW(WavWriter(file, 44100, 2), std::runtime_error);
}

}  // namespace
}  // namespace sorvane::midi
