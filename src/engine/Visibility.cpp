#include "engine/Visibility.h"

#include "engine/C3dView.h"
#include "engine/ClipPortal.h"
#include "engine/EngineHost.h"
#include "engine/GridPoints.h"
#include "engine/VisibilityCache.h"
#include "engine/VisibilityPassData.h"
#include "engine/VisibilitySignatures.h"
#include "framework/CFormat.h"
#include "framework/Indices.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "framework/Workers.h"
#include "geometry/Predicates.h"
#include "level/ListHeadroom.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The sector's visiting flag in the level: 0 outside a pass. The walks keep their own flags.
constexpr std::size_t kVisiting = 2;

// Sectors a worker is given at least, so that a small level is not spread over idle threads: a
// neighbour walk takes a few microseconds, while a worker with its walker's scratch (fresh heap
// pages) takes a millisecond or more to get going on a busy machine, so its sectors are shared out
// in far larger numbers: the few hundred walked again after an edit take this thread alone.
constexpr std::size_t kSectorsPerWorker = 8;
constexpr std::size_t kNeighbourSectorsPerWorker = 512;
// Sectors a thread takes at a time when the records of what the walks read are written (for the
// cache of the pass), and the threads at most.
constexpr std::size_t kSectorsPerRecordRun = 1024;
constexpr std::size_t kMaxRecordThreads = 8;

// What every walk of a pass reads, gathered once before the walks start and only read while they
// run (by several threads at once).
class CPassLevel {
public:
    // Relinks the level's adjoins and clears the sectors' visiting flags, reading with that pass
    // over the sectors' lists what the walks read of their surfaces into data (what it held
    // before is replaced).
    CPassLevel(C3dView& view, CVisibilityPassData& data)
        : m_level(view.GetLevel()), m_removalLevel(view.GetSettings().m_removalLevel),
          m_portalWalk(view.GetSettings().m_renderMethod == 2), m_data(data)
    {
        CQzlSections& level = view.GetLevel();
        const std::size_t sectors = level.m_sectors.size();
        // The lists of the last pass are refilled; they grow with room to spare (an edit adds
        // sectors and surfaces), so that the next pass does not move them into fresh memory.
        // Which sectors hold a door or an elevator. Template names are compared in any letter
        // case: the text reader keeps them in upper case.
        ReserveWithHeadroom(m_data.m_holdsDoor, sectors);
        m_data.m_holdsDoor.assign(sectors, 0);
        for (const auto& thing : level.m_things) {
            if (!IsSector(thing->m_sector))
                continue;
            if (FindNoCase(thing->m_template, "elev") != std::string::npos ||
                FindNoCase(thing->m_template, "door") != std::string::npos)
                m_data.m_holdsDoor[static_cast<std::size_t>(thing->m_sector)] = 1;
        }

        // Every surface of each sector's list, in the sector's order, read as the link passes
        // it: its normal, plane and adjoin (held in the place of the sector behind, which is
        // known only once every link is made), each sector's from m_data.m_portalStart on.
        ReserveWithHeadroom(m_data.m_portalStart, sectors + 1);
        m_data.m_portalStart.assign(sectors + 1, 0);
        m_data.m_portals.clear();
        ReserveWithHeadroom(m_data.m_portals, level.m_surfaces.size());
        level.LinkAdjoins(
            [&](std::size_t s) {
                level.m_sectors[s]->m_runtime[kVisiting] = 0;
                m_data.m_portalStart[s] = m_data.m_portals.size();
            },
            [&](std::size_t, std::int32_t index, const CQzlSurface& t) {
                m_data.m_portals.push_back({t.m_normal, t.m_plane[3], t.m_adjoin, index});
            });
        m_data.m_portalStart[sectors] = m_data.m_portals.size();

        // What the walks read of each sector's adjoined surfaces: only those with a sector
        // behind them can be passed through, and only the portal walk reads their corners. The
        // neighbour walk asks for the sector behind any surface of a sector's list: it is found
        // as the lists are gone through, each surface read once. The portals are kept in place
        // of the surfaces read, in the same order.
        if (!m_portalWalk) {
            ReserveWithHeadroom(m_data.m_behind, level.m_surfaces.size());
            m_data.m_behind.assign(level.m_surfaces.size(), -1);
        }
        m_data.m_cornerStart.clear();
        m_data.m_corners.clear();
        if (m_portalWalk) {
            ReserveWithHeadroom(m_data.m_cornerStart, m_data.m_portals.size() + 1);
            ReserveWithHeadroom(m_data.m_corners, m_data.m_portals.size() * 4);
        }
        std::size_t kept = 0;
        std::size_t read = 0;
        for (std::size_t i = 0; i < sectors; ++i) {
            const std::size_t end = m_data.m_portalStart[i + 1];
            m_data.m_portalStart[i] = kept;
            for (; read < end; ++read) {
                CPortal portal = m_data.m_portals[read];
                const int adjoin = portal.behind;
                const int behind = OtherSector(adjoin);
                if (!m_portalWalk)
                    m_data.m_behind[static_cast<std::size_t>(portal.surface)] = behind;
                if (adjoin < 0 || behind < 0)
                    continue;
                if (m_portalWalk) {
                    m_data.m_cornerStart.push_back(m_data.m_corners.size());
                    for (const CQzlVertex& corner : Surface(portal.surface)->m_vertices)
                        if (corner.m_worldVertex >= 0 &&
                            static_cast<std::size_t>(corner.m_worldVertex) <
                                m_level.m_worldVertices.size())
                            m_data.m_corners.push_back(
                                WorldPosition(m_level, corner.m_worldVertex));
                }
                portal.behind = behind;
                m_data.m_portals[kept++] = portal;
            }
        }
        m_data.m_portalStart[sectors] = kept;
        m_data.m_portals.resize(kept);
        if (m_portalWalk)
            m_data.m_cornerStart.push_back(m_data.m_corners.size());
    }

