#include "engine/VisibilityBackground.h"

#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/Visibility.h"
#include "engine/VisibilityCache.h"
#include "engine/VisibilityPassData.h"
#include "engine/VisibilitySignatures.h"
#include "engine/VisibilityWalks.h"
#include "framework/Settings.h"
#include "framework/Workers.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

class CBackgroundVisibility {
public:
    // Gathers what the portal walk reads of the view's level (on this thread), then starts the
    // walks from every sector on threads of its own.
    explicit CBackgroundVisibility(C3dView& view) : m_changeCount(view.GetLevel().m_changeCount)
    {
        const CQzlSections& level = view.GetLevel();
        GatherPassData(view, true, m_data);
        m_sectors.reserve(level.m_sectors.size());
        for (const auto& sector : level.m_sectors)
            m_sectors.push_back(sector.get());
        m_sets.resize(m_sectors.size());
        m_marks.resize(m_sectors.size());
        // The portal walk does not read "Removal Level".
        m_pass = std::make_unique<CPassLevel>(m_data, nullptr, true, 0);
        // One core is left to the thread of the window.
        const std::size_t cores = CoreCount();
        const std::size_t threads =
            std::clamp<std::size_t>(m_sectors.size() / 8, 1, std::max<std::size_t>(1, cores - 1));
        // One more than the threads: the threads may all be done before the last is started.
        m_running = threads + 1;
        m_threads.reserve(threads);
        try {
            for (std::size_t i = 0; i < threads; ++i)
                m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // No further thread to be had: those started do the whole pass; none at all, and the
            // pass failed.
            if (m_threads.empty()) {
                const std::lock_guard lock(m_mutex);
                m_failure = std::current_exception();
                m_failed = true;
            }
        }
        const std::size_t leaving = 1 + threads - m_threads.size();
        if (m_running.fetch_sub(leaving) == leaving)
            Finish();
    }

    ~CBackgroundVisibility()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

    CBackgroundVisibility(const CBackgroundVisibility&) = delete;
    CBackgroundVisibility& operator=(const CBackgroundVisibility&) = delete;

    bool Done() const { return m_done.load(std::memory_order_acquire); }
    bool Failed() const { return m_failure != nullptr; }
    std::uint64_t ChangeCount() const { return m_changeCount; }

    // Once Done and not Failed: the pass as the cache keeps it, for level (which the pass read),
    // kept for the settings' "Removal Level" (which the portal walk does not read).
    std::shared_ptr<CVisibilityCache> TakeCache(const CQzlSections& level,
                                                std::int32_t removalLevel)
    {
        return std::make_shared<CVisibilityCache>(level, std::move(m_sectors), true, removalLevel,
                                                  std::move(m_records), std::move(m_data),
                                                  std::move(m_sets), std::move(m_marks));
    }

private:
    // A thread's share: the next sector in turn until none is left, waiting while a pass the user
    // waits for runs. The last thread to finish writes the records of the pass (Finish).
    void Work()
    {
        const auto stop = [this] { return m_stop.load(std::memory_order_relaxed); };
        try {
            CSectorWalker walker(*m_pass);
            for (;;) {
                WaitForForegroundWork(stop);
                const std::size_t i = m_next.fetch_add(1);
                if (i >= m_sectors.size() || stop() || m_failed.load())
                    break;
                CWalkJob job;
                job.sector = static_cast<std::int32_t>(i);
                walker.Walk(job, m_sets[i], m_marks[i]);
            }
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            if (!m_failure)
                m_failure = std::current_exception();
            m_failed = true;
        }
        if (m_running.fetch_sub(1) == 1)
            Finish();
    }

    // Once every sector was walked (or the pass stopped or failed): the records of the pass, and
    // the pass is done.
    void Finish()
    {
        if (!m_stop.load() && !m_failed.load()) {
            try {
                Signatures(*m_pass, m_records, 1);
            } catch (...) {
                const std::lock_guard lock(m_mutex);
                m_failure = std::current_exception();
            }
        }
        m_done.store(true, std::memory_order_release);
    }

    std::uint64_t m_changeCount;  // the level's when the pass started
    CVisibilityPassData m_data;
    std::vector<const CQzlSector*> m_sectors;
    std::unique_ptr<CPassLevel> m_pass;
    std::vector<std::vector<std::int32_t>> m_sets;
    std::vector<CWalkMarks> m_marks;
    CVisibilitySignatures m_records;

    std::vector<std::thread> m_threads;
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_running{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_done{false};
    std::mutex m_mutex;
    std::exception_ptr m_failure;  // guarded by m_mutex until m_done
};

void CBackgroundVisibilityDeleter::operator()(CBackgroundVisibility* pass) const
{
    delete pass;
}

bool BackgroundVisibilityWanted(const C3dView& view)
{
    return view.m_visibilityWanted;
}

void StartBackgroundVisibility(C3dView& view)
{
    if (!view.m_visibilityWanted)
        return;
    CancelBackgroundVisibility(view);
    view.m_visibilityWanted = false;
    view.m_visibilityBackground.reset(new CBackgroundVisibility(view));
}

void CancelBackgroundVisibility(C3dView& view)
{
    view.m_visibilityBackground.reset();
}

EBackgroundVisibility PollBackgroundVisibility(C3dView& view)
{
    CBackgroundVisibility* pass = view.m_visibilityBackground.get();
    if (pass == nullptr)
        return EBackgroundVisibility::None;
    // Inside an undo step the level may be half edited: the sets are taken when it is over.
    if (!pass->Done() || view.m_visibilityHolds > 0)
        return EBackgroundVisibility::Running;
    if (pass->Failed()) {
        CancelBackgroundVisibility(view);
        return EBackgroundVisibility::Failed;
    }
    if (view.GetSettings().m_renderMethod != 2) {
        // The method changed (its full pass drops this one): the sets standing in are its own.
        CancelBackgroundVisibility(view);
        view.m_visibilityStandIn = false;
        return EBackgroundVisibility::None;
    }
    CQzlSections& level = view.GetLevel();
    const bool unchanged = pass->ChangeCount() == level.m_changeCount;
    std::shared_ptr<CVisibilityCache> cache =
        pass->TakeCache(level, view.GetSettings().m_removalLevel);
    CancelBackgroundVisibility(view);
    view.m_visibilityStandIn = false;
    view.m_visibilityWanted = false;
    if (unchanged && cache->SectorCount() == level.m_sectors.size()) {
        // The level the pass read: its sets are the level's.
        for (std::size_t i = 0; i < level.m_sectors.size(); ++i)
            level.m_sectors[i]->m_visible = cache->Set(i);
        view.m_visibilityCache = std::move(cache);
    } else {
        // Edits since: the update after an edit brings the pass up to date with the level as it
        // is now, walking again only what the edits reach.
        view.m_visibilityCache = std::move(cache);
        ProcessSectors(view);
    }
    view.GetHost().RequestFrame(true);
    return EBackgroundVisibility::Installed;
}
