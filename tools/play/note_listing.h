#pragma once

#include <ostream>

#include "play_options.h"
#include "score/row_map.h"

namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::tools {

// Writes every note the run of `options` would strike as CSV, one row a note in the order
// of their Note Ons: "voice,pitch,velocity,on,off,measure,step,cell". A run that fails
// writes the notes before the failure, and its report goes to standard error. Returns
// whether the run ended without a failure.
bool list_notes(const xlsx::Worksheet& sheet, const score::RowMap& row_map,
                const PlayOptions& options, std::ostream& out);

}  // namespace sorvane::tools
