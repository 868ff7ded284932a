#include "midi/fluidsynth/stream_clock.h"

#include <algorithm>
#include <cmath>

namespace sorvane::midi {

namespace {

// The loop follows changes slower than about a second: a render's lateness, which changes
// from one period to the next, is averaged over some hundred periods.
constexpr double BANDWIDTH_HZ = 0.5;
// A render is late now and then by several milliseconds, never early: the loop takes no more
// than this of any one render's error, so that one late render hardly moves it.
constexpr double MOST_ERROR_NS = 1e6;
// A render this far behind the loop, again and again for this many renders, means the
// stream itself stopped for a while (a sound server that ran dry and started again): its
// frames sound later from then on, and the loop jumps there rather than drifting over.
constexpr double STALL_NS = 3e6;
constexpr int STALL_RENDERS = 16;
// A server may ask for chunks in bursts, the first of a burst earlier than the rest: the
// loop starts from the mean lateness of this many renders, not from the first render's.
constexpr int SETTLING_RENDERS = 64;

}  // namespace

StreamClock::StreamClock(int rate, std::chrono::nanoseconds latency)
    : nominal_frame_ns_(1e9 / rate), latency_(latency) {}

void StreamClock::rendered_at(std::chrono::nanoseconds now, std::int64_t frames_before) {
    const auto now_ns = static_cast<double>(now.count());
    if (last_frames_ < 0 || frames_before <= last_frames_) {
        first_ = loop_ = {now_ns, static_cast<double>(frames_before), nominal_frame_ns_};
        renders_ = 1;
        lateness_sum_ns_ = 0;
        settled_.store(false);
    } else if (renders_ < SETTLING_RENDERS) {
        lateness_sum_ns_ += now_ns - first_.time_of(static_cast<double>(frames_before));
        ++renders_;
        loop_ = first_;
        loop_.at_ns += lateness_sum_ns_ / renders_;
        if (renders_ == SETTLING_RENDERS) {
            settled_.store(true);
        }
    } else {
        const double expected = loop_.time_of(static_cast<double>(frames_before));
        const double error = now_ns - expected;
        if (error > STALL_NS) {
            if (late_in_a_row_ == 0) {
                before_late_ = loop_;
                least_late_ns_ = error;
            }
            least_late_ns_ = std::min(least_late_ns_, error);
            if (++late_in_a_row_ == STALL_RENDERS) {
                loop_ = before_late_;
                loop_.at_ns += least_late_ns_;
                late_in_a_row_ = 0;
                last_frames_ = frames_before;
                publish(loop_);
                return;
            }
        } else {
            late_in_a_row_ = 0;
        }
        // A second-order loop: the error moves the time of this render's first frame, and
        // its sum the length of a frame.
        const auto frames = static_cast<double>(frames_before - last_frames_);
        const double omega = 2 * M_PI * BANDWIDTH_HZ * frames * loop_.frame_ns / 1e9;
        const double taken = std::clamp(error, -MOST_ERROR_NS, MOST_ERROR_NS);
        loop_.at_ns = expected + std::sqrt(2.0) * omega * taken;
        loop_.frame = static_cast<double>(frames_before);
        loop_.frame_ns += omega * omega * taken / frames;
    }
    last_frames_ = frames_before;
    publish(loop_);
}

void StreamClock::publish(const Estimate& estimate) {
    // Every access in one total order: a reader that sees the same even count before and
    // after its reads has read no field of a copy under way.
    const std::uint32_t sequence = sequence_.load();
    sequence_.store(sequence + 1);
    at_ns_.store(estimate.at_ns);
    frame_.store(estimate.frame);
    frame_ns_.store(estimate.frame_ns);
    sequence_.store(sequence + 2);
    started_.store(true);
}

StreamClock::Estimate StreamClock::published() const {
    for (;;) {
        const std::uint32_t before = sequence_.load();
        const Estimate estimate{at_ns_.load(), frame_.load(), frame_ns_.load()};
        if (before % 2 == 0 && sequence_.load() == before) {
            return estimate;
        }
    }
}

std::int64_t StreamClock::frame_of(std::chrono::nanoseconds sent) const {
    if (!started_.load(std::memory_order_acquire)) {
        return 0;
    }
    const Estimate estimate = published();
    return std::llround(estimate.frame_at(static_cast<double>((sent + latency_).count())));
}

bool StreamClock::settled() const {
    return settled_.load();
}

double StreamClock::frame_length() const {
    return started_.load(std::memory_order_acquire) ? published().frame_ns : nominal_frame_ns_;
}

}  // namespace sorvane::midi
