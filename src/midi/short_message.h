#pragma once

#include <cstdint>

namespace sorvane::midi {

// How many data bytes follow a channel message's status byte: Program Change and Channel
// Pressure carry one, the other channel messages two.
constexpr int data_byte_count(std::uint8_t status) {
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

}  // namespace sorvane::midi
