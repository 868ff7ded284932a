#include "export/performance_export.h"

#include <exception>

#include "export/file_aside.h"
#include "export/midi_file_writer.h"
#include "midi/audio_renderer.h"
#include "performance/run_control.h"

namespace sorvane::exporting {

namespace {

using Status = ExportOutcome::Status;
using FileWriter = std::function<void(const CapturedPerformance& captured, std::ostream& out)>;

// The one path of both exports: capture, then write aside unless the run failed or was
// stopped. A failure of the writing after a stop counts as the cancel it comes from.
ExportOutcome export_file(const ExportSource& source, const std::filesystem::path& target,
                          performance::RunHost& host, performance::RunControl& control,
                          const FileWriter& write) {
    const CapturedPerformance captured =
        capture_performance(source.ws, source.row_map, source.settings, host, control);
    ExportOutcome outcome;
    outcome.endless = captured.endless;
    if (captured.failure) {
        outcome.reason = *captured.failure;
        outcome.failure_place = captured.failure_place;
        outcome.run_failed = true;
        return outcome;
    }
    if (captured.stopped) {
        outcome.status = Status::cancelled;
        return outcome;
    }
    try {
        write_file_aside(target, [&](std::ostream& out) { write(captured, out); });
    } catch (const std::exception& failure) {
        outcome.status = control.stop_requested() ? Status::cancelled : Status::failed;
        outcome.reason = failure.what();
        return outcome;
    }
    outcome.status = Status::written;
    return outcome;
}

}  // namespace

ExportOutcome export_midi_file(const ExportSource& source, const std::filesystem::path& target,
                               performance::RunHost& host, performance::RunControl& control) {
    return export_file(
        source, target, host, control, [](const CapturedPerformance& captured, std::ostream& out) {
            write_midi_file(out, captured.messages, captured.length, captured.quarter_seconds);
        });
}

ExportOutcome export_audio_file(const ExportSource& source, const std::filesystem::path& target,
                                midi::AudioRenderer& renderer, performance::RunHost& host,
                                performance::RunControl& control, const ExportProgress& progress) {
    const midi::AudioRenderer::Progress rendered = [&](double done) {
        if (progress.rendered) {
            progress.rendered(done);
        }
        return !control.stop_requested();
    };
    return export_file(source, target, host, control,
                       [&](const CapturedPerformance& captured, std::ostream& out) {
                           renderer.render(captured.messages, out, rendered);
                       });
}

}  // namespace sorvane::exporting
