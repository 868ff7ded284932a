#include <string>

#include "notation/column_resolver.h"
#include "notation/token_grammar.h"
#include "score/sheet_layout.h"
#include "xlsx/worksheet.h"

namespace sorvane::notation {

namespace {

// Records the pitches of one hand under the tag base its tag row names at the column.
// Anything behind the base in the cell is a comment.
void capture_hand(const xlsx::Worksheet& ws, std::int64_t tag_row, std::int64_t col,
                  bool right_hand, const TrackPitches& resolved_notes, TagHistory& history) {
    if (tag_row < 1) {
        return;
    }
    const std::string_view text = ws.cell_text(tag_row, col);
    const std::size_t base_length = tag_base_length(text);
    if (base_length == 0) {
        return;
    }
    const std::string base(text.substr(0, base_length));
    for (int number = 1; number <= score::VOICES_PER_HAND; ++number) {
        if (const auto& pitch = resolved_notes[score::track_of(right_hand, number)]) {
            history.insert_or_assign(base + "." + std::to_string(number), *pitch);
        }
    }
}

}  // namespace

void capture_tags(const xlsx::Worksheet& ws, std::int64_t current_col,
                  const score::Section& current_rows, const TrackPitches& resolved_notes,
                  NotationState& state) {
    // The left hand comes second, so its pitches win where both rows name one base.
    capture_hand(ws, current_rows.tag_r_row, current_col, true, resolved_notes, state.tag_history);
    capture_hand(ws, current_rows.tag_l_row, current_col, false, resolved_notes, state.tag_history);
}

}  // namespace sorvane::notation
