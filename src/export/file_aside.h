#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

// Writing a file so that the chosen name holds either the whole new file or what it held
// before, never a part.
namespace sorvane::exporting {

// Calls `write` with a seekable binary stream on a new file beside `target` (in the same
// folder, so that the rename cannot cross file systems), flushes it to the disk and renames
// it to `target`, replacing a file of that name. On any failure, `write`'s own exceptions
// included, the file aside is removed and `target` is untouched; the failure is rethrown,
// or thrown as std::runtime_error with a readable reason ("cannot write PATH: No space
// left on device").
void write_file_aside(const std::filesystem::path& target,
                      const std::function<void(std::ostream& out)>& write);

}  // namespace sorvane::exporting
