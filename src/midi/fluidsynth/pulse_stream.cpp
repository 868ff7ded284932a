/*
 * Drives PulseAudio's asynchronous client from blocking calls. The constructor connects a context,
 * then a playback stream on it, iterating the main loop until each is ready; write() iterates the
 * loop again whenever the server has no room. State changes and requests from the server are
 * handled only during those iterations. A failure leaves the constructor as an exception and
 * write() as false.
 */
#include "midi/fluidsynth/pulse_stream.h"

#include <pulse/context.h>
#include <pulse/error.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace sorvane::midi {

void PulseStream::Free::operator()(pa_mainloop* loop) const {
    pa_mainloop_free(loop);
}

void PulseStream::Free::operator()(pa_context* context) const {
    pa_context_disconnect(context);
    pa_context_unref(context);
}

void PulseStream::Free::operator()(pa_stream* stream) const {
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

PulseStream::PulseStream(const char* application, const char* stream_name,
                         const pa_sample_spec& format, const pa_buffer_attr& buffer)
    : loop_(pa_mainloop_new()),
      context_(pa_context_new(pa_mainloop_get_api(loop_.get()), application)) {
    if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
        throw std::runtime_error(failure());
    }
    // The state is tested before each blocking iteration: once the context has failed or ended, no
    // further event need come to end the wait.
    while (pa_context_get_state(context_.get()) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get())) || !wait_once()) {
            throw std::runtime_error(failure());
        }
    }
    stream_.reset(pa_stream_new(context_.get(), stream_name, &format, nullptr));
    // The server may set its own part of the latency to fit the buffer asked for.
    if (!stream_ || pa_stream_connect_playback(stream_.get(), nullptr, &buffer,
                                               PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        throw std::runtime_error(failure());
    }
    while (pa_stream_get_state(stream_.get()) != PA_STREAM_READY) {
        if (!good() || !wait_once()) {
            throw std::runtime_error(failure());
        }
    }
}

bool PulseStream::wait_once() {
    return pa_mainloop_iterate(loop_.get(), 1, nullptr) >= 0;
}

bool PulseStream::good() const {
    return PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get())) &&
           (!stream_ || PA_STREAM_IS_GOOD(pa_stream_get_state(stream_.get())));
}

bool PulseStream::write(const void* data, std::size_t bytes) {
    const auto* next = static_cast<const std::uint8_t*>(data);
    while (bytes > 0) {
        const std::size_t room = pa_stream_writable_size(stream_.get());
        // An error is returned as the largest size_t, which would otherwise pass for ample room.
        if (room == static_cast<std::size_t>(-1) || !good()) {
            return false;
        }
        if (room == 0) {
            if (!wait_once()) {
                return false;
            }
            continue;
        }
        // A chunk may go out in parts: with 1024 bytes left and room for 600, 600 go now and 424
        // once there is room again. With no free callback given, the library copies the data, so
        // the caller may reuse its buffer after the call.
        const std::size_t part = std::min(room, bytes);
        if (pa_stream_write(stream_.get(), next, part, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            return false;
        }
        next += part;
        bytes -= part;
    }
    // Sends it now, and whatever else the server asked for, without waiting.
    for (int round = 0; round < 8 && pa_mainloop_iterate(loop_.get(), 0, nullptr) > 0; ++round) {
    }
    // The iterations above may have brought news of a lost connection, so the state is read once
    // more.
    return good();
}

std::string PulseStream::failure() const {
    return pa_strerror(pa_context_errno(context_.get()));
}

}  // namespace sorvane::midi