    using CPortal = CVisibilityPassData::CPortal;

    // The adjoined surfaces of a sector that lead to another sector, in the sector's order.
    std::span<const CPortal> Portals(int sector) const
    {
        const auto i = static_cast<std::size_t>(sector);
        return {m_data.m_portals.data() + m_data.m_portalStart[i],
                m_data.m_portalStart[i + 1] - m_data.m_portalStart[i]};
    }

    // The position of a portal of Portals among all the level's portals, from 0 to PortalCount.
    std::size_t PortalIndex(const CPortal& portal) const
    {
        return static_cast<std::size_t>(&portal - m_data.m_portals.data());
    }
    std::size_t PortalCount() const { return m_data.m_portals.size(); }

    std::size_t SectorCount() const { return m_level.m_sectors.size(); }
    std::int32_t RemovalLevel() const { return m_removalLevel; }

    bool IsSector(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_level.m_sectors.size();
    }

    const CQzlSector& Sector(int index) const
    {
        return *m_level.m_sectors[static_cast<std::size_t>(index)];
    }

    bool HoldsDoor(int sector) const
    {
        return m_data.m_holdsDoor[static_cast<std::size_t>(sector)] != 0;
    }

    // The surface of the level when index names one.
    const CQzlSurface* Surface(int index) const { return ElementOrNull(m_level.m_surfaces, index); }

    // The sector on the other side of the adjoin; -1 when it is not linked or not valid.
    int OtherSector(int adjoin) const
    {
        if (adjoin < 0 || static_cast<std::size_t>(adjoin) >= m_level.m_adjoins.size())
            return -1;
        const int other = m_level.m_adjoins[static_cast<std::size_t>(adjoin)]->m_otherSector;
        return IsSector(other) ? other : -1;
    }

    // The sector behind the adjoin of a surface of the level (-1 as OtherSector).
    int SectorBehind(int surface) const
    {
        return m_data.m_behind[static_cast<std::size_t>(surface)];
    }

