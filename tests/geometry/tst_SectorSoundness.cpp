// The last look of the cuts and the builders at what they made: a sector whose surface a build
// left bent beyond kFlatness is not sound, however little it is bent, as the level checker and the
// level oracle see it; one left flat is. The two sides of a join a build made are one polygon.

#include "edit/Link.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "geometry/SectorSoundness.h"
#include "level/QzlSections.h"
#include "support/FixtureLevels.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// A corner moved by move, and whether the look then holds.
struct CCase {
    const char* name;
    float move;
    bool holds;
};

}  // namespace

TEST(SectorSoundness, ASurfaceBentBeyondTheFlatnessIsNoSoundShape)
{
    // One corner of the ceiling raised by move; each corner then lies a quarter of it off.
    const CCase cases[] = {
        {"flat", 0.0f, true},
        {"bent by 0.00003 at each corner", 0.00012f, true},
        {"bent by 0.000075 at each corner", 0.0003f, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQzlSections level = MakeBoxRoom();
        const CSoundnessCheck check(level, 0);
        const CQzlSurface& ceiling = *level.m_surfaces[kBoxCeiling];
        level.m_worldVertices[static_cast<std::size_t>(ceiling.m_vertices[0].m_worldVertex)].y +=
            c.move;
        EXPECT_EQ(SurfaceBend(level, ceiling).distance > kFlatness, !c.holds);
        EXPECT_EQ(check.Holds(level, {0}), c.holds);
    }
}

// The two surfaces of a join are one polygon only when each has every corner of the other on its
// outline. A corner the other side lacks, standing 0.002 off the line between its neighbours,
// turns the outline by less than the link's outline match notices: the match takes the two for a
// pair, the look at the joins does not.
TEST(SectorSoundness, AJoinWhoseSidesDifferByACornerIsNoOnePolygon)
{
    // A corner added to sector 1's side of the join, move above the bottom edge's middle (< 0:
    // none).
    const CCase cases[] = {
        {"the same corners", -1.0f, true},
        {"a corner on the bottom edge", 0.0f, true},
        {"a corner 0.00005 above it", 0.00005f, true},
        {"a corner 0.002 above it", 0.002f, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQzlSections level = MakeTwoJoinedRooms();
        const int near = BoxSurface(level, 0, kBoxXHigh);
        const int far = BoxSurface(level, 1, kBoxXLow);
        if (c.move >= 0.0f) {
            std::vector<CQzlVertex>& corners =
                level.m_surfaces[static_cast<std::size_t>(far)]->m_vertices;
            for (std::size_t k = 0; k < corners.size(); ++k) {
                const CVector3 a = WorldPosition(level, corners[k].m_worldVertex);
                const CVector3 b =
                    WorldPosition(level, corners[(k + 1) % corners.size()].m_worldVertex);
                if (a.y != 0.0f || b.y != 0.0f)
                    continue;
                const CVector3 p = (a + b) * 0.5f + CVector3{0, c.move, 0};
                CQzlVertex added = corners[k];
                added.m_worldVertex = level.AddVertexXYZ(p.x, p.y, p.z);
                corners.insert(corners.begin() + static_cast<std::ptrdiff_t>(k + 1), added);
                break;
            }
            ASSERT_EQ(corners.size(), 5u);
        }
        EXPECT_TRUE(HaveReversedOutlines(level, near, far, kLinkTolerance));
        EXPECT_EQ(JoinsAreOnePolygon(level, {0}), c.holds);
        EXPECT_EQ(JoinsAreOnePolygon(level, {1}), c.holds);
    }
}
