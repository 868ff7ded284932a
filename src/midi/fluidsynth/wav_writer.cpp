/*
 * Streams 16-bit samples into a WAV file whose length is not known at the start. The constructor
 * notes the stream's position and writes a header for zero bytes of audio, `write` appends samples
 * and counts their bytes in `data_bytes_`, and `finish` goes back to overwrite the header with the
 * counted size. Until `finish` has run the header declares no audio, so it belongs after the last
 * `write`.
 */
#include "midi/fluidsynth/wav_writer.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <vector>

namespace sorvane::midi {

namespace {

constexpr std::uint32_t HEADER_BYTES = 44;
constexpr int BYTES_PER_SAMPLE = 2;

// A WAV file's numbers are little-endian whatever the machine's order.
template <std::size_t N>
void put_le(char* at, std::uint64_t value) {
    // Takes the lowest byte first: 44100 is 0xAC44, so `put_le<2>` stores 44 and then AC.
    for (std::size_t byte = 0; byte < N; ++byte) {
        at[byte] = static_cast<char>((value >> (8 * byte)) & 0xFF);
    }
}

std::array<char, HEADER_BYTES> header(int sample_rate, int channels, std::uint32_t data_bytes) {
    std::array<char, HEADER_BYTES> bytes{'R', 'I', 'F', 'F', 0,   0,   0,   0, 'W', 'A', 'V',
                                         'E', 'f', 'm', 't', ' ', 0,   0,   0, 0,   0,   0,
                                         0,   0,   0,   0,   0,   0,   0,   0, 0,   0,   0,
                                         0,   0,   0,   'd', 'a', 't', 'a', 0, 0,   0,   0};
    const auto block_align = static_cast<std::uint32_t>(channels * BYTES_PER_SAMPLE);
    // The RIFF size leaves out its own tag and size field, eight bytes: 1000 bytes of audio give
    // 36 + 1000 = 1036.
    put_le<4>(&bytes[4], HEADER_BYTES - 8 + data_bytes);
    put_le<4>(&bytes[16], 16);  // the size of the format chunk
    put_le<2>(&bytes[20], 1);   // integer PCM
    put_le<2>(&bytes[22], static_cast<std::uint32_t>(channels));
    put_le<4>(&bytes[24], static_cast<std::uint32_t>(sample_rate));
    // Bytes per second: 44100 Hz in stereo has a block of 4 bytes, hence 176400.
    put_le<4>(&bytes[28], static_cast<std::uint32_t>(sample_rate) * block_align);
    put_le<2>(&bytes[32], block_align);
    put_le<2>(&bytes[34], 8 * BYTES_PER_SAMPLE);
    put_le<4>(&bytes[40], data_bytes);
    return bytes;
}

void check(const std::ostream& out) {
    if (!out.good()) {
        throw std::runtime_error("the WAV file could not be written");
    }
}

}  // namespace

std::int64_t WavWriter::max_frames(int channels) {
    // For stereo, 4294967295 - 36 leaves 4294967259 bytes, which is 1073741814 whole frames of 4
    // bytes. `channels` is a divisor and must not be zero.
    const std::uint64_t room = std::numeric_limits<std::uint32_t>::max() - (HEADER_BYTES - 8);
    return static_cast<std::int64_t>(room /
                                     static_cast<std::uint64_t>(channels * BYTES_PER_SAMPLE));
}

WavWriter::WavWriter(std::ostream& out, int sample_rate, int channels)
    : out_(out), start_(out.tellp()), sample_rate_(sample_rate), channels_(channels) {
    if (start_ == std::streampos(-1)) {
        throw std::runtime_error("the WAV file's stream cannot seek");
    }
    const auto bytes = header(sample_rate_, channels_, 0);
    out_.write(bytes.data(), bytes.size());
    check(out_);
}

void WavWriter::write(std::span<const std::int16_t> samples) {
    const std::uint64_t added = samples.size() * BYTES_PER_SAMPLE;
    // Checked before anything is written, so a refused call leaves the file and the count as they
    // were. It also keeps `data_bytes_` at 4294967259 or less, so adding 36 to it cannot wrap in
    // 32 bits.
    if (HEADER_BYTES - 8 + data_bytes_ + added > std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("the audio is too long for a WAV file");
    }
    std::vector<char> bytes(added);
    for (std::size_t at = 0; at < samples.size(); ++at) {
        put_le<2>(&bytes[at * BYTES_PER_SAMPLE], static_cast<std::uint16_t>(samples[at]));
    }
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check(out_);
    // Counted only once the stream has taken the bytes; a failed write adds nothing to the size.
    data_bytes_ += static_cast<std::uint32_t>(added);
}

void WavWriter::finish() {
    const std::streampos end = out_.tellp();
    const auto bytes = header(sample_rate_, channels_, data_bytes_);
    out_.seekp(start_);
    out_.write(bytes.data(), bytes.size());
    out_.seekp(end);
    out_.flush();
    // One check covers all the steps above, because a stream's failure state stays set until it is
    // cleared.
    check(out_);
}

}  // namespace sorvane::midi
