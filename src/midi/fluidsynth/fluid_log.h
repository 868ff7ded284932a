#pragma once

#include <optional>
#include <string>
#include <vector>

// FluidSynth's messages. It logs through one function for the whole process, and names
// every setting and driver it tries at its lower levels; Sorvane keeps its errors only.
namespace sorvane::midi {

// While one lives on a thread, the errors FluidSynth logs on that thread are gathered in
// it, to become the reason of a failure, instead of going to standard error. Errors logged
// on other threads (an audio driver's own) still go to standard error; nothing below an
// error is shown anywhere. The libraries under FluidSynth (the SoundFont and DLS readers)
// report through GLib's log: on a thread with a capture their messages are kept out of
// standard error too, as the errors FluidSynth gives with them already say what failed.
class FluidLogCapture {
  public:
    FluidLogCapture();
    FluidLogCapture(const FluidLogCapture&) = delete;
    FluidLogCapture& operator=(const FluidLogCapture&) = delete;
    ~FluidLogCapture();

    // The errors gathered since the start or the last `clear`, joined by "; "; empty
    // when there were none.
    std::string errors() const;
    void clear() { errors_.clear(); }

    // For the log function only.
    void add(const char* message) { errors_.emplace_back(message); }

  private:
    std::vector<std::string> errors_;
    FluidLogCapture* outer_;  // the capture this one hides on the same thread, if any
};

// The first error FluidSynth logged on a thread without a capture since the last
// `forget_audio_failure`: its audio drivers' threads, which report so when the sound
// server goes away. Any thread.
std::optional<std::string> audio_failure();
void forget_audio_failure();
// Keeps `reason` as the audio failure unless one is kept already: for the synthesizer's own
// audio threads.
void report_audio_failure(const std::string& reason);

}  // namespace sorvane::midi
