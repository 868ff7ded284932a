#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// Where a moment falls in an audio stream that a driver pulls period by period.
namespace sorvane::midi {

// The stream's frames against the steady clock, learnt from the times the driver asks for
// them. Each render is a little late, by a different amount each time, and a sound card's
// clock runs a little fast or slow against the computer's: a delay-locked loop follows the
// time of frame 0 and the length of a frame, smoothing the lateness of single calls away.
//
// One thread renders (`rendered_at`); any other may ask where a moment falls (`frame_of`).
class StreamClock {
  public:
    StreamClock(int rate, std::chrono::nanoseconds latency);

    // A render of the stream from frame `frames_before` begins at `now`.
    void rendered_at(std::chrono::nanoseconds now, std::int64_t frames_before);

    // The frame a message sent at `sent` sounds at: `latency` later. Before the first
    // render, 0: the message sounds at the first frame.
    std::int64_t frame_of(std::chrono::nanoseconds sent) const;

    // The length of a frame the loop has learnt, in nanoseconds.
    double frame_length() const;

    // Whether the first renders have set where the stream lies; until then a message's
    // frame may move by a few of FluidSynth's blocks.
    bool settled() const;

  private:
    // The stream as a line: `frame` begins at `at_ns`, each frame lasting `frame_ns`.
    struct Estimate {
        double at_ns = 0;
        double frame = 0;
        double frame_ns = 0;

        double time_of(double other_frame) const {
            return at_ns + (other_frame - frame) * frame_ns;
        }
        double frame_at(double time_ns) const { return frame + (time_ns - at_ns) / frame_ns; }
    };
    void publish(const Estimate& estimate);
    Estimate published() const;

    const double nominal_frame_ns_;
    const std::chrono::nanoseconds latency_;

    // The rendering thread's own.
    Estimate loop_;
    std::int64_t last_frames_ = -1;  // none rendered yet
    Estimate first_;                 // the line through the first render alone
    int renders_ = 0;                // since the first
    double lateness_sum_ns_ = 0;     // of those renders against `first_`
    int late_in_a_row_ = 0;          // renders well behind the loop, one after another
    double least_late_ns_ = 0;       // the least of those
    Estimate before_late_;           // the loop before the first of them

    // What senders read: a sequence count, odd while `loop_` is being copied out.
    std::atomic<std::uint32_t> sequence_{0};
    std::atomic<double> at_ns_{0};
    std::atomic<double> frame_{0};
    std::atomic<double> frame_ns_{0};
    std::atomic<bool> started_{false};
    std::atomic<bool> settled_{false};
};

}  // namespace sorvane::midi
