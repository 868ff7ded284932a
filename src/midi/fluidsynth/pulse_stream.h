#pragma once

#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <cstddef>
#include <memory>
#include <string>

// A playback stream on the user's PulseAudio server (PipeWire serves PulseAudio clients too).
namespace sorvane::midi {

// The stream with a main loop of its own, which runs only inside this object's calls: all
// of the client's work, sending the sound included, happens on the thread that writes. An
// audio thread that runs before the desktop's own work is then never kept waiting by a
// helper thread that does not.
class PulseStream {
  public:
    // Connects and opens the stream; throws std::runtime_error with the server's reason.
    PulseStream(const char* application, const char* stream_name, const pa_sample_spec& format,
                const pa_buffer_attr& buffer);
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;
    ~PulseStream() = default;

    // Writes all of `bytes`, waiting for the server to have room. False once the server is
    // gone; `failure()` then says why.
    bool write(const void* data, std::size_t bytes);
    std::string failure() const;

  private:
    bool wait_once();
    bool good() const;

    struct Free {
        void operator()(pa_mainloop* loop) const;
        void operator()(pa_context* context) const;
        void operator()(pa_stream* stream) const;
    };
    std::unique_ptr<pa_mainloop, Free> loop_;
    std::unique_ptr<pa_context, Free> context_;
    std::unique_ptr<pa_stream, Free> stream_;
};

}  // namespace sorvane::midi
