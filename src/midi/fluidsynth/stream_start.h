#pragma once

#include <chrono>
#include <cstdint>

// The start of a stream on a sound server, before any of its frames tell the time.
namespace sorvane::midi {

// A server plays nothing until a stream's buffer is full, and may take a good while longer
// to start (a sink waking from suspend takes some hundred milliseconds): until then the
// frames written say nothing of when they will sound, and a clock learnt from them would
// put the first notes of a piece far too late. Silence fills the buffer and keeps it full
// until a write has had to wait for room: from there on each write is paced by the server.
//
// `write(frames)` writes that many frames of silence and returns false on failure; `now()`
// reads a steady clock. Returns false when the server failed or did not start within
// `patience`: the stream then plays as it can.
template <typename Write, typename Now>
bool fill_until_paced(Write write, Now now, std::int64_t buffer_frames, std::int64_t chunk_frames,
                      std::chrono::nanoseconds patience) {
    // Handing a chunk to a server with room takes some tens of microseconds.
    constexpr std::chrono::milliseconds WAITED{1};
    const auto began = now();
    std::int64_t written = 0;
    while (now() - began < patience) {
        const auto before = now();
        if (!write(chunk_frames)) {
            return false;
        }
        written += chunk_frames;
        if (written > buffer_frames && now() - before >= WAITED) {
            return true;
        }
    }
    return false;
}

}  // namespace sorvane::midi
