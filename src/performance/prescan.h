#pragma once

#include <cstdint>
#include <vector>

#include "notation/column_resolver.h"
#include "score/sheet_layout.h"

namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::performance {

// Resolves every column of the measures numbered below the start measure once, section
// by section in sheet order, without marks, sound or log, so that a run starting later
// begins with the key, chord base, bass, previous notes, last chord bases and tags those
// measures establish.
void prescan_measures(const xlsx::Worksheet& ws, const std::vector<score::Section>& sects_info,
                      std::int64_t start_msr, notation::NotationState& state);

}  // namespace sorvane::performance
