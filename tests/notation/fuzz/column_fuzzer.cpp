// Arbitrary bytes as the cells of a small sheet, split at tab characters: each piece fills
// the next of the key, chord base, bass, tag and voice rows of a section, column after
// column. Every column is resolved and its tags captured, as a run does, with the walk's
// and the pre-scan's resolution chosen by the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../notation_fixture.h"
#include "notation/column_resolver.h"

namespace {

using namespace sorvane;
using notation::testing::BA_ROW;
using notation::testing::CHB_ROW;
using notation::testing::KEY_ROW;
using notation::testing::TAG_L_ROW;
using notation::testing::TAG_R_ROW;

constexpr std::int64_t FIRST_COLUMN = 2;
constexpr std::int64_t LAST_COLUMN = 6;

std::vector<std::int64_t> filled_rows() {
    std::vector<std::int64_t> rows{KEY_ROW, CHB_ROW, BA_ROW, TAG_R_ROW, TAG_L_ROW};
    for (score::TrackIndex track = 0; track < score::TRACK_COUNT; ++track) {
        rows.push_back(notation::testing::track_row(track));
    }
    return rows;
}

xlsx::Worksheet sheet_of(std::string_view input) {
    static const std::vector<std::int64_t> rows = filled_rows();
    notation::testing::SheetFixture sheet;
    std::size_t cell = 0;
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\t', start), input.size());
        const std::int64_t col = FIRST_COLUMN + static_cast<std::int64_t>(cell / rows.size());
        if (col > LAST_COLUMN) {
            break;
        }
        if (end > start) {
            sheet.text(rows[cell % rows.size()], col,
                       std::string(input.substr(start, end - start)));
        }
        ++cell;
        start = end + 1;
    }
    return sheet.build();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto ws = sheet_of(input);
    static const score::Section section = notation::testing::reference_section();
    const auto variant =
        size % 2 == 0 ? notation::ResolveVariant::performance : notation::ResolveVariant::prescan;
    notation::NotationState state;
    for (std::int64_t col = FIRST_COLUMN; col <= LAST_COLUMN; ++col) {
        const auto notes = notation::resolve_column(ws, section, col, variant, state);
        notation::capture_tags(ws, col, section, notes, state);
    }
    return 0;
}
