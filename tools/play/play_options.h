#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "performance/performance_run.h"
#include "performance/voice_mute.h"

namespace sorvane::tools {

// The command line of the headless player.
struct PlayOptions {
    std::optional<std::string> conf;  // row-map file; default: the one the program reads
    std::string lang = "jp";
    performance::RunSettings settings;  // instrument empty: the language's first
    std::optional<std::string> trace;   // where to write every MIDI message sent
    std::optional<std::string> clock;   // "virtual" or "real"
    // The output the run plays through, by the name --list-outputs gives: a MIDI device,
    // "synth" for the built-in synthesizer or "none". It plays in real time.
    std::optional<std::string> output;
    // Lists the outputs instead of playing.
    bool list_outputs = false;
    // Stops the run, as Stop does, after this many played columns.
    std::optional<std::int64_t> max_columns;
    // Checks the sheet, or every playable sheet, instead of playing it.
    bool check = false;
    // Writes the performance to a file instead of playing it: a Standard MIDI File, sound
    // as a WAV file, or staff notation as MusicXML.
    struct FileExport {
        enum class Kind { midi, audio, musicxml };
        Kind kind = Kind::midi;
        std::string path;
    };
    std::optional<FileExport> file_export;
    // Lists the notes the run would strike as CSV instead of playing it.
    bool notes = false;
    // The voices the run does not sound (--mute R|L|R_3,L_1,...).
    performance::VoiceMask muted = 0;
    std::string workbook;
    std::string sheet;
};

inline constexpr const char* PLAY_USAGE =
    "usage: sorvane-play [--conf PATH] [--lang jp|en] [--speed X] [--start N] [--transpose N] "
    "[--volume N] [--instrument NAME] [--output NAME] [--trace PATH] [--clock virtual|real] "
    "[--max-columns N] "
    "[--mute R|L|R_1,...,L_10] [--loop-to N] [--count-in] [--metronome] "
    "[--export-midi PATH.mid | --export-audio PATH.wav | --export-musicxml PATH.musicxml | "
    "--notes] WORKBOOK SHEET\n"
    "       sorvane-play [--conf PATH] [--lang jp|en] --check WORKBOOK [SHEET]\n"
    "       sorvane-play --list-outputs\n"
    "--output plays in real time through a MIDI device, synth (the built-in synthesizer) or "
    "none, as --list-outputs names them; --trace still records every message sent\n"
    "--export-midi, --export-audio and --export-musicxml write the performance to a file "
    "instead of playing it, one at a time; they go without --trace, --clock and "
    "--max-columns\n"
    "--notes lists every note the run would strike as CSV (voice,pitch,velocity,on,off,measure,"
    "step,cell; times in seconds) instead of the log, once through the piece; it goes without "
    "--trace, --clock, --max-columns and the exports\n"
    "--loop-to plays from the start measure to measure N again and again until a stop; "
    "without --trace nothing keeps time, and the run plays a single pass\n"
    "exit status: 0 when the run ended, 2 on a usage error or an unreadable workbook, 3 when "
    "the run ended with \"Error: \", 130 after Ctrl+C (SIGINT) and 143 after SIGTERM, which "
    "stop the run as Stop does; with --check, 0 when nothing is found and 1 when something is";

// Reads the arguments after the program name. Throws std::invalid_argument with a
// readable reason on a usage error.
PlayOptions parse_play_options(const std::vector<std::string>& args);

}  // namespace sorvane::tools
