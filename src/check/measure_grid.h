#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "score/sheet_layout.h"

namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::check {

// One measure of a section as the walk lays them out: from the section's first filled
// measure-row cell, a measure width apart, as long as each holds a measure number.
struct MeasureSlot {
    std::size_t section = 0;
    std::int64_t first_col = 1;
    std::int64_t last_col = 1;
    std::int64_t number = 0;
};

// The measures of one section and where their row stops being readable.
struct SectionMeasures {
    std::vector<MeasureSlot> slots;
    std::int64_t width = 4;            // a section with one measure number keeps the width before
    bool single_number = false;        // the measure row holds one value only
    std::optional<std::int64_t> stop;  // a filled cell where a measure number should be
};

// The measures of every section in sheet order, each section's width carried over to the
// next as the walk carries it. Sections whose measure row lies above the sheet have none.
std::vector<SectionMeasures> measure_grid(const xlsx::Worksheet& ws,
                                          const std::vector<score::Section>& sections);

}  // namespace sorvane::check
