/*
 * Renders short performances to WAV bytes in memory and checks their header, length, loudness,
 * timing and progress, and the errors of renders that must fail. render() makes the bytes,
 * testing::read_wav takes them apart, and window() cuts out the span that rms() and peak()
 * measure. The RenderedPerformance tests share one render made before the first of them runs. Left
 * and right samples alternate, so an index into the samples is twice the frame number.
 */
#include "midi/fluidsynth/fluid_audio_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <stdexcept>

#include "failing_stream.h"
#include "midi/instruments.h"
#include "soundfont_for_tests.h"
#include "wav_reading.h"

namespace sorvane::midi {
namespace {

using std::chrono::milliseconds;
constexpr int RATE = 44100;

// A program change has a single data byte, so its data2 is passed as 0.
TimedMessage at(int ms, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    return {milliseconds(ms), status, data1, data2};
}

// A piano chord from 0 to 0.5 s, then one note from 1.0 to 1.5 s.
const std::vector<TimedMessage> PERFORMANCE{
    at(0, 0xC0, 0, 0),    at(0, 0x90, 60, 80),    at(0, 0x90, 64, 80),
    at(0, 0x90, 67, 80),  at(500, 0x80, 60, 0),   at(500, 0x80, 64, 0),
    at(500, 0x90, 67, 0), at(1000, 0x90, 72, 80), at(1500, 0x80, 72, 0),
};

// Builds a new renderer each time, so no sounding voice or setting carries over from one render to
// the next.
std::string render(const std::vector<TimedMessage>& messages,
                   const AudioRenderer::Progress& progress = {}) {
    FluidAudioRenderer renderer(choose_soundfont({}));
    std::stringstream file;
    renderer.render(messages, file, progress);
    return file.str();
}

// Both channels' samples of the frames from `from_ms` up to `to_ms` (the end when negative).
std::span<const std::int16_t> window(const testing::WavFile& wav, int from_ms, int to_ms) {
    // Doubling last keeps the index even, on a left sample: 450 ms is 19845 frames, so index
    // 39690. The cast comes first because 44100 times the milliseconds would overflow an int after
    // about 48 s.
    const auto sample_at = [](int ms) { return static_cast<std::size_t>(ms) * RATE / 1000 * 2; };
    const std::size_t from = sample_at(from_ms);
    const std::size_t to = to_ms < 0 ? wav.samples.size() : sample_at(to_ms);
    // subspan does not check its range, and an empty window would make rms() divide by zero.
    if (from >= to || to > wav.samples.size()) {
        throw std::out_of_range("no such window in the file");
    }
    return std::span(wav.samples).subspan(from, to - from);
}

double rms(const testing::WavFile& wav, int from_ms, int to_ms) {
    double sum = 0;
    const auto samples = window(wav, from_ms, to_ms);
    for (const std::int16_t sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

int peak(const testing::WavFile& wav, int from_ms, int to_ms) {
    int highest = 0;
    for (const std::int16_t sample : window(wav, from_ms, to_ms)) {
        // Widened to int because the magnitude of the lowest sample, 32768, does not fit in 16
        // bits.
        highest = std::max(highest, std::abs(static_cast<int>(sample)));
    }
    return highest;
}

// Renders the performance once for the tests that only read it.
class RenderedPerformance : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Called for its check alone: a missing SoundFont is reported with its reason before the
        // render starts.
        testing::installed_soundfont();
        bytes_ = render(PERFORMANCE, [](double done) {
            progress_.push_back(done);
            return true;
        });
        wav_ = testing::read_wav(bytes_);
    }

    // Static because googletest builds a new fixture object for each test, while SetUpTestSuite
    // runs once and without an object.
    static inline std::string bytes_;
    static inline testing::WavFile wav_;
    static inline std::vector<double> progress_;
};

TEST_F(RenderedPerformance, IsA44kStereo16BitWavWhoseSizesMatchItsSamples) {
    EXPECT_EQ(wav_.riff, "RIFF");
    EXPECT_EQ(wav_.wave, "WAVE");
    EXPECT_EQ(wav_.format, 1);
    EXPECT_EQ(wav_.channels, 2);
    EXPECT_EQ(wav_.sample_rate, 44100U);
    EXPECT_EQ(wav_.bits, 16);
    EXPECT_EQ(wav_.block_align, 4);
    EXPECT_EQ(wav_.byte_rate, 44100U * 4U);
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the start
    // of the data chunk. The RIFF size leaves out only its own first 8 bytes.
    EXPECT_EQ(wav_.data_size, bytes_.size() - 44);
    EXPECT_EQ(wav_.riff_size, bytes_.size() - 8);
    EXPECT_EQ(wav_.data_size % 4, 0U);
}

TEST_F(RenderedPerformance, LastsUntilTheReleaseHasDiedAway) {
    const double seconds = static_cast<double>(wav_.samples.size()) / 2 / RATE;
    EXPECT_GE(seconds, 1.5 + 0.1) << "the last message, then 100 ms of silence at least";
    EXPECT_LE(seconds, 1.5 + 4.0) << "a tail of 4 s at most";
}

TEST_F(RenderedPerformance, SoundsDuringTheNotesAndIsSilentSoonAfterTheirRelease) {
    // Above -50 dBFS while the piano sounds; below -60 dBFS 300 ms after its release, and
    // in the file's last 100 ms.
    EXPECT_GT(rms(wav_, 50, 450), 104.0);
    // -50 dBFS is 32768 / 10^(50/20), about 103.6, and -60 dBFS is about 32.8, hence the limits
    // 104 and 33. The window stays 50 ms clear of the note's start and end.
    EXPECT_GT(rms(wav_, 1050, 1450), 104.0);
    // Runs from 300 ms after the chord's release up to the next note. Key 67 was ended by a
    // note-on of velocity 0, which MIDI treats as a release, so that form is covered too.
    EXPECT_LT(peak(wav_, 800, 1000), 33);
    // Rounded down, so the window that runs to the end of the file covers at least 100 ms.
    const auto length_ms = static_cast<int>(wav_.samples.size() / 2 * 1000 / RATE);
    EXPECT_LT(peak(wav_, length_ms - 100, -1), 33);
}

TEST_F(RenderedPerformance, TheSameMessagesGiveTheSameBytes) {
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary strings.
    EXPECT_TRUE(render(PERFORMANCE) == bytes_);
}

TEST_F(RenderedPerformance, ProgressRisesToTheWhole) {
    ASSERT_FALSE(progress_.empty());
    EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
    EXPECT_GE(progress_.front(), 0.0);
    EXPECT_EQ(progress_.back(), 1.0);
}

TEST_F(RenderedPerformance, SoxReadsTheFile) {
    if (std::system("command -v sox > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "sox is not installed";
    }
    const auto path = std::filesystem::temp_directory_path() / "sorvane_rendered_test.wav";
    // The unnamed stream closes at the end of this statement, so the file is complete before sox
    // opens it.
    std::ofstream(path, std::ios::binary) << bytes_;
    std::FILE* sox = popen(("sox --i " + path.string() + " 2>&1").c_str(), "r");
    ASSERT_NE(sox, nullptr);
    std::string answer;
    std::array<char, 256> chunk{};
    // Reads at most 255 characters at a time until sox closes its end, so pclose gets the exit
    // status of a finished run.
    while (std::fgets(chunk.data(), chunk.size(), sox) != nullptr) {
        answer += chunk.data();
    }
    EXPECT_EQ(pclose(sox), 0) << answer;
    std::filesystem::remove(path);
    // Sox counts samples per channel, so the number is halved.
    const std::string frames = std::to_string(wav_.samples.size() / 2) + " samples";
    for (const std::string& line :
         {std::string("Channels       : 2"), std::string("Sample Rate    : 44100"),
          std::string("Precision      : 16-bit"), frames}) {
        EXPECT_NE(answer.find(line), std::string::npos) << line << " in\n" << answer;
    }
}

// FluidSynth starts what a message sets off at its next block of 64 frames.
TEST(FluidAudioRenderer, ANoteSoundsFromTheFrameOfItsTime) {
    const auto wav = testing::read_wav(render({at(250, 0x90, 69, 100), at(400, 0x80, 69, 0)}));
    // The frame at 250 ms, 11025, lies inside a block; the next block starts at 11072, 47 frames
    // on. The 128 frames allowed below leave room for that.
    constexpr std::size_t FRAME = RATE / 4;
    const auto samples = std::span(wav.samples);
    const auto sounding = [](std::int16_t sample) { return sample != 0; };
    EXPECT_TRUE(std::none_of(samples.begin(), samples.begin() + 2 * FRAME, sounding));
    EXPECT_TRUE(
        std::any_of(samples.begin() + 2 * FRAME, samples.begin() + 2 * (FRAME + 128), sounding));
}

// The loudest a run can be, an eight-voice chord at velocity 127, clips on none of the ten
// instruments and comes within 2 dB of full scale on the loudest of them.
TEST(FluidAudioRenderer, AFullChordAtTheLoudestVolumeJustDoesNotClip) {
    int loudest = 0;
    for (const Instrument& instrument : INSTRUMENT_TABLE) {
        const auto program = static_cast<std::uint8_t>(instrument.program);
        std::vector<TimedMessage> chord{at(0, 0xC0, program, 0)};
        for (const std::uint8_t key : {48, 52, 55, 60, 64, 67, 72, 76}) {
            chord.push_back(at(0, 0x90, key, 127));
            chord.push_back(at(1000, 0x80, key, 0));
        }
        // The loop adds each key's release right after its start, so the times alternate between 0
        // and 1000 ms. A stable sort puts them in order and keeps the program change ahead of the
        // notes at time 0.
        std::stable_sort(
            chord.begin(), chord.end(),
            [](const TimedMessage& a, const TimedMessage& b) { return a.time < b.time; });
        const int highest = peak(testing::read_wav(render(chord)), 0, -1);
        // Clipped samples would sit at 32767, so the peak has to stay below it.
        EXPECT_LT(highest, 32767) << instrument.en;
        loudest = std::max(loudest, highest);
    }
    // 32768 / 10^(2/20) is about 26029. Only the loudest instrument has to reach it.
    EXPECT_GT(loudest, 26029) << "within 2 dB of full scale";
}

TEST(FluidAudioRenderer, AProgressAnsweringFalseCancelsTheRender) {
    int calls = 0;
    try {
        // Answers true once and then false, so a count of 2 shows that progress is not called
        // again after the refusal.
        render(PERFORMANCE, [&calls](double) { return ++calls < 2; });
        FAIL() << "the render went on";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("cancelled"), std::string::npos);
    }
    EXPECT_EQ(calls, 2);
}

// A WAV file holds 6 h 45 min of 44.1 kHz stereo: a longer piece is refused before a byte.
TEST(FluidAudioRenderer, APieceLongerThanAWavFileHoldsIsRefusedAtOnce) {
    const auto hours = [](int h) { return std::chrono::hours(h); };
    std::vector<TimedMessage> long_piece{{std::chrono::nanoseconds(0), 0x90, 60, 80},
                                         {hours(7), 0x80, 60, 0}};
    FluidAudioRenderer renderer(choose_soundfont({}));
    std::stringstream file;
    try {
        renderer.render(long_piece, file, {});
        ADD_FAILURE() << "rendered seven hours";
    } catch (const std::runtime_error& failure) {
        // The 32-bit size field ends at 4294967295 bytes; at 176400 bytes a second that is 24347
        // whole seconds, or 6:45:47.
        EXPECT_STREQ(failure.what(),
                     "the piece lasts 7:00:00, longer than a WAV file can hold (6:45:47)");
    }
    EXPECT_TRUE(file.str().empty());
}

TEST(FluidAudioRenderer, FailsWithTheReasonWhenThereIsNoSoundFontOrTheWriteFails) {
    // Building a renderer without a SoundFont succeeds; the reason for the missing one comes out
    // as the exception of render().
    FluidAudioRenderer without({{}, {"synth_no_soundfont", "no SoundFont here", {}}});
    std::stringstream file;
    try {
        without.render(PERFORMANCE, file, {});
        ADD_FAILURE() << "rendered without a SoundFont";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "no SoundFont here");
    }

    // Room for the 44-byte header and about 2489 frames, some 56 ms, so the disk fills up among
    // the samples.
    testing::FullDiskBuffer disk(10000);
    std::ostream full(&disk);
    FluidAudioRenderer renderer(choose_soundfont({}));
    try {
        renderer.render(PERFORMANCE, full, {});
        ADD_FAILURE() << "rendered onto a full disk";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "the WAV file could not be written");
    }
}

}  // namespace
}  // namespace sorvane::midi
