// The count and the list of a level's stored numbers that are not finite: each kind of record,
// and a level large enough for the surfaces to be shared among threads.

#include "level/FiniteValues.h"

#include "GridLevel.h"
#include "level/QzlSections.h"
#include "support/FixtureLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

TEST(FiniteValues, CountsEveryStoredNumberThatIsNotFinite)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::function<void(CQzlSections&)> writes[] = {
        [&](CQzlSections& l) { l.m_header.m_horizonSkyOffset[1] = nan; },
        [&](CQzlSections& l) { l.m_materials[0]->m_yTile = inf; },
        [&](CQzlSections& l) { l.m_adjoins[1]->m_dist = nan; },
        [&](CQzlSections& l) { l.m_surfaces[3]->m_normal.x = -inf; },
        [&](CQzlSections& l) { l.m_surfaces[3]->m_uScale = nan; },
        [&](CQzlSections& l) { l.m_surfaces[7]->m_vertices[1].m_v = inf; },
        [&](CQzlSections& l) { l.m_surfaces[7]->m_vertices[2].m_intensity[0] = nan; },
        [&](CQzlSections& l) { l.m_sectors[1]->m_tint[2] = inf; },
        [&](CQzlSections& l) { l.m_sectors[0]->m_collideBox.min.y = nan; },
        [&](CQzlSections& l) { l.m_sectors[1]->m_radius = inf; },
        [&](CQzlSections& l) { l.m_things[0]->m_velocity.z = nan; },
        [&](CQzlSections& l) {
            l.m_things[0]->m_frames.push_back({0, 0, inf, {}});
        },
        [&](CQzlSections& l) { l.m_worldVertices[5].extra[2] = inf; },
        [&](CQzlSections& l) {
            l.m_textureVertices.push_back({0, 0, 0, {0, 0, 0, nan}});
        },
    };
    CQzlSections level = MakeTwoJoinedRooms();
    AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(CountNonFiniteValues(level), 0u);
    std::size_t count = 0;
    for (const auto& write : writes) {
        write(level);
        ++count;
        EXPECT_EQ(CountNonFiniteValues(level), count);
        // Each write makes one more field hold such a number: the list names it.
        EXPECT_EQ(ListNonFiniteFields(level).size(), count);
    }
    // A field of several numbers is named once.
    level.m_surfaces[3]->m_normal.y = nan;
    EXPECT_EQ(CountNonFiniteValues(level), count + 1);
    EXPECT_EQ(ListNonFiniteFields(level).size(), count);
}

TEST(FiniteValues, ALargeLevelIsCountedWhole)
{
    CQzlSections level;
    GenerateGridLevel(level, 4000);
    ASSERT_GT(level.m_surfaces.size(), 20000u);
    EXPECT_EQ(CountNonFiniteValues(level), 0u);
    level.m_surfaces.front()->m_vertices.back().m_u = std::numeric_limits<float>::infinity();
    level.m_surfaces[level.m_surfaces.size() / 2]->m_angle = std::nanf("");
    level.m_surfaces.back()->m_normal.y = -std::numeric_limits<float>::infinity();
    level.m_sectors.back()->m_center.x = std::nanf("");
    EXPECT_EQ(CountNonFiniteValues(level), 4u);
    // Every list is shared out in runs: a number in a late run of each counts once.
    level.m_adjoins.back()->m_dist = std::numeric_limits<float>::infinity();
    level.m_sectors[level.m_sectors.size() - 1500]->m_radius = std::nanf("");
    level.m_worldVertices[level.m_worldVertices.size() - 3].z = std::nanf("");
    level.m_things.back()->m_position.x = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(CountNonFiniteValues(level), 8u);
    EXPECT_EQ(ListNonFiniteFields(level).size(), 8u);
}
