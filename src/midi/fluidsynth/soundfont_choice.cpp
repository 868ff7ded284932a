#include "midi/fluidsynth/soundfont_choice.h"

#include <cstdlib>

#include <array>
#include <fstream>
#include <string_view>
#include <system_error>

namespace sorvane::midi {

const std::vector<std::filesystem::path> STANDARD_SOUNDFONTS = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

namespace {

enum class FileKind { unreadable, other, soundfont };

// SoundFonts (.sf2, .sf3) and DLS files are RIFF files of their own form type. Anything
// else is turned away here: given to FluidSynth, it would print its complaints itself.
FileKind kind_of(const std::filesystem::path& path) {
    std::error_code error;
    std::ifstream file(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, error) || !file.is_open()) {
        return FileKind::unreadable;
    }
    std::array<char, 12> start{};
    file.read(start.data(), start.size());
    const std::string_view riff(start.data(), 4);
    const std::string_view form(start.data() + 8, 4);
    const bool known = file && riff == "RIFF" && (form == "sfbk" || form == "DLS ");
    return known ? FileKind::soundfont : FileKind::other;
}

}  // namespace

SoundFontChoice choose_soundfont(const std::filesystem::path& user_path,
                                 const std::vector<std::filesystem::path>& standard_paths) {
    if (!user_path.empty()) {
        switch (kind_of(user_path)) {
            case FileKind::soundfont:
                return {user_path, {}};
            case FileKind::other:
                return {{}, "the file " + user_path.string() + " is not a SoundFont"};
            case FileKind::unreadable:
                break;
        }
        return {{}, "the SoundFont " + user_path.string() + " is not a readable file"};
    }
    for (const auto& path : standard_paths) {
        if (kind_of(path) == FileKind::soundfont) {
            return {path, {}};
        }
    }
    return {{},
            "no General MIDI SoundFont is installed; the package fluid-soundfont-gm provides "
            "one"};
}

std::filesystem::path user_soundfont() {
    const char* set = std::getenv("SORVANE_SOUNDFONT");
    return set != nullptr ? std::filesystem::path(set) : std::filesystem::path();
}

}  // namespace sorvane::midi
