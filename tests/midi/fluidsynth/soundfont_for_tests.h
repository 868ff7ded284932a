#pragma once

#include <gtest/gtest.h>

#include "midi/fluidsynth/soundfont_choice.h"

// The General MIDI SoundFont that setup installs; the tests that play need it.
namespace sorvane::midi::testing {

inline std::filesystem::path installed_soundfont() {
    const SoundFontChoice choice = choose_soundfont({});
    EXPECT_TRUE(choice.found()) << choice.reason.in_english();
    return choice.path;
}

}  // namespace sorvane::midi::testing
