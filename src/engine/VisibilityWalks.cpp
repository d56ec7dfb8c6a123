#include "engine/VisibilityWalks.h"

#include "engine/C3dView.h"
#include "engine/ClipPortal.h"
#include "engine/GridPoints.h"
#include "engine/Visibility.h"
#include "engine/VisibilitySignatures.h"
#include "framework/Indices.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "framework/Workers.h"
#include "geometry/Predicates.h"
#include "level/ListHeadroom.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The sector's visiting flag in the level: 0 outside a pass. The walks keep their own flags.
constexpr std::size_t kVisiting = 2;

// Sectors a thread takes at a time when the records of what the walks read are written (for the
// cache of the pass).
constexpr std::size_t kSectorsPerRecordRun = 1024;

}  // namespace

void GatherPassData(C3dView& view, bool portalWalk, CVisibilityPassData& data)
{
    CQzlSections& level = view.GetLevel();
    const std::size_t sectors = level.m_sectors.size();
    const auto isSector = [&](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < sectors;
    };
    // The sector on the other side of the adjoin; -1 when it is not linked or not valid.
    const auto otherSector = [&](int adjoin) {
        if (adjoin < 0 || static_cast<std::size_t>(adjoin) >= level.m_adjoins.size())
            return -1;
        const int other = level.m_adjoins[static_cast<std::size_t>(adjoin)]->m_otherSector;
        return isSector(other) ? other : -1;
    };

    // The lists of the last pass are refilled; they grow with room to spare (an edit adds
    // sectors and surfaces), so that the next pass does not move them into fresh memory.
    // Which sectors hold a door or an elevator. Template names are compared in any letter
    // case: the text reader keeps them in upper case.
    ReserveWithHeadroom(data.m_holdsDoor, sectors);
    data.m_holdsDoor.assign(sectors, 0);
    for (const auto& thing : level.m_things) {
        if (!isSector(thing->m_sector))
            continue;
        if (FindNoCase(thing->m_template, "elev") != std::string::npos ||
            FindNoCase(thing->m_template, "door") != std::string::npos)
            data.m_holdsDoor[static_cast<std::size_t>(thing->m_sector)] = 1;
    }

    // Every adjoin's link first: the portals read the sector behind each adjoin.
    level.LinkAdjoins();

    // What the walks read of each sector's adjoined surfaces, in the sector's order: only those
    // with a sector behind them can be passed through (the portals, each sector's from
    // data.m_portalStart on), and only the portal walk reads their corners and centroids. The
    // neighbour walk asks for the sector behind any surface of a sector's list (m_behind). The
    // sectors are gone through twice, spread over threads on a large level: each one's portals
    // and corners are counted, then written where the counts before them end.
    const std::size_t surfaceCount = level.m_surfaces.size();
    const std::size_t vertexCount = level.m_worldVertices.size();
    const auto portalAt = [&](std::int32_t index, int& behind) -> const CQzlSurface* {
        if (index < 0 || static_cast<std::size_t>(index) >= surfaceCount)
            return nullptr;
        const CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(index)];
        behind = otherSector(surface.m_adjoin);
        return &surface;
    };
    const auto isCorner = [vertexCount](const CQzlVertex& corner) {
        return corner.m_worldVertex >= 0 &&
               static_cast<std::size_t>(corner.m_worldVertex) < vertexCount;
    };
    if (!portalWalk) {
        ReserveWithHeadroom(data.m_behind, surfaceCount);
        data.m_behind.assign(surfaceCount, -1);
    } else {
        data.m_behind.clear();
    }
    ReserveWithHeadroom(data.m_portalStart, sectors + 1);
    data.m_portalStart.assign(sectors + 1, 0);
    std::vector<std::size_t> cornersFrom(portalWalk ? sectors + 1 : 0, 0);
    SpreadRuns(sectors, kSectorsPerRecordRun, kMaxPassThreads,
               [&](std::size_t first, std::size_t end) {
                   for (std::size_t i = first; i < end; ++i) {
                       CQzlSector& sector = *level.m_sectors[i];
                       sector.m_runtime[kVisiting] = 0;
                       std::size_t portals = 0;
                       std::size_t corners = 0;
                       for (const std::int32_t index : sector.m_surfaces) {
                           int behind = -1;
                           const CQzlSurface* surface = portalAt(index, behind);
                           if (surface == nullptr)
                               continue;
                           // A surface two lists name is given the same sector behind by both.
                           if (!portalWalk)
                               std::atomic_ref<int>(data.m_behind[static_cast<std::size_t>(index)])
                                   .store(behind, std::memory_order_relaxed);
                           if (surface->m_adjoin < 0 || behind < 0)
                               continue;
                           ++portals;
                           if (portalWalk)
                               corners += static_cast<std::size_t>(
                                   std::ranges::count_if(surface->m_vertices, isCorner));
                       }
                       data.m_portalStart[i] = portals;
                       if (portalWalk)
                           cornersFrom[i] = corners;
                   }
               });
    std::size_t portals = 0;
    std::size_t corners = 0;
    for (std::size_t i = 0; i <= sectors; ++i) {
        portals += std::exchange(data.m_portalStart[i], portals);
        if (portalWalk)
            corners += std::exchange(cornersFrom[i], corners);
    }
    data.m_portals.clear();
    ReserveWithHeadroom(data.m_portals, surfaceCount);
    data.m_portals.resize(portals);
    data.m_cornerStart.clear();
    data.m_corners.clear();
    data.m_centroids.clear();
    if (portalWalk) {
        ReserveWithHeadroom(data.m_cornerStart, portals + 1);
        ReserveWithHeadroom(data.m_corners, portals * 4);
        ReserveWithHeadroom(data.m_centroids, portals);
        data.m_cornerStart.resize(portals + 1);
        data.m_corners.resize(corners);
        data.m_centroids.resize(portals);
        data.m_cornerStart[portals] = corners;
    }
    SpreadRuns(sectors, kSectorsPerRecordRun, kMaxPassThreads,
               [&](std::size_t first, std::size_t end) {
                   for (std::size_t i = first; i < end; ++i) {
                       std::size_t portal = data.m_portalStart[i];
                       std::size_t corner = portalWalk ? cornersFrom[i] : 0;
                       for (const std::int32_t index : level.m_sectors[i]->m_surfaces) {
                           int behind = -1;
                           const CQzlSurface* surface = portalAt(index, behind);
                           if (surface == nullptr || surface->m_adjoin < 0 || behind < 0)
                               continue;
                           if (portalWalk) {
                               data.m_cornerStart[portal] = corner;
                               for (const CQzlVertex& c : surface->m_vertices)
                                   if (isCorner(c))
                                       data.m_corners[corner++] =
                                           ToDoubles(WorldPosition(level, c.m_worldVertex));
                               data.m_centroids[portal] = SurfaceCentroid(level, index);
                           }
                           data.m_portals[portal++] = {surface->m_normal, surface->m_plane[3],
                                                       behind, index};
                       }
                   }
               });
}

