#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "performance/voice_mute.h"

namespace sorvane::performance {

// What a practising player may change while a run is under way: the speed ratio and the
// muted voices. The UI thread writes, the run's worker reads both once at every sounded
// step, so a change takes effect from the next step.
class LiveControls {
  public:
    explicit LiveControls(double speed_factor = 1.0, VoiceMask muted = 0)
        : speed_factor_(speed_factor), muted_(muted) {}

    double speed_factor() const { return speed_factor_.load(std::memory_order_relaxed); }
    void set_speed_factor(double factor) { speed_factor_.store(factor, std::memory_order_relaxed); }
    VoiceMask muted() const { return muted_.load(std::memory_order_relaxed); }
    void set_muted(VoiceMask muted) { muted_.store(muted, std::memory_order_relaxed); }

  private:
    std::atomic<double> speed_factor_;
    std::atomic<VoiceMask> muted_;
};

// The practice tools of one run. Every one is off by default, and a run with all of them
// off plays, sends and logs exactly what it would without them.
struct PracticeOptions {
    // After this measure has been played, the run starts again at the start measure, until
    // a stop. None: no loop.
    std::optional<std::int64_t> loop_to;
    // One measure of clicks before the first note.
    bool count_in = false;
    // A click on every beat while the run plays.
    bool metronome = false;
    // The speed and mutes the run follows while it plays, shared with whoever changes them.
    // None: the settings' speed throughout, no voice muted.
    std::shared_ptr<const LiveControls> live;
};

}  // namespace sorvane::performance
