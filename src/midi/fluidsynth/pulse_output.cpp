#include "midi/fluidsynth/pulse_output.h"

#include <pthread.h>

#include <array>
#include <stdexcept>
#include <string>

#include "midi/fluidsynth/fluid_log.h"
#include "midi/fluidsynth/stream_start.h"
#include "midi/fluidsynth/synthesizer.h"

namespace sorvane::midi {

namespace {

constexpr std::int64_t BUFFER_FRAMES =
    PulseOutput::BUFFER.count() * FluidSynthesizer::SAMPLE_RATE / 1000;
// Long enough for a sound card to wake; a server that takes longer is followed as a stream
// that stopped for a while.
constexpr std::chrono::seconds START_PATIENCE{2};

std::uint32_t bytes(std::int64_t frames) {
    return static_cast<std::uint32_t>(frames * 2 * sizeof(float));
}

// Before the first note is placed in the stream, the server plays it.
void wait_until_playing(PulseStream& stream) {
    const std::array<float, 2 * PulseOutput::CHUNK_FRAMES> silence{};
    fill_until_paced(
        [&](std::int64_t frames) { return stream.write(silence.data(), bytes(frames)); },
        [] { return std::chrono::steady_clock::now(); }, BUFFER_FRAMES, PulseOutput::CHUNK_FRAMES,
        START_PATIENCE);
}

std::unique_ptr<PulseStream> open_stream() {
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, FluidSynthesizer::SAMPLE_RATE, 2};
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = bytes(BUFFER_FRAMES);
    buffer.prebuf = static_cast<std::uint32_t>(-1);  // playing starts once it is full
    buffer.minreq = bytes(PulseOutput::CHUNK_FRAMES);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    auto stream = std::make_unique<PulseStream>("Sorvane", "Built-in synthesizer", format, buffer);
    wait_until_playing(*stream);
    return stream;
}

// A thread that is late to refill the stream is heard as a gap: the audio thread asks to
// run before the desktop's own, where the system lets it. Where it does not, it runs as
// any other.
void ask_for_real_time() {
    sched_param priority{};
    priority.sched_priority = 10;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
}

}  // namespace

PulseOutput::PulseOutput(LiveSchedule& schedule)
    : schedule_(schedule), stream_(open_stream()), thread_([this] { run(); }) {
    // The schedule's clock learns where the stream lies from its first renders: a message
    // sent before would not keep the latency of those after.
    started_.wait(false);
}

PulseOutput::~PulseOutput() {
    running_.store(false, std::memory_order_relaxed);
    thread_.join();
}

void PulseOutput::run() {
    ask_for_real_time();
    std::array<float, CHUNK_FRAMES> left{};
    std::array<float, CHUNK_FRAMES> right{};
    std::array<float, 2 * CHUNK_FRAMES> interleaved{};
    while (running_.load(std::memory_order_relaxed)) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        schedule_.render(now, CHUNK_FRAMES, left.data(), right.data());
        if (schedule_.clock().settled()) {
            mark_started();
        }
        for (std::size_t frame = 0; frame < left.size(); ++frame) {
            interleaved[2 * frame] = left[frame];
            interleaved[2 * frame + 1] = right[frame];
        }
        if (!stream_->write(interleaved.data(), sizeof(interleaved))) {
            report_audio_failure("the sound server stopped taking sound: " + stream_->failure());
            break;
        }
    }
    mark_started();  // a stream that failed at once lets its opener go on
}

void PulseOutput::mark_started() {
    if (!started_.exchange(true)) {
        started_.notify_all();
    }
}

}  // namespace sorvane::midi
