#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "midi/fluidsynth/stream_clock.h"
#include "midi/fluidsynth/synth_timeline.h"

// The live output's timing: each message sounds a constant latency after it was sent, at
// its place in the audio stream, rather than at the start of whichever block the audio
// driver asks for next.
namespace sorvane::midi {

// The latency from a message to the render of its frame: more than a render comes early of
// its average time (a server that asks for several chunks at once) and more than one
// period of FluidSynth's own drivers, so that a message's frame is never rendered before it
// arrives. What the listener hears adds the stream's buffer.
inline constexpr std::chrono::milliseconds LIVE_LATENCY{10};

// Messages from the thread that sends to the audio thread that renders, without a lock
// either side waits on: one sender, one renderer.
class EventQueue {
  public:
    explicit EventQueue(std::size_t capacity);

    // False when the queue is full.
    bool push(const TimedEvent& event, std::uint64_t generation);
    // Takes every event queued so far, oldest first, with its generation.
    template <typename Take>
    void drain(Take take) {
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        std::size_t head = head_.load(std::memory_order_relaxed);
        for (; head != tail; head = (head + 1) % slots_.size()) {
            take(slots_[head].event, slots_[head].generation);
        }
        head_.store(head, std::memory_order_release);
    }

  private:
    struct Slot {
        TimedEvent event;
        std::uint64_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::atomic<std::size_t> head_{0};  // the next slot to take
    std::atomic<std::size_t> tail_{0};  // the next slot to fill
};

// A synthesizer played live: messages sent from one thread, the stream rendered on the
// audio driver's.
class LiveSchedule {
  public:
    LiveSchedule(FluidSynthesizer& synth, std::chrono::nanoseconds latency);

    // Sends a message at `now`: it sounds `latency` later. False when the renderer has
    // fallen so far behind that the queue is full.
    bool send(std::chrono::nanoseconds now, std::uint8_t status, std::uint8_t data1,
              std::uint8_t data2);
    // Sends a message that sounds at the next frame rendered, ahead of the messages sent
    // before it that have not sounded yet: their notes are dropped, the rest (releases,
    // controllers) take effect at once before it. For Pause, Stop and Panic.
    bool send_at_once(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    // Drops the notes sent until now that have not sounded yet, as `send_at_once` does.
    void drop_pending_notes();

    // The audio thread: renders `frames` frames at `now`.
    void render(std::chrono::nanoseconds now, std::int64_t frames, float* left, float* right);

    const StreamClock& clock() const { return clock_; }
    const SynthTimeline& timeline() const { return timeline_; }

  private:
    SynthTimeline timeline_;
    StreamClock clock_;
    EventQueue queue_;
    std::atomic<std::uint32_t> generation_{0};  // grows at each drop
    std::uint32_t rendered_generation_ = 0;     // the audio thread's
};

}  // namespace sorvane::midi
