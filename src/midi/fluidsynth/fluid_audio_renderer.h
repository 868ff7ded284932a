#pragma once

#include <utility>

#include "midi/audio_renderer.h"
#include "midi/fluidsynth/soundfont_choice.h"

// The built-in synthesizer's sound of a performance, rendered offline into a WAV file.
namespace sorvane::midi {

// Writes 44.1 kHz, 16-bit, stereo WAV files. Each render starts from a synthesizer of its
// own, so the same messages always give the same bytes.
class FluidAudioRenderer final : public AudioRenderer {
  public:
    // Renders with `soundfont`; when it holds a reason instead, each render throws it.
    explicit FluidAudioRenderer(SoundFontChoice soundfont) : soundfont_(std::move(soundfont)) {}

    // Applies each message at its sample frame (FluidSynth starts what it sets off at its
    // next block of 64 frames, within 1.5 ms), then renders on until the sound has stayed
    // below -60 dBFS for 100 ms, or for at most 4 s after the last message. Tells
    // `progress` about once a second of audio; when it returns false, throws
    // std::runtime_error("the rendering was cancelled").
    void render(const std::vector<TimedMessage>& messages, std::ostream& wav,
                const Progress& progress) override;

  private:
    SoundFontChoice soundfont_;
};

}  // namespace sorvane::midi
