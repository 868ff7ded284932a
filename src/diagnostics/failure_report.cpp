#include "diagnostics/failure_report.h"

#include <iostream>

#include "diagnostics/stack_trace.h"

namespace sorvane::diagnostics {

void write_failure_report(std::string_view reason, std::string_view where) {
    std::cerr << "Error: " << reason << '\n';
    if (!where.empty()) {
        std::cerr << "  while playing " << where << '\n';
    }
    // The trace goes straight to the descriptor, after everything the stream holds.
    std::cerr << "Stack trace:\n" << std::flush;
    write_stack_trace();
}

}  // namespace sorvane::diagnostics
