#pragma once

#include "play_options.h"
#include "score/row_map.h"

namespace sorvane::performance {
class RunControl;
class RunHost;
}  // namespace sorvane::performance
namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::tools {

// `--export-midi`, `--export-audio` and `--export-musicxml`: runs the sheet once through into the
// file the options name, the run's lines going to `host` as a played run's do. Then one line: the
// file written (after a line saying that a piece that repeats forever was written once
// through), the cancel after a stop, or "Error: " and the reason, with no file. Returns
// false after "Error: ".
bool export_performance(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                        const PlayOptions& options, performance::RunHost& host,
                        performance::RunControl& control);

}  // namespace sorvane::tools
