/*
 * Lays out the measures of a sheet section by section, walking each measure row in steps of one
 * width until a cell holds no measure number. The width is handed from one section to the next, so
 * the sections must be given in sheet order.
 */
#include "check/measure_grid.h"

#include "xlsx/worksheet.h"

namespace sorvane::check {

namespace {

constexpr std::int64_t FIRST_WIDTH = 4;

SectionMeasures section_measures(const xlsx::Worksheet& ws, const score::Section& section,
                                 std::size_t index, std::int64_t width) {
    SectionMeasures measures;
    measures.width = width;
    // The width passed in is returned unchanged here, so it still reaches the next section.
    if (section.msr_row < 1) {
        return measures;
    }
    const auto columns = score::measure_columns(ws, section.msr_row);
    if (columns.empty()) {
        return measures;
    }
    // Columns 3, 7 and 12 give a width of 4 and the slots 3 to 6 and 7 to 10; the next cell tried,
    // column 11, is empty and ends the walk, so 12 is left out without a stop.
    if (columns.size() >= 2) {
        measures.width = columns[1] - columns[0];
    }
    measures.single_number = columns.size() == 1;
    // The walk goes on as long as it finds measure numbers, past the scanned columns too.
    for (std::int64_t col = columns.front();; col += measures.width) {
        const xlsx::CellValue cell = ws.cell(section.msr_row, col);
        const auto number = score::measure_number(cell);
        if (!number) {
            if (!cell.is_empty()) {
                measures.stop = col;
            }
            break;
        }
        measures.slots.push_back({index, col, col + measures.width - 1, *number});
    }
    return measures;
}

}  // namespace

std::vector<SectionMeasures> measure_grid(const xlsx::Worksheet& ws,
                                          const std::vector<score::Section>& sections) {
    std::vector<SectionMeasures> grid;
    std::int64_t width = FIRST_WIDTH;
    for (std::size_t index = 0; index < sections.size(); ++index) {
        grid.push_back(section_measures(ws, sections[index], index, width));
        width = grid.back().width;
    }
    return grid;
}

}  // namespace sorvane::check
