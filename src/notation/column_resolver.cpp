#include "notation/column_resolver.h"

#include <array>
#include <string_view>

#include "notation/pitch_tables.h"
#include "notation/token_grammar.h"
#include "score/blank_text.h"
#include "score/sheet_layout.h"
#include "xlsx/worksheet.h"

namespace sorvane::notation {

namespace {

// Each sweep that finds something settles at least one of the twenty voices, so twenty
// sweeps always suffice.
constexpr int MAX_SWEEPS = score::TRACK_COUNT;

}  // namespace

bool sets_key(const xlsx::CellValue& value) {
    switch (value.kind) {
        case xlsx::CellKind::empty:
            return false;
        case xlsx::CellKind::text:
            return !value.text.empty();
        case xlsx::CellKind::integer:
        case xlsx::CellKind::real:
        case xlsx::CellKind::boolean:
            return value.number != 0.0;
        default:
            return true;
    }
}

namespace {

// A chord base or bass is fixed as a pitch when its cell names a degree, in the key in
// force at that column; a later key change leaves it as it is.
void update_degree_pitch(std::string_view cell, std::string_view key, std::optional<Pitch>& pitch) {
    if (const auto degree = degree_semitones(cell)) {
        pitch = key_tonic(key) + *degree;
    }
}

void update_context(const xlsx::Worksheet& ws, const score::Section& section, std::int64_t col,
                    NotationState& state) {
    const xlsx::CellValue key_cell = ws.cell(section.key_row, col);
    if (sets_key(key_cell)) {
        state.current_key.assign(xlsx::cell_text(key_cell));
    }
    update_degree_pitch(ws.cell_text(section.chb_row, col), state.current_key, state.cur_cb_note);
    update_degree_pitch(ws.cell_text(section.ba_row, col), state.current_key, state.cur_ba_note);
}

// One column being resolved: the voices' cell texts, read once, and the map being filled.
class ColumnPass {
  public:
    ColumnPass(const xlsx::Worksheet& ws, const score::Section& section, std::int64_t col,
               ResolveVariant variant, NotationState& state)
        : ws_(ws), section_(section), col_(col), variant_(variant), state_(state) {
        for (score::TrackIndex track = 0; track < score::TRACK_COUNT; ++track) {
            texts_[track] = ws.cell_text(section.track_rows[track], col);
        }
    }

    void first_pass() {
        for (score::TrackIndex track = 0; track < score::TRACK_COUNT; ++track) {
            const std::string_view text = texts_[track];
            if (variant_ == ResolveVariant::performance) {
                // A hold marker keeps the voice's sounding note in the column.
                if (is_hold_marker(text) && state_.active_notes[track]) {
                    notes_[track] = state_.active_notes[track];
                    continue;
                }
            } else if (is_hold_marker(text)) {
                continue;
            }
            if (score::is_blank_text(text) || has_dependent_mark(text)) {
                continue;
            }
            record(track, resolve(track, nullptr));
        }
    }

    // Sweeps over the voices that may depend on others until a sweep settles nothing new.
    int second_pass() {
        int sweeps = 0;
        while (sweeps < MAX_SWEEPS) {
            ++sweeps;
            bool added = false;
            for (score::TrackIndex track = 0; track < score::TRACK_COUNT; ++track) {
                if (notes_[track] || !has_dependent_mark(texts_[track])) {
                    continue;
                }
                added |= record(track, resolve(track, &notes_));
            }
            if (!added) {
                break;
            }
        }
        return sweeps;
    }

    // A voice written as a chord-base form makes the column's chord base its hand's last.
    void update_last_chord_bases() {
        for (score::TrackIndex track = 0; track < score::TRACK_COUNT; ++track) {
            if (texts_[track].starts_with('[')) {
                (score::is_right_hand(track) ? state_.last_cb_r : state_.last_cb_l) =
                    state_.cur_cb_note;
            }
        }
    }

    const TrackPitches& notes() const { return notes_; }
    const std::array<std::string_view, score::TRACK_COUNT>& texts() const { return texts_; }

  private:
    NoteResult resolve(score::TrackIndex track, const TrackPitches* col_notes) const {
        const NoteContext ctx{.track = track,
                              .last_notes = &state_.last_notes,
                              .current_key = state_.current_key,
                              .tag_history = &state_.tag_history,
                              .current_col_notes = col_notes,
                              .ws = &ws_,
                              .rows = &section_,
                              .col = col_,
                              .cur_cb_note = state_.cur_cb_note,
                              .last_cb_r = state_.last_cb_r,
                              .last_cb_l = state_.last_cb_l,
                              .cur_ba_note = state_.cur_ba_note};
        return resolve_note(texts_[track], ctx);
    }

    bool record(score::TrackIndex track, const NoteResult& result) {
        if (!result.has_pitch()) {
            return false;
        }
        notes_[track] = result.pitch;
        // The pre-scan keeps no sounding notes, so each pitch is the voice's previous
        // note at once.
        if (variant_ == ResolveVariant::prescan) {
            state_.last_notes[track] = result.pitch;
        }
        return true;
    }

    const xlsx::Worksheet& ws_;
    const score::Section& section_;
    std::int64_t col_;
    ResolveVariant variant_;
    NotationState& state_;
    std::array<std::string_view, score::TRACK_COUNT> texts_;
    TrackPitches notes_{};
};

}  // namespace

ColumnResolution resolve_column_with_sweeps(const xlsx::Worksheet& ws,
                                            const score::Section& section, std::int64_t col,
                                            ResolveVariant variant, NotationState& state) {
    update_context(ws, section, col, state);
    ColumnPass pass(ws, section, col, variant, state);
    pass.first_pass();
    const int sweeps = pass.second_pass();
    pass.update_last_chord_bases();
    return {pass.notes(), sweeps, pass.texts()};
}

TrackPitches resolve_column(const xlsx::Worksheet& ws, const score::Section& section,
                            std::int64_t col, ResolveVariant variant, NotationState& state) {
    return resolve_column_with_sweeps(ws, section, col, variant, state).notes;
}

}  // namespace sorvane::notation
