// The adjoin link against a plain pass over the lists, on small and larger levels, damaged ones
// included.

#include "level/QzlSections.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the link hands over and writes, in the order it does.
struct CLinkTrace {
    std::vector<std::size_t> sectors;
    std::vector<std::pair<std::size_t, std::int32_t>> surfaces;
};

// The link as one plain loop in level order: the later owner of a mirror overwrites the earlier.
void ReferenceLink(CQzlSections& level, CLinkTrace& trace)
{
    const auto valid = [](std::int32_t index, std::size_t size) {
        return index >= 0 && static_cast<std::size_t>(index) < size;
    };
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        trace.sectors.push_back(s);
        for (const std::int32_t f : level.m_sectors[s]->m_surfaces) {
            if (!valid(f, level.m_surfaces.size()))
                continue;
            const CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(f)];
            trace.surfaces.emplace_back(s, f);
            const std::int32_t a = surface.m_adjoin;
            if (!valid(a, level.m_adjoins.size()))
                continue;
            const std::int32_t m = level.m_adjoins[static_cast<std::size_t>(a)]->m_mirror;
            if (!valid(m, level.m_adjoins.size()))
                continue;
            CQzlAdjoin& mirror = *level.m_adjoins[static_cast<std::size_t>(m)];
            mirror.m_otherSector = static_cast<std::int32_t>(s);
            mirror.m_otherSurface = f;
        }
    }
}

// A row of `sectors` sectors, each with a floor (no adjoin) and a wall joined to the next
// sector's wall, the last one's wall to the first's. Every adjoin starts with values of its own
// that no link gives, so that one left alone shows.
void BuildRow(CQzlSections& level, std::size_t sectors)
{
    const auto n = static_cast<std::int32_t>(sectors);
    for (std::int32_t s = 0; s < n; ++s) {
        auto sector = std::make_unique<CQzlSector>();
        for (std::int32_t k = 0; k < 2; ++k) {
            auto surface = std::make_unique<CQzlSurface>();
            surface->m_adjoin = k == 1 ? s : -1;
            sector->m_surfaces.push_back(static_cast<std::int32_t>(level.m_surfaces.size()));
            level.m_surfaces.push_back(std::move(surface));
        }
        level.m_sectors.push_back(std::move(sector));
        auto adjoin = std::make_unique<CQzlAdjoin>();
        adjoin->m_mirror = (s + 1) % n;
        adjoin->m_otherSector = -100 - s;
        adjoin->m_otherSurface = -200 - s;
        level.m_adjoins.push_back(std::move(adjoin));
    }
}

std::int32_t WallOf(std::size_t sector)
{
    return static_cast<std::int32_t>(2 * sector + 1);
}

// Damage done to a row: `last` is the row's last sector, `middle` one halfway along it, so that
// on a long row the sectors named lie far apart in the order of the pass.
struct CDamageCase {
    const char* name;
    std::function<void(CQzlSections&, std::size_t last, std::size_t middle)> damage;
};

std::int32_t I(std::size_t index)
{
    return static_cast<std::int32_t>(index);
}

