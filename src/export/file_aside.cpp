#include "export/file_aside.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sorvane::exporting {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
    throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(error));
}

// A new, empty file beside `target` whose name no other writer holds. It is created as
// any new file is, with the permissions the process's umask leaves.
std::filesystem::path create_aside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string stem = "." + target.filename().string() + "." + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto name = folder / (stem + "." + std::to_string(counter++) + ".part");
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        if (errno != EEXIST) {
            fail(target, errno);
        }
    }
    fail(target, EEXIST);
}

// The data reach the disk before the rename makes them the file, so that a crash leaves
// the old file or the new one.
void sync_to_disk(const std::filesystem::path& aside, const std::filesystem::path& target) {
    const int fd = open(aside.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) {
            close(fd);
        }
        fail(target, error);
    }
    close(fd);
}

// Removes the file aside when the writing does not end in its rename.
class AsideFile {
  public:
    explicit AsideFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~AsideFile() {
        if (!path_.empty()) {
            std::error_code ignored;  // the failure that got here is the one to report
            std::filesystem::remove(path_, ignored);
        }
    }
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void kept() { path_.clear(); }

  private:
    std::filesystem::path path_;
};

}  // namespace

void write_file_aside(const std::filesystem::path& target,
                      const std::function<void(std::ostream& out)>& write) {
    AsideFile aside(create_aside(target));
    {
        std::ofstream out(aside.path(), std::ios::binary | std::ios::trunc);
        errno = 0;
        if (out) {
            write(out);
            out.flush();
        }
        if (!out) {
            fail(target, errno != 0 ? errno : EIO);
        }
        out.close();
        if (!out) {
            fail(target, errno != 0 ? errno : EIO);
        }
    }
    sync_to_disk(aside.path(), target);
    if (std::rename(aside.path().c_str(), target.c_str()) != 0) {
        fail(target, errno);
    }
    aside.kept();
}

}  // namespace sorvane::exporting