    // The world positions of a portal's corners (those that name a world vertex), in winding
    // order; for the portal walk only.
    std::span<const CVector3> Corners(const CPortal& portal) const
    {
        const std::size_t i = PortalIndex(portal);
        return {m_data.m_corners.data() + m_data.m_cornerStart[i],
                m_data.m_cornerStart[i + 1] - m_data.m_cornerStart[i]};
    }

    CVector3 Centroid(int surface) const { return SurfaceCentroid(m_level, surface); }

private:
    const CQzlSections& m_level;
    std::int32_t m_removalLevel;
    bool m_portalWalk;
    CVisibilityPassData& m_data;
};

// The walks from one sector at a time, with the scratch they need: the visible set being built
// (a stamp per sector answers whether a sector is in it), the visiting flags and the clip
// polygons. One walker per thread; it reads the level and writes nothing of it.
class CSectorWalker {
public:
    // The answers kept by portal are asked for by the portal walk alone.
    CSectorWalker(const CPassLevel& level, bool portalWalk)
        : m_level(level), m_stamp(level.SectorCount(), 0), m_readStamp(level.SectorCount(), 0),
          m_visiting(level.SectorCount(), 0), m_facesStamp(portalWalk ? level.PortalCount() : 0, 0),
          m_faces(portalWalk ? level.PortalCount() : 0, 0)
    {}

    // Fills visible with the sorted set of the sectors seen from the sector. For the portal
    // walk, read (when given) says of each sector of the set whether the walk read its portals:
    // a walk that runs out of steps still adds the sectors behind the portals it clips, without
    // entering them.
    void Walk(int sectorIndex, bool portalWalk, std::vector<std::int32_t>& visible,
              std::vector<bool>* read = nullptr)
    {
        NewSet();
        Insert(sectorIndex);
        m_readStamp[static_cast<std::size_t>(sectorIndex)] = m_epoch;
        m_visiting[static_cast<std::size_t>(sectorIndex)] = 1;
        if (portalWalk) {
            // Its adjoined surfaces with a sector behind them, in its order: the only ones a
            // portal walk can start through.
            for (const CPassLevel::CPortal& t : m_level.Portals(sectorIndex))
                PortalWalk(t);
        } else {
            for (const std::int32_t surfaceIndex : m_level.Sector(sectorIndex).m_surfaces) {
                const CQzlSurface* s = m_level.Surface(surfaceIndex);
                if (s && s->m_adjoin >= 0)
                    PropagateThroughAdjoins(surfaceIndex, *s, 0);
            }
        }
        m_visiting[static_cast<std::size_t>(sectorIndex)] = 0;
        // The walks decide only by whether a sector is in the set, never by where: sorting once
        // at the end gives the set that inserting in order gives.
        std::sort(m_set.begin(), m_set.end());
        visible.assign(m_set.begin(), m_set.end());
        if (read && portalWalk) {
            read->resize(m_set.size());
            for (std::size_t k = 0; k < m_set.size(); ++k)
                (*read)[k] = m_readStamp[static_cast<std::size_t>(m_set[k])] == m_epoch;
        }
    }

private:
    void NewSet()
    {
        m_set.clear();
        if (++m_epoch == 0) {
            std::fill(m_stamp.begin(), m_stamp.end(), 0);
            std::fill(m_readStamp.begin(), m_readStamp.end(), 0);
            m_epoch = 1;
        }
    }

    bool Contains(int sector) const
    {
        return sector >= 0 && m_stamp[static_cast<std::size_t>(sector)] == m_epoch;
    }

    void Insert(int sector)
    {
        std::uint32_t& stamp = m_stamp[static_cast<std::size_t>(sector)];
        if (stamp != m_epoch) {
            stamp = m_epoch;
            m_set.push_back(sector);
        }
    }

