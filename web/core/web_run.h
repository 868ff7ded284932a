#pragma once

#include <emscripten/val.h>

#include <memory>
#include <string>

#include "midi/midi_output.h"
#include "performance/clock.h"
#include "performance/practice_options.h"
#include "performance/run_control.h"
#include "performance/stepped_run.h"
#include "run_records.h"
#include "workbook_handles.h"

namespace sorvane::web {

// A run of one sheet on a clock of its own, which stands still until the page walks it:
// the page walks it ahead of the time its output has reached and hands the messages on.
// It keeps time as a played run does (the gap before each Note On, a piece that repeats
// forever plays on, a loop until a stop), so that it sends what sorvane-play --clock
// virtual --trace records.
class Run {
  public:
    Run(const Workbook& workbook, const RowMap& row_map, const std::string& sheet,
        const emscripten::val& settings, const std::string& lang);

    // Plays the steps that start before `until_seconds` of run time and hands back what
    // they sent and said: {state, times, bytes, atOnce, lines, positions, now}.
    emscripten::val advance(double until_seconds);
    void pause() { control_.pause(); }
    void resume() { control_.resume(); }
    void stop() { control_.request_stop(); }
    // The practice tools' live controls, from the next step.
    void set_speed(double factor);
    void set_muted(const std::string& voice_list);
    // {played, steps, endless, failure, failurePlace}; meaningful once the run is over.
    emscripten::val outcome() const;

  private:
    emscripten::val take_records(performance::RunProgress progress);

    std::shared_ptr<const xlsx::Worksheet> sheet_;  // the run reads it while it plays
    std::shared_ptr<performance::LiveControls> live_;
    performance::VirtualClock clock_;
    performance::RunControl control_;
    RunRecords records_;
    midi::MidiOutput midi_out_;
    RecordingHost host_;
    performance::RunEnvironment environment_;
    std::unique_ptr<performance::SteppedRun> run_;
};

// `new Run(...)` from JavaScript: a failure to start becomes an Error.
Run* make_run(const Workbook& workbook, const RowMap& row_map, const std::string& sheet,
              const emscripten::val& settings, const std::string& lang);

}  // namespace sorvane::web
