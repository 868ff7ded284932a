#include "midi/fluidsynth/fluid_log.h"

#include <fluidsynth.h>
#include <glib.h>

#include <cstdio>
#include <mutex>

namespace sorvane::midi {

namespace {

thread_local FluidLogCapture* current_capture = nullptr;

std::mutex audio_failure_mutex;
std::optional<std::string> first_audio_failure;

void keep_errors(int level, const char* message, void*) {
    if (level > FLUID_ERR || message == nullptr) {
        return;
    }
    if (current_capture != nullptr) {
        current_capture->add(message);
        return;
    }
    std::fprintf(stderr, "fluidsynth: %s\n", message);
    report_audio_failure(message);
}

// GLib's messages on a thread with a capture: a broken SoundFont makes the DLS reader under
// FluidSynth assert before FluidSynth itself says that the file could not be loaded.
void quiet_glib(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
    if (current_capture == nullptr) {
        g_log_default_handler(domain, level, message, data);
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
        g_log_set_default_handler(quiet_glib, nullptr);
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

std::optional<std::string> audio_failure() {
    std::lock_guard lock(audio_failure_mutex);
    return first_audio_failure;
}

void report_audio_failure(const std::string& reason) {
    std::lock_guard lock(audio_failure_mutex);
    if (!first_audio_failure) {
        first_audio_failure = reason;
    }
}

void forget_audio_failure() {
    std::lock_guard lock(audio_failure_mutex);
    first_audio_failure.reset();
}

std::string FluidLogCapture::errors() const {
    std::string joined;
    for (const auto& error : errors_) {
        joined += (joined.empty() ? "" : "; ") + error;
    }
    return joined;
}

}  // namespace sorvane::midi
