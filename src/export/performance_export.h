#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "export/capture_performance.h"
#include "files/file_aside.h"

namespace sorvane::midi {
class AudioRenderer;
}

// A sheet's performance written to a file: a Standard MIDI File, or sound through an
// audio renderer. Both capture the run once and write the file aside before it takes the
// chosen name.
namespace sorvane::exporting {

// What to perform: the sheet, the row map it is laid out by, and the run's settings.
struct ExportSource {
    const xlsx::Worksheet& ws;
    const score::RowMap& row_map;
    performance::RunSettings settings;
};

struct ExportProgress {
    std::function<void(double share)> rendered;  // the share rendered, 0 to 1
};

struct ExportOutcome {
    enum class Status { written, cancelled, failed };
    Status status = Status::failed;
    std::string reason;  // why it failed
    // The failure behind `reason` when the file could not be written, for the program to
    // tell in its language.
    std::exception_ptr error;
    // The run itself failed and has logged its "Error: " line; otherwise the file could
    // not be written and the caller writes "Error: " and the reason.
    bool run_failed = false;
    std::string failure_place;  // where a failed run was: "section 1, measure 3, column 7"
    bool endless = false;       // the piece repeats forever: the file holds one pass
};

// What the run a file is made from came to.
struct RunResult {
    std::optional<std::string> failure;  // the reason of a run that ended with "Error: "
    std::string failure_place;
    bool stopped = false;  // a stop ended it early
    bool endless = false;  // it holds one pass of a piece that repeats forever
};

// The one ending of every export: a run that failed or was stopped writes no file;
// otherwise `write` writes it aside and it takes the name `target`. A failure of the
// writing after a stop counts as the cancel it comes from.
ExportOutcome write_export(const RunResult& run, const files::WriteTarget& target,
                           const performance::RunControl& control,
                           const std::function<void(std::ostream& out)>& write);

// Captures the run (its lines going to `host`) and writes it as a Standard MIDI File at
// `target`. A run that fails, or a stop of `control`, writes no file.
ExportOutcome export_midi_file(const ExportSource& source, const files::WriteTarget& target,
                               performance::RunHost& host, performance::RunControl& control);

// As `export_midi_file`, but renders the run's messages into a WAV file through
// `renderer`; a stop of `control` cancels the render too.
ExportOutcome export_audio_file(const ExportSource& source, const files::WriteTarget& target,
                                midi::AudioRenderer& renderer, performance::RunHost& host,
                                performance::RunControl& control,
                                const ExportProgress& progress = {});

}  // namespace sorvane::exporting
