#pragma once
// Worker threads for passes spread over the cores. The threads are the program's own pool, started
// at the first pass that asks for one and kept until the program ends: an edit on a large level
// runs several short passes, and a thread started for each would cost a good part of them. For
// the same reason a thread that has run a pass looks for the next one a short while before it
// sleeps (waking it would cost the next pass's caller more than the pass itself at times).

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

struct CWorkerGroupState;

// Workers of the pool, each running the group's work once. The group waits, when it goes (or at
// Wait), for the workers that began, and withdraws those that did not begin yet.
class CWorkerGroup {
public:
    CWorkerGroup() = default;
    explicit CWorkerGroup(std::shared_ptr<CWorkerGroupState> state, std::size_t size);
    CWorkerGroup(CWorkerGroup&& other) noexcept;
    CWorkerGroup& operator=(CWorkerGroup&& other) noexcept;
    CWorkerGroup(const CWorkerGroup&) = delete;
    CWorkerGroup& operator=(const CWorkerGroup&) = delete;
    ~CWorkerGroup();

    // The workers asked for: each of them runs the work once unless the group is waited for
    // before it begins.
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    // Withdraws the workers that did not begin and waits for those that did; the group is then
    // empty.
    void Wait();

private:
    std::shared_ptr<CWorkerGroupState> m_state;
    std::size_t m_size = 0;
};

// Asks up to count workers of the pool to run work, each once. When the system has no thread to
// give, or the caller is itself a worker of the pool (a pass inside a pass), fewer (none, at
// worst) are asked: the caller's own thread must be ready to do the rest.
[[nodiscard]] CWorkerGroup StartWorkers(std::size_t count, std::function<void()> work);

// The machine's cores (at least one), asked of the system once: asking costs a read of the
// system's files, and a pass asks at every start.
[[nodiscard]] std::size_t CoreCount();

// The threads a pass over a level's records is spread over at most.
inline constexpr std::size_t kMaxPassThreads = 8;

// Runs run(first, end) over consecutive runs of at most runLength of the numbers from 0 to count,
// spread over at most maxThreads threads, this one among them (fewer when there are fewer runs or
// cores). The runs must be independent of each other. When runs throw, the first exception caught
// is rethrown once every thread has stopped; the runs not yet started are then left out.
void SpreadRuns(std::size_t count, std::size_t runLength, std::size_t maxThreads,
                const std::function<void(std::size_t, std::size_t)>& run);

// SpreadRuns for count of forThreads or more; fewer are run at once on this thread, as
// run(0, count): they are done sooner than the pool's threads take them up.
template <typename Run>
void SpreadRunsFrom(std::size_t count, std::size_t forThreads, std::size_t runLength,
                    std::size_t maxThreads, const Run& run)
{
    if (count >= forThreads)
        SpreadRuns(count, runLength, maxThreads, run);
    else
        run(std::size_t{0}, count);
}

// SpreadRuns for a search in order: search(run, first, end) goes through the run-th run and says
// whether it found what is looked for there. A run after one that found is not needed: it is
// skipped when it has not begun. The index of the first run that found (the number of runs when
// none did); every run before it has been searched whole.
std::size_t SearchRuns(std::size_t count, std::size_t runLength, std::size_t maxThreads,
                       const std::function<bool(std::size_t, std::size_t, std::size_t)>& search);

// What collect(first, end, found) appends to found for the numbers first to end, for all of
// them in order: count below forThreads is collected at once on this thread; more in runs
// (SpreadRuns) whose finds are joined in run order.
template <typename T, typename Collect>
std::vector<T> CollectInOrder(std::size_t count, std::size_t forThreads, std::size_t runLength,
                              std::size_t maxThreads, const Collect& collect)
{
    std::vector<T> all;
    if (count < std::max<std::size_t>(1, forThreads)) {
        collect(std::size_t{0}, count, all);
        return all;
    }
    runLength = std::max<std::size_t>(1, runLength);
    std::vector<std::vector<T>> runs((count + runLength - 1) / runLength);
    SpreadRuns(count, runLength, maxThreads, [&](std::size_t first, std::size_t end) {
        collect(first, end, runs[first / runLength]);
    });
    for (std::vector<T>& run : runs)
        all.insert(all.end(), std::make_move_iterator(run.begin()),
                   std::make_move_iterator(run.end()));
    return all;
}

// The first find in order of a search that search(first, end) makes over the numbers first to
// end, giving what it found there, or what it gives when it finds nothing (found(result) tells
// which). count below forThreads is searched at once on this thread; more in runs (SearchRuns).
template <typename Search, typename Found>
auto FirstFound(std::size_t count, std::size_t forThreads, std::size_t runLength,
                std::size_t maxThreads, const Search& search, const Found& found)
{
    if (count < std::max<std::size_t>(1, forThreads))
        return search(std::size_t{0}, count);
    runLength = std::max<std::size_t>(1, runLength);
    std::vector<decltype(search(std::size_t{0}, count))> runs((count + runLength - 1) / runLength);
    const std::size_t first = SearchRuns(count, runLength, maxThreads,
                                         [&](std::size_t run, std::size_t from, std::size_t end) {
                                             runs[run] = search(from, end);
                                             return found(runs[run]);
                                         });
    // When none found, the last run's result says so.
    return std::move(runs[std::min(first, runs.size() - 1)]);
}

// Work the user waits for (the visibility update after an edit) against work in the background (a
// full pass that runs while the user goes on): while a CForegroundWork lives, the background's
// threads wait in WaitForForegroundWork, so that the work waited for has the cores to itself.
class CForegroundWork {
public:
    CForegroundWork();
    ~CForegroundWork();
    CForegroundWork(const CForegroundWork&) = delete;
    CForegroundWork& operator=(const CForegroundWork&) = delete;
};

// Returns once no CForegroundWork lives, or at once when stop says so (checked at least every
// few milliseconds while it waits).
void WaitForForegroundWork(const std::function<bool()>& stop);
