/*
 * Opens a live sound output by trying driver names in order, and ties the audio thread of the one
 * that opens to a LiveSchedule. The name "pulseaudio" builds a PulseOutput, and other names go to
 * FluidSynth, whose thread then calls back for each period. The schedule is handed over without
 * ownership, so it must outlive the returned driver. A name that fails leaves its reason behind,
 * and an exception carries them all once the list is used up.
 */
#include "midi/fluidsynth/audio_driver.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include "midi/fluidsynth/fluid_log.h"
#include "midi/fluidsynth/pulse_output.h"
#include "text/worded_error.h"

namespace sorvane::midi {

namespace {

// One of FluidSynth's audio drivers, with periods of 256 frames (5.8 ms at 44.1 kHz).
constexpr int PERIOD_FRAMES = 256;
// Three periods of 256 make a buffer of 768 frames, about 17.4 ms at 44.1 kHz.
constexpr int PERIODS = 3;

// The driver's thread asks for the next period once the device has room for it.
int render_period(void* data, int frames, int /*effects*/, float** /*effect_buffers*/, int outputs,
                  float** buffers) {
    if (outputs < 2) {
        return FLUID_FAILED;
    }
    // The schedule relates this time to those given to LiveSchedule::send, so senders must read
    // the same steady clock.
    static_cast<LiveSchedule*>(data)->render(std::chrono::steady_clock::now().time_since_epoch(),
                                             frames, buffers[0], buffers[1]);
    return FLUID_OK;
}

// Sole owner of the FluidSynth driver: a copy would delete it twice. Deleting it ends the
// callbacks into the schedule.
class FluidAudioDriver final : public AudioDriver {
  public:
    explicit FluidAudioDriver(fluid_audio_driver_t* driver) : driver_(driver) {}
    FluidAudioDriver(const FluidAudioDriver&) = delete;
    FluidAudioDriver& operator=(const FluidAudioDriver&) = delete;
    ~FluidAudioDriver() override { delete_fluid_audio_driver(driver_); }

  private:
    fluid_audio_driver_t* driver_;
};

// Opens `name`, or says why not.
std::unique_ptr<AudioDriver> open_driver(const std::string& name, FluidSynthesizer& synth,
                                         LiveSchedule& schedule, std::string& reason) {
    if (name == "pulseaudio") {
        try {
            return std::make_unique<PulseOutput>(schedule);
        } catch (const std::exception& failure) {
            reason = failure.what();
            return nullptr;
        }
    }
    // FluidSynth reads these settings while it creates the driver, so they must be set before that
    // call.
    fluid_settings_t* settings = synth.settings();
    fluid_settings_setint(settings, "audio.period-size", PERIOD_FRAMES);
    fluid_settings_setint(settings, "audio.periods", PERIODS);
    fluid_settings_setstr(settings, "audio.driver", name.c_str());
    // Must exist before the driver is created, so that errors logged on this thread become the
    // reason.
    FluidLogCapture log;
    if (fluid_audio_driver_t* driver =
            new_fluid_audio_driver2(settings, render_period, &schedule)) {
        return std::make_unique<FluidAudioDriver>(driver);
    }
    reason = log.errors();
    return nullptr;
}

}  // namespace

std::unique_ptr<AudioDriver> start_audio_driver(FluidSynthesizer& synth, LiveSchedule& schedule,
                                                const std::vector<std::string>& drivers) {
    std::string reasons;
    for (const auto& name : drivers) {
        std::string reason;
        if (auto driver = open_driver(name, synth, schedule, reason)) {
            return driver;
        }
        // Two failures read like "pulseaudio: refused; alsa: it did not start".
        reasons += (reasons.empty() ? "" : "; ") + name + ": " +
                   (reason.empty() ? std::string("it did not start") : reason);
    }
    throw text::WordedError("synth_no_audio", "no audio output could be opened{}",
                            {reasons.empty() ? std::string() : " (" + reasons + ")"});
}

}  // namespace sorvane::midi
