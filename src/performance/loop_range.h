#pragma once

#include <cstdint>
#include <optional>

#include "performance/walk_notice.h"

namespace sorvane::performance {

// The loop of a practising player: from the start measure to the loop's last measure,
// pass after pass. The walk tells it every sounded column it plays; once the last column
// of the loop's last measure has sounded, the pass is over.
class LoopRange {
  public:
    explicit LoopRange(std::optional<std::int64_t> last_measure) : last_measure_(last_measure) {}

    bool looping() const { return last_measure_.has_value(); }
    // A sounded column of `measure` has been played; `last_of_measure` when it was the
    // measure's last column.
    void column_played(std::int64_t measure, bool last_of_measure) {
        if (last_of_measure && last_measure_ && measure == *last_measure_) {
            pass_over_ = true;
        }
    }
    // Whether this pass has played the loop's last measure.
    bool pass_over() const { return pass_over_; }
    // Begins the next pass and tells its number.
    WalkNotice begin_next_pass();
    // The walk ended without a further pass: says why when the loop never came round.
    // `once_through`: the walk went through the piece once, so no pass could have followed.
    std::optional<WalkNotice> end_notice(bool once_through) const;

  private:
    std::optional<std::int64_t> last_measure_;
    std::int64_t pass_ = 1;
    bool pass_over_ = false;
};

}  // namespace sorvane::performance
