#pragma once

#include <string_view>
#include <vector>

#include "check/finding.h"
#include "score/row_map.h"

namespace sorvane::xlsx {
class Worksheet;
}
namespace sorvane::performance {
class RunControl;
}

namespace sorvane::check {

// Checks one sheet against the row map (`config_offsets`) as a run would read it, and
// tells in `language` ("jp" or "en") what Sorvane will do at each cell that will not play
// as written, with the measure order the walk takes as information. Never fails: a run that
// would fail is itself a finding. A sheet that plays as written gives the order alone.
std::vector<Finding> check_sheet(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                 std::string_view language);
// The same, ended early by a stop of `control`; what it gives then is incomplete.
std::vector<Finding> check_sheet(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                                 std::string_view language, const performance::RunControl& control);

}  // namespace sorvane::check
