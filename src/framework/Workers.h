#pragma once
// Worker threads for passes spread over the cores.

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

// Starts up to count threads, each running work. When the system has no further thread to give,
// fewer (none, at worst) are started: the caller's own thread must be ready to do the rest. The
// threads are joined when the list goes.
std::vector<std::jthread> StartWorkers(std::size_t count, const std::function<void()>& work);

// Runs run(first, end) over consecutive runs of at most runLength of the numbers from 0 to count,
// spread over at most maxThreads threads, this one among them (fewer when there are fewer runs or
// cores). The runs must be independent of each other. When runs throw, the first exception caught
// is rethrown once every thread has stopped; the runs not yet started are then left out.
void SpreadRuns(std::size_t count, std::size_t runLength, std::size_t maxThreads,
                const std::function<void(std::size_t, std::size_t)>& run);
