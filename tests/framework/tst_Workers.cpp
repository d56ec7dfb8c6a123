// Work spread over threads in runs: every number is given to exactly one run, whatever the
// length of the runs and the threads, and a run that throws stops the work with its exception;
// work in the background waits while work the user waits for runs.

#include "framework/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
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

TEST(SearchRuns, TheFirstRunThatFindsAfterEveryRunBeforeIt)
{
    struct CCase {
        const char* name;
        std::size_t count;
        std::size_t runLength;
        std::set<std::size_t> finding;  // the runs whose search finds
        std::size_t first;
    };
    const CCase cases[] = {
        {"none finds", 1000, 10, {}, 100},      {"the first run", 1000, 10, {0, 50, 99}, 0},
        {"a late run", 1000, 10, {97, 98}, 97}, {"the last, shorter run", 1005, 10, {100}, 100},
        {"nothing to search", 0, 10, {}, 0},    {"runs of one", 64, 0, {40}, 40},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex mutex;
        std::set<std::size_t> searched;
        bool wrongRun = false;
        const std::size_t first = SearchRuns(
            c.count, c.runLength, 4, [&](std::size_t run, std::size_t from, std::size_t end) {
                const std::lock_guard lock(mutex);
                wrongRun =
                    wrongRun || from / std::max<std::size_t>(1, c.runLength) != run || from >= end;
                searched.insert(run);
                return c.finding.count(run) != 0;
            });
        EXPECT_FALSE(wrongRun);
        EXPECT_EQ(first, c.first);
        for (std::size_t run = 0; run < c.first; ++run)
            EXPECT_EQ(searched.count(run), 1u) << "run " << run;
    }
}

