// Work spread over threads in runs: every number is given to exactly one run, whatever the
// length of the runs and the threads, and a run that throws stops the work with its exception.

#include "framework/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <stdexcept>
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
    std::atomic<int> runs{0};
    EXPECT_THROW(SpreadRuns(10000, 10, 4,
                            [&](std::size_t first, std::size_t) {
                                ++runs;
                                if (first == 50)
                                    throw std::runtime_error("run failed");
                            }),
                 std::runtime_error);
    // The runs after the failure are left out (each thread stops at its next run).
    EXPECT_LT(runs.load(), 1000);
}
