#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "midi/timed_message.h"

namespace sorvane::midi {

// Turns a performance's messages into sound in a file, offline and faster than real time.
class AudioRenderer {
  public:
    // Told the share of the work done (0 to 1); returns false to cancel.
    using Progress = std::function<bool(double done)>;

    virtual ~AudioRenderer() = default;

    // Renders `messages` (in time order) to `path`, with the release tail of the last
    // notes after the last message. Throws std::runtime_error with a readable reason when
    // it cannot (no SoundFont, unwritable file), and when cancelled; `path` is then left
    // as it was.
    virtual void render(const std::vector<TimedMessage>& messages,
                        const std::filesystem::path& path, const Progress& progress) = 0;
};

}  // namespace sorvane::midi
