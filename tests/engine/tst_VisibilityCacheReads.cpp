// The kept pass walks again only where an edit can have changed a set: a portal walk walks from
// each eye point of a sector's portals on its own, and after an edit only the walks that added a
// changed sector are done again; the marks of which walk added which sector must follow the
// sectors when the edit renumbers them.

#include "engine/VisibilityCache.h"

#include "level/QzlSections.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Set = std::vector<std::int32_t>;
using Walks = std::vector<std::vector<std::size_t>>;  // by walk: the entries of the set it added

// Each sector's record: one portal to itself carrying the sector's value.
CVisibilitySignatures Records(const std::vector<float>& values)
{
    CVisibilitySignatures records;
    const std::span<std::size_t> words = records.BeginLayout(values.size());
    for (std::size_t& size : words)
        size = CVisibilitySignatures::RecordWords(1, 1);
    records.EndLayout();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t at = records.WriteHead(i, false, 1);
        records.WritePortal(at, static_cast<std::int32_t>(i), {&values[i], 1});
    }
    return records;
}

CQzlSections Level(const std::vector<Set>& sets)
{
    CQzlSections level;
    for (const Set& set : sets) {
        level.m_sectors.push_back(std::make_unique<CQzlSector>());
        level.m_sectors.back()->m_visible = set;
    }
    return level;
}

CWalkMarks MarksOf(const Set& set, const Walks& walks)
{
    const std::size_t words = MarkWords(set.size());
    CWalkMarks marks(walks.size() * words, 0);
    for (std::size_t w = 0; w < walks.size(); ++w)
        for (const std::size_t entry : walks[w])
            Mark(marks, words, w, entry);
    return marks;
}

// The walks a job does again: a list of their numbers, or {-1} for every walk.
std::vector<int> Redone(const CWalkJob& job)
{
    if (job.redo.empty())
        return {-1};
    std::vector<int> walks;
    for (std::size_t w = 0; w < job.redo.size() * 64; ++w)
        if (((job.redo[w / 64] >> (w % 64)) & 1u) != 0)
            walks.push_back(static_cast<int>(w));
    return walks;
}

// Five sectors. Sector 0 walks twice: the first walk added sector 1, the second sectors 1 and 2.
// Sector 1's two walks added sector 0 and sector 2. Sector 2 has no marks (walked as a whole, as
// the neighbour walk walks). Sector 3's one walk added sector 2. Sector 4 sees only itself.
const std::vector<Set> kSets = {{0, 1, 2}, {0, 1, 2}, {1, 2}, {2, 3}, {4}};
std::vector<CWalkMarks> KeptMarks()
{
    return {MarksOf(kSets[0], {{1}, {1, 2}}),
            MarksOf(kSets[1], {{0}, {2}}),
            {},
            MarksOf(kSets[3], {{0}}),
            MarksOf(kSets[4], {{}})};
}

