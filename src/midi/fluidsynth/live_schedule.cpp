#include "midi/fluidsynth/live_schedule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sorvane::midi {

namespace {

// Room for far more messages than a run sends while the audio thread renders one period.
constexpr std::size_t QUEUE_CAPACITY = 1 << 16;
// A frame before every other: the message sounds at the next frame rendered.
constexpr std::int64_t AT_ONCE = std::numeric_limits<std::int64_t>::min();

}  // namespace

EventQueue::EventQueue(std::size_t capacity) : slots_(capacity + 1) {}

bool EventQueue::push(const TimedEvent& event, std::uint64_t generation) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t next = (tail + 1) % slots_.size();
    if (next == head_.load(std::memory_order_acquire)) {
        return false;
    }
    slots_[tail] = {event, generation};
    tail_.store(next, std::memory_order_release);
    return true;
}

void StreamClock::rendered_at(std::chrono::nanoseconds now, std::int64_t frames_before) {
    const std::int64_t seen =
        now.count() - static_cast<std::int64_t>(std::llround(frames_before * 1e9 / rate_));
    // A render is never early, only late: the earliest frame-0 time the latest renders
    // show is the stream's own. A stream that stalled (its start, an underrun) plays its
    // frames later from then on: once the renders from before the stall have left the
    // window, the clock follows.
    recent_[next_ % recent_.size()] = seen;
    ++next_;
    const auto filled =
        recent_.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(next_, recent_.size()));
    origin_.store(*std::min_element(recent_.begin(), filled), std::memory_order_relaxed);
    started_.store(true, std::memory_order_release);
}

std::int64_t StreamClock::frame_of(std::chrono::nanoseconds sent) const {
    if (!started_.load(std::memory_order_acquire)) {
        return 0;
    }
    const std::int64_t since_origin =
        sent.count() + latency_.count() - origin_.load(std::memory_order_relaxed);
    return std::llround(static_cast<double>(since_origin) * rate_ / 1e9);
}

LiveSchedule::LiveSchedule(FluidSynthesizer& synth, std::chrono::nanoseconds latency)
    : timeline_(synth), clock_(FluidSynthesizer::SAMPLE_RATE, latency), queue_(QUEUE_CAPACITY) {}

bool LiveSchedule::send(std::chrono::nanoseconds now, std::uint8_t status, std::uint8_t data1,
                        std::uint8_t data2) {
    return queue_.push({clock_.frame_of(now), status, data1, data2},
                       generation_.load(std::memory_order_relaxed));
}

bool LiveSchedule::send_at_once(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    drop_pending();
    return queue_.push({AT_ONCE, status, data1, data2},
                       generation_.load(std::memory_order_relaxed));
}

void LiveSchedule::drop_pending() {
    generation_.fetch_add(1, std::memory_order_release);
}

void LiveSchedule::render(std::chrono::nanoseconds now, std::int64_t frames, float* left,
                          float* right) {
    clock_.rendered_at(now, timeline_.frames_rendered());
    // A drop forgets what was sent before it; a message sent after a drop that this render
    // has not seen yet is the sign of that drop too.
    const auto catch_up = [this](std::uint64_t generation) {
        if (generation > rendered_generation_) {
            timeline_.drop_pending();
            rendered_generation_ = generation;
        }
    };
    catch_up(generation_.load(std::memory_order_acquire));
    queue_.drain([&](const TimedEvent& event, std::uint64_t sent_in) {
        catch_up(sent_in);
        if (sent_in == rendered_generation_) {
            timeline_.add(event);
        }
    });
    timeline_.render(frames, left, right, 1);
}

}  // namespace sorvane::midi
