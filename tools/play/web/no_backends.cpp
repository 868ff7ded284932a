// The player under node sounds nothing: it has no outputs but none, and no synthesizer to
// render audio through. The page brings its own sound.
#include "../audio_renderer_factory.h"
#include "../play_backends.h"

namespace sorvane::tools {

PlayBackends make_play_backends() {
    return {};
}

std::unique_ptr<midi::AudioRenderer> make_audio_renderer() {
    return nullptr;
}

}  // namespace sorvane::tools
