#include "midi/fluidsynth/live_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "soundfont_for_tests.h"

namespace sorvane::midi {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr int RATE = FluidSynthesizer::SAMPLE_RATE;
constexpr std::int64_t PERIOD = 256;  // the frames the stand-in driver asks for at a time

nanoseconds frames_time(std::int64_t frames) {
    return nanoseconds(frames * 1'000'000'000 / RATE);
}

// A stand-in audio driver on a virtual clock: it asks for a period every period's time,
// each call a little late, as a loaded desktop calls it.
class StandInDriver {
  public:
    explicit StandInDriver(LiveSchedule& schedule) : schedule_(schedule) {}

    // The time the next period is asked for.
    nanoseconds next_call() const { return start_ + frames_time(asked_) + late_; }

    void call() {
        schedule_.render(next_call(), PERIOD, left_.data(), right_.data());
        asked_ += PERIOD;
        late_ = microseconds(lateness_(random_));
        heard_ |=
            std::any_of(left_.begin(), left_.end(), [](float v) { return std::fabs(v) > 1e-4F; });
    }

    bool heard() const { return heard_; }
    void forget_heard() { heard_ = false; }

  private:
    LiveSchedule& schedule_;
    const nanoseconds start_ = milliseconds(1000);
    std::int64_t asked_ = 0;
    nanoseconds late_{0};
    std::mt19937 random_{7};
    std::uniform_int_distribution<int> lateness_{0, 3000};  // up to 3 ms late
    std::vector<float> left_ = std::vector<float>(PERIOD);
    std::vector<float> right_ = std::vector<float>(PERIOD);
    bool heard_ = false;
};

class LiveScheduleTest : public ::testing::Test {
  protected:
    FluidSynthesizer synth_{testing::installed_soundfont(), SampleLoading::on_demand};
};

// Messages sent at any time sound the latency after it, to within FluidSynth's block, and
// none is due before the driver asks for its frame, however late the driver's calls come.
TEST_F(LiveScheduleTest, EachMessageSoundsTheLatencyAfterItWasSent) {
    LiveSchedule schedule(synth_, LIVE_LATENCY);
    StandInDriver driver(schedule);
    for (int period = 0; period < 300; ++period) {  // the output is open before a run
        driver.call();
    }
    const nanoseconds origin = milliseconds(1000);  // the driver's own frame 0
    std::mt19937 random(11);
    std::uniform_int_distribution<int> gap_us(0, 9000);
    nanoseconds now = driver.next_call();
    double earliest = 1e9;
    double latest = -1e9;
    for (int message = 0; message < 2000; ++message) {
        now += microseconds(gap_us(random));
        while (driver.next_call() <= now) {
            driver.call();
        }
        const std::int64_t frame = schedule.clock().frame_of(now);
        EXPECT_GT(frame, schedule.timeline().frames_rendered()) << "message " << message;
        const double ideal =
            static_cast<double>((now + LIVE_LATENCY - origin).count()) * RATE / 1e9;
        earliest = std::min(earliest, static_cast<double>(frame) - ideal);
        latest = std::max(latest, static_cast<double>(frame) - ideal);
        ASSERT_TRUE(schedule.send(now, 0x90, 60, 100));
    }
    // The driver's lateness shifts the stream by its mean, the same for every message, and
    // its scatter moves it by a fraction of FluidSynth's block.
    EXPECT_LT(latest - earliest, 32.0);
    EXPECT_LT(std::fabs(earliest), 3.0 * RATE / 1000);
}

// The queue holds what a sender sends well ahead of the renderer, and the renderer takes
// it all in order.
TEST_F(LiveScheduleTest, NothingIsLostWhenTheSenderRunsAhead) {
    LiveSchedule schedule(synth_, LIVE_LATENCY);
    StandInDriver driver(schedule);
    driver.call();
    const nanoseconds now = driver.next_call();
    for (int message = 0; message < 5000; ++message) {
        ASSERT_TRUE(schedule.send(now, 0x90, static_cast<std::uint8_t>(40 + message % 40), 1));
    }
    driver.call();
    EXPECT_EQ(schedule.timeline().pending(), 5000U);
}

// Stop drops what has not sounded, and its release sounds at once.
TEST_F(LiveScheduleTest, ADropForgetsWhatHasNotSoundedAndTheReleaseGoesFirst) {
    LiveSchedule schedule(synth_, LIVE_LATENCY);
    StandInDriver driver(schedule);
    driver.call();
    const nanoseconds now = driver.next_call();
    schedule.send(now, 0xC0, 115, 0);
    schedule.send(now, 0x90, 72, 127);
    schedule.send(now + milliseconds(5), 0x90, 74, 127);
    schedule.drop_pending_notes();
    for (int period = 0; period < 40; ++period) {
        driver.call();
    }
    EXPECT_FALSE(driver.heard()) << schedule.timeline().frames_rendered();
    EXPECT_EQ(schedule.timeline().pending(), 0U);

    // A message sent after the drop goes through; one sent at once sounds in the next period.
    schedule.send(driver.next_call(), 0x90, 72, 127);
    ASSERT_TRUE(schedule.send_at_once(0x90, 76, 127));
    driver.call();
    EXPECT_TRUE(driver.heard());
    EXPECT_EQ(schedule.timeline().pending(), 0U);  // the earlier one dropped with the rest
}

}  // namespace
}  // namespace sorvane::midi
