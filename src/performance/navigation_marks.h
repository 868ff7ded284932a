#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "performance/run_state.h"
#include "performance/walk_notice.h"
#include "score/sheet_layout.h"

namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::performance {

// What the navigation marks see of a run: its sheet and sections, its state (the marks
// keep their targets, laps and repeats there), the walk's position, and the notices the
// walk passes on to its reader (the "Lap" lines).
struct MarkContext {
    const xlsx::Worksheet& ws;
    const std::vector<score::Section>& sects_info;
    RunState& state;
    const WalkPosition& walk;
    std::int64_t start_msr;
    WalkNotices& notices;
};

// What a mark decided for the walk: go on, end the measure by a jump to `target`, or end
// the run. `goes_back` tells a repeat, D.S. or D.C. from a jump forward.
struct MarkOutcome {
    enum class Kind { none, jump, finish };
    Kind kind = Kind::none;
    SectionPosition target;
    bool goes_back = false;

    static MarkOutcome go_on() { return {}; }
    static MarkOutcome jump(SectionPosition target, bool goes_back) {
        return {Kind::jump, target, goes_back};
    }
    static MarkOutcome finish() { return {Kind::finish, {}, false}; }
    bool ends_measure() const { return kind != Kind::none; }
    friend bool operator==(const MarkOutcome&, const MarkOutcome&) = default;
};

// Before a measure's first column: first and second endings.
MarkOutcome measure_entry_hook(MarkContext& context);
// In every column before it is resolved: repeat start and segno. They only set where a
// later jump goes, so the walk goes on whatever they find.
void column_start_hook(MarkContext& context);
// In every column after its tags are recorded: Fine.
MarkOutcome column_end_hook(const MarkContext& context);
// In the last column of a measure: repeat end, Coda, D.S., D.C.
MarkOutcome measure_end_hook(MarkContext& context);

// What a navigation cell's text says, as the hooks read it. Each reading takes the cell
// text as written; a jump mark counts in a measure's last column, segno and endings in
// its first.
bool marks_dal_segno(std::string_view text);
bool marks_da_capo(std::string_view text);
bool marks_segno(std::string_view text);
bool marks_repeat_end(std::string_view text);
bool marks_coda(std::string_view text);
// The laps an ending mark lists ("F1F2" gives 1 and 2); empty for a text that is no ending.
std::vector<std::int64_t> ending_laps(std::string_view text);

// The first measure of the sheet whose first column carries CODA, the one a Coda mark jumps
// to; nothing when there is none (the mark then ends the run).
std::optional<SectionPosition> coda_measure(const xlsx::Worksheet& ws,
                                            const std::vector<score::Section>& sects_info);

// The ending numbers of a mark text: every run of digits directly after an "F" of the
// upper-cased text ("F1F2" gives 1 and 2; "F12" gives 12; "F" alone gives none).
std::vector<std::int64_t> ending_numbers(std::string_view upper_text);

}  // namespace sorvane::performance
