#include <emscripten.h>
#include <unistd.h>

#include <vector>

#include "diagnostics/stack_trace.h"

namespace sorvane::diagnostics {

// WebAssembly has no frames to walk from inside: the JavaScript engine's stack says where
// the run was, with the C++ names.
void write_stack_trace() {
    const int flags = EM_LOG_C_STACK | EM_LOG_NO_PATHS;
    const int size = emscripten_get_callstack(flags, nullptr, 0);
    std::vector<char> text(static_cast<std::size_t>(size > 0 ? size : 1));
    const int written = emscripten_get_callstack(flags, text.data(), static_cast<int>(text.size()));
    if (written > 0) {
        [[maybe_unused]] const auto done = ::write(STDERR_FILENO, text.data(), text.size() - 1);
    }
}

}  // namespace sorvane::diagnostics
