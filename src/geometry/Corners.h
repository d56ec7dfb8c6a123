#pragma once
// Where a surface's corners are: each corner names a world vertex of the level.

#include "geometry/Predicates.h"
#include "level/QzlSurface.h"
#include "math/Vector3.h"

#include <cstddef>
#include <vector>

class CQzlSections;

// The position of the surface's corner `corner` (which must be one of its corners): the world
// vertex it names, the origin for one the level does not hold.
[[nodiscard]] inline CVector3 CornerPosition(const CQzlSections& level, const CQzlSurface& surface,
                                             std::size_t corner)
{
    return WorldPosition(level, surface.m_vertices[corner].m_worldVertex);
}

// The positions of the surface's corners into positions (replaced), in order; false when a corner
// names no world vertex of the level.
bool CornerPositions(const CQzlSections& level, const CQzlSurface& surface,
                     std::vector<CVector3>& positions);
