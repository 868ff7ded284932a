#pragma once

#include <optional>
#include <string>
#include <vector>

#include "notation/column_resolver.h"
#include "performance/run_position.h"
#include "score/row_map.h"

namespace sorvane::xlsx {
class Worksheet;
}
namespace sorvane::performance {
class RunControl;
}

namespace sorvane::check {

// One column as the walk resolved it.
struct ResolvedColumn {
    performance::RunPosition where;
    notation::ColumnResolution column;
};

// What a silent run of a sheet did: every column it resolved in walk order, whether it was
// cut as repeating endlessly, and why it failed, if it did.
struct CapturedRun {
    std::vector<ResolvedColumn> columns;
    bool endless = false;
    std::optional<std::string> failure;
};

// Follows the sheet's walk as Play does, from its first measure: the same walk, marks and
// resolution, nothing sounded and nothing waited for. A stop of `control` ends it early.
CapturedRun capture_run(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                        const performance::RunControl& control);

}  // namespace sorvane::check
