#pragma once
// What surface splits change, kept so that a split, or a run of cuts to an outline, that cannot
// be finished gives the level back as it was: the corners and the adjoin of the surfaces cut (a
// surface and its twin), the lists the splits append to, the sectors' surface lists and the use
// counts. The marks of the kept surfaces' corners come back cleared. And the sectors whose
// soundness a split answers for.

#include "level/QzlVertex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // The values kept of each record, as raw floats and indices: the lists are left unset until
    // the copy writes them, which a large level has done on several threads.
    struct CKeptPlane {
        float m_normal[3];
        float m_plane[4];
        float m_box[6];
    };
    struct CKeptBounds {
        float m_box[6];
        float m_centre[3];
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
    std::size_t m_sectors;
    std::vector<std::int32_t> m_useCounts;
    bool m_withBounds;
    std::unique_ptr<std::size_t[]> m_listLengths;  // m_sectors of them
    std::unique_ptr<CKeptBounds[]> m_bounds;       // m_sectors, withBounds
    std::unique_ptr<CKeptPlane[]> m_planes;        // m_surfaces, withBounds
    std::unique_ptr<CKeptLink[]> m_links;          // m_adjoins, withBounds
};

// The sectors a cut of surface of sector answers for: sector and, for an adjoined surface, its
// twin's sector, of those that are sound before the cut (SectorIsSound,
// geometry/SectorSoundness.h). A room out of true before the cut is not the cut's fault.
[[nodiscard]] std::vector<std::int32_t>
SectorsToKeepSound(const CQzlSections& level, std::int32_t sector, std::int32_t surface);
// Whether every one of sectors is sound.
[[nodiscard]] bool AllSound(const CQzlSections& level, const std::vector<std::int32_t>& sectors);
