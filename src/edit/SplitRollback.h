#pragma once
// What surface splits change, kept so that a split, or a run of cuts to an outline, that cannot
// be finished gives the level back as it was: the corners and the adjoin of the surfaces cut (a
// surface and its twin), the lists the splits append to, the sectors' surface lists and the use
// counts. The marks of the kept surfaces' corners come back cleared. And the sectors whose
// soundness a split answers for.

#include "level/QzlVertex.h"
#include "math/BoundingBox.h"
#include "math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CQzlSections;

class CSplitRollback {
public:
    // surfaces: the surfaces whose corners and adjoin the splits may change (indices out of range
    // are left out). withBounds also keeps every surface's plane and box, every sector's bounds
    // and every adjoin's link, for a run whose splits recompute them; without it Restore links
    // the adjoins afresh.
    CSplitRollback(const CQzlSections& level, const std::vector<std::int32_t>& surfaces,
                   bool withBounds = false);

    void Restore(CQzlSections& level) const;

private:
    struct CKeptSurface {
        std::int32_t m_index;
        std::int32_t m_adjoin;
        std::vector<CQzlVertex> m_corners;
    };
    struct CKeptPlane {
        CVector3 m_normal;
        float m_plane[4];
        CBoundingBox m_box;
    };
    struct CKeptBounds {
        CBoundingBox m_box;
        CVector3 m_centre;
        float m_radius;
    };
    struct CKeptLink {
        std::int32_t m_sector;
        std::int32_t m_surface;
    };

    std::vector<CKeptSurface> m_kept;
    std::size_t m_surfaces;
    std::size_t m_worldVertices;
    std::size_t m_adjoins;
    std::vector<std::int32_t> m_useCounts;
    std::vector<std::size_t> m_sectorSurfaces;
    bool m_withBounds;
    std::vector<CKeptPlane> m_planes;
    std::vector<CKeptBounds> m_bounds;
    std::vector<CKeptLink> m_links;
};

// The sectors a cut of surface of sector answers for: sector and, for an adjoined surface, its
// twin's sector, of those that are sound before the cut (SectorIsSound,
// geometry/SectorSoundness.h). A room out of true before the cut is not the cut's fault.
[[nodiscard]] std::vector<std::int32_t>
SectorsToKeepSound(const CQzlSections& level, std::int32_t sector, std::int32_t surface);
// Whether every one of sectors is sound.
[[nodiscard]] bool AllSound(const CQzlSections& level, const std::vector<std::int32_t>& sectors);
