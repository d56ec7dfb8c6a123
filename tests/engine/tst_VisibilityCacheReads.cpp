// The kept pass walks again only from the sectors whose walks read a changed sector: a portal
// walk that runs out of steps adds sectors it never read, and their read marks must follow the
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
using Reads = std::vector<std::vector<bool>>;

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

// Five sectors. The marks say which sectors of each set the walk read; none (sector 2) means
// every one, as the neighbour walk leaves them.
const std::vector<Set> kSets = {{0, 1, 2}, {0, 1, 2}, {1, 2}, {2, 3}, {4}};
Reads KeptReads()
{
    return {{true, true, false}, {true, true, true}, {}, {false, true}, {true}};
}

TEST(VisibilityCacheReads, OnlyWalksThatReadAChangedSectorAreDoneAgain)
{
    struct CCase {
        const char* name;
        std::vector<float> values;  // the records after the edit (before: 0, 1, 2, 3, 4)
        Set stale;
    };
    const CCase cases[] = {
        {"nothing changed", {0, 1, 2, 3, 4}, {}},
        // Sector 0 added sector 2 without reading it, and so did sector 3's walk.
        {"a sector some walks never read", {0, 1, 7, 3, 4}, {1, 2}},
        {"a sector every walk read", {0, 7, 2, 3, 4}, {0, 1, 2}},
        {"a sector only its own walk read", {0, 1, 2, 7, 4}, {3}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQzlSections level = Level(kSets);
        CVisibilityCache cache(level, true, 5, Records({0, 1, 2, 3, 4}), {}, KeptReads());
        EXPECT_EQ(cache.Stale(level, Records(c.values)), c.stale);
    }
}

// Sectors 0 and 3 trade places in the level's list: every set is renumbered and sector 3's old
// set {2, 3} becomes {0, 2}, its marks turned round with it. A change to the sector now numbered
// 0 (the old 3) is read by its own walk only.
TEST(VisibilityCacheReads, TheMarksFollowTheirSectorsWhenTheNumbersChange)
{
    CQzlSections level = Level(kSets);
    CVisibilityCache cache(level, true, 5, Records({0, 1, 2, 3, 4}), {}, KeptReads());
    std::swap(level.m_sectors[0], level.m_sectors[3]);
    const CVisibilitySignatures swapped = Records({3, 1, 2, 0, 4});
    ASSERT_EQ(cache.Stale(level, swapped), Set{});
    cache.Update(level, Records({3, 1, 2, 0, 4}), Reads(level.m_sectors.size()));
    const std::vector<Set> renumbered = {{0, 2}, {1, 2, 3}, {1, 2}, {1, 2, 3}, {4}};
    for (std::size_t i = 0; i < renumbered.size(); ++i)
        EXPECT_EQ(level.m_sectors[i]->m_visible, renumbered[i]) << i;

    EXPECT_EQ(cache.Stale(level, Records({7, 1, 2, 0, 4})), Set{0});
    cache.Update(level, Records({7, 1, 2, 0, 4}), Reads(level.m_sectors.size()));
    // The old sector 0's walk (now 3's) read itself and sector 1, but not sector 2. Sector 0 was
    // just walked without marks: every sector of its set counts.
    EXPECT_EQ(cache.Stale(level, Records({7, 1, 2, 8, 4})), (Set{1, 3}));
    EXPECT_EQ(cache.Stale(level, Records({7, 1, 9, 0, 4})), (Set{0, 1, 2}));
}

// A removed sector is reached only through a sector the walk read, whose record changes with the
// removal; a walk that added it without reading it is done again even when no such change shows,
// so that no set keeps a sector that is gone.
TEST(VisibilityCacheReads, AWalkThatAddedARemovedSectorIsDoneAgain)
{
    CQzlSections level = Level(kSets);
    CVisibilityCache cache(level, true, 5, Records({0, 1, 2, 3, 4}), {}, KeptReads());
    // Kept alive: the cache knows its sectors by their objects.
    const std::unique_ptr<CQzlSector> removed = std::move(level.m_sectors[2]);
    level.m_sectors.erase(level.m_sectors.begin() + 2);
    // Sectors 0, 1 and 3 (now 2) held sector 2; sector 4 (now 3) did not.
    const Set stale = cache.Stale(level, Records({0, 1, 3, 4}));
    EXPECT_EQ(stale, (Set{0, 1, 2}));
}

}  // namespace
