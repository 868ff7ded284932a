#pragma once

// The frames of the calling thread's stack, one a line, written straight to standard error's
// descriptor: a failure report's last part, safe to write when the program is in trouble.
namespace sorvane::diagnostics {

void write_stack_trace();

}  // namespace sorvane::diagnostics