TEST(VisibilityCacheReads, OnlyWalksThatAddedAChangedSectorAreDoneAgain)
{
    struct CCase {
        const char* name;
        std::vector<float> values;  // the records after the edit (before: 0, 1, 2, 3, 4)
        Set stale;
        std::vector<std::vector<int>> redone;  // by stale sector
    };
    const CCase cases[] = {
        {"nothing changed", {0, 1, 2, 3, 4}, {}, {}},
        {"a sector some walks added", {0, 1, 7, 3, 4}, {0, 1, 2, 3}, {{1}, {1}, {-1}, {0}}},
        // A sector whose own record changed is walked again as a whole; sector 2, walked as a
        // whole, is walked again when any sector of its set changed.
        {"a sector many walks added", {0, 7, 2, 3, 4}, {0, 1, 2}, {{0, 1}, {-1}, {-1}}},
        {"a sector only its own walk sees", {0, 1, 2, 3, 7}, {4}, {{-1}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQzlSections level = Level(kSets);
        CVisibilityCache cache(level, true, 5, Records({0, 1, 2, 3, 4}), {}, KeptMarks());
        const Set stale = cache.Stale(level, Records(c.values));
        ASSERT_EQ(stale, c.stale);
        for (std::size_t k = 0; k < stale.size(); ++k)
            EXPECT_EQ(Redone(cache.Job(stale[k])), c.redone[k]) << "sector " << stale[k];
    }
}

// A sector added by the edit is walked as a whole; the job of a sector done again in part hands
// the walker the last set, its marks and the numbers now.
TEST(VisibilityCacheReads, ANewSectorIsWalkedAsAWhole)
{
    CQzlSections level = Level(kSets);
    CVisibilityCache cache(level, true, 5, Records({0, 1, 2, 3, 4}), {}, KeptMarks());
    level.m_sectors.push_back(std::make_unique<CQzlSector>());
    const Set stale = cache.Stale(level, Records({0, 1, 7, 3, 4, 5}));
    ASSERT_EQ(stale, (Set{0, 1, 2, 3, 5}));
    EXPECT_EQ(Redone(cache.Job(5)), std::vector<int>{-1});
    const CWalkJob job = cache.Job(0);
    EXPECT_EQ(Redone(job), std::vector<int>{1});
    EXPECT_EQ(Set(job.lastSet.begin(), job.lastSet.end()), kSets[0]);
    EXPECT_EQ(job.lastMarks.size(), KeptMarks()[0].size());
    EXPECT_EQ(job.toNow.size(), kSets.size());
}

// Sectors 0 and 3 trade places in the level's list: every set is renumbered and sector 3's old
// set {2, 3} becomes {0, 2}, its marks turned round with it. A change to the sector now numbered
// 0 (the old 3) is a change of its own record: it is walked again as a whole.
TEST(VisibilityCacheReads, TheMarksFollowTheirSectorsWhenTheNumbersChange)
{
    CQzlSections level = Level(kSets);
    CVisibilityCache cache(level, true, 5, Records({0, 1, 2, 3, 4}), {}, KeptMarks());
    std::swap(level.m_sectors[0], level.m_sectors[3]);
    const CVisibilitySignatures swapped = Records({3, 1, 2, 0, 4});
    ASSERT_EQ(cache.Stale(level, swapped), Set{});
    cache.Update(level, Records({3, 1, 2, 0, 4}), std::vector<CWalkMarks>(level.m_sectors.size()));
    const std::vector<Set> renumbered = {{0, 2}, {1, 2, 3}, {1, 2}, {1, 2, 3}, {4}};
    for (std::size_t i = 0; i < renumbered.size(); ++i)
        EXPECT_EQ(level.m_sectors[i]->m_visible, renumbered[i]) << i;
    // The old sector 1 (still 1) saw the old 0 (now 3) with its first walk: its entries {0, 1,
    // 2} became {3, 1, 2}, sorted {1, 2, 3}, and the mark moved with the sector to the last
    // entry.
    EXPECT_EQ(cache.Marks(1), MarksOf(renumbered[1], {{2}, {1}}));
    EXPECT_EQ(cache.Marks(0), MarksOf(renumbered[0], {{1}}));

    const Set stale = cache.Stale(level, Records({3, 1, 2, 8, 4}));
    ASSERT_EQ(stale, (Set{1, 3}));
    EXPECT_EQ(Redone(cache.Job(1)), std::vector<int>{0});
    EXPECT_EQ(Redone(cache.Job(3)), std::vector<int>{-1});
}

// A removed sector: every walk that added it is done again, so that no set keeps a sector that is
// gone; the others keep what they found.
TEST(VisibilityCacheReads, AWalkThatAddedARemovedSectorIsDoneAgain)
{
    CQzlSections level = Level(kSets);
    CVisibilityCache cache(level, true, 5, Records({0, 1, 2, 3, 4}), {}, KeptMarks());
    // Kept alive: the cache knows its sectors by their objects.
    const std::unique_ptr<CQzlSector> removed = std::move(level.m_sectors[2]);
    level.m_sectors.erase(level.m_sectors.begin() + 2);
    // Sectors 0, 1 and 3 (now 2) held sector 2; sector 4 (now 3) did not.
    const Set stale = cache.Stale(level, Records({0, 1, 3, 4}));
    ASSERT_EQ(stale, (Set{0, 1, 2}));
    EXPECT_EQ(Redone(cache.Job(0)), std::vector<int>{1});
    EXPECT_EQ(Redone(cache.Job(1)), std::vector<int>{1});
    EXPECT_EQ(Redone(cache.Job(2)), std::vector<int>{0});
}

// A long set and an edit that reaches few sectors: the walks done again are those that added a
// reached sector, wherever it stands in the set and in whatever order the set is kept; a set with
// an entry past the sectors of the pass is walked again as a whole.
TEST(VisibilityCacheReads, ALongSetFindsTheReachedSectorsWhereverTheyStand)
{
    constexpr std::int32_t kSectors = 41;
    Set ascending;
    for (std::int32_t s = 0; s < 40; ++s)
        ascending.push_back(s);
    const Set descending(ascending.rbegin(), ascending.rend());
    Set pastTheEnd = ascending;
    pastTheEnd.push_back(kSectors + 7);
    // Sector 0's walks: the first added sector 10, the second sector 30 (the entries where they
    // stand), the third sectors 0 and 39 at the ends.
    const Walks byEntryAscending = {{10}, {30}, {0, 39}};
    const Walks byEntryDescending = {{29}, {9}, {39, 0}};
    struct CCase {
        const char* name;
        Set set;
        Walks walks;  // empty: no marks, walked as a whole
        std::vector<std::int32_t> reached;
        std::vector<int> redone;  // empty: sector 0 not walked again
    };
    const CCase cases[] = {
        {"one sector, the second walk", ascending, byEntryAscending, {30}, {1}},
        {"two sectors, two walks", ascending, byEntryAscending, {10, 30}, {0, 1}},
        {"the ends of the set", ascending, byEntryAscending, {39}, {2}},
        {"its own record", ascending, byEntryAscending, {0}, {-1}},
        {"a sector outside the set", ascending, byEntryAscending, {40}, {}},
        {"kept in another order", descending, byEntryDescending, {30}, {1}},
        {"kept in another order, two walks", descending, byEntryDescending, {10, 39}, {0, 2}},
        {"no marks", ascending, {}, {30}, {-1}},
        {"an entry past the sectors of the pass", pastTheEnd, byEntryAscending, {}, {-1}},
        {"an entry past the end and a reached one", pastTheEnd, byEntryAscending, {30}, {-1}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Set> sets(kSectors);
        sets[0] = c.set;
        std::vector<float> values;
        for (std::int32_t s = 0; s < kSectors; ++s) {
            if (s > 0)
                sets[static_cast<std::size_t>(s)] = {s};
            values.push_back(static_cast<float>(s));
        }
        std::vector<CWalkMarks> marks(kSectors);
        if (!c.walks.empty())
            marks[0] = MarksOf(c.set, c.walks);
        CQzlSections level = Level(sets);
        CVisibilityCache cache(level, true, 5, Records(values), {}, marks);
        for (const std::int32_t s : c.reached)
            values[static_cast<std::size_t>(s)] += 100.0f;
        const Set stale = cache.Stale(level, Records(values));
        if (c.redone.empty()) {
            EXPECT_TRUE(stale.empty() || stale.front() != 0);
            continue;
        }
        ASSERT_FALSE(stale.empty());
        ASSERT_EQ(stale.front(), 0);
        EXPECT_EQ(Redone(cache.Job(0)), c.redone);
    }
}

}  // namespace
