/*
 * Finds the tool's folder through the Linux link /proc/self/exe, else takes the current folder.
 */
#include "tool_directory.h"

namespace sorvane::tools {

std::filesystem::path tool_directory() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : exe.parent_path();
}

}  // namespace sorvane::tools
