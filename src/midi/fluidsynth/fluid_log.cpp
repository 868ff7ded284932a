#include "midi/fluidsynth/fluid_log.h"

#include <fluidsynth.h>

#include <cstdio>
#include <mutex>

namespace sorvane::midi {

namespace {

thread_local FluidLogCapture* current_capture = nullptr;

void keep_errors(int level, const char* message, void*) {
    if (level > FLUID_ERR || message == nullptr) {
        return;
    }
    if (current_capture != nullptr) {
        current_capture->add(message);
    } else {
        std::fprintf(stderr, "fluidsynth: %s\n", message);
    }
}

// The log functions are global and not safe to change while FluidSynth logs, so they are
// set once, before the first capture lets any FluidSynth call happen.
void install_log_function() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
            fluid_set_log_function(level, level <= FLUID_ERR ? keep_errors : nullptr, nullptr);
        }
    });
}

}  // namespace

FluidLogCapture::FluidLogCapture() : outer_(current_capture) {
    install_log_function();
    current_capture = this;
}

FluidLogCapture::~FluidLogCapture() {
    current_capture = outer_;
}

std::string FluidLogCapture::errors() const {
    std::string joined;
    for (const auto& error : errors_) {
        joined += (joined.empty() ? "" : "; ") + error;
    }
    return joined;
}

}  // namespace sorvane::midi
