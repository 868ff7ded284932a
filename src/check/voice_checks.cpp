/*
 * Turns the columns of a walk into findings about voice cells that gave no note and about key,
 * chord base and bass texts the notation does not know. The tag bases of the whole sheet are
 * gathered once, at construction; check then runs once for each walk step and remembers nothing,
 * so a column passed again is checked again. Voice texts come from the step itself, while the
 * context rows are read from the worksheet. Findings go to the list reached through the shared
 * context.
 */
#include "check/voice_checks.h"

#include <set>
#include <string>

#include "notation/column_resolver.h"
#include "notation/note_resolver.h"
#include "notation/pitch_tables.h"
#include "notation/token_grammar.h"
#include "score/blank_text.h"
#include "text/unicode_text.h"
#include "xlsx/worksheet.h"

namespace sorvane::check {

namespace {

using notation::NoteFailure;

std::string_view failure_key(NoteFailure failure) {
    switch (failure) {
        case NoteFailure::misplaced_mark:
            return "chk_note_misplaced";
        case NoteFailure::uncounted_digits:
            return "chk_note_digits";
        case NoteFailure::missing_source:
            return "chk_note_source";
        case NoteFailure::undefined_tag:
            return "chk_tag_not_yet";
        // Leaves the switch for the general key below, which also serves a value outside the
        // listed ones.
        case NoteFailure::unknown_form:
            break;
    }
    return "chk_note_unknown";
}

// Every tag base a TAG_R or TAG_L cell of the sheet names.
std::set<std::string, std::less<>> defined_tags(const SheetContext& context) {
    std::set<std::string, std::less<>> tags;
    for (const score::Section& section : context.sections) {
        for (const std::int64_t row : {section.tag_r_row, section.tag_l_row}) {
            // The row does not change inside the loop, so a row below 1 ends it before any cell is
            // read.
            for (std::int64_t col = 1; row >= 1 && col <= score::LAST_SCANNED_COLUMN; ++col) {
                const std::string_view text = context.ws.cell_text(row, col);
                // A length of 0 counts as false, so a cell without a tag base adds nothing.
                if (const std::size_t length = notation::tag_base_length(text)) {
                    tags.emplace(text.substr(0, length));
                }
            }
        }
    }
    return tags;
}

}  // namespace

// The context is held by reference and must outlive this object; the tag bases are copies of their
// own.
ColumnChecks::ColumnChecks(const SheetContext& context)
    : context_(context), tags_(defined_tags(context)) {}

void ColumnChecks::check(const performance::WalkStep& step) {
    // The step's section number indexes the context's sections, so both must come from the same
    // sheet and row map.
    const score::Section& section = context_.sections[step.where.section];
    const std::int64_t col = step.where.column;
    for (score::TrackIndex track = 0; track < score::TRACK_COUNT; ++track) {
        const std::string_view text = step.column.texts[track];
        // A missing note alone is no finding, since blank cells and hold markers give none either.
        if (step.column.notes[track] || score::is_blank_text(text) ||
            notation::is_hold_marker(text)) {
            continue;
        }
        report_voice(text, section.track_rows[track], col, score::TRACK_NAMES[track]);
    }
    check_context_rows(section, col);
}

void ColumnChecks::report_voice(std::string_view text, std::int64_t row, std::int64_t col,
                                std::string_view name) {
    const NoteFailure failure = notation::why_no_note(text);
    if (failure != NoteFailure::undefined_tag) {
        context_.findings.add(failure_key(failure), row, col, name, text);
        return;
    }
    const std::string_view trimmed = text::trim(text);
    const std::string_view base = trimmed.substr(0, notation::tag_base_length(trimmed));
    // The set covers the whole sheet, not just what the walk has passed: a base found in it is
    // named by some tag row yet gave no note here, while one not found is named by none.
    const bool defined = tags_.contains(base);
    context_.findings.add(defined ? "chk_tag_not_yet" : "chk_tag_undefined", row, col, name, text,
                          {base});
}

// The key, chord base and bass the column brings into force, where the row map names
// their rows.
void ColumnChecks::check_context_rows(const score::Section& section, std::int64_t col) {
    const xlsx::Worksheet& ws = context_.ws;
    if (context_.maps("KEY_AB") && section.key_row >= 1) {
        const xlsx::CellValue key = ws.cell(section.key_row, col);
        if (notation::sets_key(key) && !notation::is_known_key(xlsx::cell_text(key))) {
            context_.findings.add("chk_key_invalid", section.key_row, col, "KEY_AB",
                                  xlsx::cell_text(key));
        }
    }
    check_degree_row("CH_B", section.chb_row, col, "chk_chord_base_invalid");
    check_degree_row("BA", section.ba_row, col, "chk_bass_invalid");
}

void ColumnChecks::check_degree_row(std::string_view name, std::int64_t row, std::int64_t col,
                                    std::string_view key) {
    // A mapped name is not enough, as a row number below 1 has no cell to read.
    if (!context_.maps(name) || row < 1) {
        return;
    }
    const std::string_view text = context_.ws.cell_text(row, col);
    if (!score::is_blank_text(text) && !notation::degree_semitones(text)) {
        context_.findings.add(key, row, col, name, text);
    }
}

}  // namespace sorvane::check