std::size_t CPassLevel::WalkCount(int sector) const
{
    std::size_t walks = 0;
    for (const CPortal& t : Portals(sector))
        walks += Corners(t).size() + 1;
    return walks;
}

const CQzlSector& CPassLevel::Sector(int index) const
{
    return *m_level->m_sectors[static_cast<std::size_t>(index)];
}

const CQzlSurface* CPassLevel::Surface(int index) const
{
    return ElementOrNull(m_level->m_surfaces, index);
}

// The view through the clip polygon and the clipped polygon of one depth of a portal walk.
struct CSectorWalker::CWalkDepth {
    CClipView view;
    std::vector<CDVector3> clipped;
};

namespace {

// The float whose value a double of the walk holds.
CVector3 ToFloats(const CDVector3& v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

}  // namespace

CSectorWalker::CSectorWalker(const CPassLevel& level)
    : m_level(level), m_stamp(level.SectorCount(), 0), m_visiting(level.SectorCount(), 0)
{
    if (level.PortalWalk()) {
        m_facesStamp.assign(level.PortalCount(), 0);
        m_faces.assign(level.PortalCount(), 0);
        m_eyeAdded.assign(level.SectorCount(), 0);
        m_position.assign(level.SectorCount(), 0);
    }
}

CSectorWalker::~CSectorWalker() = default;

void CSectorWalker::NewSet()
{
    m_set.clear();
    if (++m_epoch == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        m_epoch = 1;
    }
}

void CSectorWalker::Walk(const CWalkJob& job, std::vector<std::int32_t>& visible, CWalkMarks& marks)
{
    const int sectorIndex = job.sector;
    NewSet();
    Insert(sectorIndex);
    m_visiting[static_cast<std::size_t>(sectorIndex)] = 1;
    std::size_t walks = 0;
    if (m_level.PortalWalk()) {
        // Its adjoined surfaces with a sector behind them, in its order: the only ones a portal
        // walk can start through. Walk w is done again when the job says so; otherwise it adds
        // what it added in the last pass.
        m_added.clear();
        m_addedStart.clear();
        const auto again = [&](std::size_t walk) {
            return job.redo.empty() || ((job.redo[walk / 64] >> (walk % 64)) & 1u) != 0;
        };
        for (const CPassLevel::CPortal& t : m_level.Portals(sectorIndex)) {
            for (const CDVector3& corner : m_level.Corners(t)) {
                m_addedStart.push_back(m_added.size());
                if (again(walks) || !TakeLastWalk(job, walks))
                    EyeWalk(t, ToFloats(corner));
                ++walks;
            }
            m_addedStart.push_back(m_added.size());
            if (again(walks) || !TakeLastWalk(job, walks))
                EyeWalk(t, m_level.Centroid(t));
            ++walks;
        }
        m_addedStart.push_back(m_added.size());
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
    if (m_level.PortalWalk())
        FillMarks(walks, marks);
    else
        marks.clear();
}

bool CSectorWalker::TakeLastWalk(const CWalkJob& job, std::size_t walk)
{
    const std::size_t words = MarkWords(job.lastSet.size());
    if ((walk + 1) * words > job.lastMarks.size())
        return false;
    const std::size_t from = m_added.size();
    for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = job.lastMarks[walk * words + w]; bits != 0; bits &= bits - 1) {
            const std::size_t entry = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const std::int32_t last = entry < job.lastSet.size() ? job.lastSet[entry] : -1;
            const std::int32_t now = last >= 0 && static_cast<std::size_t>(last) < job.toNow.size()
                                         ? job.toNow[static_cast<std::size_t>(last)]
                                         : -1;
            if (now < 0 || static_cast<std::size_t>(now) >= m_level.SectorCount()) {
                m_added.resize(from);
                return false;
            }
            m_added.push_back(now);
        }
    }
    // Into the set once every one is known to be there.
    for (std::size_t k = from; k < m_added.size(); ++k)
        Insert(m_added[k]);
    return true;
}

