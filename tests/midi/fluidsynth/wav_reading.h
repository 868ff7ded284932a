/*
 * Turns the bytes of a WAV file into a `WavFile`: `read_wav` takes the header fields from fixed
 * offsets, decoding the numbers with `le_at`, and reads samples from byte 44 on. It compares no
 * tag or size with what it should be; that is left to the test.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// A 16-bit PCM WAV file read back from its bytes, field by field, for the tests.
namespace sorvane::midi::testing {

struct WavFile {
    std::string riff, wave, fmt, data;  // the four-letter tags
    std::uint32_t riff_size = 0, fmt_size = 0, data_size = 0;
    std::uint32_t sample_rate = 0, byte_rate = 0;
    std::uint16_t format = 0, channels = 0, block_align = 0, bits = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

// Goes from the last byte to the first, so the byte at `at` ends up lowest: 02 01 gives 1, then 1
// * 256 + 2 = 258. A read past the end throws.
inline std::uint32_t le_at(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int byte = size - 1; byte >= 0; --byte) {
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + byte));
    }
    return value;
}

inline WavFile read_wav(const std::string& bytes) {
    if (bytes.size() < 44) {
        throw std::runtime_error("shorter than a WAV header");
    }
    WavFile wav;
    wav.riff = bytes.substr(0, 4);
    wav.riff_size = le_at(bytes, 4, 4);
    wav.wave = bytes.substr(8, 4);
    wav.fmt = bytes.substr(12, 4);
    wav.fmt_size = le_at(bytes, 16, 4);
    wav.format = static_cast<std::uint16_t>(le_at(bytes, 20, 2));
    wav.channels = static_cast<std::uint16_t>(le_at(bytes, 22, 2));
    wav.sample_rate = le_at(bytes, 24, 4);
    wav.byte_rate = le_at(bytes, 28, 4);
    wav.block_align = static_cast<std::uint16_t>(le_at(bytes, 32, 2));
    wav.bits = static_cast<std::uint16_t>(le_at(bytes, 34, 2));
    wav.data = bytes.substr(36, 4);
    wav.data_size = le_at(bytes, 40, 4);
    // Runs to the end of `bytes`, not to `data_size`, so the caller must cut off whatever follows
    // the samples. An odd last byte is left out.
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        wav.samples.push_back(static_cast<std::int16_t>(le_at(bytes, at, 2)));
    }
    return wav;
}

}  // namespace sorvane::midi::testing
