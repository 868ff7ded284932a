/*
 * Runs the sheet checker over one named sheet or over the playable ones, and turns the findings
 * into an exit status. Both paths go through the same helper, which writes a sheet's lines before
 * the next is checked and reports whether it had problems. Those answers join into one flag that
 * picks the status.
 */
#include "sheet_check.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "check/sheet_checker.h"
#include "diagnostics/outcome_lines.h"
#include "score/sheet_layout.h"
#include "xlsx/workbook.h"

namespace sorvane::tools {

namespace {

constexpr int nothing_found = 0;
constexpr int something_found = 1;

// Findings on one of several sheets name the sheet in their address.
bool check_one(const xlsx::Worksheet& ws, const std::optional<std::string>& sheet,
               const PlayOptions& options, const score::RowMap& row_map, std::ostream& out) {
    const auto findings = check::check_sheet(ws, row_map, options.lang);
    check::write_finding_lines(out, findings, sheet);
    return check::has_problems(findings);
}

}  // namespace

int check_workbook(const PlayOptions& options, const score::RowMap& row_map, std::ostream& out) {
    const auto workbook = xlsx::Workbook::open(options.workbook);
    bool found = false;
    if (!options.sheet.empty()) {
        const auto sheet = workbook->sheet(options.sheet);
        if (!sheet) {
            throw std::invalid_argument(
                diagnostics::no_sheet_reason(options.workbook, options.sheet));
        }
        // A sheet asked for by name is checked without the playable test.
        found = check_one(*sheet, std::nullopt, options, row_map, out);
    } else {
        for (const std::string& name : workbook->sheet_names()) {
            const auto sheet = workbook->sheet(name);
            if (sheet && score::is_playable_sheet(*sheet)) {
                // The check stands left of ||, so later sheets are still checked once one had
                // problems.
                found = check_one(*sheet, name, options, row_map, out) || found;
            }
        }
    }
    out.flush();
    return found ? something_found : nothing_found;
}

}  // namespace sorvane::tools
