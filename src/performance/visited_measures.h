#pragma once

#include <cstdint>
#include <unordered_set>

#include "performance/run_state.h"

namespace sorvane::performance {

// The places a run has entered a measure at, each with the navigation state it had there.
// The walk is decided by that state alone, so a run that enters a measure a second time in
// the same state repeats from there forever. Each place is kept as a 64-bit hash: a few
// bytes per measure walked, and a piece that ends has finitely many places.
class VisitedMeasures {
  public:
    // Records the entry of the measure at column `c_col` of the current section; true when
    // the run has entered it in this very state before.
    bool revisit(const RunState& state, std::int64_t c_col);

  private:
    std::unordered_set<std::uint64_t> seen_;
};

}  // namespace sorvane::performance
