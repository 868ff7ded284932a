#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "score/row_map.h"
#include "score/voices.h"

namespace sorvane::xlsx {
class Worksheet;
struct CellValue;
}  // namespace sorvane::xlsx

namespace sorvane::score {

// Columns beyond this are never measure columns, nor seen by the scans of a sheet.
inline constexpr std::int64_t LAST_SCANNED_COLUMN = 499;

// One section (system) of a sheet: its "***" row and the row map it reads, which every
// section of a sheet shares; a name's row is its offset from the "***" row. The rows each
// use reads are looked up once, with the use's default.
struct Section {
    std::int64_t inf_r = 0;
    std::shared_ptr<const RowMap> offsets;  // never null

    std::int64_t msr_row = 0;    // MSR_N, else the INF row itself
    std::int64_t nav_row = 0;    // RP, else RSV2, else 0 (none); may be below 1
    std::int64_t key_row = 1;    // KEY_AB, else row 1
    std::int64_t chb_row = 1;    // CH_B, else row 1
    std::int64_t ba_row = 1;     // BA, else row 1
    std::int64_t tag_r_row = 0;  // TAG_R, else 0 (none)
    std::int64_t tag_l_row = 0;  // TAG_L, else 0 (none)
    std::array<std::int64_t, TRACK_COUNT> track_rows{};  // each track, else row 1

    bool has_nav_row() const { return nav_row > 0; }
};

// Whether a sheet is listed for playing: a worksheet whose cell text at A3 is "***".
// Never fails: a chart sheet or a sheet without cells is not playable.
bool is_playable_sheet(const xlsx::Worksheet& ws);

// Every row from 1 to max_row whose column-A cell text is "***" starts a section; the
// row map is the one consistent copy the caller took; the sections share one copy of it.
// Empty when no row is marked.
std::vector<Section> find_sections(const xlsx::Worksheet& ws, const RowMap& config_offsets);

// The section at `inf_r` with every name of the row map at its row and the rows of each
// use filled in with that use's default where the row map lacks the name.
Section make_section(std::int64_t inf_r, const RowMap& config_offsets);

// The row of a name in a section, or the use's default when the row map lacks it.
std::int64_t named_row(const Section& section, std::string_view name, std::int64_t default_row);

// Columns 1..499 whose cell in `measure_row` holds any value, ascending; empty when none.
// Throws std::out_of_range when the row is below 1.
std::vector<std::int64_t> measure_columns(const xlsx::Worksheet& ws, std::int64_t measure_row);

// The measure number a measure-row cell holds: its untrimmed text all decimal digits.
// Nothing for any other value, and for more digits than the integer holds.
std::optional<std::int64_t> measure_number(const xlsx::CellValue& value);

}  // namespace sorvane::score
