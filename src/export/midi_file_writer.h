#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <vector>

#include "midi/timed_message.h"

// The Standard MIDI File of a performance: format 1, the tempo in track 0, the messages
// in track 1.
namespace sorvane::exporting {

inline constexpr int TICKS_PER_QUARTER = 480;

// The Set Tempo value for a quarter note of `quarter_seconds`: microseconds, rounded, kept
// within what the event can hold (1 to 16,777,215).
std::uint32_t tempo_of(double quarter_seconds);

// The tick of `time` at `tempo` microseconds a quarter, rounded to the nearest: computed
// from the time itself, so that ticks never drift however long the piece.
std::int64_t tick_of(std::chrono::nanoseconds time, std::uint32_t tempo);

// Writes the file: track 0 holds the Set Tempo of `quarter_seconds` at 0, track 1 the
// `messages` (in time order) on their ticks and its end at `length` or the last message.
// Ticks are counted at the tempo written, so the file plays each message at its time
// within half a tick. Throws std::runtime_error when a gap is too long for the file.
void write_midi_file(std::ostream& out, const std::vector<midi::TimedMessage>& messages,
                     std::chrono::nanoseconds length, double quarter_seconds);

}  // namespace sorvane::exporting
