#pragma once

#include <vector>

#include "check/measure_grid.h"
#include "check/sheet_context.h"
#include "check/walk_record.h"

namespace sorvane::check {

// Tells the order of measures the walk took, and reports marks that end or bend the walk
// otherwise than they look: a D.S. without a segno before it, a Coda mark without a Coda
// measure, endings no lap reaches, endings of a second repeat (the lap counts over the
// whole piece), a repeat without end, and a run that fails.
void check_navigation(const SheetContext& context, const std::vector<SectionMeasures>& grid,
                      const WalkRecord& run);

}  // namespace sorvane::check
