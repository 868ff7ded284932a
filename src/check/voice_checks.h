#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "check/sheet_context.h"
#include "performance/score_walk.h"

namespace sorvane::check {

// Reports, for every column the walk resolves, the voice cells that gave no note (with the
// reason the notation tells) and the key, chord-base and bass texts that name nothing.
class ColumnChecks {
  public:
    explicit ColumnChecks(const SheetContext& context);

    void check(const performance::WalkStep& step);

  private:
    void report_voice(std::string_view text, std::int64_t row, std::int64_t col,
                      std::string_view name);
    void check_context_rows(const score::Section& section, std::int64_t col);
    void check_degree_row(std::string_view name, std::int64_t row, std::int64_t col,
                          std::string_view key);

    const SheetContext& context_;
    std::set<std::string, std::less<>> tags_;  // every tag base the sheet defines
};

}  // namespace sorvane::check
