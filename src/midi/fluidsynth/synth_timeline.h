#pragma once

#include <cstdint>
#include <deque>
#include <limits>

#include "midi/fluidsynth/synthesizer.h"

// A synthesizer's sound as a stream of frames with each message at its own frame. The
// offline renderer and the live output both render through it, so that what is exported
// is what the live output plays.
namespace sorvane::midi {

// The frame of an event due at once: before every other, so that it takes effect at the
// next frame rendered, after the events due at once before it.
inline constexpr std::int64_t AT_ONCE = std::numeric_limits<std::int64_t>::min();

// A short MIDI message due at a frame of the stream.
struct TimedEvent {
    std::int64_t frame = 0;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;

    bool operator==(const TimedEvent&) const = default;

    // Whether it strikes a note: a Note On of a velocity above 0.
    bool strikes() const { return (status & 0xF0) == 0x90 && data2 > 0; }
};

class SynthTimeline {
  public:
    explicit SynthTimeline(FluidSynthesizer& synth) : synth_(synth) {}

    // Keeps `event` until the stream reaches its frame; one due already (its frame
    // rendered) takes effect at the next frame rendered. Events of the same frame keep
    // the order they came in.
    void add(const TimedEvent& event);

    // Renders the next `frames` frames of the stream into `left` and `right`, each sample
    // `stride` floats after the last, applying each event before its frame. FluidSynth
    // computes its voices in blocks of 64 frames, so an event sounds from the first such
    // block that starts at or after its frame: within 1.5 ms.
    void render(std::int64_t frames, float* left, float* right, int stride);

    // Drops the notes not struck yet, as Stop and Pause do; returns how many. The other
    // events not applied yet (releases, controllers, program changes) take effect at the
    // next frame rendered instead, so that no note struck already is left sounding and no
    // setting is lost.
    std::size_t drop_pending_notes();

    std::int64_t frames_rendered() const { return frames_; }
    std::size_t pending() const { return pending_.size(); }

  private:
    void apply_due();

    FluidSynthesizer& synth_;
    std::deque<TimedEvent> pending_;  // by frame, the order of arrival within one
    std::int64_t frames_ = 0;
};

}  // namespace sorvane::midi
