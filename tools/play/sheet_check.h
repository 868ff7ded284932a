#pragma once

#include <ostream>

#include "play_options.h"
#include "score/row_map.h"

namespace sorvane::tools {

// Checks the sheet the options name, or every playable sheet of the workbook when they name
// none, and writes one line per finding to `out`, the measure order included; a finding of
// a sheet checked among several has its address prefixed with "Sheet!". Returns 0 when
// nothing but information was found, 1 otherwise. Throws std::invalid_argument for a sheet
// the workbook lacks and the reader's error for an unreadable workbook.
int check_workbook(const PlayOptions& options, const score::RowMap& row_map, std::ostream& out);

}  // namespace sorvane::tools
