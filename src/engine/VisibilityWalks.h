#pragma once
// The walks of the visibility pass (Visibility.h), shared by the pass on the calling thread and the
// pass in the background (VisibilityBackground.h): what the walks read of the level, gathered once
// before they start, the walker that walks from one sector at a time, and the records of what the
// walks read (for the cache of the pass).

#include "engine/VisibilityPassData.h"
#include "engine/WalkMarks.h"
#include "math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class C3dView;
class CQzlSections;
class CQzlSector;
class CQzlSurface;
class CVisibilitySignatures;
struct CClipView;

// Relinks the level's adjoins and clears the sectors' visiting flags, reading with that pass over
// the sectors' lists what the walks of the method read into data (what it held before is
// replaced). The portal walk then reads nothing but data: it may run while the level changes.
void GatherPassData(C3dView& view, bool portalWalk, CVisibilityPassData& data);

// What every walk of a pass reads (by several threads at once): the gathered data, and for the
// neighbour walk the level as it was gathered.
class CPassLevel {
public:
    using CPortal = CVisibilityPassData::CPortal;

    // level: null for the portal walk on data alone.
    CPassLevel(const CVisibilityPassData& data, const CQzlSections* level, bool portalWalk,
               std::int32_t removalLevel)
        : m_data(data), m_level(level), m_portalWalk(portalWalk), m_removalLevel(removalLevel)
    {}

    bool PortalWalk() const { return m_portalWalk; }
    std::size_t SectorCount() const { return m_data.m_portalStart.size() - 1; }
    std::int32_t RemovalLevel() const { return m_removalLevel; }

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

    bool HoldsDoor(int sector) const
    {
        return m_data.m_holdsDoor[static_cast<std::size_t>(sector)] != 0;
    }

    // The world positions of a portal's corners (those that name a world vertex), in winding
    // order, and its centroid; for the portal walk only.
    std::span<const CDVector3> Corners(const CPortal& portal) const
    {
        const std::size_t i = PortalIndex(portal);
        return {m_data.m_corners.data() + m_data.m_cornerStart[i],
                m_data.m_cornerStart[i + 1] - m_data.m_cornerStart[i]};
    }
    const CVector3& Centroid(const CPortal& portal) const
    {
        return m_data.m_centroids[PortalIndex(portal)];
    }

    // The number of walks from a sector that the portal walk makes: one from each eye point of
    // each portal (WalkMarks.h).
    std::size_t WalkCount(int sector) const;

    // For the neighbour walk: the sector of the level, the surface of the level when index names
    // one, and the sector behind the adjoin of a surface of the level (-1: none).
    const CQzlSector& Sector(int index) const;
    const CQzlSurface* Surface(int index) const;
    int SectorBehind(int surface) const
    {
        return m_data.m_behind[static_cast<std::size_t>(surface)];
    }

private:
    const CVisibilityPassData& m_data;
    const CQzlSections* m_level;
    bool m_portalWalk;
    std::int32_t m_removalLevel;
};

// The walks from one sector at a time, with the scratch they need: the visible set being built
// (a stamp per sector answers whether a sector is in it), the visiting flags and the clip
// polygons. One walker per thread; it reads the pass and writes nothing of it.
class CSectorWalker {
public:
    explicit CSectorWalker(const CPassLevel& level);
    ~CSectorWalker();
    CSectorWalker(const CSectorWalker&) = delete;
    CSectorWalker& operator=(const CSectorWalker&) = delete;

    // Fills visible with the sorted set of the sectors seen from the job's sector. The portal walk
    // does only the walks the job names again, takes the others' sectors from the job, and fills
    // marks (WalkMarks.h); the neighbour walk walks the sector as a whole and empties them.
    void Walk(const CWalkJob& job, std::vector<std::int32_t>& visible, CWalkMarks& marks);

private:
    struct CWalkFrame {
        int sector;
        std::size_t next;  // the next of the sector's surfaces to look at
        int depth;
    };
    struct CWalkDepth;

    void NewSet();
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
    // Insert for the walk from the present eye point, which lists what it added.
    void InsertFromEye(int sector)
    {
        Insert(sector);
        std::uint32_t& added = m_eyeAdded[static_cast<std::size_t>(sector)];
        if (added != m_eyeEpoch) {
            added = m_eyeEpoch;
            m_added.push_back(sector);
        }
    }

    void PropagateThroughAdjoins(int source, const CQzlSurface& sourceSurface, int depth);
    void ClipThroughAdjoin(std::span<const CDVector3> polygon, int x, int& budget,
                           std::size_t depth = 0);
    // True when the eye may see through the portal: it stands on the portal's inner side and not
    // the whole portal lies behind it. Both depend only on the eye and the direction, which stay
    // the same through one walk, while the walk comes to the same portal along many paths: the
    // answer is kept for the rest of the walk (AskFacesEye works it out, portal i of the pass).
    bool FacesEye(const CPassLevel::CPortal& t)
    {
        const std::size_t i = m_level.PortalIndex(t);
        if (m_facesStamp[i] == m_eyeEpoch)
            return m_faces[i] != 0;
        return AskFacesEye(t, i);
    }
    bool AskFacesEye(const CPassLevel::CPortal& t, std::size_t i);
    // The walk from one eye point through the portal start.
    void EyeWalk(const CPassLevel::CPortal& start, const CVector3& eye);
    // Adds walk's sectors as the job's last pass found them; false (nothing added) when one of
    // them is gone, and the walk must be done again.
    bool TakeLastWalk(const CWalkJob& job, std::size_t walk);
    void FillMarks(std::size_t walks, CWalkMarks& marks);

    const CPassLevel& m_level;
    std::vector<std::uint32_t> m_stamp;  // m_epoch: the sector is in the set being built
    std::uint32_t m_epoch = 0;
    std::vector<std::int32_t> m_set;          // the set being built, in the order found
    std::vector<char> m_visiting;             // 1 while the sector lies on the current walk's path
    std::vector<std::uint32_t> m_facesStamp;  // m_eyeEpoch: m_faces holds the walk's answer
    std::vector<char> m_faces;                // by portal: FacesEye for the walk's eye
    std::vector<std::uint32_t> m_eyeAdded;    // m_eyeEpoch: the eye's walk added the sector
    std::uint32_t m_eyeEpoch = 0;
    // The eye of the present walk (its float position and the same as doubles) and the direction
    // it looks against.
    CVector3 m_eye;
    CDVector3 m_eyeD;
    CVector3 m_direction;
    std::vector<std::int32_t> m_added;      // what each walk of the sector added, walk after walk
    std::vector<std::size_t> m_addedStart;  // by walk: where its sectors begin in m_added
    std::vector<std::uint32_t> m_position;  // by sector: its entry in the finished set
    std::vector<CWalkFrame> m_frames;
    // By depth of the walk; grows without moving what the walk holds.
    std::vector<std::unique_ptr<CWalkDepth>> m_depths;
};

// What the walks read of each sector, for the cache of the pass, into records (emptied first): the
// neighbour walk the normal of each portal, the portal walk also its plane, corners and centroid.
// Spread over up to maxThreads threads of the pool, this one among them.
void Signatures(const CPassLevel& pass, CVisibilitySignatures& records, std::size_t maxThreads = 8);
