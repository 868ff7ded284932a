#include "midi/fluidsynth/synthesizer.h"

#include <stdexcept>
#include <string>

#include "midi/fluidsynth/fluid_log.h"
#include "text/worded_error.h"

namespace sorvane::midi {

namespace {

// Measured with FluidR3_GM: at FluidSynth's own default of 0.2, a chord of eight voices
// (C3 E3 G3 C4 E4 G4 C5 E5) at velocity 127 peaked at 0.45 of full scale on the loudest of
// the ten instruments (the ocarina) and the sample score at volume 80 at -20 dBFS. Twice
// that less a little brings that chord to -1 dBFS: the loudest a run can be without clipping.
constexpr double GAIN = 0.39;

// FluidSynth's own errors, if it gave any, follow the words after a colon.
text::WordedError failure(std::string_view key, std::string_view english,
                          std::vector<std::string> values, const FluidLogCapture& log) {
    const std::string errors = log.errors();
    values.push_back(errors.empty() ? std::string() : ": " + errors);
    return text::WordedError(key, english, std::move(values));
}

}  // namespace

FluidSynthesizer::FluidSynthesizer(const std::filesystem::path& soundfont, SampleLoading loading) {
    const FluidLogCapture log;
    settings_.reset(new_fluid_settings());
    if (settings_ == nullptr) {
        throw failure("synth_no_settings", "the synthesizer's settings could not be made{}", {},
                      log);
    }
    fluid_settings_setnum(settings_.get(), "synth.sample-rate", SAMPLE_RATE);
    fluid_settings_setnum(settings_.get(), "synth.gain", GAIN);
    fluid_settings_setint(settings_.get(), "synth.dynamic-sample-loading",
                          loading == SampleLoading::on_demand ? 1 : 0);
    synth_.reset(new_fluid_synth(settings_.get()));
    if (synth_ == nullptr) {
        throw failure("synth_not_made", "the synthesizer could not be made{}", {}, log);
    }
    if (fluid_synth_sfload(synth_.get(), soundfont.c_str(), 1) == FLUID_FAILED) {
        throw failure("synth_soundfont_not_loaded", "the SoundFont {} could not be loaded{}",
                      {soundfont.string()}, log);
    }
}

void FluidSynthesizer::send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    fluid_synth_t* synth = synth_.get();
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(synth, channel, data1);
            break;
        case 0x90:
            if (data2 == 0) {
                fluid_synth_noteoff(synth, channel, data1);
            } else {
                fluid_synth_noteon(synth, channel, data1, data2);
            }
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth, channel, data1, data2);
            break;
        case 0xB0:  // also All Sound Off (120) and All Notes Off (123)
            fluid_synth_cc(synth, channel, data1, data2);
            break;
        case 0xC0:
            fluid_synth_program_change(synth, channel, data1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth, channel, data1);
            break;
        case 0xE0:  // 14 bits, least significant seven first
            fluid_synth_pitch_bend(synth, channel, data1 | (data2 << 7));
            break;
        default:
            break;
    }
}

}  // namespace sorvane::midi
