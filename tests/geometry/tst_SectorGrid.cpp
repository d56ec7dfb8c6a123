#include "geometry/Predicates.h"
#include "geometry/SectorGrid.h"
#include "level/QzlSections.h"
#include "math/BoundingBox.h"
#include "support/FixtureLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace {

// The sectors PointInBox accepts, by asking every sector.
std::vector<std::int32_t> BoxesHolding(const CQzlSections& level, const CVector3& p)
{
    std::vector<std::int32_t> list;
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s)
        if (PointInBox(level.m_sectors[s]->m_boundBox, p))
            list.push_back(static_cast<std::int32_t>(s));
    return list;
}

// Whether every entry of sub is in list (both ascending).
bool Within(const std::vector<std::int32_t>& sub, const std::vector<std::int32_t>& list)
{
    return std::includes(list.begin(), list.end(), sub.begin(), sub.end());
}

// count boxes of many sizes (up to largest) within reach of the origin, one spanning them all, a
// far row, and one box that is not a number (sector 5).
CQzlSections MakeScatteredBoxes(std::mt19937& random, int count = 300, float reach = 50.0f,
                                float largest = 6.0f)
{
    CQzlSections level = MakeEmptyLevel();
    std::uniform_real_distribution<float> place(-reach, reach);
    std::uniform_real_distribution<float> size(0.01f, largest);
    for (int i = 0; i < count; ++i) {
        const CVector3 lo{place(random), place(random) / 10.0f, place(random)};
        AddBoxSector(level, lo, lo + CVector3{size(random), size(random), size(random)});
    }
    const float span = reach * 1.2f;
    AddBoxSector(level, {-span, -10.0f, -span}, {span, 10.0f, span});
    for (int i = 0; i < 20; ++i)
        AddBoxSector(level, {100000.0f + static_cast<float>(i), 0.0f, 0.0f},
                     {100001.0f + static_cast<float>(i), 1.0f, 1.0f});
    FinishFixture(level);
    level.m_sectors[5]->m_boundBox.max.x = std::numeric_limits<float>::quiet_NaN();
    return level;
}

std::vector<std::int32_t> Taken(CSectorSet& set)
{
    std::vector<std::int32_t> list;
    set.Take(list);
    return list;
}

bool Ascending(const std::vector<std::int32_t>& list)
{
    return std::adjacent_find(list.begin(), list.end(), std::greater_equal<>()) == list.end();
}

}  // namespace

// The grid never leaves out a sector whose box holds the point, and lists in ascending order:
// boxes of many sizes (one spanning the level), a flat row, coordinates far from the origin, a
// box that is not a number, points on box faces, outside the level and not a number.
TEST(SectorGrid, ListsEverySectorWhoseBoxHoldsThePoint)
{
    std::mt19937 random(7);
    const CQzlSections level = MakeScatteredBoxes(random);
    std::uniform_real_distribution<float> place(-50.0f, 50.0f);

    const CSectorGrid grid(level);
    std::vector<CVector3> points;
    for (int i = 0; i < 3000; ++i)
        points.push_back({place(random) * 1.3f, place(random) / 8.0f, place(random) * 1.3f});
    for (const auto& sector : level.m_sectors) {
        points.push_back(sector->m_boundBox.min);
        points.push_back(sector->m_boundBox.max);
    }
    points.push_back({1e30f, 0.0f, 0.0f});
    points.push_back({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
    std::vector<std::int32_t> candidates;
    for (const CVector3& p : points) {
        grid.Candidates(p, candidates);
        EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end()));
        EXPECT_TRUE(Within(BoxesHolding(level, p), candidates)) << p.x << " " << p.y << " " << p.z;
    }
    // A point among the far row is asked of that row and the box that is not a number, of none
    // of the 301 sectors around the origin.
    grid.Candidates({100000.5f, 0.5f, 0.5f}, candidates);
    EXPECT_LE(candidates.size(), 21u);
    EXPECT_TRUE(std::ranges::none_of(candidates, [](std::int32_t s) { return s < 301 && s != 5; }));
}

// A large level's grid, whose boxes are read on several threads, is the grid over the same boxes
// read one by one: scattered boxes, one spanning them, a far row and a box that is not a number,
// for points inside, on the faces of and between the boxes.
TEST(SectorGrid, ALargeLevelsGridIsTheGridOfItsBoxes)
{
    std::mt19937 random(11);
    const CQzlSections level = MakeScatteredBoxes(random, 9000, 400.0f, 4.0f);
    std::uniform_real_distribution<float> place(-400.0f, 400.0f);

    const CSectorGrid grid(level);
    const CSectorGrid oneByOne(level.m_sectors.size(),
                               [&level](std::size_t s) { return &level.m_sectors[s]->m_boundBox; });
    std::vector<CVector3> points;
    for (const auto& sector : level.m_sectors) {
        points.push_back(sector->m_boundBox.min);
        points.push_back(BoxCentre(sector->m_boundBox));
    }
    for (int i = 0; i < 2000; ++i)
        points.push_back({place(random), place(random) / 10.0f, place(random)});
    std::vector<std::int32_t> listed;
    std::vector<std::int32_t> expected;
    std::size_t mismatches = 0;
    for (const CVector3& p : points) {
        grid.Candidates(p, listed);
        oneByOne.Candidates(p, expected);
        mismatches += listed != expected ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0u);
    // Without the view-volume bounds, the view-volume search gives every sector.
    CSectorSet set;
    set.Reset(level.m_sectors.size());
    grid.AddInView(D3DMATRIX{}, set);
    set.Take(listed);
    EXPECT_EQ(listed.size(), level.m_sectors.size());
}

