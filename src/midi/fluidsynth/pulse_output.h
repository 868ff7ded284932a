#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "midi/fluidsynth/audio_driver.h"
#include "midi/fluidsynth/live_schedule.h"
#include "midi/fluidsynth/pulse_stream.h"

// A live schedule's sound as a stream of its own on a PulseAudio server.
namespace sorvane::midi {

// The stream asks the server to hold BUFFER of sound: enough that a desktop busy elsewhere
// does not let it run dry, little enough that a note is heard soon after its message. Its
// thread renders CHUNK_FRAMES at a time, whenever the server has room for them.
class PulseOutput final : public AudioDriver {
  public:
    static constexpr int CHUNK_FRAMES = 128;
    static constexpr std::chrono::milliseconds BUFFER{20};

    // Connects to the user's server, waits until the server plays the stream, starts the
    // thread and waits until the schedule's clock has settled on it (some 0.2 s). Throws
    // std::runtime_error with the server's reason when the stream does not open.
    explicit PulseOutput(LiveSchedule& schedule);
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;
    // Stops the thread after the chunk it writes, then leaves the server.
    ~PulseOutput() override;

  private:
    void run();
    void mark_started();

    LiveSchedule& schedule_;
    std::unique_ptr<PulseStream> stream_;
    std::atomic<bool> running_{true};
    std::atomic<bool> started_{false};  // the schedule's clock has settled
    std::thread thread_;                // last: starts once the rest is ready
};

}  // namespace sorvane::midi