    // The neighbour walk through the adjoin of the source surface, kept on an explicit stack (a
    // deep "Removal Level" on a large level must not exhaust the call stack). The order of the
    // walk is that of the recursion: depth first, surfaces in list order.
    void PropagateThroughAdjoins(int source, const CQzlSurface& sourceSurface, int depth)
    {
        const CVector3 sourceNormal = sourceSurface.m_normal;
        const std::int32_t removalLevel = m_level.RemovalLevel();
        m_frames.clear();

        // Enters sector b behind an adjoin at depth: adds it to the set and, unless it holds a
        // door or the depth is used up, stacks it to walk on from.
        const auto enter = [&](int b, int at) {
            if (at >= removalLevel || b < 0)
                return;
            Insert(b);
            if (m_level.HoldsDoor(b))
                return;
            m_frames.push_back({b, 0, at});
        };

        enter(m_level.SectorBehind(source), depth);
        while (!m_frames.empty()) {
            CWalkFrame& frame = m_frames.back();
            const std::vector<std::int32_t>& surfaces = m_level.Sector(frame.sector).m_surfaces;
            bool entered = false;
            while (frame.next < surfaces.size()) {
                const std::int32_t surfaceIndex = surfaces[frame.next++];
                const CQzlSurface* t = m_level.Surface(surfaceIndex);
                if (!t || t->m_adjoin < 0)
                    continue;
                if (Dot(t->m_normal, sourceNormal) <= -0.99f)
                    continue;
                const int c = m_level.SectorBehind(surfaceIndex);
                if (Contains(c))
                    continue;
                // enter may grow m_frames: frame is not used after it.
                const std::size_t before = m_frames.size();
                enter(c, frame.depth + 1);
                if (m_frames.size() != before) {
                    entered = true;
                    break;
                }
            }
            if (!entered)
                m_frames.pop_back();
        }
    }

    // The portal walk into sector x seen from eye through polygon (empty: nothing clipped yet),
    // looking against direction (the normal of the adjoin it started from, which points back
    // into the starting sector).
    void ClipThroughAdjoin(std::span<const CVector3> polygon, int x, const CVector3& eye,
                           const CVector3& direction, int& budget, std::size_t depth = 0)
    {
        Insert(x);
        if (budget == 0)
            return;
        --budget;
        // Everything below reads x's portals and nothing of the sectors behind them but their
        // numbers.
        m_readStamp[static_cast<std::size_t>(x)] = m_epoch;
        m_visiting[static_cast<std::size_t>(x)] = 1;
        // The view through polygon and the clipped polygon of each depth of the walk are kept
        // for the calls below this one.
        while (m_depths.size() <= depth)
            m_depths.emplace_back();
        CWalkDepth& at = m_depths[depth];
        bool viewMade = false;
        for (const CPassLevel::CPortal& t : m_level.Portals(x)) {
            const int y = t.behind;
            if (m_visiting[static_cast<std::size_t>(y)] != 0 || !FacesEye(t, eye, direction))
                continue;
            const std::span<const CVector3> portal = m_level.Corners(t);
            if (!viewMade) {
                MakeClipView(polygon, eye, at.view);
                viewMade = true;
            }
            if (ClipPortal(at.view, portal, at.clipped))
                ClipThroughAdjoin(at.clipped, y, eye, direction, budget, depth + 1);
        }
        m_visiting[static_cast<std::size_t>(x)] = 0;
    }

    // True when the eye may see through the portal: it stands on the portal's inner side and not
    // the whole portal lies behind it. Both depend only on the eye and the direction, which stay
    // the same through one walk, while the walk comes to the same portal along many paths: the
    // answer is kept for the rest of the walk.
    bool FacesEye(const CPassLevel::CPortal& t, const CVector3& eye, const CVector3& direction)
    {
        const std::size_t i = m_level.PortalIndex(t);
        if (m_facesStamp[i] == m_eyeEpoch)
            return m_faces[i] != 0;
        bool faces = !(Dot(eye, t.normal) < t.planeDistance);
        if (faces) {
            const std::span<const CVector3> portal = m_level.Corners(t);
            std::size_t behind = 0;
            for (const CVector3& v : portal)
                if (Dot(v - eye, direction) >= 0.0f)
                    ++behind;
            faces = behind != portal.size();
        }
        m_facesStamp[i] = m_eyeEpoch;
        m_faces[i] = faces ? 1 : 0;
        return faces;
    }

