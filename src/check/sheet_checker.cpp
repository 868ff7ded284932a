#include "check/sheet_checker.h"

#include <string>

#include "check/layout_checks.h"
#include "check/measure_grid.h"
#include "check/navigation_checks.h"
#include "check/run_capture.h"
#include "check/voice_checks.h"
#include "performance/run_control.h"
#include "score/sheet_layout.h"

namespace sorvane::check {

std::vector<Finding> check_sheet(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                 std::string_view language) {
    const performance::RunControl never_stopped;
    return check_sheet(ws, row_map, language, never_stopped);
}

std::vector<Finding> check_sheet(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                 std::string_view language,
                                 const performance::RunControl& control) {
    FindingList findings{std::string(language)};
    const auto sections = score::find_sections(ws, row_map);
    const SheetContext context{ws, row_map, sections, findings};
    // Without INF no row is where the sheet has it: every cell read would be the wrong one.
    if (!check_row_map(context)) {
        return findings.take();
    }
    const bool tempo_fails = check_tempo(context);
    const auto grid = measure_grid(ws, sections);
    check_measure_rows(context, grid);
    CapturedRun run = capture_run(ws, row_map, control);
    if (tempo_fails) {
        run.failure.reset();  // already told at the tempo cell
    }
    check_resolved_columns(context, run);
    check_navigation(context, grid, run);
    return findings.take();
}

}  // namespace sorvane::check
