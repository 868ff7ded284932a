#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "performance/run_position.h"
#include "performance/score_walk.h"
#include "score/row_map.h"

namespace sorvane::xlsx {
class Worksheet;
}
namespace sorvane::performance {
class RunControl;
}

namespace sorvane::check {

// What the checker keeps of a silent run, whatever its length: where it began and ended,
// the columns it met, the measures in the order played, whether it was cut as repeating
// endlessly, and why it failed, if it did.
class WalkRecord {
  public:
    // The order lists this many measures, then "…".
    static constexpr std::size_t LISTED_MEASURES = 2000;

    void add(const performance::RunPosition& where);

    bool met(std::size_t section, std::int64_t column) const;
    const std::optional<performance::RunPosition>& first() const { return first_; }
    const std::optional<performance::RunPosition>& last() const { return last_; }
    // "1 2 3 4 1 2 5": the measure numbers as the walk entered them.
    const std::string& order() const { return order_; }

    bool endless = false;
    std::optional<std::string> failure;

  private:
    std::optional<performance::RunPosition> first_;
    std::optional<performance::RunPosition> last_;
    std::vector<std::vector<bool>> met_;  // by section, then column
    std::string order_;
    std::size_t listed_ = 0;
};

// Follows the sheet's walk as Play does, from its first measure: the same walk, marks and
// resolution, nothing sounded and nothing waited for, handing each resolved column to
// `each` as it comes, so that nothing of the walk is kept but its record. A stop of
// `control` ends it early.
WalkRecord follow_run(const xlsx::Worksheet& ws, const score::RowMap& row_map,
                      const performance::RunControl& control,
                      const std::function<void(const performance::WalkStep& step)>& each);

}  // namespace sorvane::check
