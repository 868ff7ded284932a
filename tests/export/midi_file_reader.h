#pragma once

// Reads a Standard MIDI File back for the tests: its header, its tempo and its notes with
// their ticks, each Note On paired with the next Note Off of its key.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvane::exporting::testing {

struct FileNote {
    int pitch;
    int velocity;
    std::int64_t on;   // tick
    std::int64_t off;  // tick

    friend bool operator==(const FileNote&, const FileNote&) = default;
};

struct ReadFile {
    int format = -1;
    int division = 0;
    std::vector<std::uint32_t> tempos;     // every Set Tempo, in order
    std::vector<int> programs;             // every Program Change
    std::vector<FileNote> notes;           // in the order of their Note Ons
    std::vector<std::int64_t> track_ends;  // the tick of each End of Track
};

class ByteReader {
  public:
    explicit ByteReader(const std::string& bytes) : bytes_(bytes) {}
    bool done() const { return at_ >= bytes_.size(); }
    std::uint8_t byte() {
        if (done()) {
            throw std::runtime_error("the file ends early");
        }
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::uint32_t be(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 8) | byte();
        }
        return value;
    }
    std::uint32_t variable_length() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = byte();
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) {
                return value;
            }
        }
        throw std::runtime_error("a variable-length number longer than four bytes");
    }
    std::string take(std::size_t count) {
        if (at_ + count > bytes_.size()) {
            throw std::runtime_error("a chunk runs past the end");
        }
        std::string part = bytes_.substr(at_, count);
        at_ += count;
        return part;
    }

  private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

inline void read_track(const std::string& body, ReadFile& file) {
    ByteReader in(body);
    std::int64_t tick = 0;
    std::uint8_t status = 0;
    std::map<int, std::deque<std::size_t>> sounding;  // key -> notes without their off
    while (!in.done()) {
        tick += in.variable_length();
        std::uint8_t first = in.byte();
        if (first == 0xFF) {
            const std::uint8_t type = in.byte();
            const std::string data = in.take(in.variable_length());
            if (type == 0x51) {
                file.tempos.push_back((std::uint8_t(data[0]) << 16) | (std::uint8_t(data[1]) << 8) |
                                      std::uint8_t(data[2]));
            } else if (type == 0x2F) {
                file.track_ends.push_back(tick);
                ASSERT_TRUE(in.done()) << "events after the End of Track";
            }
            continue;
        }
        if (first & 0x80) {
            status = first;
            first = in.byte();
        }
        const int kind = status & 0xF0;
        if (kind == 0xC0 || kind == 0xD0) {
            if (kind == 0xC0)
                file.programs.push_back(first);
            continue;
        }
        const std::uint8_t second = in.byte();
        if (kind == 0x90 && second > 0) {
            sounding[first].push_back(file.notes.size());
            file.notes.push_back({first, second, tick, -1});
        } else if (kind == 0x80 || kind == 0x90) {
            ASSERT_FALSE(sounding[first].empty()) << "a Note Off without its Note On";
            file.notes[sounding[first].front()].off = tick;
            sounding[first].pop_front();
        }
    }
    ASSERT_FALSE(file.track_ends.empty()) << "a track without its End of Track";
}

inline ReadFile read_midi_file(const std::string& bytes) {
    ReadFile file;
    ByteReader in(bytes);
    EXPECT_EQ(in.take(4), "MThd");
    EXPECT_EQ(in.be(4), 6u);
    file.format = static_cast<int>(in.be(2));
    const std::uint32_t tracks = in.be(2);
    file.division = static_cast<int>(in.be(2));
    for (std::uint32_t t = 0; t < tracks; ++t) {
        EXPECT_EQ(in.take(4), "MTrk");
        read_track(in.take(in.be(4)), file);
    }
    EXPECT_TRUE(in.done()) << "bytes after the last track";
    return file;
}

}  // namespace sorvane::exporting::testing
