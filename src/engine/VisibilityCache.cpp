#include "engine/VisibilityCache.h"

#include "level/QzlSections.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

CVisibilityCache::CVisibilityCache(const CQzlSections& level, bool portalWalk,
                                   std::int32_t removalLevel, CVisibilitySignatures records)
    : m_level(&level), m_portalWalk(portalWalk), m_removalLevel(removalLevel),
      m_records(std::move(records))
{
    KeepSets(level);
}

void CVisibilityCache::KeepSets(const CQzlSections& level)
{
    m_sectors.clear();
    m_sets.clear();
    m_setStart.clear();
    m_sectors.reserve(level.m_sectors.size());
    m_setStart.reserve(level.m_sectors.size() + 1);
    for (const auto& sector : level.m_sectors) {
        m_sectors.push_back(sector.get());
        m_setStart.push_back(m_sets.size());
        m_sets.insert(m_sets.end(), sector->m_visible.begin(), sector->m_visible.end());
    }
    m_setStart.push_back(m_sets.size());
}

bool CVisibilityCache::Fits(const CQzlSections& level, bool portalWalk,
                            std::int32_t removalLevel) const
{
    return m_level == &level && m_portalWalk == portalWalk && m_removalLevel == removalLevel &&
           m_records.SectorCount() == m_sectors.size();
}

std::vector<std::int32_t> CVisibilityCache::Stale(const CQzlSections& level,
                                                  const CVisibilitySignatures& now)
{
    const std::size_t before = m_sectors.size();
    const std::size_t after = level.m_sectors.size();
    m_toNow.assign(before, -1);
    m_fromNow.assign(after, -1);

    // Match the sectors that are still the same objects.
    std::unordered_map<const CQzlSector*, std::int32_t> numberNow;
    numberNow.reserve(after);
    for (std::size_t j = 0; j < after; ++j)
        numberNow.emplace(level.m_sectors[j].get(), static_cast<std::int32_t>(j));
    for (std::size_t i = 0; i < before; ++i) {
        const auto found = numberNow.find(m_sectors[i]);
        if (found != numberNow.end()) {
            m_toNow[i] = found->second;
            m_fromNow[static_cast<std::size_t>(found->second)] = static_cast<std::int32_t>(i);
        }
    }
    // A list given back by undo holds new objects: try the sector of the same number.
    for (std::size_t j = 0; j < std::min(before, after); ++j)
        if (m_fromNow[j] < 0 && m_toNow[j] < 0) {
            m_fromNow[j] = static_cast<std::int32_t>(j);
            m_toNow[j] = static_cast<std::int32_t>(j);
        }

    std::vector<char> changed(before, 0);
    for (std::size_t i = 0; i < before; ++i)
        changed[i] = m_toNow[i] < 0 ||
                     !m_records.Same(i, now, static_cast<std::size_t>(m_toNow[i]), m_toNow);

    std::vector<std::int32_t> stale;
    m_walked.assign(after, 0);
    for (std::size_t j = 0; j < after; ++j) {
        const std::int32_t i = m_fromNow[j];
        bool walk = i < 0;
        if (!walk) {
            const auto from = m_sets.begin() + static_cast<std::ptrdiff_t>(m_setStart[i]);
            const auto to = m_sets.begin() + static_cast<std::ptrdiff_t>(m_setStart[i + 1]);
            walk = from == to || std::any_of(from, to, [&](std::int32_t s) {
                       return s < 0 || static_cast<std::size_t>(s) >= before ||
                              changed[static_cast<std::size_t>(s)] != 0;
                   });
        }
        if (walk) {
            m_walked[j] = 1;
            stale.push_back(static_cast<std::int32_t>(j));
        }
    }
    return stale;
}

void CVisibilityCache::Update(CQzlSections& level, CVisibilitySignatures now)
{
    std::vector<std::int32_t> renumbered;
    for (std::size_t j = 0; j < level.m_sectors.size(); ++j) {
        if (m_walked[j] != 0)
            continue;
        const auto i = static_cast<std::size_t>(m_fromNow[j]);
        renumbered.clear();
        bool ascending = true;
        for (std::size_t k = m_setStart[i]; k < m_setStart[i + 1]; ++k) {
            const std::int32_t s = m_toNow[static_cast<std::size_t>(m_sets[k])];
            ascending = ascending && (renumbered.empty() || renumbered.back() < s);
            renumbered.push_back(s);
        }
        if (!ascending)
            std::sort(renumbered.begin(), renumbered.end());
        std::vector<std::int32_t>& visible = level.m_sectors[j]->m_visible;
        if (visible != renumbered)
            visible.assign(renumbered.begin(), renumbered.end());
    }
    m_records = std::move(now);
    KeepSets(level);
    m_toNow.clear();
    m_fromNow.clear();
    m_walked.clear();
}
