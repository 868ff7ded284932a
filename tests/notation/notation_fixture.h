#pragma once

#include <cstdint>
#include <string>

#include "notation/pitch.h"
#include "score/row_map.h"
#include "score/sheet_layout.h"
#include "score/voices.h"
#include "xlsx/worksheet.h"

// A section laid out like the reference row map whose first "***" stands in A3: the
// key in row 4, chord base 5, bass 6, TAG_R 7, MEL_R_1..10 in rows 8..17, TAG_L 18 and
// MEL_L_1..10 in rows 19..28.
namespace sorvane::notation::testing {

inline constexpr std::int64_t INF_ROW = 3;
inline constexpr std::int64_t KEY_ROW = 4;
inline constexpr std::int64_t CHB_ROW = 5;
inline constexpr std::int64_t BA_ROW = 6;
inline constexpr std::int64_t TAG_R_ROW = 7;
inline constexpr std::int64_t TAG_L_ROW = 18;

inline constexpr score::TrackIndex R(int number) {
    return score::track_of(true, number);
}
inline constexpr score::TrackIndex L(int number) {
    return score::track_of(false, number);
}

inline std::int64_t track_row(score::TrackIndex track) {
    return score::is_right_hand(track) ? 8 + track : 19 + (track - score::VOICES_PER_HAND);
}

inline score::RowMap reference_row_map() {
    score::RowMap map{{"INF", 0},  {"RP", -2}, {"MSR_N", -1}, {"KEY_AB", 1},
                      {"CH_B", 2}, {"BA", 3},  {"TAG_R", 4},  {"TAG_L", 15}};
    for (score::TrackIndex track = 0; track < score::TRACK_COUNT; ++track) {
        map.emplace(std::string(score::TRACK_NAMES[track]), track_row(track) - INF_ROW);
    }
    return map;
}

inline score::Section reference_section() {
    return score::make_section(INF_ROW, reference_row_map());
}

// A sheet with the section marker in A3 and the given cells.
class SheetFixture {
  public:
    SheetFixture() { builder_.set_text(INF_ROW, 1, "***"); }
    SheetFixture& voice(score::TrackIndex track, std::int64_t col, const std::string& text) {
        builder_.set_text(track_row(track), col, text);
        return *this;
    }
    SheetFixture& text(std::int64_t row, std::int64_t col, const std::string& text) {
        builder_.set_text(row, col, text);
        return *this;
    }
    xlsx::WorksheetBuilder& builder() { return builder_; }
    xlsx::Worksheet build() { return std::move(builder_).build(); }

  private:
    xlsx::WorksheetBuilder builder_;
};

}  // namespace sorvane::notation::testing
