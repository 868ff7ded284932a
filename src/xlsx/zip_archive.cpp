#include "xlsx/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>

#include "xlsx/xlsx_error.h"

namespace sorvane::xlsx {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

std::string describe(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string describe(zip_error_t* error) {
    return zip_error_strerror(error);
}

std::string open_failure(int code) {
    switch (code) {
        case ZIP_ER_NOZIP:
            return "the file is not an xlsx workbook (not a zip archive)";
        case ZIP_ER_INCONS:
            return "the workbook archive is damaged (inconsistent zip directory)";
        default:
            return "the workbook archive cannot be opened (" + describe(code) + ")";
    }
}

}  // namespace

struct ZipArchive::State {
    ArchiveHandle archive;
    InflateLimits limits;
    std::uint64_t archive_bytes = 0;
    std::uint64_t inflated_bytes = 0;

    zip_int64_t locate(std::string_view name) const {
        while (!name.empty() && name.front() == '/') {
            name.remove_prefix(1);
        }
        const std::string wanted(name);
        return zip_name_locate(archive.get(), wanted.c_str(), ZIP_FL_NOCASE);
    }
};

ZipArchive::ZipArchive(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

ZipArchive ZipArchive::open_file(const std::string& path, InflateLimits limits) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw XlsxError("No workbook file at " + path);
    }
    int code = 0;
    ArchiveHandle archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        throw XlsxError(open_failure(code));
    }
    auto state = std::make_unique<State>();
    state->archive = std::move(archive);
    state->limits = limits;
    state->archive_bytes = std::filesystem::file_size(path, error);
    return ZipArchive(std::move(state));
}

ZipArchive ZipArchive::open_memory(std::string_view bytes, InflateLimits limits) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        const std::string reason = describe(&error);
        zip_error_fini(&error);
        throw XlsxError("the workbook archive cannot be opened (" + reason + ")");
    }
    ArchiveHandle archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        throw XlsxError(open_failure(code));
    }
    zip_error_fini(&error);
    auto state = std::make_unique<State>();
    state->archive = std::move(archive);
    state->limits = limits;
    state->archive_bytes = bytes.size();
    return ZipArchive(std::move(state));
}

bool ZipArchive::contains(std::string_view name) const {
    return state_->locate(name) >= 0;
}

struct ZipArchive::PartStream::Entry {
    EntryHandle handle;
    State* archive;
    std::string name;
    std::uint64_t cap;  // the ratio cap of this part
    std::uint64_t used = 0;
};

ZipArchive::PartStream::PartStream(std::unique_ptr<Entry> entry, std::size_t size_hint)
    : entry_(std::move(entry)), size_hint_(size_hint) {}
ZipArchive::PartStream::PartStream(PartStream&&) noexcept = default;
ZipArchive::PartStream::~PartStream() = default;

std::size_t ZipArchive::PartStream::read(char* into, std::size_t capacity) {
    Entry& entry = *entry_;
    const zip_int64_t got = zip_fread(entry.handle.get(), into, capacity);
    if (got < 0) {
        throw XlsxError("the workbook part " + entry.name + " is damaged (" +
                        describe(zip_file_get_error(entry.handle.get())) + ")");
    }
    const auto bytes = static_cast<std::uint64_t>(got);
    entry.used += bytes;
    entry.archive->inflated_bytes += bytes;
    if (entry.used > entry.cap ||
        entry.archive->inflated_bytes > entry.archive->limits.total_bytes) {
        throw XlsxError("the workbook part " + entry.name +
                        " inflates to more than is allowed (a decompression bomb?)");
    }
    return static_cast<std::size_t>(got);
}

ZipArchive::PartStream ZipArchive::open_part(std::string_view name) {
    std::string shown(name);
    const zip_int64_t index = state_->locate(name);
    if (index < 0) {
        throw XlsxError("the workbook has no part " + shown);
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(state_->archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
        throw XlsxError("the workbook archive is damaged at part " + shown);
    }
    const InflateLimits& limits = state_->limits;
    // The compressed size bounds the ratio test; it cannot exceed the archive itself.
    std::uint64_t compressed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    compressed = std::min(compressed, state_->archive_bytes);
    const std::uint64_t cap = std::max(limits.ratio_free_bytes, compressed * limits.max_ratio);
    const std::uint64_t budget =
        limits.total_bytes - std::min(limits.total_bytes, state_->inflated_bytes);
    std::uint64_t hint = 0;
    if (stat.valid & ZIP_STAT_SIZE) {
        hint = std::min({stat.size, cap, budget, std::uint64_t{256} << 20});
    }
    EntryHandle handle(zip_fopen_index(state_->archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!handle) {
        throw XlsxError("the workbook part " + shown + " cannot be read (" +
                        describe(zip_get_error(state_->archive.get())) + ")");
    }
    auto entry = std::make_unique<PartStream::Entry>();
    entry->handle = std::move(handle);
    entry->archive = state_.get();
    entry->name = std::move(shown);
    entry->cap = cap;
    return PartStream(std::move(entry), static_cast<std::size_t>(hint));
}

std::string ZipArchive::read(std::string_view name) {
    PartStream part = open_part(name);
    // One byte more than the hint lets the last read find the end without growing; a
    // header that claims more than a small part needs only gets a start, not its claim.
    std::string bytes(std::min<std::size_t>(part.size_hint(), 16u << 20) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            bytes.resize(bytes.size() + std::max<std::size_t>(bytes.size() / 2, 256 * 1024));
        }
        const std::size_t got = part.read(bytes.data() + used, bytes.size() - used);
        if (got == 0)
            break;
        used += got;
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace sorvane::xlsx
