/*
 * Renders a whole performance to a 16-bit stereo WAV stream, block by block. The SoundFont and the
 * length are checked before the stream is touched; then all messages are placed on a timeline by
 * frame number, and one pass renders up to the last message, adds the tail and completes the file.
 * The pass keeps a single frame count that drives block sizes, progress and the tail's limit.
 * Failure and cancelling both leave by exception, with the stream possibly half written.
 */
#include "midi/fluidsynth/fluid_audio_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "midi/fluidsynth/synth_timeline.h"
#include "midi/fluidsynth/synthesizer.h"
#include "midi/fluidsynth/wav_writer.h"
#include "text/worded_error.h"

namespace sorvane::midi {

namespace {

constexpr int CHANNELS = 2;
constexpr std::int64_t RATE = FluidSynthesizer::SAMPLE_RATE;
// At 44.1 kHz a block is 441 frames, or 10 ms, so the silence that ends a tail is ten full blocks.
constexpr std::int64_t BLOCK_FRAMES = RATE / 100;  // the grain of the silence check
constexpr std::int64_t PROGRESS_FRAMES = RATE;
constexpr std::int64_t SILENT_FRAMES_AT_END = RATE / 10;
constexpr std::int64_t MAX_TAIL_FRAMES = 4 * RATE;
constexpr float SILENCE_PEAK = 0.001F;  // -60 dBFS

std::int64_t frame_of(std::chrono::nanoseconds time) {
    constexpr std::int64_t NANOSECONDS = 1'000'000'000;
    const std::int64_t since_start = std::max<std::int64_t>(time.count(), 0);
    // Adding half a second's worth of nanoseconds rounds to the nearest frame: 1.6 ms is 70.56
    // frames and gives 71. Times before the start were raised to 0 above.
    return (since_start * RATE + NANOSECONDS / 2) / NANOSECONDS;
}

// "6:45:47": a length in whole seconds, as a clock shows it.
std::string clock_text(std::int64_t frames) {
    // The fraction of a second is dropped: 24347.9 s counts as 24347 and shows as 6:45:47.
    const std::int64_t seconds = frames / RATE;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// The length is known before the first sample: a piece longer than a WAV file holds is
// refused at once rather than after minutes of rendering and gigabytes written.
void check_length(std::int64_t last_frame) {
    const std::int64_t most = WavWriter::max_frames(CHANNELS);
    if (last_frame > most) {
        throw text::WordedError("synth_too_long_for_wav",
                                "the piece lasts {}, longer than a WAV file can hold ({})",
                                {clock_text(last_frame), clock_text(most)});
    }
}

std::int16_t to_sample(float value) {
    // Clamping comes first because a loud mix can pass full scale, which would not fit in 16 bits.
    // The result runs from -32767 to 32767.
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0F, 1.0F) * 32767.0F));
}

// One render: the synthesizer, the file and how far they have come.
class RenderPass {
  public:
    RenderPass(const std::filesystem::path& soundfont, std::ostream& wav,
               const AudioRenderer::Progress& progress, std::int64_t expected_frames)
        : synth_(soundfont, SampleLoading::on_demand),
          timeline_(synth_),
          wav_(wav, RATE, CHANNELS),
          progress_(progress),
          expected_frames_(std::max<std::int64_t>(expected_frames, 1)) {}

    SynthTimeline& timeline() { return timeline_; }

    // Stops exactly at `frame` by shortening the last block: 1000 frames from the start are
    // rendered as 441, 441 and 118. Does nothing when that frame is already reached.
    void render_until(std::int64_t frame) {
        while (frames_ < frame) {
            render_block(std::min(BLOCK_FRAMES, frame - frames_));
        }
    }

    // Renders until the sound has died away, or as long as a tail may last.
    void render_tail() {
        const std::int64_t last = frames_ + MAX_TAIL_FRAMES;
        std::int64_t silent = 0;
        while (silent < SILENT_FRAMES_AT_END && frames_ < last) {
            const std::int64_t frames = std::min(BLOCK_FRAMES, last - frames_);
            // One block at or above the threshold starts the count again, so a short gap between
            // echoes does not end the tail.
            silent = render_block(frames) < SILENCE_PEAK ? silent + frames : 0;
        }
    }

    void finish() {
        // Reporting first means that a cancel at this last moment still throws before the file is
        // completed.
        report(1.0);
        wav_.finish();
    }

  private:
    // Returns the block's peak, as a share of full scale.
    float render_block(std::int64_t frames) {
        buffer_.resize(static_cast<std::size_t>(frames * CHANNELS));
        // Left and right start one sample apart and advance by two, which interleaves them as the
        // WAV data needs.
        timeline_.render(frames, buffer_.data(), buffer_.data() + 1, CHANNELS);
        samples_.resize(buffer_.size());
        float peak = 0.0F;
        for (std::size_t at = 0; at < buffer_.size(); ++at) {
            peak = std::max(peak, std::fabs(buffer_[at]));
            samples_[at] = to_sample(buffer_[at]);
        }
        wav_.write(samples_);
        // The quotients differ when the block reaches or crosses a whole second: from frame 43659,
        // 441 more give 44100, and 0 becomes 1.
        if ((frames_ + frames) / PROGRESS_FRAMES != frames_ / PROGRESS_FRAMES) {
            // The expected length includes the full 4 s tail, so when the sound dies away sooner
            // the share jumps to 1 in `finish`.
            report(std::min(static_cast<double>(frames_ + frames) / expected_frames_, 1.0));
        }
        frames_ += frames;
        return peak;
    }

    void report(double done) {
        // An empty callback is allowed and never cancels.
        if (progress_ && !progress_(done)) {
            throw std::runtime_error("the rendering was cancelled");
        }
    }

    // Must stay declared before the timeline, which is built on it: members are constructed in
    // this order and destroyed in reverse.
    FluidSynthesizer synth_;
    SynthTimeline timeline_;  // on `synth_`
    WavWriter wav_;
    // Held by reference, so the callback must outlive the pass.
    const AudioRenderer::Progress& progress_;
    std::int64_t expected_frames_;
    std::int64_t frames_ = 0;
    std::vector<float> buffer_;
    std::vector<std::int16_t> samples_;
};

}  // namespace

void FluidAudioRenderer::render(const std::vector<TimedMessage>& messages, std::ostream& wav,
                                const Progress& progress) {
    if (!soundfont_.found()) {
        throw text::WordedError(soundfont_.reason);
    }
    // The messages are in time order, so the last one gives the length. With none, only a tail is
    // rendered.
    const std::int64_t last_frame = messages.empty() ? 0 : frame_of(messages.back().time);
    check_length(last_frame);
    RenderPass pass(soundfont_.path, wav, progress, last_frame + MAX_TAIL_FRAMES);
    for (const TimedMessage& message : messages) {
        pass.timeline().add({frame_of(message.time), message.status, message.data1, message.data2});
    }
    pass.render_until(last_frame);
    pass.render_tail();
    pass.finish();
}

}  // namespace sorvane::midi
