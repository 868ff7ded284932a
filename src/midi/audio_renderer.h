#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "midi/timed_message.h"

namespace sorvane::midi {

// Turns a performance's messages into sound in a file, offline and faster than real time.
class AudioRenderer {
  public:
    // Told the share of the work done (0 to 1); returns false to cancel.
    using Progress = std::function<bool(double done)>;

    virtual ~AudioRenderer() = default;

    // Renders `messages` (in time order) as a WAV file into `wav` (which must be
    // seekable: the header's sizes are written last), with the release tail of the last
    // notes after the last message. Throws std::runtime_error with a readable reason when
    // it cannot (no SoundFont, a failed write) and when cancelled. The caller owns the
    // file, and keeps nothing of a render that threw.
    virtual void render(const std::vector<TimedMessage>& messages, std::ostream& wav,
                        const Progress& progress) = 0;
};

}  // namespace sorvane::midi
