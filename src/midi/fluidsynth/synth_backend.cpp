/*
 * Offers the synthesizer as a single output and opens it as a port. open() settles the id and the
 * SoundFont before it builds the port, so that a wrong id or a missing SoundFont fails before the
 * slow load.
 */
#include "midi/fluidsynth/synth_backend.h"

#include "midi/fluidsynth/fluid_log.h"

#include <stdexcept>

#include "midi/fluidsynth/soundfont_choice.h"
#include "midi/fluidsynth/synth_port.h"
#include "text/worded_error.h"

namespace sorvane::midi {

std::vector<OutputInfo> SynthBackend::list_outputs() const {
    return {{OUTPUT_ID, "Built-in synthesizer"}};
}

std::unique_ptr<MidiPort> SynthBackend::open(const std::string& id) {
    if (id != OUTPUT_ID) {
        throw text::WordedError("synth_no_output", "the built-in synthesizer has no output {}",
                                {id});
    }
    const SoundFontChoice soundfont = choose_soundfont(options_.soundfont);
    // The choice reports failure as a value; here its words become the exception.
    if (!soundfont.found()) {
        throw text::WordedError(soundfont.reason);
    }
    auto port = std::make_unique<SynthPort>(soundfont.path, options_.audio_drivers);
    forget_audio_failure();  // what the driver of a port closed before said is over
    return port;
}

std::optional<std::string> SynthBackend::lost() const {
    return audio_failure();
}

}  // namespace sorvane::midi
