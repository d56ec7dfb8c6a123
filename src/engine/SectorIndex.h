#pragma once
// The engine's index of the level's sector boxes, kept up to the level: a frame takes the sectors
// it goes through, and a ray cast the sectors it tests, from those near what they look at instead
// of asking every sector. Each search gives a superset of the sectors the exact test accepts,
// ascending, so that the caller, running its exact tests over them in that order, finds exactly
// what it would find asking every sector, ties included.
//
// The index looks at the level again whenever something has changed that comes with every change
// of a sector's box, of its surface list or of its surfaces' flags: the level's change count
// (raised by every undo step, restore, file read and modified flag, and by NoteLevelChanged,
// commands/Undo.h), the render stamps (every build of a sector's render data, RenderData.h), the
// sizes and places of the sector and surface lists, and walk mode (whose set-up and tear-down give
// and take the surfaces' scroll speeds). It then compares every sector's box with the one it
// holds (BoxIndex.h). While an undo step is open (an edit halfway) the index answers nothing and
// the callers ask every sector.
//
// With the environment variable QZ_CHECK_SECTOR_INDEX set (the test runs set it), the frame and
// the ray cast compare what they found through the index with what asking every sector finds, and
// a difference aborts the program naming it.

#include "engine/BoxIndex.h"
#include "math/BoundingBox.h"
#include "math/Matrix.h"
#include "math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class C3dView;
class CQzlSections;
class CQzlSector;
class CQzlSurface;

class CSectorIndex {
public:
    CSectorIndex();
    ~CSectorIndex();
    CSectorIndex(const CSectorIndex&) = delete;
    CSectorIndex& operator=(const CSectorIndex&) = delete;

    // Brings the index up to the view's level; false while an undo step is open, when the
    // searches must not be used.
    bool Ready(const C3dView& view);

    // The searches, after Ready answered true: out (replaced) holds ascending sector numbers.
    // Every sector whose box the segment p0-p1 may meet (a superset of SegmentHitsBox).
    void Along(const CVector3& p0, const CVector3& p1, std::vector<std::int32_t>& out);
    // Every sector whose box may reach region on all three axes.
    void Near(const CBoundingBox& region, std::vector<std::int32_t>& out);
    // Every sector whose box BoxInView may not find Outside of the view volume of viewProjection.
    void InView(const D3DMATRIX& viewProjection, std::vector<std::int32_t>& out);

    // The sectors with a surface that the frame draws other than from the sector's buffer or not
    // at all, whatever the render mode and "Adjoin" (other than 2) are: a sky surface, a surface
    // with scroll speeds, a translucent portal (an adjoin with face flag 2). Ascending.
    const std::vector<std::int32_t>& Special() const { return m_special; }
    // Whether a surface is listed by more than one sector, or twice by one.
    bool SharedSurfaces() const { return m_sharedSurfaces; }

private:
    struct CKey {
        const CQzlSections* m_level = nullptr;
        std::uint64_t m_changeCount = 0;
        std::uint64_t m_renderStamp = 0;
        const void* m_sectors = nullptr;
        std::size_t m_sectorCount = 0;
        const void* m_surfaces = nullptr;
        std::size_t m_surfaceCount = 0;
        bool m_walk = false;
        bool m_valid = false;

        bool operator==(const CKey&) const = default;
    };
    CKey KeyOf(const C3dView& view) const;
    void FindSpecial(const CQzlSections& level);

    CKey m_key;
    CBoxIndex m_boxes;
    std::vector<std::int32_t> m_special;
    bool m_sharedSurfaces = false;
    std::vector<std::uint8_t> m_listed;  // FindSpecial's count of lists naming each surface
};

// Whether QZ_CHECK_SECTOR_INDEX is set (and not "0").
bool CheckingSectorIndex();
// Prints what differs and aborts the program (the check of QZ_CHECK_SECTOR_INDEX failed).
[[noreturn]] void SectorIndexMismatch(const char* what);

// The surfaces the frame never draws from a sector's buffer as a plain opaque fan: sky surfaces,
// surfaces with scroll speeds, translucent portals (see CSectorIndex::Special).
bool SpecialSurface(const CQzlSurface& surface);
