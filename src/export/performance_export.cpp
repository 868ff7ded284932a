/*
 * Performs a sheet once, captures its messages and writes them as a MIDI file or as rendered
 * sound. The two exports differ only in the callback that turns the captured messages into bytes;
 * the shared path hands the run's result to `write_export`, which maps it, or an exception from
 * the writing, to an outcome. The same `control` governs the run, the audio render and the reading
 * of a failed write.
 */
#include "export/performance_export.h"

#include <exception>

#include "export/midi_file_writer.h"
#include "files/file_aside.h"
#include "midi/audio_renderer.h"
#include "performance/run_control.h"

namespace sorvane::exporting {

namespace {

using Status = ExportOutcome::Status;
using FileWriter = std::function<void(const CapturedPerformance& captured, std::ostream& out)>;

// The one path of the exports of captured messages: capture, then write.
ExportOutcome export_file(const ExportSource& source, const files::WriteTarget& target,
                          performance::RunHost& host, performance::RunControl& control,
                          const FileWriter& write) {
    const CapturedPerformance captured =
        capture_performance(source.ws, source.row_map, source.settings, host, control);
    // The braces fill RunResult by position: swapping the two bools would still compile.
    return write_export(
        {captured.failure, captured.failure_place, captured.stopped, captured.endless}, target,
        control, [&](std::ostream& out) { write(captured, out); });
}

}  // namespace

ExportOutcome write_export(const RunResult& run, const files::WriteTarget& target,
                           const performance::RunControl& control,
                           const std::function<void(std::ostream& out)>& write) {
    ExportOutcome outcome;
    outcome.endless = run.endless;
    // Tested before the stop, so a run that both failed and was stopped reports its failure. The
    // status keeps its default, `failed`.
    if (run.failure) {
        outcome.reason = *run.failure;
        outcome.failure_place = run.failure_place;
        outcome.run_failed = true;
        return outcome;
    }
    if (run.stopped) {
        outcome.status = Status::cancelled;
        return outcome;
    }
    try {
        files::write_file_aside(target, write);
    } catch (const std::exception& failure) {
        // Reason and exception are kept for a cancel too; the status alone tells the two apart.
        outcome.status = control.stop_requested() ? Status::cancelled : Status::failed;
        outcome.reason = failure.what();
        outcome.error = std::current_exception();
        return outcome;
    }
    // A stop requested too late to make the writing throw still counts as written.
    outcome.status = Status::written;
    return outcome;
}

ExportOutcome export_midi_file(const ExportSource& source, const files::WriteTarget& target,
                               performance::RunHost& host, performance::RunControl& control) {
    return export_file(
        source, target, host, control, [](const CapturedPerformance& captured, std::ostream& out) {
            write_midi_file(out, captured.messages, captured.length, captured.quarter_seconds);
        });
}

ExportOutcome export_audio_file(const ExportSource& source, const files::WriteTarget& target,
                                midi::AudioRenderer& renderer, performance::RunHost& host,
                                performance::RunControl& control, const ExportProgress& progress) {
    // Reports the share first, then returns false once a stop is requested. The callback is tested
    // because the default ExportProgress holds an empty function, and calling that would throw.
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
