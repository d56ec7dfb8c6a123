#include "framework/Workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>

std::vector<std::jthread> StartWorkers(std::size_t count, const std::function<void()>& work)
{
    std::vector<std::jthread> threads;
    threads.reserve(count);
    try {
        for (std::size_t w = 0; w < count; ++w)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No further thread to be had: those started are all there are.
    }
    return threads;
}

void SpreadRuns(std::size_t count, std::size_t runLength, std::size_t maxThreads,
                const std::function<void(std::size_t, std::size_t)>& run)
{
    if (count == 0)
        return;
    runLength = std::max<std::size_t>(1, runLength);
    const std::size_t runs = (count + runLength - 1) / runLength;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::exception_ptr failure;
    const auto work = [&] {
        for (;;) {
            const std::size_t first = next.fetch_add(runLength);
            if (first >= count || failed.load())
                return;
            try {
                run(first, std::min(count, first + runLength));
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                failed = true;
            }
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min({runs, cores, std::max<std::size_t>(1, maxThreads)});
    {
        const std::vector<std::jthread> workers = StartWorkers(threads - 1, work);
        work();
    }
    if (failure)
        std::rethrow_exception(failure);
}
