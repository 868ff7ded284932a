#pragma once

#include <string>
#include <string_view>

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
    // The run failed for `reason` while playing `where` (empty before the walk began),
    // after its "Error: " line went to the log; the notes are released afterwards.
    virtual void report_failure(std::string_view /*reason*/, std::string_view /*where*/) {}
};

// The host of a run whose lines nobody reads, read for what it sends or returns: its lines
// go nowhere and its texts are their keys.
class UnreadRunHost final : public RunHost {
  public:
    void log(std::string /*line*/) override {}
    std::string text(std::string_view key) override { return std::string(key); }
};

}  // namespace sorvane::performance
