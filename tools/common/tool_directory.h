#pragma once

#include <filesystem>

namespace sorvane::tools {

// The folder the running tool lives in, where its row map lies beside it; the current
// folder when that cannot be known.
std::filesystem::path tool_directory();

}  // namespace sorvane::tools
