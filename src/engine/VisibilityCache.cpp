#include "engine/VisibilityCache.h"

#include "framework/Workers.h"
#include "level/ListHeadroom.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <numeric>
#include <utility>

namespace {

// Sectors a thread takes at a time in the passes over every sector's set, and the threads at
// most: the passes wait on memory, which more threads ask more of at once. A level of few sectors
// whose sets have few entries in all (the neighbour walk's, short on most levels) is gone through
// sooner than the pool's threads wake.
constexpr std::size_t kSectorsPerRun = 512;
constexpr std::size_t kEntriesForThreads = std::size_t{1} << 21;
constexpr std::size_t kSectorsForThreads = 4096;

// Whether every entry of set is greater than the one before it. The walks give their sets so;
// only such a set is searched by halves.
bool StrictlyAscending(const std::vector<std::int32_t>& set)
{
    return std::adjacent_find(set.begin(), set.end(), std::greater_equal<>()) == set.end();
}

}  // namespace

void CVisibilityCache::Spread(std::size_t count,
                              const std::function<void(std::size_t, std::size_t)>& run) const
{
    if (m_entries < kEntriesForThreads && count < kSectorsForThreads)
        run(0, count);
    else
        SpreadRuns(count, kSectorsPerRun, kMaxPassThreads, run);
}

CVisibilityCache::CVisibilityCache(const CQzlSections& level, bool portalWalk,
                                   std::int32_t removalLevel, CVisibilitySignatures records,
                                   CVisibilityPassData passData, std::vector<CWalkMarks> marks)
    : m_level(&level), m_portalWalk(portalWalk), m_removalLevel(removalLevel),
      m_records(std::move(records)), m_passData(std::move(passData)), m_marks(std::move(marks))
{
    m_marks.resize(level.m_sectors.size());
    // The spare starts with the room of the records, so that the first pass after an edit fills
    // blocks the program holds already instead of fresh memory the system gives page by page.
    m_spare.MakeRoomFor(m_records);
    KeepSets(level, false);
}

CVisibilityCache::CVisibilityCache(const CQzlSections& level,
                                   std::vector<const CQzlSector*> sectors, bool portalWalk,
                                   std::int32_t removalLevel, CVisibilitySignatures records,
                                   CVisibilityPassData passData,
                                   std::vector<std::vector<std::int32_t>> sets,
                                   std::vector<CWalkMarks> marks)
    : m_level(&level), m_portalWalk(portalWalk), m_removalLevel(removalLevel),
      m_records(std::move(records)), m_passData(std::move(passData)), m_sectors(std::move(sectors)),
      m_sets(std::move(sets)), m_marks(std::move(marks))
{
    m_sets.resize(m_sectors.size());
    m_marks.resize(m_sectors.size());
    m_spare.MakeRoomFor(m_records);
    m_ascending.resize(m_sets.size());
    for (std::size_t j = 0; j < m_sets.size(); ++j) {
        m_entries += m_sets[j].size();
        m_ascending[j] = StrictlyAscending(m_sets[j]) ? 1 : 0;
    }
}

void CVisibilityCache::KeepSets(const CQzlSections& level, bool onlyWalked)
{
    const std::size_t count = level.m_sectors.size();
    // The lists grow with room to spare: an edit adds a sector or two.
    ReserveWithHeadroom(m_sectors, count);
    ReserveWithHeadroom(m_sets, count);
    ReserveWithHeadroom(m_ascending, count);
    m_sectors.resize(count);
    m_sets.resize(count);
    m_ascending.resize(count);
    Spread(count, [&](std::size_t first, std::size_t end) {
        for (std::size_t j = first; j < end; ++j) {
            const CQzlSector& sector = *level.m_sectors[j];
            m_sectors[j] = &sector;
            if (!onlyWalked || m_walked[j] != 0) {
                m_sets[j].assign(sector.m_visible.begin(), sector.m_visible.end());
                m_ascending[j] = StrictlyAscending(m_sets[j]) ? 1 : 0;
            }
        }
    });
    m_entries = 0;
    for (const std::vector<std::int32_t>& set : m_sets)
        m_entries += set.size();
}

std::vector<CWalkMarks> CVisibilityCache::TakeSpareMarks(std::size_t sectors)
{
    std::vector<CWalkMarks> marks = std::move(m_spareMarks);
    marks.clear();
    ReserveWithHeadroom(marks, sectors);
    marks.resize(sectors);
    return marks;
}

