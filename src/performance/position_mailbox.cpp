#include "performance/position_mailbox.h"

namespace sorvane::performance {

void PositionMailbox::post(const RunPosition& position) {
    slots_[writing_] = position;
    // Release: the reader that swaps this slot out sees the position written into it.
    const std::uint8_t previous =
        middle_.exchange(static_cast<std::uint8_t>(writing_ | fresh), std::memory_order_acq_rel);
    writing_ = previous & index_mask;
}

std::optional<RunPosition> PositionMailbox::take() {
    if ((middle_.load(std::memory_order_acquire) & fresh) == 0) {
        return std::nullopt;
    }
    // Only the reader clears `fresh`, so the slot swapped out holds the newest position.
    const std::uint8_t previous = middle_.exchange(reading_, std::memory_order_acq_rel);
    reading_ = previous & index_mask;
    return slots_[reading_];
}

}  // namespace sorvane::performance
