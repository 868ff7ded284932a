#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "notation/column_resolver.h"

namespace sorvane::performance {

// A place a jump goes to: a section by its index and a column of it.
struct SectionPosition {
    std::size_t section = 0;
    std::int64_t column = 1;
    friend bool operator==(const SectionPosition&, const SectionPosition&) = default;
};

// Everything one run keeps, created when the run starts and used by its worker alone.
struct RunState {
    notation::NotationState notes;

    // Navigation: where a repeat and D.S. go back to, repeats already taken, the lap.
    SectionPosition rep_target{0, 1};
    std::optional<SectionPosition> ds_target;
    std::map<std::pair<std::size_t, std::int64_t>, int> jump_counts;
    std::int64_t global_lap = 1;
    bool dc_happened = false;
    bool ds_happened = false;

    // The section being walked, and the width of its measures (a section with one measure
    // keeps the width of the one before).
    std::size_t s_idx = 0;
    std::int64_t current_m_w = 4;
};

// The walk's position inside a section.
struct WalkPosition {
    std::int64_t c_col = 1;    // first column of the current measure
    std::int64_t cur_msr = 0;  // its measure number
    std::int64_t sub = 0;      // step within the measure, from 0
    std::int64_t col = 1;      // the column being played
};

}  // namespace sorvane::performance
