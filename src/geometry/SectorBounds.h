#pragma once
// Small shared passes of the link, split, merge and delete operations: the corners of a surface
// that are not on a straight edge, and the recomputation of every sector's bounds.

#include "math/BoundingBox.h"
#include "math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CQzlSections;
class CQzlSurface;

// A corner is on a straight edge when the directions from its predecessor to it and from it to
// its successor agree: unit(p(i) - p(i-1)) . unit(p(i+1) - p(i)) >= 0.999.

// True when every corner of every surface of every sector that uses worldVertex lies on a
// straight edge; also when no corner uses it.
bool FindCollinearVertex(const CQzlSections& level, int worldVertex);
// Indices, in order, of the surface's corners that are not on a straight edge.
void GetSurfaceCorners(const CQzlSections& level, int surface, std::vector<int>& corners);
// Positions of those corners, in order.
void GetSurfaceCornerPolygon(const CQzlSections& level, int surface,
                             std::vector<CVector3>& polygon);
// Whether surface t, seen from the other side, has the outline of surface s: the corners of t
// not on a straight edge, as many as those of s (cs, from GetSurfaceCorners), each closer than
// tolerance to its corner of s while t's are walked backwards from the first that meets s's
// first (only that one start is tried). The matched corners of t in walking order; empty when
// the outlines differ. The two surfaces of a sound adjoin pair match so.
[[nodiscard]] std::vector<int> MatchReversedOutline(const CQzlSections& level,
                                                    const std::vector<int>& cs, int s, int t,
                                                    float tolerance);
// MatchReversedOutline of surfaces s and t, matched or not.
[[nodiscard]] bool HaveReversedOutlines(const CQzlSections& level, int s, int t, float tolerance);

// Recomputes, for every sector, the plane and box of each of its surfaces, its bounding box
// (grown from the empty box over its surfaces' boxes), its centre (the middle of the box) and its
// radius (BoxRadius). withCollideBoxes also recomputes each sector's collide box
// (ComputeCollideBox, which clears the sector's collide-box flag where no box can be made);
// otherwise the collide boxes are left as they are. A large level is done on several threads
// (unless a surface stands in two sectors' lists), with the same result.
void UpdateSectorBounds(CQzlSections& level, bool withCollideBoxes = false);

// The values the bounds pass changed, each as it was before the pass wrote it, in the order it
// wrote them (a surface two sectors list is written twice).
struct CBoundsBefore {
    struct CSectorValues {
        std::size_t m_sector;
        CBoundingBox m_box;
        CVector3 m_centre;
        float m_radius;
    };
    struct CSurfaceValues {
        std::size_t m_surface;
        CVector3 m_normal;
        float m_plane[4];
        CBoundingBox m_box;
    };
    std::vector<CSectorValues> m_sectors;
    std::vector<CSurfaceValues> m_surfaces;

    // Notes surface f's normal, plane and box as they are now.
    void Note(std::size_t f, const CQzlSurface& surface);

    // Writes them back, the last written first: the level's values are then those before the
    // pass, provided the records changed since are only those the pass wrote again.
    void Restore(CQzlSections& level) const;
};

// UpdateSectorBounds without the collide boxes that also notes in before (emptied first) every
// value it changes, bit for bit.
void UpdateSectorBounds(CQzlSections& level, CBoundsBefore& before);

// Whether UpdateSectorBounds (without the collide boxes) and CQzlSections::LinkAdjoins would
// leave every value of the level as it is, bit for bit. They are run: when they changed a value,
// every value is put back as it was. False, with nothing run, for a level missing a sector,
// surface or adjoin record.
bool PassesChangeNothing(CQzlSections& level);

// UpdateSectorBounds without the collide boxes for the sectors given alone (in their order;
// indices out of range are passed over).
void UpdateBoundsOfSectors(CQzlSections& level, std::span<const std::size_t> sectors);

// UpdateSectorBounds without the collide boxes for only the sectors whose list holds one of
// surfaces. It leaves the level as UpdateSectorBounds would when every other sector's values are
// already those UpdateSectorBounds gives them: they are computed from the sector's list, its
// surfaces' corners and their world vertices alone, so a sector none of whose surfaces changed
// keeps them.
void UpdateSectorBoundsOf(CQzlSections& level, std::span<const std::int32_t> surfaces);