TEST(SectorGrid, AnEmptyLevelListsNothing)
{
    const CQzlSections level = MakeEmptyLevel();
    const CSectorGrid grid(level);
    std::vector<std::int32_t> candidates{3};
    grid.Candidates({0.0f, 0.0f, 0.0f}, candidates);
    EXPECT_TRUE(candidates.empty());
}

// Coordinates as large as a float holds, beside ordinary ones: the grid is made (the cell count
// of an axis a huge box stretches is limited before it becomes an integer) and still lists every
// sector whose box holds a point, also for boxes flat at a huge coordinate.
TEST(SectorGrid, HugeCoordinatesStillListEverySectorHoldingThePoint)
{
    const float huge = std::numeric_limits<float>::max();
    struct CCase {
        const char* name;
        CVector3 lo;
        CVector3 hi;
    };
    const CCase cases[] = {
        {"reaching far along x", {0.0f, 0.0f, 0.0f}, {1e30f, 2.0f, 2.0f}},
        {"spanning every float", {-huge, -huge, -huge}, {huge, huge, huge}},
        {"far off in every axis", {huge / 2, -huge, huge / 2}, {huge, -huge / 2, huge}},
        {"flat at the largest float", {huge, 0.0f, huge}, {huge, 1.0f, huge}},
        {"a point at the smallest float", {-huge, -huge, -huge}, {-huge, -huge, -huge}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQzlSections level = MakeEmptyLevel();
        for (int i = 0; i < 20; ++i) {
            const CVector3 lo{static_cast<float>(i % 5) * 2.0f, 0.0f,
                              static_cast<float>(i / 5) * 2.0f};
            AddBoxSector(level, lo, lo + CVector3{2.0f, 2.0f, 2.0f});
        }
        FinishFixture(level);
        // Only the box is huge: the sector's own corners stay ordinary.
        level.m_sectors.back()->m_boundBox = {c.lo, c.hi};
        level.m_sectors.front()->m_boundBox = {c.lo, c.lo};

        const CSectorGrid grid(level);
        std::vector<CVector3> points{c.lo, c.hi, (c.lo + c.hi) * 0.5f, {1.0f, 1.0f, 1.0f}};
        for (const auto& sector : level.m_sectors) {
            points.push_back(sector->m_boundBox.min);
            points.push_back(sector->m_boundBox.max);
        }
        std::vector<std::int32_t> candidates;
        for (const CVector3& p : points) {
            grid.Candidates(p, candidates);
            EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end()));
            EXPECT_TRUE(Within(BoxesHolding(level, p), candidates))
                << p.x << " " << p.y << " " << p.z;
        }
    }
}

