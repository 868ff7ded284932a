/*
 * Opens a zip archive through libzip, finds its parts by folded name and inflates them under
 * limits. Both open functions build a State with the libzip handle, the limits and the name index.
 * open_part() looks a name up there, checks the entry's headers and returns a PartStream, whose
 * read() fetches raw bytes, inflates them if need be and passes the result to account() for the
 * limits and the final checksum. ZipArchive::read() drives such a stream to its end. The streams
 * of one archive add to a single inflated total in State, so reading a part twice counts twice.
 */
#include "xlsx/zip_archive.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "xlsx/raw_inflater.h"
#include "xlsx/xlsx_error.h"

namespace sorvane::xlsx {

namespace {

// zip_discard() closes without writing anything back and cannot fail, which suits a deleter.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

// The text is copied into a string before zip_error_fini(), which may free the message behind the
// pointer.
std::string describe(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Leaves `error` to its owner, unlike the overload above, which makes and ends its own.
std::string describe(zip_error_t* error) {
    return zip_error_strerror(error);
}

XlsxError open_failure(int code) {
    switch (code) {
        case ZIP_ER_NOZIP:
            return XlsxError(Reason::not_zip, {});
        case ZIP_ER_INCONS:
            return XlsxError(Reason::archive_inconsistent, {});
        default:
            return XlsxError(Reason::archive_unopenable, {describe(code)});
    }
}

}  // namespace

// Folds A to Z by hand, so the result does not depend on the locale and bytes of UTF-8 names stay
// as they are. "/XL/Workbook.xml" becomes "xl/workbook.xml".
std::string folded_part_name(std::string_view name) {
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Lives on the heap, so its address stays the same when the ZipArchive is moved, and open streams
// can go on pointing to it.
struct ZipArchive::State {
    ArchiveHandle archive;
    InflateLimits limits;
    std::uint64_t archive_bytes = 0;
    // Only grows, over all parts read while the archive is open.
    std::uint64_t inflated_bytes = 0;
    std::unordered_map<std::string, zip_uint64_t> by_name;  // folded name -> entry

    // Indexes every entry once, so that a workbook of many parts costs one lookup per part.
    void index_names() {
        const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
        // libzip gives -1 for a missing archive; without the lower bound the cast would turn that
        // into a huge reservation.
        by_name.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
            if (name == nullptr) {
                throw XlsxError(Reason::nameless_entry, {});
            }
            // emplace() keeps the first entry and reports false for a second one, so
            // "xl/Styles.xml" beside "/xl/styles.xml" ends here.
            if (!by_name.emplace(folded_part_name(name), static_cast<zip_uint64_t>(i)).second) {
                throw XlsxError(Reason::part_twice, {std::string(name)});
            }
        }
    }

    zip_int64_t locate(std::string_view name) const {
        const auto found = by_name.find(folded_part_name(name));
        return found == by_name.end() ? -1 : static_cast<zip_int64_t>(found->second);
    }
};

ZipArchive::ZipArchive(std::unique_ptr<State> state) : state_(std::move(state)) {}
// The moves and the destructor are defaulted here and not in the header, because unique_ptr needs
// the complete State to delete it.
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

ZipArchive ZipArchive::open_file(const std::string& path, InflateLimits limits) {
    std::error_code error;
    // With an error code the check does not throw: a path that cannot be examined counts as
    // missing, and folders or FIFOs are refused before libzip opens them.
    if (!std::filesystem::is_regular_file(path, error)) {
        throw XlsxError(Reason::no_file, {path});
    }
    int code = 0;
    ArchiveHandle archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        throw open_failure(code);
    }
    auto state = std::make_unique<State>();
    state->archive = std::move(archive);
    state->limits = limits;
    state->archive_bytes = std::filesystem::file_size(path, error);
    state->index_names();
    return ZipArchive(std::move(state));
}

ZipArchive ZipArchive::open_memory(std::string_view bytes, InflateLimits limits) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, so the bytes stay the caller's and must remain
    // valid while the archive is open.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        const std::string reason = describe(&error);
        zip_error_fini(&error);
        throw XlsxError(Reason::archive_unopenable, {reason});
    }
    ArchiveHandle archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // The archive takes the source over only when opening succeeds; after a failure it is
        // still ours to free.
        zip_source_free(source);
        // The code has to be read before zip_error_fini() ends the error it comes from.
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        throw open_failure(code);
    }
    zip_error_fini(&error);
    auto state = std::make_unique<State>();
    state->archive = std::move(archive);
    state->limits = limits;
    state->archive_bytes = bytes.size();
    state->index_names();
    return ZipArchive(std::move(state));
}

