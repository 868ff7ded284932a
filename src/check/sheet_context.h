#pragma once

#include <string_view>
#include <vector>

#include "check/finding.h"
#include "score/row_map.h"
#include "score/sheet_layout.h"

namespace sorvane::xlsx {
class Worksheet;
}

namespace sorvane::check {

// What every check of one sheet reads and where it writes.
struct SheetContext {
    const xlsx::Worksheet& ws;
    const score::RowMap& row_map;
    const std::vector<score::Section>& sections;
    FindingList& findings;

    bool maps(std::string_view name) const { return row_map.contains(name); }
    // The name the navigation row goes by: its own row, else the reserve one.
    std::string_view nav_row_name() const { return maps("RP") ? "RP" : "RSV2"; }
    // A finding about the sheet as a whole, placed at the first section's "***" cell.
    void add_at_start(std::string_view key, std::string_view row_name, std::string_view text,
                      std::initializer_list<std::string_view> values = {},
                      Finding::Severity severity = Finding::Severity::problem) const {
        const std::int64_t row = sections.empty() ? 3 : sections.front().inf_r;
        findings.add(key, row, 1, row_name, text, values, severity);
    }
};

}  // namespace sorvane::check
