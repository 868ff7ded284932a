/*
 * Checks that a mailbox hands over just the newest posted position, once, first on a single thread
 * and then with one thread posting while another polls.
 */
#include "performance/position_mailbox.h"

#include <gtest/gtest.h>

#include <thread>

namespace sorvane::testing {
namespace {

using performance::RunPosition;

// A position whose every field follows from `step`, so that a torn read shows.
RunPosition position_at(std::int64_t step) {
    // Step 10 gives 3, 30, 10, 11 and 10000 ns; fields mixed from steps 10 and 11 would match
    // neither.
    return RunPosition{static_cast<std::size_t>(step % 7), step * 3, step, step + 1,
                       std::chrono::nanoseconds(step * 1000)};
}

TEST(PositionMailbox, TakeGivesTheNewestPositionOnce) {
    performance::PositionMailbox mailbox;
    EXPECT_EQ(mailbox.take(), std::nullopt);
    mailbox.post(position_at(1));
    mailbox.post(position_at(2));
    // Position 1 is skipped, not queued: a later post replaces one not yet taken.
    EXPECT_EQ(mailbox.take(), position_at(2));
    EXPECT_EQ(mailbox.take(), std::nullopt);
    mailbox.post(position_at(3));
    EXPECT_EQ(mailbox.take(), position_at(3));
    EXPECT_EQ(mailbox.take(), std::nullopt);
}

TEST(PositionMailbox, AReaderOnAnotherThreadSeesWholePositionsInOrder) {
    constexpr std::int64_t last = 200000;
    performance::PositionMailbox mailbox;
    std::thread worker([&] {
        for (std::int64_t step = 1; step <= last; ++step) {
            mailbox.post(position_at(step));
        }
    });
    // Posted steps begin at 1, so the first one taken passes the strict comparison.
    std::int64_t seen = 0;
    std::int64_t takes = 0;
    // Steps may be skipped, but the loop ends only once the last one arrives.
    while (seen < last) {
        const auto taken = mailbox.take();
        if (!taken) {
            std::this_thread::yield();
            continue;
        }
        ++takes;
        ASSERT_GT(taken->step, seen) << "an older position came after a newer one";
        ASSERT_EQ(*taken, position_at(taken->step)) << "a position was torn";
        seen = taken->step;
    }
    worker.join();
    EXPECT_EQ(mailbox.take(), std::nullopt);
    EXPECT_GE(takes, 1);
}

}  // namespace
}  // namespace sorvane::testing
