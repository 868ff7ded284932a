#include "export/musicxml_export.h"

#include "musicxml/score_partwise.h"
#include "performance/piece_notes.h"
#include "performance/run_control.h"
#include "score/sheet_layout.h"
#include "score/tempo.h"

namespace sorvane::exporting {

namespace {

constexpr double QUARTER = 0.25;
constexpr double SECONDS_PER_MINUTE = 60.0;

// The step's note value and the tempo as played, from the cells the run reads. A sheet
// without sections sounds nothing and keeps the defaults.
musicxml::ScoreHeading heading_of(const ExportSource& source, const std::string& title) {
    musicxml::ScoreHeading heading;
    heading.title = title;
    heading.transpose = source.settings.transpose;
    const auto sections = score::find_sections(source.ws, source.row_map);
    if (sections.empty()) {
        return heading;
    }
    heading.step_ratio = QUARTER / score::steps_per_quarter(source.ws, sections.front());
    const double whole =
        score::whole_note_duration(source.ws, sections.front(), source.settings.speed_factor);
    heading.quarter_bpm = SECONDS_PER_MINUTE / (whole * QUARTER);
    return heading;
}

}  // namespace

ExportOutcome export_musicxml_file(const ExportSource& source, const std::string& title,
                                   const files::WriteTarget& target, performance::RunHost& host,
                                   performance::RunControl& control) {
    // A file has no count-in or clicks, as the MIDI export has none.
    performance::RunSettings settings = source.settings;
    settings.practice.count_in = false;
    settings.practice.metronome = false;
    const performance::PieceNotes piece =
        performance::piece_notes(source.ws, source.row_map, settings, control, &host);
    const RunResult run{piece.failure, piece.failure_place, control.stop_requested(),
                        piece.endless};
    return write_export(run, target, control, [&](std::ostream& out) {
        musicxml::write_score_partwise(out, piece, heading_of(source, title));
    });
}

}  // namespace sorvane::exporting
