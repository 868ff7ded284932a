// The offline renderer on 30 s of four voices, a chord every half second on the piano:
// "x_realtime" is the seconds of audio written per second of wall time, the SoundFont's
// loading included.

#include <benchmark/benchmark.h>

#include <sstream>

#include "midi/fluidsynth/fluid_audio_renderer.h"

namespace {

using namespace sorvane::midi;
using std::chrono::milliseconds;

// Renders a generated list of timed MIDI messages to a WAV stream in memory and relates the
// audio's length to the wall time spent. The list is built once, in time order, and each iteration
// renders it into a new stream, so sizes do not add up. The length must be at least one second,
// because the closing Note Offs look up the chord of the last step.
std::vector<TimedMessage> four_voices(int seconds) {
    constexpr std::uint8_t CHORDS[4][4] = {
        {48, 64, 67, 72}, {53, 65, 69, 72}, {55, 62, 67, 71}, {48, 64, 67, 76}};
    std::vector<TimedMessage> messages{{milliseconds(0), 0xC0, 0, 0}};
    for (int step = 0; step < seconds * 2; ++step) {
        const milliseconds at(step * 500);
        // The old chord ends before the new one starts at the same time: the first two chords
        // share key 72, and a Note Off sent second would cut the new note.
        if (step > 0) {
            for (const std::uint8_t key : CHORDS[(step - 1) % 4]) {
                messages.push_back({at, 0x80, key, 0});
            }
        }
        for (const std::uint8_t key : CHORDS[step % 4]) {
            messages.push_back({at, 0x90, key, 80});
        }
    }
    for (const std::uint8_t key : CHORDS[(seconds * 2 - 1) % 4]) {
        messages.push_back({milliseconds(seconds * 1000), 0x80, key, 0});
    }
    return messages;
}

void BM_RenderFourVoices(benchmark::State& state) {
    const auto messages = four_voices(30);
    FluidAudioRenderer renderer(choose_soundfont({}));
    double audio_seconds = 0;
    for (auto _ : state) {
        std::stringstream wav;
        renderer.render(messages, wav, {});
        constexpr double BYTES_PER_SECOND = 44100.0 * 4;
        // Measured from the output, less the 44-byte WAV header: 5,292,000 bytes of samples at
        // 176,400 a second are 30 s.
        audio_seconds = static_cast<double>(wav.str().size() - 44) / BYTES_PER_SECOND;
    }
    state.counters["audio_seconds"] = audio_seconds;
    state.counters["x_realtime"] =
        benchmark::Counter(audio_seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderFourVoices)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
