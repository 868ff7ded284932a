/*
 * Turns the results of reading a row map, of an export and of a failed sheet lookup into lines of
 * text. Wording comes from the lookup passed in, except for the "Error: " lines and the
 * missing-sheet reason, which are fixed English around the given values. Nothing is printed here:
 * the caller receives the lines, and for an export there may be none.
 */
#include "diagnostics/outcome_lines.h"

#include "texts/interface_texts.h"

namespace sorvane::diagnostics {

std::vector<std::string> row_map_lines(const score::RowMapReading& reading, bool initial,
                                       const TextLookup& t) {
    using Status = score::RowMapReading::Status;
    switch (reading.status) {
        case Status::not_found:
            return {t("msg_conf_fail")};
        case Status::failed:
            return {"Error: " + reading.reason};
        case Status::loaded:
            break;
    }
    std::vector<std::string> lines{texts::fill_count(
        t(initial ? "msg_conf_init_ok" : "msg_conf_ok"), reading.maps.raw.size())};
    if (!reading.maps.raw.contains("INF")) {
        lines.push_back(t("msg_conf_no_inf"));
    }
    return lines;
}

std::vector<std::string> export_lines(const exporting::ExportOutcome& outcome,
                                      std::string_view file, bool run_lines_shown,
                                      const TextLookup& t) {
    using Status = exporting::ExportOutcome::Status;
    switch (outcome.status) {
        case Status::written: {
            std::vector<std::string> lines;
            // An endless piece is still a written file, so this line precedes the saved line
            // instead of replacing it.
            if (outcome.endless) {
                lines.push_back(t("msg_export_endless"));
            }
            lines.push_back(t("msg_export_saved") + std::string(file));
            return lines;
        }
        case Status::cancelled:
            return {t("msg_export_cancelled")};
        case Status::failed:
            break;
    }
    // A failure outside the run has no line of its own yet, so it is told whatever run_lines_shown
    // says.
    if (!outcome.run_failed) {
        return {"Error: " + outcome.reason};
    }
    if (run_lines_shown) {
        return {};
    }
    std::string line = "Error: " + outcome.reason;
    // Reason "x" with place "y" gives "Error: x (y)".
    if (!outcome.failure_place.empty()) {
        line += " (" + outcome.failure_place + ")";
    }
    return {line};
}

std::string no_sheet_reason(std::string_view workbook, std::string_view sheet) {
    return "the workbook " + std::string(workbook) + " has no sheet named \"" + std::string(sheet) +
           "\"";
}

}  // namespace sorvane::diagnostics
