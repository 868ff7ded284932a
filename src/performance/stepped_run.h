#pragma once

#include <exception>
#include <memory>

#include "performance/clock.h"
#include "performance/performance_run.h"

namespace sorvane::performance {

class PerformanceRun;

// Where a stepped run stands after a walk.
enum class RunProgress {
    going,   // the next step starts at or after the horizon
    paused,  // holding before a sounded step: its notes have ended, its clock stands still
    over,    // ended (the piece's end, a stop or a failure) and its end lines sent
};

// One run of one sheet walked in slices: the caller says how far the run's clock may go,
// rather than the run waiting out its steps on a thread of its own. A page that cannot
// block plays this way from a clock that only moves when the run waits (`VirtualClock`),
// handing each slice's messages to an output that keeps the real time; the desktop's
// worker plays the same steps through to the end. The run starts as a run starts: its
// start line, the instrument and the pre-scan, a failure there ending it at once.
// The environment's stop and pause are read before every step.
class SteppedRun {
  public:
    SteppedRun(const xlsx::Worksheet& ws, const score::RowMap& row_map, RunSettings settings,
               RunEnvironment& environment);
    ~SteppedRun();
    SteppedRun(const SteppedRun&) = delete;
    SteppedRun& operator=(const SteppedRun&) = delete;

    // Plays the steps that start before `horizon` on the run's clock. A stop is carried out
    // whatever the horizon. A pause holds the run before its next sounded step; the walk
    // goes on from there with the first call after the pause is lifted, sounding again the
    // notes the pause ended. A slice walks a few thousand columns at most, so that a piece
    // that loops without sounding, whose clock never moves, still hands back (going).
    RunProgress advance_until(Clock::Duration horizon);

    // Plays to the end, waiting out every pause on the environment's control: the run of a
    // thread that may block.
    void play_to_end();

    bool over() const { return over_; }
    // How the run ended; meaningful once it is over.
    const RunOutcome& outcome() const { return outcome_; }

  private:
    enum class Holds { wait, hand_back };
    RunProgress walk(Clock::Duration horizon, Holds holds);
    void finish();
    void fail(const std::exception& failure);

    RunSettings settings_;
    RunEnvironment& env_;
    std::unique_ptr<PerformanceRun> run_;
    bool over_ = false;
    RunOutcome outcome_;
};

}  // namespace sorvane::performance
