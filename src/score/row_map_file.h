#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "score/row_map.h"

// The row-map file "sorvane.conf": reading it, and the shared copy a run takes at its start.
namespace sorvane::score {

// What one reading of the file gives: `config_raw`, every accepted entry, and
// `config_offsets`, every entry's distance from INF (empty when the file has no INF).
struct RowMapFile {
    RowMap raw;
    RowMap offsets;
};

// Parses the text of a row-map file; throws std::runtime_error when it is not valid UTF-8.
// A leading byte-order mark is skipped, since many editors write one.
RowMapFile parse_row_map(std::string_view content);

// The largest row-map file read. A line names one row, so even a map of a hundred thousand
// names stays far below it, while the limit keeps the start-up, which reads the file before
// the window shows, to a fraction of a second and a few tens of megabytes at most.
inline constexpr std::uintmax_t ROW_MAP_SIZE_LIMIT = 16 * 1024 * 1024;

// The outcome of reading the file at a path.
struct RowMapReading {
    enum class Status { loaded, not_found, failed };
    Status status = Status::not_found;
    std::string reason;  // why the reading failed; empty otherwise
    RowMapFile maps;     // empty unless loaded
};

// Reads and parses the file at `path`; never throws: nothing at the path gives not_found,
// a folder, a FIFO, a device or anything else but a regular file, a file larger than
// ROW_MAP_SIZE_LIMIT, an unreadable file or invalid UTF-8 gives failed with a readable reason.
RowMapReading read_row_map_file(const std::filesystem::path& path);

// Parses the text of a row-map file as `read_row_map_file` parses the file's content; never
// throws: text that is not valid UTF-8 gives failed with the reason.
RowMapReading read_row_map_text(std::string_view content);

// The row map shared between the UI thread, which replaces it, and runs, which take it
// once. A reader gets either the old maps or the new ones whole, never a mix.
class RowMapStore {
  public:
    RowMapStore();

    // The current row map `config_offsets`; never null.
    std::shared_ptr<const RowMap> snapshot() const;

    // The current entries `config_raw`; never null.
    std::shared_ptr<const RowMap> raw_snapshot() const;

    // Puts new maps in place in one step.
    void replace(RowMapFile maps);

  private:
    std::shared_ptr<const RowMapFile> current() const;

    mutable std::mutex mutex_;
    std::shared_ptr<const RowMapFile> maps_;
};

}  // namespace sorvane::score
