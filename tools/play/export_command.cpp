/*
 * Carries out one export request: the requested kind picks an exporter, which gets the sheet, row
 * map, settings and write target along with the caller's host and control. The outcome that comes
 * back supplies both the closing lines logged through the host and the boolean result.
 */
#include "export_command.h"

#include <memory>

#include "audio_renderer_factory.h"
#include "diagnostics/outcome_lines.h"
#include "export/musicxml_export.h"
#include "export/performance_export.h"
#include "performance/run_host.h"

namespace sorvane::tools {

namespace {

using exporting::ExportOutcome;

ExportOutcome export_audio(const exporting::ExportSource& source, const files::WriteTarget& path,
                           performance::RunHost& host, performance::RunControl& control) {
    const std::unique_ptr<midi::AudioRenderer> renderer = make_audio_renderer();
    // A null renderer becomes an outcome with a reason instead of an exception, so the caller
    // words it through the same lines as other outcomes.
    if (!renderer) {
        ExportOutcome unavailable;
        unavailable.reason = "audio export is not available";
        return unavailable;
    }
    return exporting::export_audio_file(source, path, *renderer, host, control);
}

}  // namespace

// options.file_export must be set, since it is dereferenced without a test; play() calls down to
// here only when it is.
bool export_performance(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                        const PlayOptions& options, performance::RunHost& host,
                        performance::RunControl& control) {
    const exporting::ExportSource source{ws, row_map, options.settings};
    const std::string& path = options.file_export->path;
    // The workbook being read is never the file written.
    const files::WriteTarget target(path, {options.workbook});
    // The midi case leaves the switch for the return below it, so every path through the lambda
    // returns an outcome.
    const ExportOutcome outcome = [&] {
        switch (options.file_export->kind) {
            case PlayOptions::FileExport::Kind::audio:
                return export_audio(source, target, host, control);
            case PlayOptions::FileExport::Kind::musicxml:
                return exporting::export_musicxml_file(source, options.sheet, target, host,
                                                       control);
            case PlayOptions::FileExport::Kind::midi:
                break;
        }
        return exporting::export_midi_file(source, target, host, control);
    }();
    // The run's own lines, its "Error: " line too, have gone to standard output already.
    for (const std::string& line : diagnostics::export_lines(
             outcome, path, true, [&host](std::string_view key) { return host.text(key); })) {
        host.log(line);
    }
    return outcome.status != ExportOutcome::Status::failed;
}

}  // namespace sorvane::tools