bool CVisibilityCache::Fits(const CQzlSections& level, bool portalWalk,
                            std::int32_t removalLevel) const
{
    return m_level == &level && m_portalWalk == portalWalk && m_removalLevel == removalLevel &&
           m_records.SectorCount() == m_sectors.size();
}

void CVisibilityCache::Match(const CQzlSections& level, const CVisibilitySignatures& now)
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
    // A list given back by undo holds new objects. Each takes the sector of the last pass that
    // reads the same but for the numbers behind its portals (the sectors after a sector the undo
    // put back or took out are renumbered); those that read differently come from the edit. The
    // portal walk's records hold where each portal is, which tells the sectors apart; the
    // neighbour walk's hold only the portals' normals, the same in many sectors.
    std::vector<std::pair<std::uint64_t, std::size_t>> shapes;
    for (std::size_t i = 0; i < before && m_portalWalk; ++i)
        if (m_toNow[i] < 0)
            shapes.emplace_back(m_records.ShapeHash(i), i);
    if (!shapes.empty()) {
        std::sort(shapes.begin(), shapes.end());
        for (std::size_t k = 0; k < after; ++k) {
            if (m_fromNow[k] >= 0 || k >= now.SectorCount())
                continue;
            const std::uint64_t hash = now.ShapeHash(k);
            for (auto found = std::lower_bound(shapes.begin(), shapes.end(),
                                               std::make_pair(hash, std::size_t{0}));
                 found != shapes.end() && found->first == hash; ++found)
                if (m_toNow[found->second] < 0 && m_records.SameShape(found->second, now, k)) {
                    match(found->second, k);
                    break;
                }
        }
    }
    // The rest: try the sector of the same number.
    for (std::size_t k = 0; k < std::min(before, after); ++k)
        if (m_fromNow[k] < 0 && m_toNow[k] < 0)
            match(k, k);
}

bool CVisibilityCache::Walks(std::int32_t last, std::span<const char> changed,
                             std::span<const char> reached,
                             std::span<const std::int32_t> reachedList, std::size_t before,
                             std::vector<std::uint64_t>& redo) const
{
    // A sector that is new, or whose own record changed, is walked again as a whole.
    if (last < 0 || changed[static_cast<std::size_t>(last)] != 0)
        return true;
    const std::vector<std::int32_t>& set = m_sets[static_cast<std::size_t>(last)];
    const CWalkMarks& marks = m_marks[static_cast<std::size_t>(last)];
    if (set.empty())
        return true;
    const std::size_t words = MarkWords(set.size());
    const bool byWalk = !marks.empty() && marks.size() % words == 0;
    const std::size_t walks = byWalk ? marks.size() / words : 0;
    // Entry k of the set is a reached sector: false when the set is walked again as a whole.
    const auto redoWalksOf = [&](std::size_t k) {
        if (!byWalk) {
            redo.clear();
            return false;
        }
        for (std::size_t w = 0; w < walks; ++w)
            if (IsMarked(marks, words, w, k)) {
                redo.resize(MarkWords(walks), 0);
                redo[w / 64] |= std::uint64_t{1} << (w % 64);
            }
        return true;
    };
    // An edit reaches few sectors: a set in ascending order is searched for each of them, which
    // finds the same entries in the same order as going through the set. An entry out of range
    // (which the whole pass answers by walking the sector again as a whole, wherever it stands)
    // is then first or last.
    const std::size_t searchSteps = std::bit_width(set.size()) + 1;
    if (m_ascending[static_cast<std::size_t>(last)] != 0 &&
        reachedList.size() * searchSteps < set.size()) {
        if (set.front() < 0 || static_cast<std::size_t>(set.back()) >= before) {
            redo.clear();
            return true;
        }
        auto from = set.begin();
        for (const std::int32_t s : reachedList) {
            from = std::lower_bound(from, set.end(), s);
            if (from == set.end())
                break;
            if (*from == s && !redoWalksOf(static_cast<std::size_t>(from - set.begin())))
                return true;
        }
        return !redo.empty();
    }
    for (std::size_t k = 0; k < set.size(); ++k) {
        const std::int32_t s = set[k];
        if (s < 0 || static_cast<std::size_t>(s) >= before) {
            redo.clear();
            return true;
        }
        if (reached[static_cast<std::size_t>(s)] != 0 && !redoWalksOf(k))
            return true;
    }
    return !redo.empty();
}

CWalkJob CVisibilityCache::Job(std::int32_t sector) const
{
    CWalkJob job;
    job.sector = sector;
    const auto j = static_cast<std::size_t>(sector);
    if (j >= m_redo.size() || m_redo[j].empty())
        return job;
    const auto last = static_cast<std::size_t>(m_fromNow[j]);
    job.redo = m_redo[j];
    job.lastSet = m_sets[last];
    job.lastMarks = m_marks[last];
    job.toNow = m_toNow;
    return job;
}

