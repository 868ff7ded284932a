/*
 * Prints a run's notes as CSV in two stages: piece_notes first collects them all from the sheet,
 * then the loop writes them out. A failure travels beside the notes in the same result, so it is
 * reported after the rows.
 */
#include "note_listing.h"

#include "check/cell_address.h"
#include "diagnostics/failure_report.h"
#include "performance/piece_notes.h"
#include "performance/run_control.h"
#include "score/voices.h"
#include "seconds_text.h"

namespace sorvane::tools {

namespace {

// "R_3" for MEL_R_3: the voice as the log names it.
std::string_view voice_name(int track) {
    // Returns a view, so the names must be string views too: substr on a std::string would leave
    // it dangling.
    return score::TRACK_NAMES[track].substr(4);
}

}  // namespace

bool list_notes(const xlsx::Worksheet& sheet, const score::RowMap& row_map,
                const PlayOptions& options, std::ostream& out) {
    performance::RunControl control;
    const auto piece = performance::piece_notes(sheet, row_map, options.settings, control);
    // Written even for a piece without notes; its column order must match the row below and
    // PLAY_USAGE.
    out << "voice,pitch,velocity,on,off,measure,step,cell\n";
    for (const performance::PieceNote& note : piece.notes) {
        out << voice_name(note.track) << ',' << note.pitch << ',' << note.velocity << ','
            << seconds_text(note.on) << ',' << seconds_text(note.off) << ',' << note.measure << ','
            << note.step << ',' << check::cell_address(note.row, note.column) << '\n';
    }
    if (piece.failure) {
        diagnostics::write_failure_report(*piece.failure, piece.failure_place);
        return false;
    }
    return true;
}

}  // namespace sorvane::tools
