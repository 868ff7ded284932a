/*
 * Collects at most 64 return addresses and writes them straight to the descriptor, without
 * allocating an array of strings.
 */
#include "diagnostics/stack_trace.h"

#include <execinfo.h>
#include <unistd.h>

#include <array>

namespace sorvane::diagnostics {

void write_stack_trace() {
    std::array<void*, 64> frames{};
    const int depth = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    ::backtrace_symbols_fd(frames.data(), depth, STDERR_FILENO);
}

}  // namespace sorvane::diagnostics
