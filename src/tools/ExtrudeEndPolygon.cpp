/*
 * Finds where the current surface's corners, swept a fixed length along or against its normal and
 * leaned by two angles, first meet a surface that draws. Each corner's segment is tested against
 * every sector, and the nearest hit other than the surface itself is kept. The call succeeds only
 * when every corner hits the same surface of the same sector, and the hits go into points in
 * corner order. sector, hitSurface and points are reset first, so an early failure leaves -1 and
 * an empty list.
 */
#include "tools/ExtrudeEndPolygon.h"

#include "engine/GridPoints.h"
#include "framework/Indices.h"
#include "geometry/Corners.h"
#include "geometry/Predicates.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

float TanDegrees(float degrees)
{
    return std::tan(degrees * std::numbers::pi_v<float> / 180.0f);
}

// Whether the sweep stops at a surface: one that shows a texture or has a material to show. A
// portal without either lets it pass on to the sectors beyond.
bool Draws(const CQzlSurface& surface)
{
    return surface.m_texture != nullptr || surface.m_material >= 0;
}

}  // namespace

bool CalcExtrudeEndPolygon(const CQzlSections& level, int surface, const CVector3& d, float upDown,
                           float leftRight, std::vector<CVector3>& points, int& sector,
                           int& hitSurface, bool againstNormal)
{
    sector = -1;
    hitSurface = -1;
    points.clear();
    if (!InRange(level.m_surfaces, surface))
        return false;
    const CQzlSurface& f = *At(level.m_surfaces, surface);
    for (const CQzlVertex& corner : f.m_vertices)
        if (!InRange(level.m_worldVertices, corner.m_worldVertex))
            return false;
    const CVector3 n = f.m_normal;
    const CVector3 c = VectorCross(n, d);
    const CVector3 centroid = SurfaceCentroid(level, surface);
    // The lean is tan(angle) times the sweep length, so 45 degrees shifts the far end by as much
    // as the sweep is long: along d for the up/down angle and against n x d for the left/right
    // angle.
    const float upDownStep = TanDegrees(upDown) * kEndPolygonSweep;
    const float leftRightStep = TanDegrees(leftRight) * kEndPolygonSweep;

    for (std::size_t i = 0; i < f.m_vertices.size(); ++i) {
        const CVector3 v = CornerPosition(level, f, i);
        CVector3 e = againstNormal ? v - n * kEndPolygonSweep : v + n * kEndPolygonSweep;
        e = e + d * upDownStep;
        e = e - c * leftRightStep;
        const CVector3 inward = centroid - v;
        const float length = VectorLength(inward);
        // A step towards the centroid keeps the sweep off the surface's edges.
        const CVector3 nudge = length > 0.0f ? inward * (kProbeOffset / length) : CVector3{};
        // Against the normal the ends are swapped, so the segment runs from the far end back to
        // the corner; the other way it runs from the corner out.
        const CVector3 p0 = againstNormal ? e + nudge : v + nudge;
        const CVector3 p1 = againstNormal ? v + nudge : e + nudge;

        float best = kFarDistance;
        int bestSector = -1;
        int bestSurface = -1;
        CVector3 bestPoint;
        for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
            CVector3 hit;
            int crossed = -1;
            if (!IntersectSegmentSector(level, static_cast<int>(s), p0, p1, hit, crossed, true,
                                        true) ||
                !Draws(*At(level.m_surfaces, crossed)))
                continue;
            // The nudge is taken back off the hit, so the point lies on the line from the corner
            // itself and not on the nudged one.
            const CVector3 point = hit - nudge;
            const float distance = VectorLength(point - v);
            // The nearest hit is measured from the corner, and a hit on the swept surface itself
            // is skipped.
            if (distance < best && crossed != surface) {
                best = distance;
                bestSector = static_cast<int>(s);
                bestSurface = crossed;
                bestPoint = point;
            }
        }
        // A corner whose segment meets no drawing surface fails the whole outline.
        if (bestSector < 0)
            return false;
        if (i == 0) {
            sector = bestSector;
            hitSurface = bestSurface;
        } else if (bestSector != sector || bestSurface != hitSurface) {
            return false;
        }
        points.push_back(bestPoint);
    }
    return true;
}
