/*
 * Collects each corner's world-vertex position, in corner order.
 */
#include "geometry/Corners.h"

#include "framework/Indices.h"
#include "level/QzlSections.h"

bool CornerPositions(const CQzlSections& level, const CQzlSurface& surface,
                     std::vector<CVector3>& positions)
{
    positions.clear();
    for (const CQzlVertex& corner : surface.m_vertices) {
        // Stops at the first bad index, and positions then holds only the corners before it.
        if (!InRange(level.m_worldVertices, corner.m_worldVertex))
            return false;
        const CWorldVertex& v = At(level.m_worldVertices, corner.m_worldVertex);
        positions.emplace_back(v.x, v.y, v.z);
    }
    return true;
}