    // Starts the walk from a new eye point: no portal has been asked about yet.
    void NewEye()
    {
        if (++m_eyeEpoch == 0) {
            std::fill(m_facesStamp.begin(), m_facesStamp.end(), 0);
            m_eyeEpoch = 1;
        }
    }

    // Walks from every eye point of the adjoined surface: each corner, then its centroid.
    void PortalWalk(const CPassLevel::CPortal& start)
    {
        for (const CVector3& corner : m_level.Corners(start)) {
            int budget = kPortalWalkBudget;
            NewEye();
            ClipThroughAdjoin({}, start.behind, corner, start.normal, budget);
        }
        int budget = kPortalWalkBudget;
        NewEye();
        ClipThroughAdjoin({}, start.behind, m_level.Centroid(start.surface), start.normal, budget);
    }

    struct CWalkFrame {
        int sector;
        std::size_t next;  // the next of the sector's surfaces to look at
        int depth;
    };
    struct CWalkDepth {
        CClipView view;
        std::vector<CVector3> clipped;
    };

    const CPassLevel& m_level;
    std::vector<std::uint32_t> m_stamp;      // m_epoch: the sector is in the set being built
    std::vector<std::uint32_t> m_readStamp;  // m_epoch: the walk read the sector's portals
    std::uint32_t m_epoch = 0;
    std::vector<std::int32_t> m_set;          // the set being built, in the order found
    std::vector<char> m_visiting;             // 1 while the sector lies on the current walk's path
    std::vector<std::uint32_t> m_facesStamp;  // m_eyeEpoch: m_faces holds the walk's answer
    std::vector<char> m_faces;                // by portal: FacesEye for the walk's eye
    std::uint32_t m_eyeEpoch = 0;
    std::vector<CWalkFrame> m_frames;
    std::deque<CWalkDepth> m_depths;  // grows without moving what the walk holds
};

// The number of threads to spread the sectors over.
std::size_t WorkerCount(std::size_t sectors, bool portalWalk)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t perWorker = portalWalk ? kSectorsPerWorker : kNeighbourSectorsPerWorker;
    const std::size_t wanted = (sectors + perWorker - 1) / perWorker;
    return std::clamp<std::size_t>(wanted, 1, cores);
}

// What the walks read of each sector, for the cache of the pass, into records (emptied first): the
// neighbour walk the normal of each portal, the portal walk also its plane, corners and centroid.
void Signatures(const CPassLevel& pass, bool portalWalk, CVisibilitySignatures& records)
{
    // Each portal's numbers: its normal; for the portal walk also its plane, corners and
    // centroid. The records are laid out by their sizes, then written, the sectors spread over
    // threads on a large level.
    const auto valuesOf = [&](const CPassLevel::CPortal& t) {
        return portalWalk ? 7 + 3 * pass.Corners(t).size() : 3;
    };
    const std::size_t sectors = pass.SectorCount();
    const std::span<std::size_t> words = records.BeginLayout(sectors);
    SpreadRuns(sectors, kSectorsPerRecordRun, kMaxRecordThreads,
               [&](std::size_t first, std::size_t end) {
                   for (std::size_t i = first; i < end; ++i) {
                       const std::span<const CPassLevel::CPortal> portals =
                           pass.Portals(static_cast<int>(i));
                       std::size_t values = 0;
                       for (const CPassLevel::CPortal& t : portals)
                           values += valuesOf(t);
                       words[i] = CVisibilitySignatures::RecordWords(portals.size(), values);
                   }
               });
    records.EndLayout();
    SpreadRuns(
        sectors, kSectorsPerRecordRun, kMaxRecordThreads, [&](std::size_t first, std::size_t end) {
            std::vector<float> values;
            for (std::size_t i = first; i < end; ++i) {
                const int sector = static_cast<int>(i);
                const std::span<const CPassLevel::CPortal> portals = pass.Portals(sector);
                std::size_t at = records.WriteHead(i, pass.HoldsDoor(sector), portals.size());
                for (const CPassLevel::CPortal& t : portals) {
                    values.assign({t.normal.x, t.normal.y, t.normal.z});
                    if (portalWalk) {
                        values.push_back(t.planeDistance);
                        for (const CVector3& corner : pass.Corners(t))
                            values.insert(values.end(), {corner.x, corner.y, corner.z});
                        const CVector3 centroid = pass.Centroid(t.surface);
                        values.insert(values.end(), {centroid.x, centroid.y, centroid.z});
                    }
                    at = records.WritePortal(at, t.behind, values);
                }
            }
        });
}