void CSectorWalker::FillMarks(std::size_t walks, CWalkMarks& marks)
{
    for (std::size_t k = 0; k < m_set.size(); ++k)
        m_position[static_cast<std::size_t>(m_set[k])] = static_cast<std::uint32_t>(k);
    const std::size_t words = MarkWords(m_set.size());
    marks.assign(walks * words, 0);
    for (std::size_t w = 0; w < walks; ++w)
        for (std::size_t k = m_addedStart[w]; k < m_addedStart[w + 1]; ++k)
            Mark(marks, words, w, m_position[static_cast<std::size_t>(m_added[k])]);
}

// The neighbour walk through the adjoin of the source surface, kept on an explicit stack (a deep
// "Removal Level" on a large level must not exhaust the call stack). The order of the walk is
// that of the recursion: depth first, surfaces in list order.
void CSectorWalker::PropagateThroughAdjoins(int source, const CQzlSurface& sourceSurface, int depth)
{
    const CVector3 sourceNormal = sourceSurface.m_normal;
    const std::int32_t removalLevel = m_level.RemovalLevel();
    m_frames.clear();

    // Enters sector b behind an adjoin at depth: adds it to the set and, unless it holds a door
    // or the depth is used up, stacks it to walk on from.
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

// The portal walk into sector x seen from the walk's eye through polygon (empty: nothing clipped
// yet), looking against the walk's direction (the normal of the adjoin it started from, which
// points back into the starting sector).
void CSectorWalker::ClipThroughAdjoin(std::span<const CDVector3> polygon, int x, int& budget,
                                      std::size_t depth)
{
    InsertFromEye(x);
    if (budget == 0)
        return;
    --budget;
    m_visiting[static_cast<std::size_t>(x)] = 1;
    // The view through polygon and the clipped polygon of each depth of the walk are kept for
    // the calls below this one.
    while (m_depths.size() <= depth)
        m_depths.push_back(std::make_unique<CWalkDepth>());
    CWalkDepth& at = *m_depths[depth];
    bool viewMade = false;
    for (const CPassLevel::CPortal& t : m_level.Portals(x)) {
        const int y = t.behind;
        if (m_visiting[static_cast<std::size_t>(y)] != 0 || !FacesEye(t))
            continue;
        // With no steps left the walk into y would only add y: nothing, once this walk has.
        if (budget == 0 && m_eyeAdded[static_cast<std::size_t>(y)] == m_eyeEpoch)
            continue;
        if (!viewMade) {
            MakeClipView(polygon, m_eyeD, at.view);
            viewMade = true;
        }
        if (ClipPortal(at.view, m_level.Corners(t), at.clipped))
            ClipThroughAdjoin(at.clipped, y, budget, depth + 1);
    }
    m_visiting[static_cast<std::size_t>(x)] = 0;
}

bool CSectorWalker::AskFacesEye(const CPassLevel::CPortal& t, std::size_t i)
{
    bool faces = !(Dot(m_eye, t.normal) < t.planeDistance);
    if (faces) {
        const std::span<const CDVector3> portal = m_level.Corners(t);
        std::size_t behind = 0;
        for (const CDVector3& v : portal)
            if (Dot(ToFloats(v) - m_eye, m_direction) >= 0.0f)
                ++behind;
        faces = behind != portal.size();
    }
    m_facesStamp[i] = m_eyeEpoch;
    m_faces[i] = faces ? 1 : 0;
    return faces;
}

// The walk from a new eye point: no portal has been asked about yet, and the walk has added
// nothing.
void CSectorWalker::EyeWalk(const CPassLevel::CPortal& start, const CVector3& eye)
{
    if (++m_eyeEpoch == 0) {
        std::fill(m_facesStamp.begin(), m_facesStamp.end(), 0);
        std::fill(m_eyeAdded.begin(), m_eyeAdded.end(), 0);
        m_eyeEpoch = 1;
    }
    m_eye = eye;
    m_eyeD = ToDoubles(eye);
    m_direction = start.normal;
    int budget = kPortalWalkBudget;
    ClipThroughAdjoin({}, start.behind, budget);
}

void Signatures(const CPassLevel& pass, CVisibilitySignatures& records, std::size_t maxThreads)
{
    // Each portal's numbers: its normal; for the portal walk also its plane, corners and
    // centroid. The records are laid out by their sizes, then written, the sectors spread over
    // threads on a large level.
    const bool portalWalk = pass.PortalWalk();
    const auto valuesOf = [&](const CPassLevel::CPortal& t) {
        return portalWalk ? 7 + 3 * pass.Corners(t).size() : 3;
    };
    const std::size_t sectors = pass.SectorCount();
    const std::span<std::size_t> words = records.BeginLayout(sectors);
    SpreadRuns(sectors, kSectorsPerRecordRun, maxThreads, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const std::span<const CPassLevel::CPortal> portals = pass.Portals(static_cast<int>(i));
            std::size_t values = 0;
            for (const CPassLevel::CPortal& t : portals)
                values += valuesOf(t);
            words[i] = CVisibilitySignatures::RecordWords(portals.size(), values);
        }
    });
    records.EndLayout();
    SpreadRuns(sectors, kSectorsPerRecordRun, maxThreads, [&](std::size_t first, std::size_t end) {
        std::vector<float> values;
        for (std::size_t i = first; i < end; ++i) {
            const int sector = static_cast<int>(i);
            const std::span<const CPassLevel::CPortal> portals = pass.Portals(sector);
            std::size_t at = records.WriteHead(i, pass.HoldsDoor(sector), portals.size());
            for (const CPassLevel::CPortal& t : portals) {
                values.assign({t.normal.x, t.normal.y, t.normal.z});
                if (portalWalk) {
                    values.push_back(t.planeDistance);
                    for (const CDVector3& corner : pass.Corners(t)) {
                        const CVector3 c = ToFloats(corner);
                        values.insert(values.end(), {c.x, c.y, c.z});
                    }
                    const CVector3& centroid = pass.Centroid(t);
                    values.insert(values.end(), {centroid.x, centroid.y, centroid.z});
                }
                at = records.WritePortal(at, t.behind, values);
            }
        }
    });
}
