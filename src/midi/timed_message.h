#pragma once

#include <chrono>
#include <cstdint>

namespace sorvane::midi {

// One short MIDI message at its time in a performance, counted from the performance's
// start. What a run sends, captured for a file instead of a device.
struct TimedMessage {
    std::chrono::nanoseconds time{0};
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;

    friend bool operator==(const TimedMessage&, const TimedMessage&) = default;
};

}  // namespace sorvane::midi
