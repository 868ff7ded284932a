#pragma once

#include <cstdint>
#include <vector>

#include "performance/run_state.h"
#include "score/sheet_layout.h"

namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::performance {

class RunHost;

// What the navigation marks see of a run: its sheet and sections, its state and the walk's
// position. A hook ends the current measure by a jump (`pending_jump`) or a finish
// (`finish_all`).
struct MarkContext {
    const xlsx::Worksheet& ws;
    const std::vector<score::Section>& sects_info;
    RunState& state;
    WalkPosition& walk;
    std::int64_t start_msr;
    RunHost& host;
};

// Before a measure's first column: first and second endings.
void measure_entry_hook(MarkContext& context);
// In every column before it is resolved: repeat start and segno.
void column_start_hook(MarkContext& context);
// In every column after its tags are recorded: Fine.
void column_end_hook(MarkContext& context);
// In the last column of a measure: repeat end, Coda, D.S., D.C.
void measure_end_hook(MarkContext& context);

// The ending numbers of a mark text: every run of digits directly after an "F" of the
// upper-cased text ("F1F2" gives 1 and 2; "F12" gives 12; "F" alone gives none).
std::vector<std::int64_t> ending_numbers(std::string_view upper_text);

}  // namespace sorvane::performance
