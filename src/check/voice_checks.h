#pragma once

#include "check/run_capture.h"
#include "check/sheet_context.h"

namespace sorvane::check {

// Reports, for every column the walk resolved, the voice cells that gave no note (with the
// reason the notation tells) and the key, chord-base and bass texts that name nothing.
void check_resolved_columns(const SheetContext& context, const CapturedRun& run);

}  // namespace sorvane::check
