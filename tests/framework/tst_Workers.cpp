// Work spread over threads in runs: every number is given to exactly one run, whatever the
// length of the runs and the threads, and a run that throws stops the work with its exception.

#include "framework/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(SpreadRuns, EveryNumberIsInOneRunOfAtMostTheLength)
{
    struct CCase {
        std::size_t count;
        std::size_t runLength;
        std::size_t threads;
    };
    for (const CCase c :
         {CCase{0, 4, 4}, CCase{1, 4, 4}, CCase{10, 1, 1}, CCase{10, 3, 4}, CCase{1000, 7, 4},
          CCase{1000, 1000, 4}, CCase{1000, 5000, 2}, CCase{64, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.count << " in runs of " << c.runLength << " on "
                                        << c.threads << " threads");
        std::vector<std::atomic<int>> seen(c.count);
        std::atomic<bool> tooLong{false};
        SpreadRuns(c.count, c.runLength, c.threads, [&](std::size_t first, std::size_t end) {
            if (first >= end || end - first > std::max<std::size_t>(1, c.runLength))
                tooLong = true;
            for (std::size_t i = first; i < end; ++i)
                ++seen[i];
        });
        EXPECT_FALSE(tooLong);
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(seen[i].load(), 1) << "number " << i;
    }
}

TEST(SpreadRuns, AThrowingRunStopsTheWorkWithItsException)
{
    // On one thread the runs after the failing one are left out exactly.
    std::atomic<int> runs{0};
    const auto failAt50 = [&](std::size_t first, std::size_t) {
        ++runs;
        if (first == 50)
            throw std::runtime_error("run failed");
    };
    EXPECT_THROW(SpreadRuns(10000, 10, 1, failAt50), std::runtime_error);
    EXPECT_EQ(runs.load(), 6);

    // On several threads each stops at its next run. The other runs take a while each, so that
    // the rest of the work (1,000 runs, over a second) cannot be done by the others in the moment
    // between the throw and the stop, however the threads are scheduled.
    runs = 0;
    EXPECT_THROW(SpreadRuns(10000, 10, 4,
                            [&](std::size_t first, std::size_t end) {
                                if (first != 50)
                                    std::this_thread::sleep_for(std::chrono::milliseconds(4));
                                failAt50(first, end);
                            }),
                 std::runtime_error);
    EXPECT_LT(runs.load(), 1000);
}