// Walks from each sector of order and gives it its set, spread over the machine's cores; steps
// the progress and the status text on this thread once per sector. reads, by sector, receives
// which sectors of each set the walk read (the portal walk's; see CSectorWalker::Walk).
void WalkSectors(C3dView& view, const CPassLevel& pass, bool portalWalk,
                 std::span<const std::int32_t> order, const std::function<void()>& stepProgress,
                 std::vector<std::vector<bool>>& reads)
{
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
            CSectorWalker walker(pass, portalWalk);
            for (;;) {
                const std::size_t i = next.fetch_add(1);
                if (i >= sectors || failed.load())
                    break;
                const std::int32_t sector = order[i];
                walker.Walk(sector, portalWalk,
                            level.m_sectors[static_cast<std::size_t>(sector)]->m_visible,
                            &reads[static_cast<std::size_t>(sector)]);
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

// The pass over every sector. It fills again the blocks of the last pass when there was one.
void ProcessEverySector(C3dView& view, const std::function<void()>& stepProgress,
                        CVisibilityCache* last)
{
    CQzlSections& level = view.GetLevel();
    CVisibilityPassData data;
    CVisibilitySignatures records;
    std::vector<std::vector<bool>> reads;
    if (last != nullptr) {
        data = std::move(last->PassData());
        records = last->TakeSpareRecords();
        reads = last->TakeSpareReads(level.m_sectors.size());
    } else {
        reads.resize(level.m_sectors.size());
    }
    view.m_visibilityPending = false;
    view.m_visibilityCache.reset();
    const bool portalWalk = view.GetSettings().m_renderMethod == 2;
    const CPassLevel pass(view, data);
    std::vector<std::int32_t> all(level.m_sectors.size());
    std::iota(all.begin(), all.end(), 0);
    WalkSectors(view, pass, portalWalk, all, stepProgress, reads);
    Signatures(pass, portalWalk, records);
    view.m_visibilityCache =
        std::make_shared<CVisibilityCache>(level, portalWalk, pass.RemovalLevel(),
                                           std::move(records), std::move(data), std::move(reads));
}

}  // namespace

void ProcessAllSectors(C3dView& view, const std::function<void()>& stepProgress)
{
    const std::shared_ptr<CVisibilityCache> last = view.m_visibilityCache;
    ProcessEverySector(view, stepProgress, last.get());
}

void ProcessSectors(C3dView& view, const std::function<void()>& stepProgress)
{
    if (view.m_visibilityHolds > 0) {
        view.m_visibilityPending = true;
        return;
    }
    // Taken out while it is brought up to date: a pass that fails leaves no cache, and the next
    // pass is a full one.
    const std::shared_ptr<CVisibilityCache> cache = std::move(view.m_visibilityCache);
    CQzlSections& level = view.GetLevel();
    const bool portalWalk = view.GetSettings().m_renderMethod == 2;
    if (!cache || !cache->Fits(level, portalWalk, view.GetSettings().m_removalLevel)) {
        ProcessEverySector(view, stepProgress, cache.get());
        return;
    }
    const CPassLevel pass(view, cache->PassData());
    CVisibilitySignatures now = cache->TakeSpareRecords();
    Signatures(pass, portalWalk, now);
    const std::vector<std::int32_t> stale = cache->Stale(level, now);
    std::vector<std::vector<bool>> reads = cache->TakeSpareReads(level.m_sectors.size());
    WalkSectors(view, pass, portalWalk, stale, stepProgress, reads);
    cache->Update(level, std::move(now), std::move(reads));
    view.m_visibilityCache = cache;
}
