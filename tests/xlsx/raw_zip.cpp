/*
 * Builds a zip archive byte by byte, so headers may state sizes the data does not have. Local
 * headers, names and data go into one buffer while the matching directory records gather in a
 * second, which is appended after the last entry and closed by the end record. Both kinds of
 * header take their shared fields from one helper, so a false size reads the same in both.
 */
#include <zlib.h>

#include <stdexcept>

#include "package_writer.h"

namespace sorvane::xlsx::testing {

namespace {

void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, as zip fields are little-endian: 0x04034b50 goes out as 50 4B 03 04, the letters
// PK and then 3 and 4.
void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Raw deflate, as a zip entry holds it (no zlib header).
std::string deflated(const std::string& content) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound covers the worst case, so the one Z_FINISH call below has room to end the
    // stream, and another status means failure.
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

// The fields a local header and its central directory entry share, from "version needed" on.
void put_common(std::string& out, const RawEntry& entry, std::uint32_t crc,
                std::size_t compressed) {
    put16(out, 20);
    put16(out, 0);
    put16(out, entry.deflate ? 8 : 0);
    put16(out, 0);
    put16(out, 0x21);  // 1980-01-01
    put32(out, crc);
    // With 10 bytes of data and extra_compressed 5 the header states 15, though 10 bytes follow.
    put32(out, static_cast<std::uint32_t>(compressed) + entry.extra_compressed);
    put32(out, entry.claimed_size.value_or(static_cast<std::uint32_t>(entry.content.size())));
    put16(out, static_cast<std::uint32_t>(entry.name.size()));
    put16(out, 0);
}

}  // namespace

std::string raw_zip(const std::vector<RawEntry>& entries) {
    std::string out;
    std::string directory;
    for (const RawEntry& entry : entries) {
        const std::string data = entry.deflate ? deflated(entry.content) : entry.content;
        // Taken over the content before deflating, as the format asks, so it stays right whatever
        // sizes the headers claim.
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
                  static_cast<uInt>(entry.content.size())));
        // Read before the local header is written, since the directory must point at that header's
        // first byte.
        const auto offset = static_cast<std::uint32_t>(out.size());
        put32(out, 0x04034b50);
        put_common(out, entry, crc, data.size());
        out += entry.name;
        out += data;
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put_common(directory, entry, crc, data.size());
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory += entry.name;
    }
    const auto directory_offset = static_cast<std::uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directory_offset);
    put16(out, 0);
    return out;
}

}  // namespace sorvane::xlsx::testing
