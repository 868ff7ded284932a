#include "midi/fluidsynth/soundfont_choice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace sorvane::midi {

const std::vector<std::filesystem::path> STANDARD_SOUNDFONTS = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

namespace {

enum class FileKind { unreadable, other, soundfont };

// SoundFonts (.sf2, .sf3) and DLS files are RIFF files of their own form type. Anything
// else is turned away here: given to FluidSynth, it would print its complaints itself. The
// file is opened without waiting and must be a regular file, so that a FIFO or a device
// named as a SoundFont cannot hold the caller in open() or read().
FileKind kind_of(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return FileKind::unreadable;
    }
    FileKind kind = FileKind::unreadable;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::array<char, 12> start{};
        const ssize_t got = ::read(fd, start.data(), start.size());
        const std::string_view riff(start.data(), 4);
        const std::string_view form(start.data() + 8, 4);
        const bool known = got == static_cast<ssize_t>(start.size()) && riff == "RIFF" &&
                           (form == "sfbk" || form == "DLS ");
        kind = known ? FileKind::soundfont : FileKind::other;
    }
    ::close(fd);
    return kind;
}

}  // namespace

SoundFontChoice choose_soundfont(const std::filesystem::path& user_path,
                                 const std::vector<std::filesystem::path>& standard_paths) {
    if (!user_path.empty()) {
        switch (kind_of(user_path)) {
            case FileKind::soundfont:
                return {user_path, {}};
            case FileKind::other:
                return {{},
                        {"synth_not_soundfont",
                         "the file {} is not a SoundFont",
                         {user_path.string()}}};
            case FileKind::unreadable:
                break;
        }
        return {{},
                {"synth_soundfont_unreadable",
                 "the SoundFont {} is not a readable file",
                 {user_path.string()}}};
    }
    for (const auto& path : standard_paths) {
        if (kind_of(path) == FileKind::soundfont) {
            return {path, {}};
        }
    }
    return {{},
            {"synth_no_soundfont",
             "no General MIDI SoundFont is installed; the package fluid-soundfont-gm provides one",
             {}}};
}

std::filesystem::path user_soundfont() {
    const char* set = std::getenv("SORVANE_SOUNDFONT");
    return set != nullptr ? std::filesystem::path(set) : std::filesystem::path();
}

}  // namespace sorvane::midi
