#include "edit/SplitRollback.h"

#include "framework/Indices.h"
#include "geometry/SectorSoundness.h"
#include "level/QzlSections.h"

#include <algorithm>

CSplitRollback::CSplitRollback(const CQzlSections& level, const std::vector<std::int32_t>& surfaces,
                               bool withBounds)
    : m_surfaces(level.m_surfaces.size()), m_worldVertices(level.m_worldVertices.size()),
      m_adjoins(level.m_adjoins.size()), m_useCounts(level.m_useCounts), m_withBounds(withBounds)
{
    for (const std::int32_t f : surfaces) {
        if (!InRange(level.m_surfaces, f))
            continue;
        const CQzlSurface& surface = *At(level.m_surfaces, f);
        CKeptSurface kept{f, surface.m_adjoin, {}};
        for (const CQzlVertex& corner : surface.m_vertices) {
            kept.m_corners.push_back(corner);
            kept.m_corners.back().m_spareIndex = corner.m_spareIndex;
        }
        m_kept.push_back(std::move(kept));
    }
    // Each list is filled in one pass over the records, in place.
    const std::size_t sectors = level.m_sectors.size();
    m_sectorSurfaces.resize(sectors);
    for (std::size_t s = 0; s < sectors; ++s)
        m_sectorSurfaces[s] = level.m_sectors[s]->m_surfaces.size();
    if (!withBounds)
        return;
    m_bounds.resize(sectors);
    for (std::size_t s = 0; s < sectors; ++s) {
        const CQzlSector& sector = *level.m_sectors[s];
        m_bounds[s] = {sector.m_boundBox, sector.m_center, sector.m_radius};
    }
    m_planes.resize(m_surfaces);
    for (std::size_t f = 0; f < m_surfaces; ++f) {
        const CQzlSurface& surface = *level.m_surfaces[f];
        CKeptPlane& plane = m_planes[f];
        plane.m_normal = surface.m_normal;
        std::copy_n(surface.m_plane, 4, plane.m_plane);
        plane.m_box = surface.m_box;
    }
    m_links.resize(m_adjoins);
    for (std::size_t a = 0; a < m_adjoins; ++a)
        m_links[a] = {level.m_adjoins[a]->m_otherSector, level.m_adjoins[a]->m_otherSurface};
}

void CSplitRollback::Restore(CQzlSections& level) const
{
    level.m_surfaces.resize(m_surfaces);
    level.m_worldVertices.resize(m_worldVertices);
    level.m_adjoins.resize(m_adjoins);
    level.m_useCounts = m_useCounts;
    const std::size_t sectors = std::min(m_sectorSurfaces.size(), level.m_sectors.size());
    for (std::size_t s = 0; s < sectors; ++s)
        level.m_sectors[s]->m_surfaces.resize(m_sectorSurfaces[s]);
    for (const CKeptSurface& kept : m_kept) {
        CQzlSurface& surface = *At(level.m_surfaces, kept.m_index);
        surface.m_adjoin = kept.m_adjoin;
        surface.m_vertices.clear();
        for (const CQzlVertex& corner : kept.m_corners) {
            surface.m_vertices.push_back(corner);
            surface.m_vertices.back().m_spareIndex = corner.m_spareIndex;
        }
    }
    if (!m_withBounds) {
        level.LinkAdjoins();
        return;
    }
    for (std::size_t f = 0; f < m_planes.size(); ++f) {
        CQzlSurface& surface = *level.m_surfaces[f];
        const CKeptPlane& plane = m_planes[f];
        surface.m_normal = plane.m_normal;
        std::copy_n(plane.m_plane, 4, surface.m_plane);
        surface.m_box = plane.m_box;
    }
    for (std::size_t s = 0; s < std::min(m_bounds.size(), level.m_sectors.size()); ++s) {
        CQzlSector& sector = *level.m_sectors[s];
        sector.m_boundBox = m_bounds[s].m_box;
        sector.m_center = m_bounds[s].m_centre;
        sector.m_radius = m_bounds[s].m_radius;
    }
    for (std::size_t a = 0; a < m_links.size(); ++a) {
        level.m_adjoins[a]->m_otherSector = m_links[a].m_sector;
        level.m_adjoins[a]->m_otherSurface = m_links[a].m_surface;
    }
}

std::vector<std::int32_t> SectorsToKeepSound(const CQzlSections& level, std::int32_t sector,
                                             std::int32_t surface)
{
    std::vector<std::int32_t> sectors{sector};
    if (InRange(level.m_surfaces, surface)) {
        const std::int32_t adjoin = At(level.m_surfaces, surface)->m_adjoin;
        if (InRange(level.m_adjoins, adjoin) &&
            At(level.m_adjoins, adjoin)->m_otherSector != sector)
            sectors.push_back(At(level.m_adjoins, adjoin)->m_otherSector);
    }
    std::erase_if(sectors, [&](std::int32_t s) { return !SectorIsSound(level, s); });
    return sectors;
}

bool AllSound(const CQzlSections& level, const std::vector<std::int32_t>& sectors)
{
    for (const std::int32_t s : sectors)
        if (!SectorIsSound(level, s))
            return false;
    return true;
}
