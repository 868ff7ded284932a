#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sorvane::xlsx {

// Limits on what the parts of one archive may inflate to. Sizes written in the archive's
// headers are never trusted: bytes are counted as they come out of the inflater, and the
// ratio is taken against the compressed bytes the inflater actually consumed.
struct InflateLimits {
    // All parts of one workbook: the XML of some 4 million cells, and what the reader
    // scans in about a second whatever the XML holds.
    std::uint64_t total_bytes = std::uint64_t{160} << 20;
    std::uint64_t ratio_free_bytes = 64u << 20;  // a part may inflate this far at any ratio
    std::uint64_t max_ratio = 100;               // beyond that, at most this many times its size
};

// The name under which an archive finds a part: in ASCII lower case, without a leading "/".
std::string folded_part_name(std::string_view name);

// A zip archive opened for reading, closed when the object goes. Part names are looked up
// without regard to case and without a leading "/", as package part names are; an archive
// that holds two parts whose names differ at most in case is refused, since which of them
// a reader takes would be a guess. Only stored and deflated parts can be read.
class ZipArchive {
  public:
    // Opens the file at `path`; throws XlsxError when it is missing, is not a zip archive or
    // holds a part name twice.
    static ZipArchive open_file(const std::string& path, InflateLimits limits = {});
    // Opens an archive held in memory (the bytes must outlive the archive); throws like
    // open_file().
    static ZipArchive open_memory(std::string_view bytes, InflateLimits limits = {});

    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    // Whether the archive holds a part of that name.
    bool contains(std::string_view name) const;

    // The inflated bytes of a part; throws XlsxError when it is missing, damaged or
    // inflates beyond the limits.
    std::string read(std::string_view name);

    // A part read piece by piece, under the same limits as read(). Lives no longer than
    // its archive.
    class PartStream {
      public:
        PartStream(PartStream&&) noexcept;
        ~PartStream();
        // Inflates up to `capacity` bytes into `into`; 0 at the end of the part. Throws
        // XlsxError when the part is damaged or inflates beyond the limits.
        std::size_t read(char* into, std::size_t capacity);
        // What the part should inflate to as its header claims, at most 1 MiB: a hint for a
        // first reservation, never trusted as the truth.
        std::size_t size_hint() const { return size_hint_; }

      private:
        friend class ZipArchive;
        struct Entry;
        PartStream(std::unique_ptr<Entry> entry, std::size_t size_hint);
        std::unique_ptr<Entry> entry_;
        std::size_t size_hint_;
    };

    // Opens a part for reading piece by piece; throws XlsxError when it is missing.
    PartStream open_part(std::string_view name);

  private:
    struct State;
    explicit ZipArchive(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace sorvane::xlsx
