#include "diagnostics/failure_report.h"

#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <iostream>

namespace sorvane::diagnostics {

void write_failure_report(std::string_view reason, std::string_view where) {
    std::cerr << "Error: " << reason << '\n';
    if (!where.empty()) {
        std::cerr << "  while playing " << where << '\n';
    }
    // The trace goes straight to the descriptor, after everything the stream holds.
    std::cerr << "Stack trace:\n" << std::flush;
    std::array<void*, 64> frames{};
    const int depth = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    ::backtrace_symbols_fd(frames.data(), depth, STDERR_FILENO);
}

}  // namespace sorvane::diagnostics
