#pragma once

#include <string>
#include <string_view>

namespace sorvane::performance {

// Where a run writes its log lines and finds its texts: the program's log area, or the
// headless player's standard output.
class RunHost {
  public:
    virtual ~RunHost() = default;
    // Appends one line to the log (any thread may call it).
    virtual void log(std::string line) = 0;
    // The interface text of `key` in the language in force at this moment.
    virtual std::string text(std::string_view key) = 0;
};

}  // namespace sorvane::performance