std::vector<std::int32_t> CVisibilityCache::Stale(const CQzlSections& level,
                                                  const CVisibilitySignatures& now)
{
    Match(level, now);
    const std::size_t before = m_sectors.size();
    const std::size_t after = level.m_sectors.size();
    m_kept = after >= before;
    for (std::size_t i = 0; i < before && m_kept; ++i)
        m_kept = m_toNow[i] == static_cast<std::int32_t>(i);

    std::vector<char> changed(before, 0);
    ReserveWithHeadroom(m_walked, after);
    m_walked.assign(after, 0);
    ReserveWithHeadroom(m_redo, after);
    m_redo.resize(after);
    Spread(before, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            changed[i] = m_toNow[i] < 0 ||
                         !m_records.Same(i, now, static_cast<std::size_t>(m_toNow[i]), m_toNow);
    });
    // What a walk that came into a sector must not have come into to find what it found before:
    // the changed sectors, but of a portal walk's sector that only lost portals (or whose
    // portals lead elsewhere now), the sectors they led to (LosesPortalsOnly). The edit changes
    // few sectors: this pass goes through them alone.
    std::vector<char> reached = changed;
    if (m_portalWalk) {
        std::vector<std::int32_t> lost;
        for (std::size_t i = 0; i < before; ++i)
            if (changed[i] != 0 && m_toNow[i] >= 0 &&
                m_records.LosesPortalsOnly(i, now, static_cast<std::size_t>(m_toNow[i]), m_toNow,
                                           lost))
                reached[i] = 0;
        for (const std::int32_t s : lost)
            if (s >= 0 && static_cast<std::size_t>(s) < before)
                reached[static_cast<std::size_t>(s)] = 1;
    }
    std::vector<std::int32_t> reachedList;
    for (std::size_t i = 0; i < before; ++i)
        if (reached[i] != 0)
            reachedList.push_back(static_cast<std::int32_t>(i));
    Spread(after, [&](std::size_t first, std::size_t end) {
        for (std::size_t j = first; j < end; ++j) {
            std::vector<std::uint64_t>& redo = m_redo[j];
            redo.clear();
            m_walked[j] = Walks(m_fromNow[j], changed, reached, reachedList, before, redo) ? 1 : 0;
        }
    });

    std::vector<std::int32_t> stale;
    for (std::size_t j = 0; j < after; ++j)
        if (m_walked[j] != 0)
            stale.push_back(static_cast<std::int32_t>(j));
    return stale;
}

void CVisibilityCache::Update(CQzlSections& level, CVisibilitySignatures now,
                              std::vector<CWalkMarks> marks)
{
    marks.resize(level.m_sectors.size());
    Spread(level.m_sectors.size(), [&](std::size_t first, std::size_t end) {
        std::vector<std::int32_t> renumbered;
        std::vector<std::size_t> order;
        CWalkMarks was;
        for (std::size_t j = first; j < end; ++j) {
            if (m_walked[j] != 0)
                continue;
            const auto i = static_cast<std::size_t>(m_fromNow[j]);
            const std::vector<std::int32_t>& last = m_sets[i];
            std::vector<std::int32_t>& visible = level.m_sectors[j]->m_visible;
            CWalkMarks& mark = marks[j];
            mark = std::move(m_marks[i]);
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
                // The marks follow their sectors.
                const std::size_t words = MarkWords(renumbered.size());
                if (!mark.empty() && mark.size() % words == 0) {
                    order.resize(renumbered.size());
                    std::iota(order.begin(), order.end(), std::size_t{0});
                    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                        return renumbered[a] < renumbered[b];
                    });
                    was = mark;
                    std::fill(mark.begin(), mark.end(), 0);
                    for (std::size_t w = 0; w < mark.size() / words; ++w)
                        for (std::size_t k = 0; k < order.size(); ++k)
                            if (IsMarked(was, words, w, order[k]))
                                Mark(mark, words, w, k);
                }
                std::sort(renumbered.begin(), renumbered.end());
            }
            if (visible != renumbered)
                visible.assign(renumbered.begin(), renumbered.end());
        }
    });
    m_spareMarks = std::move(m_marks);
    m_marks = std::move(marks);
    m_spare = std::move(m_records);
    m_records = std::move(now);
    KeepSets(level, m_kept);
    m_toNow.clear();
    m_fromNow.clear();
    m_walked.clear();
}
