#include "export_command.h"

#include <memory>

#include "audio_renderer_factory.h"
#include "export/performance_export.h"
#include "performance/run_host.h"

namespace sorvane::tools {

namespace {

using exporting::ExportOutcome;

ExportOutcome export_audio(const exporting::ExportSource& source, const std::string& path,
                           performance::RunHost& host, performance::RunControl& control) {
    const std::unique_ptr<midi::AudioRenderer> renderer = make_audio_renderer();
    if (!renderer) {
        ExportOutcome unavailable;
        unavailable.reason = "audio export is not available";
        return unavailable;
    }
    return exporting::export_audio_file(source, path, *renderer, host, control);
}

}  // namespace

bool export_performance(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                        const PlayOptions& options, performance::RunHost& host,
                        performance::RunControl& control) {
    const exporting::ExportSource source{ws, row_map, options.settings};
    const std::string& path = options.export_midi ? *options.export_midi : *options.export_audio;
    const ExportOutcome outcome = options.export_midi
                                      ? exporting::export_midi_file(source, path, host, control)
                                      : export_audio(source, path, host, control);
    switch (outcome.status) {
        case ExportOutcome::Status::written:
            if (outcome.endless) {
                host.log(host.text("msg_export_endless"));
            }
            host.log(host.text("msg_export_saved") + path);
            return true;
        case ExportOutcome::Status::cancelled:
            host.log(host.text("msg_export_cancelled"));
            return true;
        case ExportOutcome::Status::failed:
            break;
    }
    if (!outcome.run_failed) {
        host.log("Error: " + outcome.reason);
    }
    return false;
}

}  // namespace sorvane::tools
