/*
 * Answers questions about the current selection, giving false or null whenever a selected index,
 * or a surface or world vertex it names, is out of range.
 */
#include "engine/SelectionTests.h"

#include "engine/C3dView.h"
#include "framework/Indices.h"
#include "level/QzlSections.h"

#include <cstddef>
#include <cstdint>
#include <utility>

bool SurfaceHasAdjoin(const C3dView& view)
{
    const CQzlSurface* surface =
        ElementOrNull(view.GetLevel().m_surfaces, view.m_selection.m_surface);
    return surface != nullptr && surface->m_adjoin >= 0;
}

bool SectorHasAdjoin(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    const CQzlSector* sector = ElementOrNull(level.m_sectors, view.m_selection.m_sector);
    if (sector == nullptr)
        return false;
    // Entries of the sector's list that are out of range are passed over.
    for (const std::int32_t f : sector->m_surfaces) {
        const CQzlSurface* surface = ElementOrNull(level.m_surfaces, f);
        if (surface != nullptr && surface->m_adjoin >= 0)
            return true;
    }
    return false;
}

const CQzlVertex* CurrentCorner(const C3dView& view)
{
    // The corner is looked up through the vertex selection's own surface, m_vertexSurface, not
    // m_surface.
    const CQzlSurface* surface =
        ElementOrNull(view.GetLevel().m_surfaces, view.m_selection.m_vertexSurface);
    const int corner = view.m_selection.m_vertex;
    if (surface == nullptr || corner < 0 ||
        static_cast<std::size_t>(corner) >= surface->m_vertices.size())
        return nullptr;
    return &surface->m_vertices[static_cast<std::size_t>(corner)];
}

CQzlVertex* CurrentCorner(C3dView& view)
{
    // Reuses the const lookup and its range checks.
    return const_cast<CQzlVertex*>(CurrentCorner(std::as_const(view)));
}

bool VertexIsShared(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    const CQzlVertex* corner = CurrentCorner(view);
    if (corner == nullptr)
        return false;
    const std::int32_t w = corner->m_worldVertex;
    if (w < 0 || static_cast<std::size_t>(w) >= level.m_useCounts.size())
        return false;
    // A use count of 1 means this corner alone uses the world vertex.
    return level.m_useCounts[static_cast<std::size_t>(w)] > 1;
}
