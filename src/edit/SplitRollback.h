#pragma once
// What surface splits change, kept so that a split, or a run of cuts to an outline, that cannot
// be finished gives the level back as it was: the corners and the adjoin of the surfaces cut (a
// surface and its twin), the lists the splits append to, the surface lists of the sectors they
// cut and the use counts. The marks of the kept surfaces' corners come back cleared. And the
// sectors whose soundness a split answers for.

#include "geometry/SectorBounds.h"
#include "level/QzlVertex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CQzlSections;

class CSplitRollback {
public:
    // surfaces: the surfaces whose corners and adjoin the splits may change, growing: the
    // sectors whose lists the splits may append to (indices out of range are left out of both).
    // Restore links the adjoins afresh.
    CSplitRollback(const CQzlSections& level, const std::vector<std::int32_t>& surfaces,
                   const std::vector<std::int32_t>& growing);

    // Keeps the length of sector's list too, unless it is kept already: for a sector the splits
    // go on to append to, known only once the rollback is made, whose list nothing appended to
    // since.
    void KeepList(const CQzlSections& level, std::int32_t sector);

    // For a run of cuts that recompute the planes, boxes, bounds and links of what they change
    // from a level whose values are those the full passes give (CSplitState::m_levelCurrent):
    // unless levelCurrent says it is so already, the full passes (UpdateSectorBounds and
    // CQzlSections::LinkAdjoins) make it so first, and what they change is noted. Restore then
    // gives back every plane, box, bound and link as it was before those passes, besides what
    // the other rollback gives back, provided the run changed the corners and adjoins of the
    // surfaces given alone, moved no world vertex and changed no adjoin's mirror. Only what the
    // passes changed is kept, not the values of the whole level.
    static CSplitRollback ForCurrentRun(CQzlSections& level,
                                        const std::vector<std::int32_t>& surfaces,
                                        bool levelCurrent);

    void Restore(CQzlSections& level) const;

private:
    struct CKeptSurface {
        std::int32_t m_index;
        std::int32_t m_adjoin;
        std::vector<CQzlVertex> m_corners;
    };
    // An adjoin's link as kept: the list is left unset until the copy writes it, which a large
    // level has done on several threads.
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
    // The lengths of the lists of the sectors given as growing (sector, length), or, for a run
    // of cuts, of every sector (m_sectors of them).
    std::vector<std::pair<std::size_t, std::size_t>> m_growing;
    std::unique_ptr<std::size_t[]> m_listLengths;
    // ForCurrentRun: the values the passes changed, as they were; the planes and boxes of the
    // kept surfaces once the level was current (m_kept's order); every adjoin's link before the
    // passes.
    bool m_currentRun = false;
    CBoundsBefore m_boundsBefore;
    CBoundsBefore m_keptPlanes;
    std::unique_ptr<CKeptLink[]> m_links;  // m_adjoins of them
};

// The sectors a cut of surface of sector answers for: sector and, for an adjoined surface, its
// twin's sector, of those that are sound before the cut (SectorIsSound,
// geometry/SectorSoundness.h). A room out of true before the cut is not the cut's fault.
[[nodiscard]] std::vector<std::int32_t>
SectorsToKeepSound(const CQzlSections& level, std::int32_t sector, std::int32_t surface);
// Whether every one of sectors is sound.
[[nodiscard]] bool AllSound(const CQzlSections& level, const std::vector<std::int32_t>& sectors);
