#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "export/performance_export.h"
#include "score/row_map_file.h"

// The lines both the program and the headless player write about what an operation came
// to, so that both say the same in the same words.
namespace sorvane::diagnostics {

// The interface text of a key in the language in force.
using TextLookup = std::function<std::string(std::string_view key)>;

// The outcome of reading the row map: loaded with its count (and a warning when it names no
// INF row, which leaves every sheet silent), not found, or why it failed. `initial`: the
// reading at start-up.
std::vector<std::string> row_map_lines(const score::RowMapReading& reading, bool initial,
                                       const TextLookup& t);

// The outcome of an export to the file shown as `file`. A run that failed is told with its
// place unless `run_lines_shown`: its own "Error: " line has been written already.
std::vector<std::string> export_lines(const exporting::ExportOutcome& outcome,
                                      std::string_view file, bool run_lines_shown,
                                      const TextLookup& t);

// Why a sheet cannot be played: the workbook has no sheet of that name.
std::string no_sheet_reason(std::string_view workbook, std::string_view sheet);

}  // namespace sorvane::diagnostics
