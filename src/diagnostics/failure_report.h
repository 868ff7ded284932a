#pragma once

#include <string_view>

namespace sorvane::diagnostics {

// Writes the report of a failed run to standard error: "Error: " and the reason, the
// place it was playing when `where` is not empty, then the native stack trace.
void write_failure_report(std::string_view reason, std::string_view where);

}  // namespace sorvane::diagnostics
