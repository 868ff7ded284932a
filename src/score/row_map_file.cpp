#include "score/row_map_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "text/unicode_text.h"

namespace sorvane::score {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Splits at LF, CR LF and CR, the line ends of text files from any platform.
template <typename Visit>
void for_each_line(std::string_view content, Visit visit) {
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            visit(content.substr(start));
            return;
        }
        visit(content.substr(start, end - start));
        start = end + 1;
        if (content[end] == '\r' && start < content.size() && content[start] == '\n') {
            ++start;
        }
    }
}

// A whole number: an optional "-" and one or more decimal digits of any script. Eighteen
// digits reach far past any sheet's rows; a longer value counts as no number at all, so
// that an offset between two values, and a row reached through one, are always exact.
std::optional<std::int64_t> whole_number(std::string_view text) {
    constexpr std::int64_t largest = 999'999'999'999'999'999;
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = text::decode_utf8(text, at);
        const auto digit = text::decimal_digit_value(decoded.code_point);
        if (!digit || value > (largest - *digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + *digit;
        at += decoded.length;
    }
    return negative ? -value : value;
}

void take_line(std::string_view line, RowMap& raw) {
    if (const auto hash = line.find('#'); hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    line = text::trim(line);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || line.find('=', equals + 1) != std::string_view::npos) {
        return;
    }
    const auto name = text::trim(line.substr(0, equals));
    const auto value = whole_number(text::trim(line.substr(equals + 1)));
    if (value) {
        raw.insert_or_assign(std::string(name), *value);
    }
}

std::runtime_error read_failure(const std::filesystem::path& path, std::string_view why) {
    return std::runtime_error("cannot read " + path.string() + ": " + std::string(why));
}

// An open file descriptor, closed when it goes.
class FileHandle {
  public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// Only a regular file is read: a FIFO would block the start-up forever and a device such
// as /dev/zero never ends. The check is made again on the open file, opened without
// blocking, so that a FIFO put in the file's place in between cannot hang the reading.
void check_regular(const std::filesystem::path& path, bool regular, std::uintmax_t size) {
    if (!regular) {
        throw read_failure(path, "not a regular file");
    }
    if (size > ROW_MAP_SIZE_LIMIT) {
        throw read_failure(path, "larger than " + std::to_string(ROW_MAP_SIZE_LIMIT) + " bytes");
    }
}

// Reads the open file to its end or one byte past the limit, whichever comes first: the
// file may still grow while it is read.
std::string read_to_end(int fd, std::size_t expected, const std::filesystem::path& path) {
    std::string content(std::min<std::size_t>(expected + 1, ROW_MAP_SIZE_LIMIT + 1), '\0');
    std::size_t length = 0;
    while (length < content.size()) {
        const ssize_t got = ::read(fd, content.data() + length, content.size() - length);
        if (got == 0) {
            break;
        }
        if (got < 0 && errno != EINTR) {
            throw read_failure(path, std::strerror(errno));
        }
        length += got > 0 ? static_cast<std::size_t>(got) : 0;
        if (length == content.size() && content.size() <= ROW_MAP_SIZE_LIMIT) {
            content.resize(std::min<std::size_t>(content.size() * 2, ROW_MAP_SIZE_LIMIT + 1));
        }
    }
    content.resize(length);
    return content;
}

std::string read_whole_file(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) {
        throw read_failure(path, std::make_error_code(std::errc::is_a_directory).message());
    }
    check_regular(path, std::filesystem::is_regular_file(status), 0);
    const FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0) {
        throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
    }
    const auto size = static_cast<std::uintmax_t>(opened.st_size);
    check_regular(path, S_ISREG(opened.st_mode), size);
    std::string content = read_to_end(file.get(), static_cast<std::size_t>(size), path);
    check_regular(path, true, content.size());
    return content;
}

}  // namespace

RowMapFile parse_row_map(std::string_view content) {
    if (content.starts_with(BYTE_ORDER_MARK)) {
        content.remove_prefix(BYTE_ORDER_MARK.size());
    }
    if (!text::is_valid_utf8(content)) {
        throw std::runtime_error("the row map is not valid UTF-8 text");
    }
    RowMapFile maps;
    for_each_line(content, [&maps](std::string_view line) { take_line(line, maps.raw); });
    if (const auto inf = maps.raw.find("INF"); inf != maps.raw.end()) {
        for (const auto& [name, value] : maps.raw) {
            maps.offsets.emplace(name, value - inf->second);
        }
    }
    return maps;
}

RowMapReading read_row_map_file(const std::filesystem::path& path) {
    RowMapReading reading;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return reading;
    }
    std::string content;
    try {
        content = read_whole_file(path);
    } catch (const std::exception& failure) {
        reading.status = RowMapReading::Status::failed;
        reading.reason = failure.what();
        return reading;
    }
    return read_row_map_text(content);
}

RowMapReading read_row_map_text(std::string_view content) {
    RowMapReading reading;
    try {
        reading.maps = parse_row_map(content);
        reading.status = RowMapReading::Status::loaded;
    } catch (const std::exception& failure) {
        reading.status = RowMapReading::Status::failed;
        reading.reason = failure.what();
        reading.maps = {};
    }
    return reading;
}

RowMapStore::RowMapStore() : maps_(std::make_shared<const RowMapFile>()) {}

std::shared_ptr<const RowMapFile> RowMapStore::current() const {
    std::lock_guard lock(mutex_);
    return maps_;
}

std::shared_ptr<const RowMap> RowMapStore::snapshot() const {
    auto maps = current();
    return {maps, &maps->offsets};
}

std::shared_ptr<const RowMap> RowMapStore::raw_snapshot() const {
    auto maps = current();
    return {maps, &maps->raw};
}

void RowMapStore::replace(RowMapFile maps) {
    auto next = std::make_shared<const RowMapFile>(std::move(maps));
    std::lock_guard lock(mutex_);
    maps_.swap(next);
}

}  // namespace sorvane::score
