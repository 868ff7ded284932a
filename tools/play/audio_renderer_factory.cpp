#include "audio_renderer_factory.h"

namespace sorvane::tools {

// No synthesizer is linked into the player yet: an audio export says so and ends with
// "Error: ".
std::unique_ptr<midi::AudioRenderer> make_audio_renderer() {
    return nullptr;
}

}  // namespace sorvane::tools
