#pragma once

#include <cstdint>
#include <ostream>
#include <span>

// 16-bit PCM WAV files, written in one pass into a seekable stream.
namespace sorvane::midi {

class WavWriter {
  public:
    // The most frames of `channels` samples a WAV file holds: its sizes are 32-bit.
    static std::int64_t max_frames(int channels);

    // Writes the header, its sizes zero until `finish`, at the stream's position. Throws
    // std::runtime_error when the stream cannot tell its position (is not seekable) or
    // cannot be written.
    WavWriter(std::ostream& out, int sample_rate, int channels);

    // Appends frames of `channels` samples each, interleaved, little-endian. Throws
    // std::runtime_error when the stream cannot be written, and when the file would pass
    // the 4 GiB a WAV file can hold.
    void write(std::span<const std::int16_t> samples);

    // Writes the header's sizes and leaves the stream after the last sample. Throws
    // std::runtime_error when the stream cannot be written.
    void finish();

  private:
    std::ostream& out_;
    std::streampos start_;
    int sample_rate_;
    int channels_;
    std::uint32_t data_bytes_ = 0;
};

}  // namespace sorvane::midi
