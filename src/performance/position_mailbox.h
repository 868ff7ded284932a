#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "performance/run_position.h"

namespace sorvane::performance {

// The newest position of a run, handed from the run's worker to one reader (a display
// polling on its timer). Neither side ever waits for the other: the worker writes into a
// slot of its own and swaps it in, the reader swaps the newest slot out.
class PositionMailbox {
  public:
    // Makes `position` the newest; one that was not taken yet is dropped. Worker side.
    void post(const RunPosition& position);
    // The newest position posted since the last take, or none. Reader side.
    std::optional<RunPosition> take();

  private:
    static constexpr std::uint8_t fresh = 0b100;  // set while the middle slot is untaken
    static constexpr std::uint8_t index_mask = 0b011;

    std::array<RunPosition, 3> slots_{};
    std::uint8_t writing_ = 0;             // the worker's slot
    std::atomic<std::uint8_t> middle_{1};  // the slot between them, and `fresh`
    std::uint8_t reading_ = 2;             // the reader's slot
};

}  // namespace sorvane::performance