bool ZipArchive::contains(std::string_view name) const {
    return state_->locate(name) >= 0;
}

// A part read from its raw compressed bytes: what the inflater consumes of them is what the
// ratio is taken against, and the checksum and size are checked at the part's end.
struct ZipArchive::PartStream::Entry {
    EntryHandle handle;
    // Not owned: this is the State of the archive that opened the part, and account() writes to
    // its total.
    State* archive;
    std::string name;
    bool deflated = true;
    std::uint32_t crc = 0;   // as the headers give it
    std::uint64_t size = 0;  // as the headers give it
    std::uint64_t used = 0;  // inflated so far
    std::uint32_t running_crc = 0;
    RawInflater inflater;
    // Holds compressed bytes and is refilled only when the inflater wants input.
    std::string input = std::string(64 * 1024, '\0');
    bool ended = false;

    [[noreturn]] void damaged(const std::string& why) const {
        throw XlsxError(Reason::part_damaged, {name, why});
    }

    std::size_t read_raw(char* into, std::size_t capacity) {
        const zip_int64_t got = zip_fread(handle.get(), into, capacity);
        if (got < 0)
            damaged(describe(zip_file_get_error(handle.get())));
        return static_cast<std::size_t>(got);
    }

    // Returns 0 only at the end of the data. A step that takes input but yields no output goes
    // round again, since callers of read() would take a 0 for the end of the part.
    std::size_t inflate(char* into, std::size_t capacity) {
        for (;;) {
            if (inflater.wants_input()) {
                const std::size_t got = read_raw(input.data(), input.size());
                // The inflater has not reported its end yet, so running out of raw bytes here
                // means the data was cut short.
                if (got == 0)
                    damaged("its compressed data ends early");
                inflater.give(input.data(), got);
            }
            std::size_t produced = 0;
            const RawInflater::Step step = inflater.inflate_into(into, capacity, produced);
            if (step == RawInflater::Step::damaged)
                damaged("invalid compressed data");
            ended = step == RawInflater::Step::end;
            if (produced > 0 || ended)
                return produced;
        }
    }

    // Counts what came out against the limits, and checks the whole at the end.
    void account(const char* data, std::size_t bytes) {
        const InflateLimits& limits = archive->limits;
        used += bytes;
        archive->inflated_bytes += bytes;
        // A stored part is measured against its own size, which leaves the total as the limit that
        // matters for it.
        const std::uint64_t compressed = deflated ? inflater.consumed() : used;
        // With the default limits, 1 MiB of consumed input allows 100 MiB, while half a MiB would
        // allow 50 MiB and is raised to the free 64 MiB.
        const std::uint64_t cap = std::max(limits.ratio_free_bytes, compressed * limits.max_ratio);
        if (used > cap || archive->inflated_bytes > limits.total_bytes) {
            throw XlsxError(Reason::part_bomb, {name});
        }
        running_crc = static_cast<std::uint32_t>(crc32(running_crc,
                                                       reinterpret_cast<const unsigned char*>(data),
                                                       static_cast<unsigned>(bytes)));
        // The checksum covers the whole part, so it can be compared only once the last byte is in.
        if (ended && (running_crc != crc || used != size))
            damaged("its checksum or size does not match its data");
    }
};

ZipArchive::PartStream::PartStream(std::unique_ptr<Entry> entry, std::size_t size_hint)
    : entry_(std::move(entry)), size_hint_(size_hint) {}
