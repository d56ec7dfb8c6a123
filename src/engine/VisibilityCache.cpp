#include "engine/VisibilityCache.h"

#include "framework/Workers.h"
#include "level/ListHeadroom.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

namespace {

// Sectors a thread takes at a time in the passes over every sector's set, and the threads at
// most: the passes wait on memory, which more threads ask more of at once. A level of few sectors
// whose sets have few entries in all (the neighbour walk's, short on most levels) is gone through
// sooner than the pool's threads wake.
constexpr std::size_t kSectorsPerRun = 512;
constexpr std::size_t kMaxThreads = 8;
constexpr std::size_t kEntriesForThreads = std::size_t{1} << 21;
constexpr std::size_t kSectorsForThreads = 4096;

}  // namespace

void CVisibilityCache::Spread(std::size_t count,
                              const std::function<void(std::size_t, std::size_t)>& run) const
{
    if (m_entries < kEntriesForThreads && count < kSectorsForThreads)
        run(0, count);
    else
        SpreadRuns(count, kSectorsPerRun, kMaxThreads, run);
}

CVisibilityCache::CVisibilityCache(const CQzlSections& level, bool portalWalk,
                                   std::int32_t removalLevel, CVisibilitySignatures records,
                                   CVisibilityPassData passData,
                                   std::vector<std::vector<bool>> reads)
    : m_level(&level), m_portalWalk(portalWalk), m_removalLevel(removalLevel),
      m_records(std::move(records)), m_passData(std::move(passData)), m_reads(std::move(reads))
{
    m_reads.resize(level.m_sectors.size());
    // The spare starts with the room of the records, so that the first pass after an edit fills
    // blocks the program holds already instead of fresh memory the system gives page by page.
    m_spare.MakeRoomFor(m_records);
    KeepSets(level, false);
}

void CVisibilityCache::KeepSets(const CQzlSections& level, bool onlyWalked)
{
    const std::size_t count = level.m_sectors.size();
    // The lists grow with room to spare: an edit adds a sector or two.
    ReserveWithHeadroom(m_sectors, count);
    ReserveWithHeadroom(m_sets, count);
    m_sectors.resize(count);
    m_sets.resize(count);
    Spread(count, [&](std::size_t first, std::size_t end) {
        for (std::size_t j = first; j < end; ++j) {
            const CQzlSector& sector = *level.m_sectors[j];
            m_sectors[j] = &sector;
            if (!onlyWalked || m_walked[j] != 0)
                m_sets[j].assign(sector.m_visible.begin(), sector.m_visible.end());
        }
    });
    m_entries = 0;
    for (const std::vector<std::int32_t>& set : m_sets)
        m_entries += set.size();
}

std::vector<std::vector<bool>> CVisibilityCache::TakeSpareReads(std::size_t sectors)
{
    std::vector<std::vector<bool>> reads = std::move(m_spareReads);
    reads.clear();
    ReserveWithHeadroom(reads, sectors);
    reads.resize(sectors);
    return reads;
}

bool CVisibilityCache::Fits(const CQzlSections& level, bool portalWalk,
                            std::int32_t removalLevel) const
{
    return m_level == &level && m_portalWalk == portalWalk && m_removalLevel == removalLevel &&
           m_records.SectorCount() == m_sectors.size();
}

void CVisibilityCache::Match(const CQzlSections& level)
{
    const std::size_t before = m_sectors.size();
    const std::size_t after = level.m_sectors.size();
    ReserveWithHeadroom(m_toNow, before);
    ReserveWithHeadroom(m_fromNow, after);
    m_toNow.assign(before, -1);
    m_fromNow.assign(after, -1);
    const auto match = [&](std::size_t i, std::size_t j) {
        m_toNow[i] = static_cast<std::int32_t>(j);
        m_fromNow[j] = static_cast<std::int32_t>(i);
    };

    // Match the sectors that are still the same objects. A sector object stands once in a list,
    // so any way of finding the pairs finds the same ones. Most keep their number, or move by
    // the sectors removed or added before them: the lists are followed side by side, the
    // distance between them changing where an object is found elsewhere; the rest are looked up.
    std::vector<std::pair<const CQzlSector*, std::size_t>> rest;
    std::size_t j = 0;
    for (std::size_t i = 0; i < before; ++i) {
        if (j < after && level.m_sectors[j].get() == m_sectors[i]) {
            match(i, j++);
            continue;
        }
        // Sectors removed here: the next object of the level may stand a little further on in
        // the last pass's list, or sectors added: this one a little further on in the level's.
        bool found = false;
        for (std::size_t ahead = 1; ahead <= 2 && !found; ++ahead)
            if (j + ahead < after && level.m_sectors[j + ahead].get() == m_sectors[i]) {
                j += ahead;
                match(i, j++);
                found = true;
            }
        if (!found)
            rest.emplace_back(m_sectors[i], i);
    }
    if (!rest.empty()) {
        // Pointers to different objects are ordered by std::less alone.
        const auto precedes = [](const auto& a, const CQzlSector* b) {
            return std::less<const CQzlSector*>()(a.first, b);
        };
        std::sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) {
            return std::less<const CQzlSector*>()(a.first, b.first);
        });
        for (std::size_t k = 0; k < after; ++k) {
            if (m_fromNow[k] >= 0)
                continue;
            const CQzlSector* sector = level.m_sectors[k].get();
            const auto found = std::lower_bound(rest.begin(), rest.end(), sector, precedes);
            if (found != rest.end() && found->first == sector)
                match(found->second, k);
        }
    }
    // A list given back by undo holds new objects: try the sector of the same number.
    for (std::size_t k = 0; k < std::min(before, after); ++k)
        if (m_fromNow[k] < 0 && m_toNow[k] < 0)
            match(k, k);
}

