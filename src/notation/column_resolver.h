#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "notation/note_resolver.h"
#include "notation/pitch.h"
#include "xlsx/cell_value.h"

namespace sorvane::notation {

// The part of a run's state that column resolution reads and changes. Owned by one run.
struct NotationState {
    std::string current_key = "1";
    std::optional<Pitch> cur_cb_note;
    std::optional<Pitch> cur_ba_note;
    std::optional<Pitch> last_cb_r;
    std::optional<Pitch> last_cb_l;
    TrackPitches last_notes;    // the last pitch struck in each voice
    TrackPitches active_notes;  // the pitch each voice is sounding, untransposed
    TagHistory tag_history;
};

// Whether a key-row cell sets the key: any value but nothing, the empty text, zero or false.
// A text of white space alone does count (it sets the empty key, which plays in C).
bool sets_key(const xlsx::CellValue& value);

// The walk resolves with hold markers carrying sounding notes on; the pre-scan resolves
// with no voice sounding and records each pitch as the voice's previous note at once.
enum class ResolveVariant { performance, prescan };

// Brings the key, chord base and bass up to date from the column, resolves the twenty
// voices (first pass, then up to twenty sweeps) and updates the last chord bases.
// Returns the resolved notes of the column. Throws when a row below 1 is read.
TrackPitches resolve_column(const xlsx::Worksheet& ws, const score::Section& section,
                            std::int64_t col, ResolveVariant variant, NotationState& state);

// The resolved notes of a column and how many sweeps of the second pass it took.
struct ColumnResolution {
    TrackPitches notes;
    int sweeps = 0;
    // The voices' cell texts as read for the column, for a caller that needs them again.
    std::array<std::string_view, score::TRACK_COUNT> texts;
};

// resolve_column, also telling the number of second-pass sweeps. Throws like it.
ColumnResolution resolve_column_with_sweeps(const xlsx::Worksheet& ws,
                                            const score::Section& section, std::int64_t col,
                                            ResolveVariant variant, NotationState& state);

// Records the column's pitches under the tags that TAG_R and TAG_L name at the column.
void capture_tags(const xlsx::Worksheet& ws, std::int64_t current_col,
                  const score::Section& current_rows, const TrackPitches& resolved_notes,
                  NotationState& state);

}  // namespace sorvane::notation
