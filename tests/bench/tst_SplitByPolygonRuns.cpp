// Split by Polygon as `qzbench apply ... split-by-polygon sides= radius= snap=` runs it, on a
// generated level and on fixture rooms (rooms joined through portals, rooms whose faces lie off
// the grid), with polygons drawn from seeded generators: centred anywhere in a surface, often
// near its edges, turned any way, of any number of sides, as large as the surface and larger, and
// mostly snapped to the grid. Such polygons reach past the surface and snap off its plane, onto
// the lines between their neighbours and into dents. Every cut leaves a sound level (no edge
// used by more than two surfaces, no sliver, no bent piece) and undo gives back the exact bytes.

#include "ApplyOperations.h"
#include "GridLevel.h"
#include "commands/Undo.h"
#include "engine/C3dView.h"
#include "engine/RenderData.h"
#include "framework/CFormat.h"
#include "geometry/Predicates.h"
#include "level/QzlSections.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

CQzlSections GeneratedLevel()
{
    CQzlSections level;
    GenerateGridLevel(level, 25);
    return level;
}

// A box, and two boxes joined through a portal, whose faces lie off the grid of 0.1: corners
// snapped to the grid leave them.
CQzlSections OffGridBox()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0.02f, -0.03f, 0.05f}, {0.63f, 0.57f, 0.76f});
    FinishFixture(level);
    return level;
}

CQzlSections OffGridJoinedBoxes()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0.02f, -0.03f, 0.05f}, {0.56f, 0.57f, 0.76f});
    AddBoxSector(level, {0.56f, -0.03f, 0.05f}, {1.13f, 0.57f, 0.76f});
    JoinSurfaces(level, BoxSurface(level, 0, kBoxXHigh), BoxSurface(level, 1, kBoxXLow));
    FinishFixture(level);
    return level;
}

struct CRoom {
    const char* name;
    CQzlSections (*make)();
};

const CRoom kRooms[] = {
    {"generated level", GeneratedLevel},
    {"box off the grid", OffGridBox},
    {"joined boxes off the grid", OffGridJoinedBoxes},
    {"L corridor", MakeLCorridor},
};

// A number from 0 to 1 from the generator (its own arithmetic, the same on every platform).
float Unit(std::mt19937& random)
{
    return static_cast<float>(random() >> 8) / 16777216.0f;
}

// The words of one run: the surface, a centre inside it (a random mix of its corners, mostly near
// one of them), a second node in a random direction in its plane, sides, radius and snapping.
std::vector<std::string> RandomRun(const CQzlSections& level, std::mt19937& random,
                                   std::vector<CVector3>& nodes, int& sector, int& surface)
{
    sector = static_cast<int>(random() % level.m_sectors.size());
    const auto& surfaces = level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces;
    surface = surfaces[random() % surfaces.size()];
    const CQzlSurface& face = *level.m_surfaces[static_cast<std::size_t>(surface)];
    CVector3 centre;
    float total = 0.0f;
    for (const CQzlVertex& corner : face.m_vertices) {
        const float weight = Unit(random) * Unit(random) * Unit(random) + 0.01f;
        centre = centre + WorldPosition(level, corner.m_worldVertex) * weight;
        total += weight;
    }
    centre = centre / total;
    // Any direction across the normal.
    const CVector3 a = WorldPosition(level, face.m_vertices[0].m_worldVertex);
    const CVector3 b = WorldPosition(level, face.m_vertices[1].m_worldVertex);
    const CVector3 along = (b - a) / VectorLength(b - a);
    const CVector3 across = VectorCross(face.m_normal, along);
    const float angle = Unit(random) * 6.2831855f;
    nodes = {centre, centre + along * std::cos(angle) + across * std::sin(angle)};
    const int sides = 3 + static_cast<int>(random() % 22);
    const float radius = 0.1f + Unit(random) * 0.4f;
    const bool snap = random() % 4 != 0;
    return {FormatC("sides=%d", sides), FormatC("radius=%.4f", static_cast<double>(radius)),
            std::string("snap=") + (snap ? "yes" : "no")};
}

TEST(SplitByPolygonRuns, FiftySeededPolygonsLeaveSoundLevels)
{
    const CApplyOperation& operation = *FindApplyOperation("split-by-polygon");
    int built = 0;
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        std::mt19937 random(seed);
        const CRoom& room = kRooms[seed % std::size(kRooms)];
        CFixtureEngine engine(room.make());
        C3dView& view = engine.m_view;
        RebuildAll(view, true);
        std::vector<CVector3> nodes;
        int sector = 0;
        int surface = 0;
        const std::vector<std::string> words =
            RandomRun(engine.m_level, random, nodes, sector, surface);
        CApplyArgs args;
        std::string error;
        ASSERT_TRUE(ParseApplyArgs(operation, words, args, error)) << error;
        std::string where = "seed " + std::to_string(seed) + ", " + room.name + ", sector " +
                            std::to_string(sector) + " surface " + std::to_string(surface);
        for (const std::string& word : words)
            where += " " + word;
        for (const CVector3& node : nodes)
            where += FormatC(" node=%g,%g,%g", static_cast<double>(node.x),
                             static_cast<double>(node.y), static_cast<double>(node.z));
        SCOPED_TRACE(where);
        bool done = false;
        ::testing::AssertionResult sound = ::testing::AssertionSuccess();
        const ::testing::AssertionResult undo = UndoGivesBackExactBytes(view, [&] {
            view.m_selection.m_sector = sector;
            view.m_selection.m_surface = surface;
            view.m_selection.m_pickedNodes = nodes;
            done = operation.m_run(view, args);
            if (done)
                sound = LevelIsSound(engine.m_level);
            return done;
        });
        if (!done)
            continue;
        ++built;
        EXPECT_TRUE(sound);
        EXPECT_TRUE(undo);
    }
    // Runs that all refuse would show nothing; snapped corners of small polygons meet now and then
    // (refused, as they should be).
    EXPECT_GE(built, 30);
}

}  // namespace
