#include "check/sheet_checker.h"

#include <iterator>
#include <limits>
#include <string>

#include "check/layout_checks.h"
#include "check/measure_grid.h"
#include "check/navigation_checks.h"
#include "check/voice_checks.h"
#include "check/walk_record.h"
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
    // Each column is checked as the walk resolves it: a walk of millions of cells keeps
    // nothing of them.
    ColumnChecks columns(context);
    WalkRecord run =
        follow_run(ws, row_map, control,
                   [&columns](const performance::WalkStep& step) { columns.check(step); });
    if (tempo_fails) {
        run.failure.reset();  // already told at the tempo cell
    }
    // The order and the marks are told in full, after the cells: a sheet has only so many
    // measures, and what they say matters most when the cells are a flood.
    FindingList marks{std::string(language), std::numeric_limits<std::size_t>::max()};
    check_navigation({ws, row_map, sections, marks}, grid, run);
    std::vector<Finding> all = findings.take();
    std::vector<Finding> told = marks.take();
    all.insert(all.end(), std::make_move_iterator(told.begin()),
               std::make_move_iterator(told.end()));
    return all;
}

}  // namespace sorvane::check