std::vector<std::int32_t> CVisibilityCache::Stale(const CQzlSections& level,
                                                  const CVisibilitySignatures& now)
{
    Match(level);
    const std::size_t before = m_sectors.size();
    const std::size_t after = level.m_sectors.size();
    m_kept = after >= before;
    for (std::size_t i = 0; i < before && m_kept; ++i)
        m_kept = m_toNow[i] == static_cast<std::int32_t>(i);

    std::vector<char> changed(before, 0);
    ReserveWithHeadroom(m_walked, after);
    m_walked.assign(after, 0);
    Spread(before, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            changed[i] = m_toNow[i] < 0 ||
                         !m_records.Same(i, now, static_cast<std::size_t>(m_toNow[i]), m_toNow);
    });
    Spread(after, [&](std::size_t first, std::size_t end) {
        for (std::size_t j = first; j < end; ++j) {
            const std::int32_t i = m_fromNow[j];
            bool walk = i < 0;
            if (!walk) {
                const std::vector<std::int32_t>& set = m_sets[static_cast<std::size_t>(i)];
                const std::vector<bool>& read = m_reads[static_cast<std::size_t>(i)];
                const bool all = read.size() != set.size();
                walk = set.empty();
                // A removed sector that the walk never read was reached through a sector it did
                // read, whose record changed with the removal; it is walked again whatever the
                // marks say, so that no set keeps a sector that is gone.
                for (std::size_t k = 0; k < set.size() && !walk; ++k) {
                    const std::int32_t s = set[k];
                    walk = s < 0 || static_cast<std::size_t>(s) >= before ||
                           (changed[static_cast<std::size_t>(s)] != 0 &&
                            (all || read[k] || m_toNow[static_cast<std::size_t>(s)] < 0));
                }
            }
            m_walked[j] = walk ? 1 : 0;
        }
    });

    std::vector<std::int32_t> stale;
    for (std::size_t j = 0; j < after; ++j)
        if (m_walked[j] != 0)
            stale.push_back(static_cast<std::int32_t>(j));
    return stale;
}

void CVisibilityCache::Update(CQzlSections& level, CVisibilitySignatures now,
                              std::vector<std::vector<bool>> reads)
{
    reads.resize(level.m_sectors.size());
    Spread(level.m_sectors.size(), [&](std::size_t first, std::size_t end) {
        std::vector<std::int32_t> renumbered;
        std::vector<std::size_t> order;
        for (std::size_t j = first; j < end; ++j) {
            if (m_walked[j] != 0)
                continue;
            const auto i = static_cast<std::size_t>(m_fromNow[j]);
            const std::vector<std::int32_t>& last = m_sets[i];
            std::vector<std::int32_t>& visible = level.m_sectors[j]->m_visible;
            std::vector<bool>& read = reads[j];
            read = std::move(m_reads[i]);
            if (m_kept) {
                // Every number stays: the set is the last one.
                if (visible != last)
                    visible.assign(last.begin(), last.end());
                continue;
            }
            renumbered.clear();
            bool ascending = true;
            for (const std::int32_t s : last) {
                const std::int32_t to = m_toNow[static_cast<std::size_t>(s)];
                ascending = ascending && (renumbered.empty() || renumbered.back() < to);
                renumbered.push_back(to);
            }
            if (!ascending) {
                // The read marks follow their sectors.
                if (read.size() == renumbered.size()) {
                    order.resize(renumbered.size());
                    std::iota(order.begin(), order.end(), std::size_t{0});
                    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                        return renumbered[a] < renumbered[b];
                    });
                    const std::vector<bool> was = read;
                    for (std::size_t k = 0; k < order.size(); ++k)
                        read[k] = was[order[k]];
                }
                std::sort(renumbered.begin(), renumbered.end());
            }
            if (visible != renumbered)
                visible.assign(renumbered.begin(), renumbered.end());
        }
    });
    m_spareReads = std::move(m_reads);
    m_reads = std::move(reads);
    m_spare = std::move(m_records);
    m_records = std::move(now);
    KeepSets(level, m_kept);
    m_toNow.clear();
    m_fromNow.clear();
    m_walked.clear();
}
