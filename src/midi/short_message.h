#pragma once

#include <cstdint>

namespace sorvane::midi {

// The kinds of channel message (the status byte's high half) and the percussion channel.
constexpr std::uint8_t NOTE_OFF = 0x80;
constexpr std::uint8_t NOTE_ON = 0x90;
constexpr std::uint8_t CONTROL_CHANGE = 0xB0;
constexpr std::uint8_t PROGRAM_CHANGE = 0xC0;
constexpr std::uint8_t CHANNEL_PRESSURE = 0xD0;
constexpr std::uint8_t PERCUSSION_CHANNEL = 0x09;  // channel 10

// How many data bytes follow a channel message's status byte: Program Change and Channel
// Pressure carry one, the other channel messages two.
constexpr int data_byte_count(std::uint8_t status) {
    const int kind = status & 0xF0;
    return kind == PROGRAM_CHANGE || kind == CHANNEL_PRESSURE ? 1 : 2;
}

}  // namespace sorvane::midi
