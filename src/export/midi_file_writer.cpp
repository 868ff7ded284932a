/*
 * Serialises timed MIDI messages as a two-track Standard MIDI File. The quarter's length is first
 * rounded to whole microseconds, and that rounded tempo, not the original seconds, feeds both the
 * Set Tempo event and the tick of each message, so the two agree. Each track is built whole in
 * memory, because a chunk states its byte length ahead of its body.
 */
#include "export/midi_file_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "midi/short_message.h"

namespace sorvane::exporting {

namespace {

constexpr std::uint32_t LONGEST_TEMPO = 0xFFFFFF;
constexpr std::int64_t LONGEST_DELTA = 0x0FFFFFFF;  // four bytes of a variable-length number

using Bytes = std::string;

void put_be(Bytes& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// Seven bits a byte, most significant first, every byte but the last with its top bit set.
void put_variable_length(Bytes& out, std::int64_t value) {
    if (value < 0 || value > LONGEST_DELTA) {
        throw std::runtime_error("the piece has a gap too long for a MIDI file");
    }
    // The lowest seven bits go in first and end up on top, so that reading the buffer from the
    // bottom gives the most significant group first. 480 becomes 0x6083 and is written as 83 60.
    // The limit of 28 bits keeps the four groups within 32.
    std::uint32_t buffer = static_cast<std::uint32_t>(value) & 0x7F;
    while ((value >>= 7) > 0) {
        buffer = (buffer << 8) | 0x80 | (static_cast<std::uint32_t>(value) & 0x7F);
    }
    for (;;) {
        out.push_back(static_cast<char>(buffer & 0xFF));
        if ((buffer & 0x80) == 0) {
            break;
        }
        buffer >>= 8;
    }
}

void put_end_of_track(Bytes& track, std::int64_t delta) {
    put_variable_length(track, delta);
    track += "\xFF\x2F";
    // Pushed apart from the literal, since appending a C string stops at its first zero byte.
    track.push_back('\0');
}

void put_chunk(std::ostream& out, const char* type, const Bytes& body) {
    Bytes header(type);
    put_be(header, static_cast<std::uint32_t>(body.size()), 4);
    out << header << body;
}

Bytes tempo_track(std::uint32_t tempo) {
    Bytes track;
    put_variable_length(track, 0);
    track += "\xFF\x51\x03";
    put_be(track, tempo, 3);
    put_end_of_track(track, 0);
    return track;
}

Bytes note_track(const std::vector<midi::TimedMessage>& messages, std::int64_t end_tick,
                 std::uint32_t tempo) {
    Bytes track;
    std::int64_t last_tick = 0;
    for (const midi::TimedMessage& message : messages) {
        // A message timed before its predecessor lands on the predecessor's tick; a negative delta
        // would make put_variable_length throw.
        const std::int64_t tick = std::max(last_tick, tick_of(message.time, tempo));
        put_variable_length(track, tick - last_tick);
        last_tick = tick;
        track.push_back(static_cast<char>(message.status));
        track.push_back(static_cast<char>(message.data1));
        // A surplus data byte would be read as the next delta time.
        if (midi::data_byte_count(message.status) == 2) {
            track.push_back(static_cast<char>(message.data2));
        }
    }
    put_end_of_track(track, std::max(end_tick, last_tick) - last_tick);
    return track;
}

}  // namespace

std::uint32_t tempo_of(double quarter_seconds) {
    const double micros = std::round(quarter_seconds * 1e6);
    // Negated so that NaN, which fails every comparison, also gives 1 and never reaches the cast.
    if (!(micros >= 1.0)) {
        return 1;
    }
    return micros >= LONGEST_TEMPO ? LONGEST_TEMPO : static_cast<std::uint32_t>(micros);
}

std::int64_t tick_of(std::chrono::nanoseconds time, std::uint32_t tempo) {
    // Microseconds times 1e3 are nanoseconds: 250 ms at tempo 500000 is 0.5 quarter, tick 240.
    const double quarters = static_cast<double>(time.count()) / (static_cast<double>(tempo) * 1e3);
    return std::llround(quarters * TICKS_PER_QUARTER);
}

void write_midi_file(std::ostream& out, const std::vector<midi::TimedMessage>& messages,
                     std::chrono::nanoseconds length, double quarter_seconds) {
    const std::uint32_t tempo = tempo_of(quarter_seconds);
    Bytes header;
    put_be(header, 1, 2);  // format 1: tracks played together
    put_be(header, 2, 2);
    put_be(header, TICKS_PER_QUARTER, 2);
    put_chunk(out, "MThd", header);
    put_chunk(out, "MTrk", tempo_track(tempo));
    put_chunk(out, "MTrk", note_track(messages, tick_of(length, tempo), tempo));
}

}  // namespace sorvane::exporting