ZipArchive::PartStream::PartStream(PartStream&&) noexcept = default;
ZipArchive::PartStream::~PartStream() = default;

std::size_t ZipArchive::PartStream::read(char* into, std::size_t capacity) {
    Entry& entry = *entry_;
    // After the end further calls give 0 without a second accounting. A capacity of 0 gives 0 as
    // well, so callers must offer room to tell the end.
    if (entry.ended || capacity == 0)
        return 0;
    // The crc32 call takes an unsigned length.
    capacity = std::min<std::size_t>(capacity, std::size_t{1} << 30);
    std::size_t got = 0;
    if (entry.deflated) {
        got = entry.inflate(into, capacity);
    } else {
        // Asks for no more than the header's size still leaves, so `used` cannot pass `size` and
        // the subtraction cannot wrap.
        got = entry.read_raw(into, static_cast<std::size_t>(
                                       std::min<std::uint64_t>(capacity, entry.size - entry.used)));
        // Setting the end along with the last bytes makes account() check them in this same call.
        // Data that stops early ends here too, and fails the size comparison there.
        entry.ended = got == 0 || entry.used + got == entry.size;
    }
    entry.account(into, got);
    return got;
}

ZipArchive::PartStream ZipArchive::open_part(std::string_view name) {
    std::string shown(name);
    const zip_int64_t index = state_->locate(name);
    if (index < 0) {
        throw XlsxError(Reason::no_part, {shown});
    }
    const auto at = static_cast<zip_uint64_t>(index);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // libzip marks in `valid` which fields it filled in. All three are required, as the method
    // picks the way of reading and the size and checksum are compared at the end.
    if (zip_stat_index(state_->archive.get(), at, 0, &stat) != 0 ||
        (stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD)) !=
            (ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD)) {
        throw XlsxError(Reason::archive_damaged_at, {shown});
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        throw XlsxError(Reason::part_encrypted, {shown});
    }
    if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) {
        throw XlsxError(Reason::part_method, {shown, std::to_string(stat.comp_method)});
    }
    // ZIP_FL_COMPRESSED delivers the bytes as stored, so inflating and checking the checksum fall
    // to PartStream.
    EntryHandle handle(zip_fopen_index(state_->archive.get(), at, ZIP_FL_COMPRESSED));
    if (!handle) {
        throw XlsxError(Reason::part_unreadable,
                        {shown, describe(zip_get_error(state_->archive.get()))});
    }
    auto entry = std::make_unique<PartStream::Entry>();
    entry->handle = std::move(handle);
    entry->archive = state_.get();
    entry->name = std::move(shown);
    entry->deflated = stat.comp_method == ZIP_CM_DEFLATE;
    entry->crc = stat.crc;
    entry->size = stat.size;
    // An empty stored part has nothing to fetch. An empty deflated one still holds an end marker
    // that the inflater must reach.
    entry->ended = stat.size == 0 && !entry->deflated;
    // The size the headers claim is a hint for a first reservation only.
    const std::uint64_t hint = std::min<std::uint64_t>(stat.size, std::uint64_t{1} << 20);
    return PartStream(std::move(entry), static_cast<std::size_t>(hint));
}

std::string ZipArchive::read(std::string_view name) {
    PartStream part = open_part(name);
    // One byte more than the hint lets the last read find the end without growing; a
    // header that claims more than a small part needs only gets a start, not its claim.
    std::string bytes(part.size_hint() + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            // Grows by half, but by at least 256 KiB, so that a small first size does not lead to
            // many tiny steps.
            bytes.resize(bytes.size() + std::max<std::size_t>(bytes.size() / 2, 256 * 1024));
        }
        // data() is taken anew in each round because resize() may have moved the buffer.
        const std::size_t got = part.read(bytes.data() + used, bytes.size() - used);
        if (got == 0)
            break;
        used += got;
    }
    // Cuts off the zero bytes that no read has filled.
    bytes.resize(used);
    return bytes;
}

}  // namespace sorvane::xlsx
