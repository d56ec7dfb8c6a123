#include "engine/Visibility.h"

#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/VisibilityBackground.h"
#include "engine/VisibilityCache.h"
#include "engine/VisibilityPassData.h"
#include "engine/VisibilitySignatures.h"
#include "engine/VisibilityWalks.h"
#include "framework/CFormat.h"
#include "framework/Settings.h"
#include "framework/Workers.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace {

// Sectors a worker is given at least, so that a small level is not spread over idle threads: a
// neighbour walk takes a few microseconds, while a worker with its walker's scratch (fresh heap
// pages) takes a millisecond or more to get going on a busy machine, so its sectors are shared out
// in far larger numbers: the few hundred walked again after an edit take this thread alone.
constexpr std::size_t kSectorsPerWorker = 8;
constexpr std::size_t kNeighbourSectorsPerWorker = 512;

// The number of threads to spread the sectors over.
std::size_t WorkerCount(std::size_t sectors, bool portalWalk)
{
    const std::size_t cores = CoreCount();
    const std::size_t perWorker = portalWalk ? kSectorsPerWorker : kNeighbourSectorsPerWorker;
    const std::size_t wanted = (sectors + perWorker - 1) / perWorker;
    return std::clamp<std::size_t>(wanted, 1, cores);
}

// Walks from each sector of order and gives it its set, spread over the machine's cores; steps
// the progress and the status text on this thread once per sector. cache, when given, says what
// each walk takes over from the last pass (CVisibilityCache::Job). marks, by sector, receives the
// marks of each sector's walks (WalkMarks.h).
void WalkSectors(C3dView& view, const CPassLevel& pass, std::span<const std::int32_t> order,
                 const CVisibilityCache* cache, const std::function<void()>& stepProgress,
                 std::vector<CWalkMarks>& marks)
{
    const bool portalWalk = pass.PortalWalk();
    CQzlSections& level = view.GetLevel();
    const std::size_t sectors = order.size();
    if (sectors == 0)
        return;

    // The sectors' walks are independent: the workers take the next sector in turn and write
    // only that sector's set. This thread steps the progress and the status text as they finish,
    // one sector after the other in order of completion count, so the caller's window is
    // repainted as before.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable changed;
    // Sectors walked. A worker wakes this thread only every kWakeEvery sectors (a wake for each
    // of thousands of short walks costs more than the walks); this thread also looks on its own
    // every kLookMs, so the progress never stands still for long.
    constexpr std::size_t kWakeEvery = 32;
    constexpr auto kLookMs = std::chrono::milliseconds(20);
    std::atomic<std::size_t> done{0};
    std::size_t finished = 0;  // workers that returned; guarded by mutex
    std::exception_ptr failure;

    const auto work = [&] {
        try {
            CSectorWalker walker(pass);
            for (;;) {
                const std::size_t i = next.fetch_add(1);
                if (i >= sectors || failed.load())
                    break;
                const std::int32_t sector = order[i];
                CWalkJob job;
                job.sector = sector;
                if (cache != nullptr)
                    job = cache->Job(sector);
                walker.Walk(job, level.m_sectors[static_cast<std::size_t>(sector)]->m_visible,
                            marks[static_cast<std::size_t>(sector)]);
                if ((done.fetch_add(1) + 1) % kWakeEvery == 0) {
                    const std::lock_guard lock(mutex);
                    changed.notify_one();
                }
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
            failed = true;
        }
        const std::lock_guard lock(mutex);
        ++finished;
        changed.notify_one();
    };

    const std::size_t workers = WorkerCount(sectors, portalWalk);
    // One worker's share runs on this thread. When no thread is to be had, those started do the
    // whole pass.
    CWorkerGroup threads = workers > 1 ? StartWorkers(workers, work) : CWorkerGroup{};
    if (threads.empty()) {
        work();
        finished = 0;  // the pass ran on this thread: no worker to wait for
    }

    std::size_t reported = 0;
    for (;;) {
        std::size_t now = 0;
        bool over = false;
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, kLookMs,
                             [&] { return done.load() > reported || finished == threads.size(); });
            // Read after the finished count: a worker counts its last sector before it returns.
            over = finished == threads.size();
            now = done.load();
        }
        for (; reported < now; ++reported) {
            if (stepProgress)
                stepProgress();
            view.GetHost().SetStatusText(
                FormatC("Sector %d processed...", static_cast<int>(reported)));
        }
        if (over)
            break;
    }
    threads.Wait();
    if (failure)
        std::rethrow_exception(failure);
}

