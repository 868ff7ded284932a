#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/worded_error.h"

// Standard MIDI Files read into notes: formats 0, 1 and 2, running status, every meta and
// system-exclusive event passed over by its length, a Note On of velocity 0 as a Note Off.
// A file made to cost the reader is refused with a reason within a budget of bytes, events
// and notes.
namespace sorvane::import {

// Why a file cannot be read.
class SmfError : public text::WordedError {
  public:
    using text::WordedError::WordedError;
};

struct SmfNote {
    int track = 0;    // the track chunk, from 0
    int channel = 0;  // 0..15; the percussion channel is 9
    int pitch = 0;
    int velocity = 0;
    std::int64_t on = 0;  // ticks
    std::int64_t off = 0;

    friend bool operator==(const SmfNote&, const SmfNote&) = default;
};

struct SmfTempo {
    std::int64_t tick = 0;
    std::uint32_t microseconds_per_quarter = 500000;
};

struct SmfTimeSignature {
    std::int64_t tick = 0;
    int numerator = 4;
    int denominator = 4;  // a power of two, as written
};

struct SmfFile {
    int format = 0;
    int division = 480;  // ticks a quarter note (an SMPTE file's ticks at 120 a minute)
    int tracks = 0;
    std::vector<SmfNote> notes;  // in the order of their onsets
    std::vector<SmfTempo> tempos;
    std::vector<SmfTimeSignature> time_signatures;
    std::vector<int> programs;             // every Program Change, in file order
    std::vector<std::int64_t> track_ends;  // the tick of each track's End of Track
    // What the file does that a well-made file does not, which the reading passed over:
    // a Note Off without its Note On, a note still sounding at its track's end, events
    // after an End of Track, a track without one.
    std::vector<text::Words> irregularities;
};

struct SmfBudget {
    std::size_t bytes = std::size_t{64} << 20;
    std::size_t events = 8'000'000;
    std::size_t notes = 2'000'000;
};

// Reads a Standard MIDI File. Throws SmfError with a readable reason when the bytes are
// not one, are cut short, or go beyond `budget`.
SmfFile read_smf(std::string_view bytes, const SmfBudget& budget = {});
// Reads the Standard MIDI File at `path`, refusing one larger than the budget before reading
// it. Throws SmfError as read_smf does, and when the file cannot be read.
SmfFile read_smf_file(const std::filesystem::path& path, const SmfBudget& budget = {});

}  // namespace sorvane::import
