#pragma once

#include <memory>

#include "midi/audio_renderer.h"

namespace sorvane::tools {

// The renderer `--export-audio` renders through: the built-in synthesizer, offline.
std::unique_ptr<midi::AudioRenderer> make_audio_renderer();

}  // namespace sorvane::tools
