#include "midi/fluidsynth/stream_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

namespace sorvane::midi {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr int RATE = 44100;
constexpr std::int64_t PERIOD = 128;
constexpr milliseconds LATENCY{20};
constexpr double BLOCK = 64;  // FluidSynth's resolution, in frames

// A sound card whose clock runs `ppm` fast (or slow, below 0) against the computer's. Its
// driver asks for each period when the card has played the one before, a little late each
// time; a stall holds the card still for a while, and everything after it sounds later.
struct Card {
    double ppm = 0;
    milliseconds stall_at{-1};
    milliseconds stall{0};
    int late_every = 0;  // one call in so many is 10 ms late on top
    int burst = 1;       // periods asked for at once, when the first of them is due
};

struct Drift {
    double earliest = 1e18;
    double latest = -1e18;
    int rendered_over = 0;  // messages mapped to a frame rendered already
    int measured = 0;
};

// Drives a clock for `seconds` with a message every 7 ms, and measures each message's frame
// against where the card really plays the moment of the message plus the latency, from
// `settle` on, or from when the clock says it has settled.
Drift drive(const Card& card, double seconds, std::optional<double> settle = 2.0) {
    StreamClock clock(RATE, LATENCY);
    const double frame_s = 1.0 / (RATE * (1 + card.ppm * 1e-6));
    const double start_s = 1.0;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> lateness_s(0, 0.003);
    // When the card plays `frame`: its frames from the start, held up by any stall before.
    const auto played_at = [&](double frame) {
        double at = start_s + frame * frame_s;
        if (card.stall.count() > 0 && at > start_s + card.stall_at.count() / 1e3) {
            at += card.stall.count() / 1e3;
        }
        return at;
    };
    Drift drift;
    std::int64_t frames = 0;
    double message_s = start_s;
    for (int call = 0; played_at(static_cast<double>(frames)) < start_s + seconds; ++call) {
        const std::int64_t asked = frames - frames % (PERIOD * card.burst);
        double called_s = played_at(static_cast<double>(asked)) + lateness_s(random);
        if (card.late_every > 0 && call % card.late_every == card.late_every - 1) {
            called_s += 0.010;
        }
        clock.rendered_at(nanoseconds(std::llround(called_s * 1e9)), frames);
        frames += PERIOD;
        const double next_call_s = played_at(static_cast<double>(frames));
        for (; message_s < next_call_s; message_s += 0.007) {
            const std::int64_t frame = clock.frame_of(nanoseconds(std::llround(message_s * 1e9)));
            if (frame < frames) {
                ++drift.rendered_over;
            }
            if (settle ? message_s < start_s + *settle : !clock.settled()) {
                continue;
            }
            // The frame the card plays at the moment of the message, plus the latency.
            const double due_s = message_s + LATENCY.count() / 1e3;
            double ideal = (due_s - start_s) / frame_s;
            if (card.stall.count() > 0 && played_at(ideal) > due_s) {
                ideal -= card.stall.count() / 1e3 / frame_s;
            }
            ++drift.measured;
            drift.earliest = std::min(drift.earliest, static_cast<double>(frame) - ideal);
            drift.latest = std::max(drift.latest, static_cast<double>(frame) - ideal);
        }
    }
    return drift;
}

// However the card's clock differs from the computer's, every message sounds the same
// latency after it was sent, to within FluidSynth's block: the renders' lateness shifts
// all alike (by its mean), and nothing drifts over a long piece.
TEST(StreamClock, TheLatencyStaysTheSameOnCardsFastAndSlow) {
    struct Case {
        const char* card;
        Card setting;
    };
    for (const Case& c : {Case{"exact", {}}, Case{"fast", {500}}, Case{"slow", {-500}},
                          Case{"late now and then", {0, milliseconds(-1), milliseconds(0), 97}}}) {
        const Drift drift = drive(c.setting, 120);
        EXPECT_LT(drift.latest - drift.earliest, BLOCK) << c.card;
        EXPECT_LT(std::fabs(drift.earliest), 0.003 * RATE) << c.card;
        EXPECT_EQ(drift.rendered_over, 0) << c.card;
    }
}

// A server that asks for several chunks at once, the first of them earliest: once the clock
// says it has settled, a piece's first notes keep the latency of all that follow.
TEST(StreamClock, TheFirstNotesKeepTheLatencyOfTheRest) {
    for (const int burst : {1, 3}) {
        Card card;
        card.ppm = 300;
        card.burst = burst;
        const Drift drift = drive(card, 20, std::nullopt);
        EXPECT_GT(drift.measured, 2800) << burst;
        EXPECT_LT(drift.latest - drift.earliest, BLOCK) << burst;
        EXPECT_EQ(drift.rendered_over, 0) << burst;
    }
}

// A card that stopped for a while (a sound server that ran dry) plays every later frame
// later: the clock follows within a fraction of a second, and until then no message falls
// on a frame rendered already.
TEST(StreamClock, AStallIsFollowed) {
    const Drift drift = drive({0, milliseconds(10000), milliseconds(60)}, 20);
    EXPECT_EQ(drift.rendered_over, 0);
    const Drift after = drive({0, milliseconds(10000), milliseconds(60)}, 20, 10.5);
    EXPECT_LT(after.latest - after.earliest, BLOCK);
    EXPECT_LT(std::fabs(after.earliest), 0.003 * RATE);
}

}  // namespace
}  // namespace sorvane::midi