// Whether the view's sets are the portal walk's: "RenderMethod" 2, unless the neighbour walk's
// stand in for them while the portal walk's full pass runs in the background.
bool PortalWalkOf(const C3dView& view)
{
    return view.GetSettings().m_renderMethod == 2 && !view.m_visibilityStandIn;
}

// The walks of the method over the data gathered from the view's level.
CPassLevel PassOf(C3dView& view, bool portalWalk, const CVisibilityPassData& data)
{
    return CPassLevel(data, &view.GetLevel(), portalWalk, view.GetSettings().m_removalLevel);
}

// The pass over every sector. It fills again the blocks of the last pass when there was one;
// the rest of that cache goes before the pass, so that the new one takes the memory it held.
void ProcessEverySector(C3dView& view, bool portalWalk, const std::function<void()>& stepProgress,
                        std::shared_ptr<CVisibilityCache> last)
{
    CQzlSections& level = view.GetLevel();
    CVisibilityPassData data;
    CVisibilitySignatures records;
    std::vector<CWalkMarks> marks;
    if (last != nullptr) {
        data = std::move(last->PassData());
        records = last->TakeSpareRecords();
        marks = last->TakeSpareMarks(level.m_sectors.size());
    } else {
        marks.resize(level.m_sectors.size());
    }
    view.m_visibilityPending = false;
    view.m_visibilityCache.reset();
    last.reset();
    GatherPassData(view, portalWalk, data);
    const CPassLevel pass = PassOf(view, portalWalk, data);
    std::vector<std::int32_t> all(level.m_sectors.size());
    std::iota(all.begin(), all.end(), 0);
    WalkSectors(view, pass, all, nullptr, stepProgress, marks);
    Signatures(pass, records);
    view.m_visibilityCache =
        std::make_shared<CVisibilityCache>(level, pass.PortalWalk(), pass.RemovalLevel(),
                                           std::move(records), std::move(data), std::move(marks));
}

}  // namespace

void ProcessAllSectors(C3dView& view, const std::function<void()>& stepProgress)
{
    // The sets of the settings' method, now: a pass in the background has nothing left to give.
    CancelBackgroundVisibility(view);
    view.m_visibilityStandIn = false;
    view.m_visibilityWanted = false;
    const CForegroundWork foreground;
    ProcessEverySector(view, PortalWalkOf(view), stepProgress, view.m_visibilityCache);
}

void StandInForPortalWalk(C3dView& view)
{
    CancelBackgroundVisibility(view);
    view.m_visibilityStandIn = true;
    view.m_visibilityWanted = false;
    {
        const CForegroundWork foreground;
        ProcessEverySector(view, false, {}, view.m_visibilityCache);
    }
    view.m_visibilityWanted = true;
    view.GetHost().RequestBackgroundVisibility();
}

void ProcessSectors(C3dView& view, const std::function<void()>& stepProgress)
{
    if (view.m_visibilityHolds > 0) {
        view.m_visibilityPending = true;
        return;
    }
    const CForegroundWork foreground;
    // Taken out while it is brought up to date: a pass that fails leaves no cache, and the next
    // pass is a full one.
    std::shared_ptr<CVisibilityCache> cache = std::move(view.m_visibilityCache);
    CQzlSections& level = view.GetLevel();
    const bool portalWalk = PortalWalkOf(view);
    if (!cache || !cache->Fits(level, portalWalk, view.GetSettings().m_removalLevel)) {
        ProcessEverySector(view, portalWalk, stepProgress, std::move(cache));
        return;
    }
    GatherPassData(view, portalWalk, cache->PassData());
    const CPassLevel pass = PassOf(view, portalWalk, cache->PassData());
    CVisibilitySignatures now = cache->TakeSpareRecords();
    Signatures(pass, now);
    const std::vector<std::int32_t> stale = cache->Stale(level, now);
    std::vector<CWalkMarks> marks = cache->TakeSpareMarks(level.m_sectors.size());
    WalkSectors(view, pass, stale, cache.get(), stepProgress, marks);
    cache->Update(level, std::move(now), std::move(marks));
    view.m_visibilityCache = cache;
}
