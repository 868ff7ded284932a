#include "midi/fluidsynth/stream_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

namespace sorvane::midi {
namespace {

using namespace std::chrono_literals;
using Time = std::chrono::nanoseconds;

constexpr std::int64_t BUFFER = 661;  // 15 ms at 44.1 kHz
constexpr std::int64_t CHUNK = 128;
constexpr double FRAMES_PER_NS = 44100e-9;

// A stand-in sound server on a virtual clock: a write into a buffer with room takes 20 us; a
// full buffer holds the writer until the server has played enough. The server starts
// playing `wakes_after` after the buffer first fills; without it, the server takes all it
// is given at once, as one with a far larger buffer than asked for would.
struct SlowServer {
    explicit SlowServer(std::optional<Time> wakes) : wakes_after(wakes) {}

    std::optional<Time> wakes_after;
    Time now{0};
    std::int64_t held = 0;  // frames written and not yet played
    std::optional<Time> playing_since;

    void play_until(Time t) {
        if (playing_since && t > now) {
            const auto played = static_cast<std::int64_t>(
                static_cast<double>((t - std::max(now, *playing_since)).count()) * FRAMES_PER_NS);
            held = std::max<std::int64_t>(0, held - played);
        }
        now = t;
    }
    bool write(std::int64_t frames) {
        play_until(now + 20us);
        if (wakes_after && held + frames > BUFFER) {
            if (!playing_since) {
                playing_since = now + *wakes_after;
            }
            const auto wait = Time(static_cast<std::int64_t>(
                static_cast<double>(held + frames - BUFFER) / FRAMES_PER_NS));
            play_until(std::max(now, *playing_since) + wait);
        }
        held += frames;
        return true;
    }
};

bool fill(SlowServer& server) {
    return fill_until_paced([&](std::int64_t frames) { return server.write(frames); },
                            [&] { return server.now; }, BUFFER, CHUNK, 2s);
}

class StreamStart : public testing::TestWithParam<Time> {};

TEST_P(StreamStart, ReturnsOnceTheServerPlaysAndNoLater) {
    SlowServer server{GetParam()};
    ASSERT_TRUE(fill(server));
    ASSERT_TRUE(server.playing_since.has_value());
    // The stream's next frames are paced by the server: a note placed from here on sounds
    // when the clock says.
    EXPECT_GE(server.now, *server.playing_since);
    EXPECT_LE(server.now, *server.playing_since + 5ms);
}

INSTANTIATE_TEST_SUITE_P(WakingAfter, StreamStart, testing::Values(0ms, 40ms, 300ms, 1500ms));

TEST(StreamStartFailure, GivesUpOnAServerThatNeverPacesOrFails) {
    SlowServer bottomless{std::nullopt};
    EXPECT_FALSE(fill(bottomless));
    EXPECT_GE(bottomless.now, 2s);

    int writes = 0;
    EXPECT_FALSE(fill_until_paced([&](std::int64_t) { return ++writes < 3; },
                                  [] { return std::chrono::steady_clock::now(); }, BUFFER, CHUNK,
                                  2s));
    EXPECT_EQ(writes, 3);
}

}  // namespace
}  // namespace sorvane::midi
