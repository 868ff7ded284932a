/*
 * Reports layout mistakes in a sheet through the findings of the shared context. The row map check
 * tells by its result whether the map has INF at all. The tempo check looks at the first section
 * only and tries out the step duration calculation to learn whether it throws. The measure row
 * check does no walk of its own but reports what the grid recorded for each section.
 */
#include "check/layout_checks.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "score/blank_text.h"
#include "score/decimal_number.h"
#include "score/tempo.h"
#include "score/voices.h"
#include "xlsx/worksheet.h"

namespace sorvane::check {

namespace {

constexpr std::int64_t STEP_COLUMN = 2;
constexpr std::int64_t TEMPO_COLUMN = 3;

// Names whose rows a run reads cell by cell: one above the sheet makes the run fail.
constexpr std::array<std::string_view, 5> READ_ROWS = {"MSR_N", "KEY_AB", "CH_B", "BA", "INF"};
// Names whose rows a run passes over when they lie above the sheet.
constexpr std::array<std::string_view, 4> OPTIONAL_ROWS = {"RP", "RSV2", "TAG_R", "TAG_L"};

void check_rows_above_top(const SheetContext& context, const score::Section& section) {
    const auto report = [&](std::string_view name, std::string_view key) {
        const auto entry = context.row_map.find(name);
        // Offsets count from inf_r: with inf_r at 3, an offset of -3 gives row 0, which is above
        // the sheet. The finding is placed at inf_r because the computed row has no cell.
        if (entry == context.row_map.end() || section.inf_r + entry->second >= 1) {
            return;
        }
        context.findings.add(key, section.inf_r, 1, name, "***",
                             {name, std::to_string(section.inf_r + entry->second)});
    };
    for (const std::string_view name : READ_ROWS) {
        report(name, "chk_rowmap_above_fails");
    }
    for (const std::string_view name : score::TRACK_NAMES) {
        report(name, "chk_rowmap_above_fails");
    }
    for (const std::string_view name : OPTIONAL_ROWS) {
        report(name, "chk_rowmap_above_ignored");
    }
}

std::string whole_or_decimal(double value) {
    // The bound keeps infinity and values too large for long long out of the cast. 4.0 gives "4",
    // 2.5 gives "2.500000".
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    return std::to_string(value);
}

void check_step(const SheetContext& context, std::int64_t inf_row) {
    const std::string_view step = context.ws.cell_text(inf_row, STEP_COLUMN);
    if (score::is_blank_text(step)) {
        return;
    }
    const score::NoteValueReading reading = score::read_note_value(step);
    if (!reading.read) {
        context.findings.add("chk_step_unread", inf_row, STEP_COLUMN, "INF", step);
    } else if (reading.inner_points_dropped) {
        context.findings.add("chk_step_points", inf_row, STEP_COLUMN, "INF", step,
                             {whole_or_decimal(1.0 / reading.ratio)});
    }
}

// The measure-row cell's value is no measure number: which kind of mistake it is.
std::string_view unreadable_measure_key(const xlsx::CellValue& cell) {
    if (cell.kind == xlsx::CellKind::date_time || cell.kind == xlsx::CellKind::time) {
        return "chk_measure_date";
    }
    if (score::parse_decimal_number(cell.text)) {
        return "chk_measure_not_whole";
    }
    return "chk_measure_label";
}

}  // namespace

bool check_row_map(const SheetContext& context) {
    if (!context.maps("INF")) {
        context.add_at_start("chk_rowmap_no_inf", "INF", "");
        return false;
    }
    // A missing MSR_N is reported but does not end the check: the names that are mapped are still
    // tested against the top of the sheet.
    if (!context.maps("MSR_N")) {
        context.add_at_start("chk_rowmap_no_msr", "MSR_N", "");
    }
    for (const score::Section& section : context.sections) {
        check_rows_above_top(context, section);
    }
    return true;
}

bool check_tempo(const SheetContext& context) {
    if (context.sections.empty()) {
        return false;
    }
    const score::Section& first = context.sections.front();
    const std::int64_t inf_row = score::named_row(first, "INF", first.inf_r);
    check_step(context, inf_row);
    const std::string_view tempo = context.ws.cell_text(inf_row, TEMPO_COLUMN);
    const auto equals = tempo.find('=');
    // Without an equals sign the text is at most reported, and step_duration is not tried.
    if (equals == std::string_view::npos) {
        if (!score::is_blank_text(tempo)) {
            context.findings.add("chk_tempo_ignored", inf_row, TEMPO_COLUMN, "INF", tempo);
        }
        return false;
    }
    // In "1/4=120" the part tested is "1/4". If it cannot be read, the check still goes on, since
    // only an exception below makes the result true.
    if (!score::read_note_value(tempo.substr(0, equals)).read) {
        context.findings.add("chk_tempo_reference", inf_row, TEMPO_COLUMN, "INF", tempo);
    }
    // Only the exception matters here; the computed duration is dropped. Exceptions not derived
    // from runtime_error pass through to the caller.
    try {
        score::step_duration(context.ws, first, 1.0);
    } catch (const std::runtime_error& failure) {
        context.findings.add("chk_run_fails", inf_row, TEMPO_COLUMN, "INF", tempo,
                             {failure.what()});
        return true;
    }
    return false;
}

void check_measure_rows(const SheetContext& context, const std::vector<SectionMeasures>& grid) {
    // The grid must come from these same sections in the same order, as one index serves both.
    for (std::size_t index = 0; index < grid.size(); ++index) {
        const score::Section& section = context.sections[index];
        const SectionMeasures& measures = grid[index];
        if (measures.stop) {
            const xlsx::CellValue cell = context.ws.cell(section.msr_row, *measures.stop);
            context.findings.add(unreadable_measure_key(cell), section.msr_row, *measures.stop,
                                 "MSR_N", xlsx::cell_text(cell));
        }
        // A lone value that is no measure number leaves the slots empty and was reported as the
        // stop above, so front() must not be called for it.
        if (measures.single_number && !measures.slots.empty()) {
            const MeasureSlot& only = measures.slots.front();
            context.findings.add("chk_measure_single", section.msr_row, only.first_col, "MSR_N",
                                 std::to_string(only.number), {std::to_string(measures.width)});
        }
    }
}

}  // namespace sorvane::check
