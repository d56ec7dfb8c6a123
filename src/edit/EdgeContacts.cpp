/*
 * For each edge A-B of the surface, finds the first other surface of the sector with an edge
 * running back along it and appends that surface's index to contacts. CollectEdgeContacts walks
 * the edges, tries the sector's surfaces in list order and reads each one's edges in reverse
 * corner order. EdgeMeets decides a match either by coinciding ends and near-equal normals (exact)
 * or by an overlap tested both ways round.
 */
#include "edit/EdgeContacts.h"

#include "framework/Indices.h"
#include "geometry/Corners.h"
#include "geometry/Predicates.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"

#include <cstddef>

namespace {

// Both parameters of an overlap strictly inside the edge, with a little slack at the ends.
bool WithinEdge(float t0, float t1)
{
    return t0 > -kEdgeOverlapSlack && t0 < 1.0f + kEdgeOverlapSlack && t1 > -kEdgeOverlapSlack &&
           t1 < 1.0f + kEdgeOverlapSlack;
}

// Whether edge C-D of other (C = corner j, D = corner j-1) runs back along A-B of surface.
bool EdgeMeets(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d,
               const CQzlSurface& surface, const CQzlSurface& other, bool exact)
{
    // In exact mode C must sit at A and D at B, so the other edge runs the opposite way over the
    // very same span, and the normals must nearly agree; a partial overlap never counts.
    if (exact) {
        return VectorLength(c - a) < kExactEdgeEndDistance &&
               VectorLength(d - b) < kExactEdgeEndDistance &&
               VectorLength(other.m_normal - surface.m_normal) < kMergeNormalDistance;
    }
    float t0 = 0.0f;
    float t1 = 0.0f;
    // C-D is tried against A-B first, then A-B against C-D; either passing with both parameters
    // within the edge is a match, and the second call overwrites t0 and t1.
    if (EdgesOverlap(c, d, a, b, t0, t1, false) && WithinEdge(t0, t1))
        return true;
    return EdgesOverlap(a, b, c, d, t0, t1, false) && WithinEdge(t0, t1);
}

}  // namespace

void CollectEdgeContacts(const CQzlSections& level, int sector, int surface,
                         std::vector<std::int32_t>& contacts, bool exact, bool includeAdjoined)
{
    // Cleared first, so out-of-range indices leave an empty list.
    contacts.clear();
    if (!InRange(level.m_sectors, sector) || !InRange(level.m_surfaces, surface))
        return;
    const CQzlSurface& f = *level.m_surfaces[static_cast<std::size_t>(surface)];
    const std::vector<std::int32_t>& list =
        level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces;
    const std::size_t n = f.m_vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CVector3 a = CornerPosition(level, f, i);
        const CVector3 b = CornerPosition(level, f, (i + 1) % n);
        for (const std::int32_t s : list) {
            if (s == surface || !InRange(level.m_surfaces, s))
                continue;
            const CQzlSurface& other = *level.m_surfaces[static_cast<std::size_t>(s)];
            if (!includeAdjoined && other.m_adjoin >= 0)
                continue;
            const std::size_t m = other.m_vertices.size();
            bool found = false;
            // j counts down from m-1 to 0, and D is the corner before C (m-1 when j is 0), so the
            // other surface's edges are read in reverse; the loop stops at the first match.
            for (std::size_t j = m; j-- > 0 && !found;) {
                const CVector3 c = CornerPosition(level, other, j);
                const CVector3 d = CornerPosition(level, other, j == 0 ? m - 1 : j - 1);
                found = EdgeMeets(a, b, c, d, f, other, exact);
            }
            if (found) {
                contacts.push_back(s);
                // The break leaves the surface loop, not the edge loop: each edge contributes at
                // most one surface, but the same surface is pushed again for every edge it meets.
                break;
            }
        }
    }
}