// The segment search never leaves out a sector whose box SegmentHitsBox finds the segment meets,
// and hands each sector out once, ascending: long and short segments, straight down as walk mode
// casts for the floor, starting and ending inside boxes, from box corners and along box faces,
// far beyond the level, among the far row, of length 0 and with an end that is not a number.
TEST(SectorGrid, SegmentSearchHoldsEveryBoxTheSegmentMeets)
{
    std::mt19937 random(11);
    const CQzlSections level = MakeScatteredBoxes(random);
    const CSectorGrid grid(level);
    std::uniform_real_distribution<float> place(-70.0f, 70.0f);
    std::uniform_real_distribution<float> along(-1.0f, 1.0f);
    std::vector<std::pair<CVector3, CVector3>> segments;
    for (int i = 0; i < 2000; ++i) {
        const CVector3 from{place(random), place(random) / 5.0f, place(random)};
        const CVector3 direction{along(random), along(random), along(random)};
        segments.emplace_back(from, from + direction * (i % 2 == 0 ? 100.0f : 3.0f));
        segments.emplace_back(from, from + CVector3{0.0f, -100.0f, 0.0f});
    }
    for (const auto& sector : level.m_sectors) {
        const CBoundingBox& box = sector->m_boundBox;
        segments.emplace_back(box.min, box.max);
        segments.emplace_back(box.min, CVector3{box.max.x, box.min.y, box.min.z});
        segments.emplace_back(box.max + CVector3{0.0f, 5.0f, 0.0f}, box.max);
    }
    segments.emplace_back(CVector3{1e6f, 0.0f, 0.0f}, CVector3{1e6f + 50.0f, 1.0f, 1.0f});
    segments.emplace_back(CVector3{99990.0f, 0.5f, 0.5f}, CVector3{100030.0f, 0.5f, 0.5f});
    segments.emplace_back(CVector3{1.0f, 1.0f, 1.0f}, CVector3{1.0f, 1.0f, 1.0f});
    segments.emplace_back(CVector3{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
                          CVector3{1.0f, 1.0f, 1.0f});

    CSectorSet set;
    std::size_t fewer = 0;  // searches that handed out fewer sectors than the level has
    for (const auto& [from, to] : segments) {
        set.Reset(level.m_sectors.size());
        grid.AddAlong(from, to, set);
        const std::vector<std::int32_t> list = Taken(set);
        ASSERT_TRUE(Ascending(list));
        fewer += list.size() < level.m_sectors.size() ? 1 : 0;
        for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
            if (SegmentHitsBox(level.m_sectors[s]->m_boundBox, from, to)) {
                ASSERT_TRUE(std::binary_search(list.begin(), list.end(), static_cast<int>(s)))
                    << "sector " << s << " from " << from.x << " " << from.y << " " << from.z
                    << " to " << to.x << " " << to.y << " " << to.z;
            }
        }
    }
    // The search leaves sectors out: along the far row only that row, the spanning box and the
    // box that is not a number.
    EXPECT_GT(fewer, segments.size() * 9 / 10);
    set.Reset(level.m_sectors.size());
    grid.AddAlong({99990.0f, 0.5f, 0.5f}, {100030.0f, 0.5f, 0.5f}, set);
    const std::vector<std::int32_t> row = Taken(set);
    EXPECT_LE(row.size(), 22u);
}

// The region search never leaves out a sector whose box reaches the region on all three axes:
// regions of many sizes, points, a region whose min lies above its max, one beside the level and
// one that is not finite.
TEST(SectorGrid, RegionSearchHoldsEveryBoxReachingTheRegion)
{
    std::mt19937 random(13);
    const CQzlSections level = MakeScatteredBoxes(random);
    const CSectorGrid grid(level);
    std::uniform_real_distribution<float> place(-70.0f, 70.0f);
    std::uniform_real_distribution<float> size(0.0f, 20.0f);
    std::vector<CBoundingBox> regions;
    for (int i = 0; i < 2000; ++i) {
        const CVector3 lo{place(random), place(random) / 5.0f, place(random)};
        const float s = i % 4 == 0 ? 0.0f : size(random);
        regions.push_back({lo, lo + CVector3{s, s / 3.0f, s}});
    }
    regions.push_back({{5.0f, 0.0f, 5.0f}, {-5.0f, 1.0f, -5.0f}});
    regions.push_back({{1e7f, 0.0f, 0.0f}, {1e7f + 1.0f, 1.0f, 1.0f}});
    regions.push_back({{0.0f, 0.0f, 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f, 1.0f}});
    const auto reaches = [](const CBoundingBox& box, const CBoundingBox& region) {
        return box.min.x <= region.max.x && region.min.x <= box.max.x &&
               box.min.y <= region.max.y && region.min.y <= box.max.y &&
               box.min.z <= region.max.z && region.min.z <= box.max.z;
    };
    CSectorSet set;
    for (const CBoundingBox& region : regions) {
        set.Reset(level.m_sectors.size());
        grid.AddNear(region, set);
        const std::vector<std::int32_t> list = Taken(set);
        ASSERT_TRUE(Ascending(list));
        for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
            if (reaches(level.m_sectors[s]->m_boundBox, region)) {
                ASSERT_TRUE(std::binary_search(list.begin(), list.end(), static_cast<int>(s)))
                    << "sector " << s << " region " << region.min.x << " " << region.min.z;
            }
        }
    }
}

// The set hands out each number once, ascending, passes over numbers out of its range, and is
// empty after Take and after Reset.
TEST(SectorGrid, TheSetHandsOutEachNumberOnceAscending)
{
    CSectorSet set;
    set.Reset(200);
    for (const std::int32_t s : {130, 5, 199, 5, -1, 200, 64, 63, 130, 0})
        set.Add(s);
    EXPECT_EQ(Taken(set), (std::vector<std::int32_t>{0, 5, 63, 64, 130, 199}));
    EXPECT_TRUE(Taken(set).empty());
    set.AddRange(70);
    set.Add(150);
    std::vector<std::int32_t> expected(70);
    std::iota(expected.begin(), expected.end(), 0);
    expected.push_back(150);
    EXPECT_EQ(Taken(set), expected);
    set.Add(7);
    set.Reset(10);
    set.AddRange(500);
    EXPECT_EQ(Taken(set), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}
