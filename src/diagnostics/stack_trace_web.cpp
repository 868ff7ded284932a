#include <emscripten.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "diagnostics/stack_trace.h"

namespace sorvane::diagnostics {

// WebAssembly has no frames to walk from inside: the JavaScript engine's stack says where
// the run was. (Its C++ view needs a source map, which the build does not ship.)
void write_stack_trace() {
    const int flags = EM_LOG_JS_STACK | EM_LOG_NO_PATHS;
    const int size = emscripten_get_callstack(flags, nullptr, 0);
    if (size <= 0) {
        return;
    }
    std::vector<char> text(static_cast<std::size_t>(size) + 1, '\0');
    emscripten_get_callstack(flags, text.data(), size);
    std::string trace(text.data());
    if (trace.empty()) {
        return;
    }
    // Every frame a line of its own, the last one too, as the native trace writes them.
    if (trace.back() != '\n') {
        trace += '\n';
    }
    [[maybe_unused]] const auto done = ::write(STDERR_FILENO, trace.data(), trace.size());
}

}  // namespace sorvane::diagnostics
