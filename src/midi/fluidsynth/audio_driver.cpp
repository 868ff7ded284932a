#include "midi/fluidsynth/audio_driver.h"

#include <stdexcept>

#include "midi/fluidsynth/fluid_log.h"
#include "text/worded_error.h"

namespace sorvane::midi {

namespace {

// Three periods of 256 frames: 5.8 ms each at 44.1 kHz, so that a note sounds within
// about 17 ms of its message.
constexpr int PERIOD_FRAMES = 256;
constexpr int PERIODS = 3;

}  // namespace

AudioDriver start_audio_driver(FluidSynthesizer& synth, const std::vector<std::string>& drivers) {
    fluid_settings_t* settings = synth.settings();
    fluid_settings_setint(settings, "audio.period-size", PERIOD_FRAMES);
    fluid_settings_setint(settings, "audio.periods", PERIODS);
    std::string reasons;
    FluidLogCapture log;
    for (const auto& name : drivers) {
        log.clear();
        fluid_settings_setstr(settings, "audio.driver", name.c_str());
        AudioDriver driver(new_fluid_audio_driver(settings, synth.synth()));
        if (driver != nullptr) {
            return driver;
        }
        const std::string errors = log.errors();
        reasons += (reasons.empty() ? "" : "; ") + name + ": " +
                   (errors.empty() ? std::string("it did not start") : errors);
    }
    throw text::WordedError("synth_no_audio", "no audio output could be opened{}",
                            {reasons.empty() ? std::string() : " (" + reasons + ")"});
}

}  // namespace sorvane::midi
