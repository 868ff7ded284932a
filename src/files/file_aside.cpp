#include "files/file_aside.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "text/worded_error.h"

namespace sorvane::files {

namespace {

constexpr std::string_view PART_SUFFIX = ".part";
// As many links as the system itself follows before it gives up (ELOOP).
constexpr int LINK_HOPS = 40;

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
    throw text::WordedError("files_cannot_write", "cannot write {}: {}",
                            {path.string(), std::strerror(error)});
}

std::optional<struct stat> status_of(const std::filesystem::path& path, bool follow_links) {
    struct stat found {};
    const int result = follow_links ? stat(path.c_str(), &found) : lstat(path.c_str(), &found);
    if (result != 0) {
        return std::nullopt;
    }
    return found;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder a file aside of `target` is made in.
std::filesystem::path folder_of(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// A new, empty file beside `target` whose name no other writer holds. It is created as
// any new file is, with the permissions the process's umask leaves.
std::filesystem::path create_aside(const std::filesystem::path& target,
                                   const std::filesystem::path& named) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = "." + target.filename().string() + "." + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto name = folder_of(target) / (stem + "." + std::to_string(counter++) + ".part");
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        if (errno != EEXIST) {
            fail(named, errno);
        }
    }
    fail(named, EEXIST);
}

// The new file takes the mode and owner of the one it replaces. Giving a file away is for
// root alone: elsewhere the owner stays the writer, and the group where it may not be
// given either. The mode comes last, as a change of owner clears its set-ID bits.
void take_permissions(const std::filesystem::path& aside, const struct stat& replaced) {
    if (chown(aside.c_str(), replaced.st_uid, replaced.st_gid) != 0) {
        [[maybe_unused]] const int ignored =
            chown(aside.c_str(), static_cast<uid_t>(-1), replaced.st_gid);
    }
    chmod(aside.c_str(), replaced.st_mode & 07777);
}

// The data reach the disk before the rename makes them the file, so that a crash leaves
// the old file or the new one.
void sync_to_disk(const std::filesystem::path& aside, const std::filesystem::path& named) {
    const int fd = open(aside.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) {
            close(fd);
        }
        fail(named, error);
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

// The process number in the name of a file aside, ".NAME.PID.N.part"; nothing for any
// other name.
std::optional<pid_t> part_owner(std::string_view name) {
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(PART_SUFFIX)) {
        return std::nullopt;
    }
    name.remove_suffix(PART_SUFFIX.size());
    const auto last_number = [&name]() -> std::optional<long long> {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
            return std::nullopt;
        }
        long long number = 0;
        const char* first = name.data() + dot + 1;
        const char* last = name.data() + name.size();
        const auto [end, error] = std::from_chars(first, last, number);
        if (error != std::errc() || end != last) {
            return std::nullopt;
        }
        name = name.substr(0, dot);
        return number;
    };
    const auto counter = last_number();
    const auto pid = counter ? last_number() : std::nullopt;
    if (!pid || *pid <= 0 || name.size() < 2) {  // ".NAME" is left
        return std::nullopt;
    }
    return static_cast<pid_t>(*pid);
}

bool process_ended(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::filesystem::path writable_path(const WriteTarget& target) {
    std::filesystem::path file = target.path;
    for (int hops = 0;; ++hops) {
        const auto link = status_of(file, false);
        if (!link || !S_ISLNK(link->st_mode)) {
            break;
        }
        if (hops == LINK_HOPS) {
            fail(target.path, ELOOP);
        }
        std::error_code error;
        const std::filesystem::path named = std::filesystem::read_symlink(file, error);
        if (error) {
            fail(target.path, error.value());
        }
        file = named.is_absolute() ? named : folder_of(file) / named;
    }
    const auto existing = status_of(file, true);
    if (!existing) {
        return file;  // a new file
    }
    if (!S_ISREG(existing->st_mode)) {
        throw text::WordedError("files_not_regular", "cannot write {}: it is not a regular file",
                                {target.path.string()});
    }
    for (const std::filesystem::path& kept : target.keep) {
        const auto kept_file = status_of(kept, true);
        if (kept_file && same_file(*kept_file, *existing)) {
            throw text::WordedError("files_in_use", "cannot write {}: it is a file being read",
                                    {target.path.string()});
        }
    }
    return file;
}

void write_file_aside_at(const WriteTarget& target,
                         const std::function<void(const std::filesystem::path& aside)>& write) {
    const std::filesystem::path file = writable_path(target);
    const auto replaced = status_of(file, true);
    remove_stale_parts(folder_of(file));
    AsideFile aside(create_aside(file, target.path));
    write(aside.path());
    if (replaced) {
        take_permissions(aside.path(), *replaced);
    }
    sync_to_disk(aside.path(), target.path);
    if (std::rename(aside.path().c_str(), file.c_str()) != 0) {
        fail(target.path, errno);
    }
    aside.kept();
}

void write_file_aside(const WriteTarget& target,
                      const std::function<void(std::ostream& out)>& write) {
    write_file_aside_at(target, [&](const std::filesystem::path& aside) {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        errno = 0;
        try {
            if (out) {
                write(out);
                out.flush();
            }
        } catch (...) {
            // A writer that stops at a failed stream knows less than the disk does: the
            // message names the file and the reason, as for any failed write.
            const int error = errno;
            if (!out) {
                fail(target.path, error != 0 ? error : EIO);
            }
            throw;
        }
        if (!out) {
            fail(target.path, errno != 0 ? errno : EIO);
        }
        out.close();
        if (!out) {
            fail(target.path, errno != 0 ? errno : EIO);
        }
    });
}

int remove_stale_parts(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const auto pid = part_owner(entry->path().filename().native());
        if (pid && process_ended(*pid) && entry->is_regular_file(error) &&
            !entry->is_symlink(error) && std::filesystem::remove(entry->path(), error)) {
            ++removed;
        }
        error.clear();  // a file that could not be looked at or removed stays
    }
    return removed;
}

}  // namespace sorvane::files
