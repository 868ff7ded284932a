#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "notation/column_resolver.h"
#include "performance/run_position.h"

namespace sorvane::performance {

// Where a run writes its log lines and finds its texts: the program's log area, or the
// headless player's standard output. A host that does not follow positions or failures
// needs nothing for them.
class RunHost {
  public:
    virtual ~RunHost() = default;
    // Appends one line to the log (any thread may call it).
    virtual void log(std::string line) = 0;
    // The interface text of `key` in the language in force at this moment.
    virtual std::string text(std::string_view key) = 0;
    // The run is at `where`, once at the start of every sounded step. It must return at
    // once: the step's timing waits for it.
    virtual void position(const RunPosition& /*where*/) {}
    // The walk has resolved the column at `where` (sounded or not; `elapsed` is not kept) to
    // `column`, exactly as it then plays it. It must return at once.
    virtual void column_resolved(const RunPosition& /*where*/,
                                 const notation::ColumnResolution& /*column*/) {}
    // The walk is over (played through, finished, stopped or cut as endless) after
    // `played` of music: the sounded steps at their durations. The Note Offs of the
    // notes still sounding follow. Not called for a failed run.
    virtual void walk_ended(std::chrono::nanoseconds /*played*/) {}
    // A run without real time has cut a piece that repeats forever at `measure`, where it
    // would start to repeat, after its line saying so went to the log.
    virtual void cut_as_endless(std::int64_t /*measure*/) {}
    // The run failed for `reason` while playing `where` (empty before the walk began),
    // after its "Error: " line went to the log; the notes are released afterwards.
    virtual void report_failure(std::string_view /*reason*/, std::string_view /*where*/) {}
};

}  // namespace sorvane::performance
