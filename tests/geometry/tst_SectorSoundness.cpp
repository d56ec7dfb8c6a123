// The last look of the cuts and the builders at what they made: a sector whose surface a build
// left bent beyond kFlatness is not sound, however little it is bent, as the level checker and the
// level oracle see it; one left flat is.

#include "geometry/Predicates.h"
#include "geometry/SectorSoundness.h"
#include "level/QzlSections.h"
#include "support/FixtureLevels.h"

#include <gtest/gtest.h>

#include <cstddef>

TEST(SectorSoundness, ASurfaceBentBeyondTheFlatnessIsNoSoundShape)
{
    struct CCase {
        const char* name;
        float raise;  // of one corner of the ceiling; each corner then lies a quarter off
        bool sound;
    };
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
            c.raise;
        EXPECT_EQ(SurfaceBend(level, ceiling).distance > kFlatness, !c.sound);
        EXPECT_EQ(check.Holds(level, {0}), c.sound);
    }
}
