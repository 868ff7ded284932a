#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

// Writing a file so that the chosen name holds either the whole new file or what it held
// before, never a part, and so that no write replaces what it must not: every file
// Sorvane writes (exports, the log, the checker's list, the settings) goes through here.
namespace sorvane::files {

// The files no write may replace, asked for when the writing begins: the workbooks the
// program has loaded.
using FilesInUse = std::function<std::vector<std::filesystem::path>()>;

// Where a file is to be written, and the files the writing must never replace (the
// workbooks being read). Those are compared by device and inode, so that another name for
// the same file, a hard or a symbolic link, is refused too.
struct WriteTarget {
    WriteTarget(std::filesystem::path where, std::vector<std::filesystem::path> kept = {})
        : path(std::move(where)), keep(std::move(kept)) {}

    std::filesystem::path path;
    std::vector<std::filesystem::path> keep;
};

// The file a write to `target` replaces or creates: a symbolic link is followed to the
// file it names (a dangling one included), so that the link stays a link. Throws
// std::runtime_error "cannot write PATH: REASON" when the target is one of the kept files
// or exists as anything but a regular file (a folder, a device, a FIFO).
std::filesystem::path writable_path(const WriteTarget& target);

// Calls `write` with a seekable binary stream on a new file beside the file `target`
// names (in the same folder, so that the rename cannot cross file systems), flushes it to
// the disk and renames it over that file, whose permissions and owner it takes where the
// process may give them. On any failure, `write`'s own exceptions included, the file
// aside is removed and the target is untouched; the failure is rethrown, or thrown as
// std::runtime_error with a readable reason ("cannot write PATH: No space left on
// device"). Files aside that an ended process left in that folder are removed first.
void write_file_aside(const WriteTarget& target,
                      const std::function<void(std::ostream& out)>& write);

// The same, for a writer that takes a path: `write` fills the file aside at the path it
// is given, and throws when it cannot.
void write_file_aside_at(const WriteTarget& target,
                         const std::function<void(const std::filesystem::path& aside)>& write);

// Removes from `folder` the files aside (".NAME.PID.N.part") whose process has ended:
// what a killed export left behind. Returns how many it removed.
int remove_stale_parts(const std::filesystem::path& folder);

}  // namespace sorvane::files
