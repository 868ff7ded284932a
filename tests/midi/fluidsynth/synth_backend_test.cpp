#include "midi/fluidsynth/synth_backend.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "midi/fluidsynth/fluid_log.h"

#include "soundfont_for_tests.h"

namespace sorvane::midi {
namespace {

std::string open_failure(SynthBackend& backend, const std::string& id) {
    try {
        backend.open(id);
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    ADD_FAILURE() << "the output " << id << " opened";
    return {};
}

TEST(SynthBackend, OffersOneOutputWithAStableId) {
    const SynthBackend backend({"/nowhere/at/all.sf2", {}});
    EXPECT_EQ(backend.list_outputs(), (std::vector<OutputInfo>{{"synth", "Built-in synthesizer"}}));
}

TEST(SynthBackend, OpensNoOtherId) {
    SynthBackend backend;
    EXPECT_NE(open_failure(backend, "0").find("0"), std::string::npos);
}

TEST(SynthBackend, AMissingSoundFontOfTheUserIsTheReasonAndNamed) {
    SynthBackend backend({"/nowhere/at/all.sf2", {"pulseaudio"}});
    const std::string reason = open_failure(backend, "synth");
    EXPECT_NE(reason.find("/nowhere/at/all.sf2"), std::string::npos) << reason;
}

// Drivers that cannot exist, so that no sound card is ever opened; the reason names each.
TEST(SynthBackend, WhenNoAudioDriverStartsTheReasonNamesEachQuietly) {
    SynthBackend backend({testing::installed_soundfont(), {"no-such-driver", "nor-this-one"}});
    ::testing::internal::CaptureStderr();
    const std::string reason = open_failure(backend, "synth");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(reason.find("no audio output"), std::string::npos) << reason;
    EXPECT_NE(reason.find("no-such-driver: "), std::string::npos) << reason;
    EXPECT_NE(reason.find("nor-this-one: "), std::string::npos) << reason;
}

// FluidSynth's audio driver reports a lost sound server on its own thread: that error is
// what the back end gives as lost, until the next open; errors a capture takes are not.
TEST(SynthBackend, TheAudioDriversErrorIsTheOutputLost) {
    SynthBackend backend({testing::installed_soundfont(), {}});
    forget_audio_failure();
    ::testing::internal::CaptureStderr();
    {
        FluidLogCapture capture;  // as an open does
        fluid_log(FLUID_ERR, "a SoundFont could not be read");
        EXPECT_FALSE(backend.lost());
        std::thread([] { fluid_log(FLUID_ERR, "Error writing to PulseAudio connection."); }).join();
        std::thread([] { fluid_log(FLUID_ERR, "a later error"); }).join();
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(backend.lost(),
              std::optional<std::string>("Error writing to PulseAudio connection."));
    forget_audio_failure();
    EXPECT_FALSE(backend.lost());
}

}  // namespace
}  // namespace sorvane::midi