TEST(FirstFound, TheFirstInOrderOnOneThreadOrInRuns)
{
    // The numbers that are found; the search gives the first of its range, or -1.
    const std::set<int> found{730, 2500, 9000};
    const auto search = [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            if (found.count(static_cast<int>(i)) != 0)
                return static_cast<int>(i);
        return -1;
    };
    const auto isFound = [](int i) { return i >= 0; };
    struct CCase {
        std::size_t count;
        std::size_t forThreads;
        int first;
    };
    for (const CCase c : {CCase{10000, 100000, 730}, CCase{10000, 1, 730}, CCase{700, 1, -1},
                          CCase{700, 100000, -1}, CCase{2000, 1, 730}, CCase{0, 1, -1}}) {
        SCOPED_TRACE(testing::Message() << c.count << " numbers, threads from " << c.forThreads);
        EXPECT_EQ(FirstFound(c.count, c.forThreads, 64, 4, search, isFound), c.first);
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

// The passes of an edit share the pool's threads: a hundred passes run on no more threads than
// the cores and this one. A pass started inside a run of another, and passes started from two
// threads at once, end with every number done once.
TEST(SpreadRuns, PassesShareThePoolsThreadsAndMayNest)
{
    std::mutex mutex;
    std::set<std::thread::id> seen;
    for (int pass = 0; pass < 100; ++pass)
        SpreadRuns(64, 1, 4, [&](std::size_t, std::size_t) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            const std::lock_guard lock(mutex);
            seen.insert(std::this_thread::get_id());
        });
    EXPECT_LE(seen.size(), std::max(1u, std::thread::hardware_concurrency()) + 1);

    const auto nested = [] {
        std::vector<std::atomic<int>> inner(40 * 50);
        SpreadRuns(40, 1, 4, [&](std::size_t first, std::size_t) {
            SpreadRuns(50, 3, 4, [&](std::size_t a, std::size_t b) {
                for (std::size_t i = a; i < b; ++i)
                    ++inner[first * 50 + i];
            });
        });
        return std::all_of(inner.begin(), inner.end(), [](const auto& n) { return n == 1; });
    };
    bool otherDone = false;
    {
        std::jthread other([&] { otherDone = nested(); });
        EXPECT_TRUE(nested());
    }
    EXPECT_TRUE(otherDone);
}

// Each worker a group was given runs the work once; a group that goes before its workers could
// begin (every thread of the pool busy) withdraws them, and its work never runs.
TEST(StartWorkers, EachWorkerRunsTheWorkOnceOrIsWithdrawn)
{
    std::atomic<int> runs{0};
    {
        const CWorkerGroup group = StartWorkers(3, [&] { ++runs; });
        ASSERT_GE(group.size(), 1u);
        ASSERT_LE(group.size(), 3u);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (runs.load() < static_cast<int>(group.size()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(runs.load(), static_cast<int>(group.size()));
    }
    EXPECT_LE(runs.load(), 3);

    // Every thread of the pool held until the second group has gone.
    std::atomic<bool> release{false};
    std::atomic<int> holding{0};
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    CWorkerGroup busy = StartWorkers(cores, [&] {
        ++holding;
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (holding.load() < static_cast<int>(busy.size()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(holding.load(), static_cast<int>(busy.size()));
    std::atomic<int> late{0};
    {
        const CWorkerGroup waiting = StartWorkers(2, [&] { ++late; });
    }
    release = true;
    busy.Wait();
    EXPECT_EQ(late.load(), 0);
    EXPECT_TRUE(StartWorkers(0, [] {}).empty());
}

// The workers of a group start whether the pool's threads are still looking for work after the
// last group or have gone to sleep: each worker here waits until all of the group's workers have
// begun, so a thread that is never woken leaves the group short. A caller waits for workers that
// run longer than it looks before sleeping.
TEST(StartWorkers, WorkersStartWhetherThePoolLooksForWorkOrSleeps)
{
    const auto allBegin = [](std::chrono::microseconds gap) {
        std::this_thread::sleep_for(gap);
        std::atomic<std::size_t> begun{0};
        std::atomic<std::size_t> asked{SIZE_MAX};
        std::atomic<bool> giveUp{false};
        CWorkerGroup group = StartWorkers(4, [&] {
            ++begun;
            while (begun.load() < asked.load() && !giveUp.load())
                std::this_thread::yield();
        });
        asked = group.size();
        // The group is not waited for (which would withdraw the workers not yet begun) until
        // each of them began, or long after.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (begun.load() < group.size() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        const bool all = begun.load() == group.size();
        giveUp = true;
        group.Wait();
        return all;
    };
    const std::chrono::microseconds gaps[] = {
        std::chrono::microseconds(0), std::chrono::microseconds(100), std::chrono::milliseconds(5),
        std::chrono::microseconds(0), std::chrono::milliseconds(20),  std::chrono::microseconds(0)};
    for (int round = 0; round < 5; ++round)
        for (const auto gap : gaps)
            EXPECT_TRUE(allBegin(gap)) << "gap " << gap.count() << " us, round " << round;

    std::atomic<int> begun{0};
    std::atomic<int> done{0};
    CWorkerGroup slow = StartWorkers(2, [&] {
        ++begun;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        ++done;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (begun.load() < static_cast<int>(slow.size()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const auto workers = static_cast<int>(slow.size());
    slow.Wait();
    EXPECT_EQ(begun.load(), workers);
    EXPECT_EQ(done.load(), workers);
}

// Work in the background waits while work the user waits for runs (any number of it, on any
// thread), and goes on once the last of it ended; it stops waiting at once when told to stop.
TEST(ForegroundWork, TheBackgroundWaitsUntilTheLastEnds)
{
    std::atomic<bool> through{false};
    std::thread background;
    {
        const CForegroundWork first;
        auto second = std::make_unique<CForegroundWork>();
        background = std::thread([&] {
            WaitForForegroundWork([] { return false; });
            through = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(through.load());
        second.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(through.load());
    }
    background.join();
    EXPECT_TRUE(through.load());

    const CForegroundWork held;
    std::atomic<bool> stop{false};
    through = false;
    background = std::thread([&] {
        WaitForForegroundWork([&] { return stop.load(); });
        through = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(through.load());
    stop = true;
    background.join();
    EXPECT_TRUE(through.load());
}
