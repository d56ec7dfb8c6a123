#include "edit/SplitRollback.h"

#include "framework/Indices.h"
#include "framework/Workers.h"
#include "geometry/SectorSoundness.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// A level of this many records of a kind or more has them copied on up to kMaxPassThreads threads,
// kRecordsPerRun at a time: the copy waits on the records, which lie apart on the heap, and on
// the fresh pages of its lists.
constexpr std::size_t kRecordsForThreads = 8192;
constexpr std::size_t kRecordsPerRun = 4096;

// Calls each(i) for every i below count, on several threads for a large count: each call must
// write only its own places.
template <typename Each>
void ForEachIndex(std::size_t count, const Each& each)
{
    const auto run = [&each](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            each(i);
    };
    if (count >= kRecordsForThreads)
        SpreadRuns(count, kRecordsPerRun, kMaxPassThreads, run);
    else
        run(0, count);
}

template <std::size_t N, typename T>
void CopyFloats(float (&to)[N], const T& from)
{
    static_assert(sizeof(T) == sizeof(to) && std::is_trivially_copyable_v<T>);
    std::memcpy(to, &from, sizeof(to));
}

template <std::size_t N, typename T>
void CopyFloats(T& to, const float (&from)[N])
{
    static_assert(sizeof(T) == sizeof(from) && std::is_trivially_copyable_v<T>);
    std::memcpy(&to, from, sizeof(from));
}

}  // namespace

CSplitRollback::CSplitRollback(const CQzlSections& level, const std::vector<std::int32_t>& surfaces,
                               bool withBounds)
    : m_surfaces(level.m_surfaces.size()), m_worldVertices(level.m_worldVertices.size()),
      m_adjoins(level.m_adjoins.size()), m_sectors(level.m_sectors.size()),
      m_useCounts(level.m_useCounts), m_withBounds(withBounds)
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
    m_listLengths = std::make_unique_for_overwrite<std::size_t[]>(m_sectors);
    if (withBounds)
        m_bounds = std::make_unique_for_overwrite<CKeptBounds[]>(m_sectors);
    ForEachIndex(m_sectors, [&](std::size_t s) {
        const CQzlSector& sector = *level.m_sectors[s];
        m_listLengths[s] = sector.m_surfaces.size();
        if (!withBounds)
            return;
        CKeptBounds& kept = m_bounds[s];
        CopyFloats(kept.m_box, sector.m_boundBox);
        CopyFloats(kept.m_centre, sector.m_center);
        kept.m_radius = sector.m_radius;
    });
    if (!withBounds)
        return;
    m_planes = std::make_unique_for_overwrite<CKeptPlane[]>(m_surfaces);
    ForEachIndex(m_surfaces, [&](std::size_t f) {
        const CQzlSurface& surface = *level.m_surfaces[f];
        CKeptPlane& kept = m_planes[f];
        CopyFloats(kept.m_normal, surface.m_normal);
        std::copy_n(surface.m_plane, 4, kept.m_plane);
        CopyFloats(kept.m_box, surface.m_box);
    });
    m_links = std::make_unique_for_overwrite<CKeptLink[]>(m_adjoins);
    ForEachIndex(m_adjoins, [&](std::size_t a) {
        m_links[a] = {level.m_adjoins[a]->m_otherSector, level.m_adjoins[a]->m_otherSurface};
    });
}

void CSplitRollback::Restore(CQzlSections& level) const
{
    level.m_surfaces.resize(m_surfaces);
    level.m_worldVertices.resize(m_worldVertices);
    level.m_adjoins.resize(m_adjoins);
    level.m_useCounts = m_useCounts;
    const std::size_t sectors = std::min(m_sectors, level.m_sectors.size());
    for (std::size_t s = 0; s < sectors; ++s)
        level.m_sectors[s]->m_surfaces.resize(m_listLengths[s]);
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
    ForEachIndex(m_surfaces, [&](std::size_t f) {
        CQzlSurface& surface = *level.m_surfaces[f];
        const CKeptPlane& kept = m_planes[f];
        CopyFloats(surface.m_normal, kept.m_normal);
        std::copy_n(kept.m_plane, 4, surface.m_plane);
        CopyFloats(surface.m_box, kept.m_box);
    });
    ForEachIndex(sectors, [&](std::size_t s) {
        CQzlSector& sector = *level.m_sectors[s];
        const CKeptBounds& kept = m_bounds[s];
        CopyFloats(sector.m_boundBox, kept.m_box);
        CopyFloats(sector.m_center, kept.m_centre);
        sector.m_radius = kept.m_radius;
    });
    ForEachIndex(m_adjoins, [&](std::size_t a) {
        level.m_adjoins[a]->m_otherSector = m_links[a].m_sector;
        level.m_adjoins[a]->m_otherSurface = m_links[a].m_surface;
    });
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
