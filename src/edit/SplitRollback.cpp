#include "edit/SplitRollback.h"

#include "framework/Indices.h"
#include "framework/Workers.h"
#include "geometry/SectorSoundness.h"
#include "level/QzlSections.h"

#include <algorithm>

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

}  // namespace

CSplitRollback::CSplitRollback(const CQzlSections& level, const std::vector<std::int32_t>& surfaces,
                               const std::vector<std::int32_t>& growing)
    : m_surfaces(level.m_surfaces.size()), m_worldVertices(level.m_worldVertices.size()),
      m_adjoins(level.m_adjoins.size()), m_sectors(level.m_sectors.size()),
      m_useCounts(level.m_useCounts)
{
    for (const std::int32_t s : growing)
        if (InRange(level.m_sectors, s))
            m_growing.emplace_back(static_cast<std::size_t>(s),
                                   At(level.m_sectors, s)->m_surfaces.size());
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
}

void CSplitRollback::KeepList(const CQzlSections& level, std::int32_t sector)
{
    if (!InRange(level.m_sectors, sector))
        return;
    const auto s = static_cast<std::size_t>(sector);
    if (std::none_of(m_growing.begin(), m_growing.end(),
                     [s](const auto& kept) { return kept.first == s; }))
        m_growing.emplace_back(s, level.m_sectors[s]->m_surfaces.size());
}

CSplitRollback CSplitRollback::ForCurrentRun(CQzlSections& level,
                                             const std::vector<std::int32_t>& surfaces,
                                             bool levelCurrent)
{
    CSplitRollback rollback(level, surfaces, {});
    rollback.m_currentRun = true;
    // The cuts append to the lists of the sector cut and of the twins' sectors, which are only
    // known once the links are current: every list's length is kept.
    rollback.m_listLengths = std::make_unique_for_overwrite<std::size_t[]>(rollback.m_sectors);
    ForEachIndex(rollback.m_sectors, [&](std::size_t s) {
        rollback.m_listLengths[s] = level.m_sectors[s]->m_surfaces.size();
    });
    // A level already current keeps its links through the run but for those the cuts relink,
    // which the pass gives back; one that is not may have links the pass changes.
    rollback.m_links = std::make_unique_for_overwrite<CKeptLink[]>(rollback.m_adjoins);
    ForEachIndex(rollback.m_adjoins, [&](std::size_t a) {
        rollback.m_links[a] = {level.m_adjoins[a]->m_otherSector,
                               level.m_adjoins[a]->m_otherSurface};
    });
    if (!levelCurrent) {
        UpdateSectorBounds(level, rollback.m_boundsBefore);
        level.LinkAdjoins();
    }
    for (const CKeptSurface& kept : rollback.m_kept)
        rollback.m_keptPlanes.Note(static_cast<std::size_t>(kept.m_index),
                                   *At(level.m_surfaces, kept.m_index));
    return rollback;
}

void CSplitRollback::Restore(CQzlSections& level) const
{
    level.m_surfaces.resize(m_surfaces);
    level.m_worldVertices.resize(m_worldVertices);
    level.m_adjoins.resize(m_adjoins);
    level.m_useCounts = m_useCounts;
    const std::size_t sectors = std::min(m_sectors, level.m_sectors.size());
    // The sectors whose list the run grew: for a run of cuts, recomputed below.
    std::vector<std::size_t> grown;
    const auto cutBack = [&](std::size_t s, std::size_t length) {
        std::vector<std::int32_t>& list = level.m_sectors[s]->m_surfaces;
        if (list.size() != length) {
            grown.push_back(s);
            list.resize(length);
        }
    };
    if (m_listLengths != nullptr) {
        for (std::size_t s = 0; s < sectors; ++s)
            cutBack(s, m_listLengths[s]);
    } else {
        for (const auto& [s, length] : m_growing)
            if (s < sectors)
                cutBack(s, length);
    }
    for (const CKeptSurface& kept : m_kept) {
        CQzlSurface& surface = *At(level.m_surfaces, kept.m_index);
        surface.m_adjoin = kept.m_adjoin;
        surface.m_vertices.clear();
        for (const CQzlVertex& corner : kept.m_corners) {
            surface.m_vertices.push_back(corner);
            surface.m_vertices.back().m_spareIndex = corner.m_spareIndex;
        }
    }
    if (!m_currentRun) {
        level.LinkAdjoins();
        return;
    }
    // The run changed the planes, boxes and bounds of the sectors that list a kept surface or
    // whose list it grew, and nothing else of the level that was current: recomputed, they are
    // as they were once it was current (a sector's values come from its own list, a surface's
    // from its own corners, so the order does not matter). A kept surface in no sector's list is
    // not recomputed: its values are put back as they were then.
    std::vector<std::int32_t> keptIndices;
    for (const CKeptSurface& kept : m_kept)
        keptIndices.push_back(kept.m_index);
    UpdateSectorBoundsOf(level, keptIndices);
    UpdateBoundsOfSectors(level, grown);
    m_keptPlanes.Restore(level);
    // Then back to before the passes that made it current.
    m_boundsBefore.Restore(level);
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
