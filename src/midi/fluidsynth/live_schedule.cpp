#include "midi/fluidsynth/live_schedule.h"

namespace sorvane::midi {

namespace {

// Room for far more messages than a run sends while the audio thread renders one period.
constexpr std::size_t QUEUE_CAPACITY = 1 << 16;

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

LiveSchedule::LiveSchedule(FluidSynthesizer& synth, std::chrono::nanoseconds latency)
    : timeline_(synth), clock_(FluidSynthesizer::SAMPLE_RATE, latency), queue_(QUEUE_CAPACITY) {}

bool LiveSchedule::send(std::chrono::nanoseconds now, std::uint8_t status, std::uint8_t data1,
                        std::uint8_t data2) {
    return queue_.push({clock_.frame_of(now), status, data1, data2},
                       generation_.load(std::memory_order_relaxed));
}

bool LiveSchedule::send_at_once(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    drop_pending_notes();
    return queue_.push({AT_ONCE, status, data1, data2},
                       generation_.load(std::memory_order_relaxed));
}

void LiveSchedule::drop_pending_notes() {
    generation_.fetch_add(1, std::memory_order_release);
}

void LiveSchedule::render(std::chrono::nanoseconds now, std::int64_t frames, float* left,
                          float* right) {
    clock_.rendered_at(now, timeline_.frames_rendered());
    // A drop forgets the notes sent before it; a message sent after a drop that this
    // render has not seen yet is the sign of that drop too.
    const auto catch_up = [this](std::uint64_t generation) {
        if (generation > rendered_generation_) {
            timeline_.drop_pending_notes();
            rendered_generation_ = generation;
        }
    };
    catch_up(generation_.load(std::memory_order_acquire));
    queue_.drain([&](const TimedEvent& event, std::uint64_t sent_in) {
        catch_up(sent_in);
        if (sent_in == rendered_generation_) {
            timeline_.add(event);
        } else if (!event.strikes()) {
            timeline_.add({AT_ONCE, event.status, event.data1, event.data2});
        }
    });
    timeline_.render(frames, left, right, 1);
}

}  // namespace sorvane::midi
