#include "performance/prescan.h"

#include "xlsx/worksheet.h"

namespace sorvane::performance {

namespace {

// A section with a single measure-row value has no width of its own; the pre-scan takes
// four steps then, whatever the section before had.
constexpr std::int64_t fallback_width = 4;

}  // namespace

void prescan_measures(const xlsx::Worksheet& ws, const std::vector<score::Section>& sects_info,
                      std::int64_t start_msr, notation::NotationState& state) {
    for (const score::Section& section : sects_info) {
        const auto columns = score::measure_columns(ws, section.msr_row);
        if (columns.empty()) {
            continue;
        }
        const std::int64_t width = columns.size() >= 2 ? columns[1] - columns[0] : fallback_width;
        for (const std::int64_t first : columns) {
            const auto number = score::measure_number(ws.cell(section.msr_row, first));
            if (!number || *number >= start_msr) {
                break;
            }
            for (std::int64_t col = first; col < first + width; ++col) {
                const auto cres = notation::resolve_column(
                    ws, section, col, notation::ResolveVariant::prescan, state);
                notation::capture_tags(ws, col, section, cres, state);
            }
        }
    }
}

}  // namespace sorvane::performance
