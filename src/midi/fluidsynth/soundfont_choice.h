#pragma once

#include <filesystem>

#include <string>
#include <vector>
#include "text/worded_error.h"

// Which SoundFont the built-in synthesizer plays: the user's own, else a General MIDI one
// that the system's packages install.
namespace sorvane::midi {

// Either the SoundFont to load or the readable reason why there is none.
struct SoundFontChoice {
    std::filesystem::path path;  // empty when none was found
    text::Words reason;          // no words when `path` is set

    bool found() const { return !path.empty(); }

    bool operator==(const SoundFontChoice&) const = default;
};

// Where the distributions' General MIDI SoundFonts are installed, most complete first.
extern const std::vector<std::filesystem::path> STANDARD_SOUNDFONTS;

// `user_path` when it is set (not empty), provided it is a readable SoundFont (or DLS)
// file; else the reason names it. Without one, the first of `standard_paths` that is one;
// else a reason that says which package provides one. Never throws.
SoundFontChoice choose_soundfont(
    const std::filesystem::path& user_path,
    const std::vector<std::filesystem::path>& standard_paths = STANDARD_SOUNDFONTS);

// The SoundFont the user set in the environment variable SORVANE_SOUNDFONT; empty when
// the variable is unset or empty.
std::filesystem::path user_soundfont();

}  // namespace sorvane::midi