const std::vector<CDamageCase>& DamageCases()
{
    static const std::vector<CDamageCase> cases = {
        {"whole", [](CQzlSections&, std::size_t, std::size_t) {}},
        // The first, a middle and the last sector own adjoins with adjoin 1 as their mirror:
        // the last sector's wall is the one adjoin 1 names.
        {"owners of one mirror across the level",
         [](CQzlSections& level, std::size_t last, std::size_t middle) {
             level.m_adjoins[last]->m_mirror = 1;
             level.m_adjoins[middle]->m_mirror = 1;
         }},
        // The last sector's wall owns adjoin 0, whose mirror is made the middle sector's, which
        // the wall before the middle also names: the later sector wins though its adjoin comes
        // first in the list of adjoins.
        {"a later owner whose adjoin comes first",
         [](CQzlSections& level, std::size_t last, std::size_t middle) {
             level.m_surfaces[static_cast<std::size_t>(WallOf(last))]->m_adjoin = 0;
             level.m_adjoins[0]->m_mirror = I(middle);
         }},
        // One list holds two surfaces owning the same adjoin, the floor after the wall, and
        // another sector's wall: the later entry of the list wins.
        {"owners of one mirror within one list",
         [](CQzlSections& level, std::size_t last, std::size_t middle) {
             const std::int32_t floor = WallOf(middle) - 1;
             level.m_surfaces[static_cast<std::size_t>(floor)]->m_adjoin = I(middle);
             level.m_sectors[middle]->m_surfaces = {WallOf(middle), floor, WallOf(last)};
         }},
        // A surface two sectors list: the later sector names it.
        {"a surface in two lists",
         [](CQzlSections& level, std::size_t last, std::size_t) {
             level.m_sectors[last]->m_surfaces.push_back(WallOf(0));
         }},
        {"mirrors out of range",
         [](CQzlSections& level, std::size_t last, std::size_t middle) {
             level.m_adjoins[0]->m_mirror = I(level.m_adjoins.size());
             level.m_adjoins[middle]->m_mirror = -1;
             level.m_adjoins[last]->m_mirror = INT32_MIN;
         }},
        {"surfaces and adjoins out of range",
         [](CQzlSections& level, std::size_t last, std::size_t middle) {
             level.m_sectors[0]->m_surfaces.insert(level.m_sectors[0]->m_surfaces.begin(), -1);
             level.m_sectors[middle]->m_surfaces.push_back(I(level.m_surfaces.size()));
             level.m_sectors[middle]->m_surfaces.push_back(INT32_MAX);
             level.m_surfaces[static_cast<std::size_t>(WallOf(last))]->m_adjoin =
                 I(level.m_adjoins.size());
             level.m_surfaces[1]->m_adjoin = -7;
         }},
        // Adjoin 2 is named by no one (its owner's wall names adjoin 5 instead) and keeps its
        // own values; a sector without surfaces is passed over.
        {"a mirror nobody owns and an empty list",
         [](CQzlSections& level, std::size_t, std::size_t middle) {
             level.m_surfaces[static_cast<std::size_t>(WallOf(1))]->m_adjoin = 5;
             level.m_sectors[middle]->m_surfaces.clear();
         }},
        {"an adjoin that is its own mirror",
         [](CQzlSections& level, std::size_t last, std::size_t middle) {
             level.m_adjoins[middle]->m_mirror = I(middle);
             level.m_adjoins[last]->m_mirror = I(last);
         }},
    };
    return cases;
}

void ExpectSameLinks(const CQzlSections& level, const CQzlSections& reference,
                     const std::string& what)
{
    ASSERT_EQ(level.m_adjoins.size(), reference.m_adjoins.size()) << what;
    std::size_t different = 0;
    for (std::size_t a = 0; a < level.m_adjoins.size(); ++a) {
        const CQzlAdjoin& got = *level.m_adjoins[a];
        const CQzlAdjoin& want = *reference.m_adjoins[a];
        if (got.m_otherSector != want.m_otherSector || got.m_otherSurface != want.m_otherSurface) {
            if (++different <= 5)
                ADD_FAILURE() << what << ": adjoin " << a << " names sector " << got.m_otherSector
                              << ", surface " << got.m_otherSurface << " instead of sector "
                              << want.m_otherSector << ", surface " << want.m_otherSurface;
        }
    }
    EXPECT_EQ(different, 0u) << what;
}

}  // namespace

// Both forms of the link give every adjoin what the plain pass gives it, on a short row, on a
// long one (where the link reads ahead of the sector it links) and on one long enough to be
// linked on several threads (the first, middle and last sectors in runs of their own), whatever
// the damage; the form that hands the sectors and surfaces over does so in level order, each
// once.
TEST(AdjoinLink, GivesWhatThePlainPassGivesOnDamagedLevels)
{
    for (const std::size_t sectors : {std::size_t{6}, std::size_t{2000}, std::size_t{9000}}) {
        for (const CDamageCase& c : DamageCases()) {
            const std::string what = std::string(c.name) + ", " + std::to_string(sectors);
            CQzlSections level;
            CQzlSections handing;
            CQzlSections reference;
            for (CQzlSections* l : {&level, &handing, &reference}) {
                BuildRow(*l, sectors);
                c.damage(*l, sectors - 1, sectors / 2);
            }
            CLinkTrace want;
            ReferenceLink(reference, want);

            level.LinkAdjoins();
            ExpectSameLinks(level, reference, what);

            CLinkTrace got;
            handing.LinkAdjoins([&got](std::size_t s) { got.sectors.push_back(s); },
                                [&got](std::size_t s, std::int32_t f, const CQzlSurface&) {
                                    got.surfaces.emplace_back(s, f);
                                });
            ExpectSameLinks(handing, reference, what + ", handing over");
            EXPECT_EQ(got.sectors, want.sectors) << what;
            EXPECT_EQ(got.surfaces, want.surfaces) << what;
        }
    }
}
