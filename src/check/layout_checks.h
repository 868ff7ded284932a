#pragma once

#include <vector>

#include "check/measure_grid.h"
#include "check/sheet_context.h"

// Checks of how a sheet is laid out: the row map, the tempo and step cells, the measure rows.
namespace sorvane::check {

// Reports a row map without INF or MSR_N and names it places above the sheet's top in some
// section. False when the map has no INF, so that no row is where the sheet has it.
bool check_row_map(const SheetContext& context);

// Reports tempo and step texts read otherwise than they look. True when the tempo makes
// every run fail before it starts.
bool check_tempo(const SheetContext& context);

// Reports measure rows the walk cannot read on and sections with one measure number.
void check_measure_rows(const SheetContext& context, const std::vector<SectionMeasures>& grid);

}  // namespace sorvane::check
