#include <emscripten.h>

#include "../tool_directory.h"

namespace sorvane::tools {

// Under node the running program is node itself: the tool is the script node was given,
// whose folder the generated loader knows.
std::filesystem::path tool_directory() {
    const char* folder = emscripten_run_script_string("scriptDirectory");
    return folder != nullptr && *folder != '\0' ? std::filesystem::path(folder)
                                                : std::filesystem::current_path();
}

}  // namespace sorvane::tools
