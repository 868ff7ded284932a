/*
 * Finds a sheet's sections by the "***" cells in column A and works out, once for each, the rows
 * that later reads use. Sections found in one pass share a single copy of the row map, and a
 * name's row is the marker row plus its offset. The measure functions work on one row: one lists
 * its filled columns, the other turns a cell's text into a number.
 */
#include "score/sheet_layout.h"

#include <limits>

#include "text/unicode_text.h"
#include "xlsx/worksheet.h"

namespace sorvane::score {

namespace {

constexpr std::string_view SECTION_MARKER = "***";

Section section_at(std::int64_t inf_r, std::shared_ptr<const RowMap> config_offsets) {
    Section section;
    section.inf_r = inf_r;
    section.offsets = std::move(config_offsets);
    // named_row reads inf_r and offsets, so both are set before this first lookup.
    section.msr_row = named_row(section, "MSR_N", inf_r);
    // A navigation row of its own overrides the reserve one.
    section.nav_row = named_row(section, "RP", named_row(section, "RSV2", 0));
    section.key_row = named_row(section, "KEY_AB", 1);
    section.chb_row = named_row(section, "CH_B", 1);
    section.ba_row = named_row(section, "BA", 1);
    section.tag_r_row = named_row(section, "TAG_R", 0);
    section.tag_l_row = named_row(section, "TAG_L", 0);
    for (TrackIndex track = 0; track < TRACK_COUNT; ++track) {
        section.track_rows[track] = named_row(section, TRACK_NAMES[track], 1);
    }
    return section;
}

}  // namespace

bool is_playable_sheet(const xlsx::Worksheet& ws) {
    // The kind is tested first, so a chart sheet never reaches the cell lookup.
    return ws.kind() == xlsx::SheetKind::worksheet && ws.cell_text(3, 1) == SECTION_MARKER;
}

Section make_section(std::int64_t inf_r, const RowMap& config_offsets) {
    return section_at(inf_r, std::make_shared<const RowMap>(config_offsets));
}

std::vector<Section> find_sections(const xlsx::Worksheet& ws, const RowMap& config_offsets) {
    std::vector<Section> sections;
    std::shared_ptr<const RowMap> shared;
    for (std::int64_t row = 1; row <= ws.max_row(); ++row) {
        if (ws.cell_text(row, 1) == SECTION_MARKER) {
            // Copied at the first marker, so an unmarked sheet costs no copy.
            if (!shared) {
                shared = std::make_shared<const RowMap>(config_offsets);
            }
            sections.push_back(section_at(row, shared));
        }
    }
    return sections;
}

std::int64_t named_row(const Section& section, std::string_view name, std::int64_t default_row) {
    const auto it = section.offsets->find(name);
    // The sum is not range-checked: a marker in row 3 with offset -5 gives row -2.
    return it == section.offsets->end() ? default_row : section.inf_r + it->second;
}

std::vector<std::int64_t> measure_columns(const xlsx::Worksheet& ws, std::int64_t measure_row) {
    std::vector<std::int64_t> columns;
    for (std::int64_t col = 1; col <= LAST_SCANNED_COLUMN; ++col) {
        if (!ws.cell(measure_row, col).is_empty()) {
            columns.push_back(col);
        }
    }
    return columns;
}

std::optional<std::int64_t> measure_number(const xlsx::CellValue& value) {
    // The text as it stands: a blank before the digits makes it no measure number.
    if (value.is_empty() || !text::is_all_decimal_digits(value.text)) {
        return std::nullopt;
    }
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t number = 0;
    for (std::size_t at = 0; at < value.text.size();) {
        const auto decoded = text::decode_utf8(value.text, at);
        const int digit = *text::decimal_digit_value(decoded.code_point);
        // Tested before multiplying, since signed overflow is undefined. After 922337203685477580
        // a 7 still fits and gives exactly the limit, while an 8 is refused.
        if (number > (limit - digit) / 10) {
            return std::nullopt;  // more digits than any measure count
        }
        number = number * 10 + digit;
        // A decimal digit may take several bytes in UTF-8, so the step is the decoded length.
        at += static_cast<std::size_t>(decoded.length);
    }
    return number;
}

}  // namespace sorvane::score
