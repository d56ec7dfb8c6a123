// The cutting operations and the small builders (Split Surface, Cut Surface to Polygon, Split by
// Polygon, Create Rectangle and Create Cylinder, Stairs, Switch) on the surfaces of hand-made
// shapes and of the fixture rooms, with their grid nodes inside the surface, beside its edges
// and on its corners. Each run goes through the operation's row of the operation table (what
// `qzbench apply` runs) inside an undo step, and either refuses, leaving the level's bytes as
// they were and no undo step, or builds, and then the level oracle finds nothing and undo gives
// back the exact bytes.

#include "SyntheticGame.h"
#include "edit/SplitSurface.h"
#include "engine/C3dView.h"
#include "engine/RenderData.h"
#include "engine/Undo.h"
#include "geometry/Predicates.h"
#include "level/QzeFile.h"
#include "level/QzlSections.h"
#include "operations/ApplyOperations.h"
#include "support/FixtureLevels.h"
#include "support/HandMadeShapes.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"
#include "tools/Column.h"
#include "tools/Stairs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct CShape {
    const char* name;
    CQzlSections (*make)();
    // The surfaces swept: the first ones of each sector's list; the others are like them.
    std::size_t surfaces = SIZE_MAX;
};

// The prisms' walls repeat their first ones at the same slants to the axes (mirrored): the
// floor, the top and the walls up to the last new slant are swept.
const CShape kShapes[] = {
    {"box room", MakeBoxRoom},
    {"two joined rooms", MakeTwoJoinedRooms},
    {"hexagonal room", MakeHexRoom, 4},
    {"sloped ceiling", MakeSlopedCeilingRoom},
    {"octagonal prism", MakeOctagonalPrism, 4},
    {"22-corner prism", MakeTwentyTwoCornerPrism, 8},
    {"sloped box", MakeSlopedBox},
    {"stacked 12-sided prisms", MakeStackedTwelveSidedPrisms, 5},
    {"tetrahedron on a prism", MakeSteepTetrahedronOnPrism},
    {"hexagon joined to a box", MakeHexRoomJoinedToBox},
    {"wedges in a row", MakeWedgesInARow},
};

// A surface and the points the node sets are made of: its corners, its centroid, its normal,
// and for its first edge the middle and the unit direction into the surface.
struct CSpot {
    int sector = 0;
    int surface = 0;
    std::string name;
    std::vector<CVector3> corners;
    CVector3 centroid;
    CVector3 normal;
    CVector3 edgeMiddle;
    CVector3 along;   // unit, corner 0 to corner 1
    CVector3 inward;  // unit, from the first edge into the surface
};

std::vector<CSpot> Spots(const CQzlSections& level, std::size_t perSector)
{
    std::vector<CSpot> spots;
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        const std::vector<std::int32_t>& list = level.m_sectors[s]->m_surfaces;
        for (std::size_t k = 0; k < list.size() && k < perSector; ++k) {
            const CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(list[k])];
            CSpot spot;
            spot.sector = static_cast<int>(s);
            spot.surface = list[k];
            spot.name = "sector " + std::to_string(s) + ", surface " + std::to_string(list[k]) +
                        (surface.m_adjoin >= 0 ? " (portal)" : "");
            for (const CQzlVertex& v : surface.m_vertices)
                spot.corners.push_back(WorldPosition(level, v.m_worldVertex));
            for (const CVector3& c : spot.corners)
                spot.centroid = spot.centroid + c;
            spot.centroid = spot.centroid * (1.0f / static_cast<float>(spot.corners.size()));
            spot.normal = surface.m_normal;
            const CVector3 edge = spot.corners[1] - spot.corners[0];
            spot.along = edge / VectorLength(edge);
            spot.edgeMiddle = (spot.corners[0] + spot.corners[1]) * 0.5f;
            spot.inward = VectorCross(spot.normal, spot.along);
            if (Dot(spot.inward, spot.centroid - spot.edgeMiddle) < 0.0f)
                spot.inward = spot.inward * -1.0f;
            spots.push_back(std::move(spot));
        }
    }
    return spots;
}

// The picked grid nodes of a run.
using CNodes = std::function<std::vector<CVector3>(const CSpot&)>;

// A square of side size around centre, its sides along and across the first edge.
std::vector<CVector3> Square(const CSpot& spot, const CVector3& centre, float size)
{
    const CVector3 a = spot.along * (0.5f * size);
    const CVector3 b = spot.inward * (0.5f * size);
    return {centre - a - b, centre + a - b, centre + a + b, centre - a + b};
}

// The surface's own outline, each corner moved by inset towards the centroid.
std::vector<CVector3> Inset(const CSpot& spot, float inset)
{
    std::vector<CVector3> outline;
    for (const CVector3& c : spot.corners) {
        const CVector3 in = spot.centroid - c;
        outline.push_back(c + in * (inset / VectorLength(in)));
    }
    return outline;
}

// The line along the first edge, distance into the surface.
std::vector<CVector3> AlongFirstEdge(const CSpot& spot, float distance)
{
    const CVector3 shift = spot.inward * distance;
    return {spot.corners[0] + shift, spot.corners[1] + shift};
}

// A node 0.1 from the centroid towards the middle of the first edge, after the centroid.
std::vector<CVector3> CentreTowardsEdge(const CSpot& spot)
{
    return {spot.centroid, spot.centroid - spot.inward * 0.1f};
}

// One run: the operation's row, its words and the nodes it is given.
struct CRun {
    const char* operation;
    std::vector<std::string> words;
    const char* nodesName;
    CNodes nodes;
};

const std::vector<CRun>& Runs()
{
    static const std::vector<CRun> runs = {
        // Split Surface along lines through the middle, between corners, and along an edge.
        {"split-surface",
         {},
         "centre to the first edge's middle",
         [](const CSpot& s) {
             return std::vector<CVector3>{s.centroid, s.edgeMiddle};
         }},
        {"split-surface",
         {},
         "corner 0 to the opposite corner",
         [](const CSpot& s) {
             return std::vector<CVector3>{s.corners[0], s.corners[s.corners.size() / 2]};
         }},
        {"split-surface",
         {},
         "corner 0 to the centre",
         [](const CSpot& s) {
             return std::vector<CVector3>{s.corners[0], s.centroid};
         }},
        {"split-surface",
         {},
         "1.5e-4 beside corner 0 to the centre",
         [](const CSpot& s) {
             return std::vector<CVector3>{s.corners[0] + s.along * 1.5e-4f, s.centroid};
         }},
        {"split-surface",
         {},
         "1.5e-4 inside the first edge",
         [](const CSpot& s) { return AlongFirstEdge(s, 1.5e-4f); }},
        {"split-surface",
         {},
         "2e-3 inside the first edge",
         [](const CSpot& s) { return AlongFirstEdge(s, 2e-3f); }},
        // Cut Surface to Polygon.
        {"cut-surface-to-polygon",
         {},
         "square 0.2 at the centre",
         [](const CSpot& s) { return Square(s, s.centroid, 0.2f); }},
        {"cut-surface-to-polygon",
         {},
         "triangle on corner 0",
         [](const CSpot& s) {
             const CVector3& c = s.corners[0];
             return std::vector<CVector3>{c, c + (s.corners[1] - c) * 0.3f,
                                          c + (s.centroid - c) * 0.5f};
         }},
        {"cut-surface-to-polygon",
         {},
         "the outline inset 1.5e-4",
         [](const CSpot& s) { return Inset(s, 1.5e-4f); }},
        {"cut-surface-to-polygon",
         {},
         "the outline inset 2e-3",
         [](const CSpot& s) { return Inset(s, 2e-3f); }},
        {"cut-surface-to-polygon",
         {},
         "square 0.2 on the first edge",
         [](const CSpot& s) { return Square(s, s.edgeMiddle + s.inward * 0.1f, 0.2f); }},
        {"cut-surface-to-polygon",
         {},
         "square 0.2, 5e-4 inside the first edge",
         [](const CSpot& s) { return Square(s, s.edgeMiddle + s.inward * 0.1005f, 0.2f); }},
        // Split by Polygon.
        {"split-by-polygon", {"sides=8", "radius=0.3"}, "centre", CentreTowardsEdge},
        {"split-by-polygon", {"sides=24", "radius=0.9"}, "centre", CentreTowardsEdge},
        {"split-by-polygon",
         {"sides=5", "radius=0.2"},
         "0.15 inside the first edge",
         [](const CSpot& s) {
             const CVector3 c = s.edgeMiddle + s.inward * 0.15f;
             return std::vector<CVector3>{c, c + s.along};
         }},
        {"split-by-polygon", {"sides=6", "radius=0.25", "snap=yes"}, "centre", CentreTowardsEdge},
        // Create Rectangle and Create Cylinder.
        {"create-column", {}, "centre", CentreTowardsEdge},
        {"create-column",
         {},
         "1.5e-4 inside the first edge",
         [](const CSpot& s) {
             const CVector3 c = s.edgeMiddle + s.inward * (0.1f + 1.5e-4f);
             return std::vector<CVector3>{c, c + s.inward};
         }},
        {"create-cylinder", {"sides=8", "radius=0.2"}, "centre", CentreTowardsEdge},
        {"create-cylinder",
         {"height=0.3"},
         "the surface's outline",
         [](const CSpot&) { return std::vector<CVector3>{}; }},
        // Stairs and Switch.
        {"create-stairs", {}, "centre", CentreTowardsEdge},
        {"create-switch", {"switch=lava.mat"}, "centre", CentreTowardsEdge},
        {"create-switch",
         {"switch=lava.mat"},
         "1.5e-4 inside the first edge",
         [](const CSpot& s) {
             const CVector3 c = s.edgeMiddle + s.inward * 1.5e-4f;
             return std::vector<CVector3>{c, c + s.inward};
         }},
    };
    return runs;
}

struct CTally {
    int built = 0;
    int refused = 0;
    int failed = 0;
};

// Runs the operation's row on the spot of a fresh level, as `qzbench apply` runs it; the
// messages it showed.
std::vector<std::string> RunOne(const CShape& shape, const CSpot& spot, const CRun& run,
                                CSyntheticGame& game, CTally& tally)
{
    const CApplyOperation* operation = FindApplyOperation(run.operation);
    CApplyArgs args;
    std::string error;
    if (operation == nullptr || !ParseApplyArgs(*operation, run.words, args, error)) {
        ++tally.failed;
        ADD_FAILURE() << run.operation << ": " << error;
        return {};
    }

    CFixtureEngine engine(shape.make());
    std::swap(engine.m_game, game.m_resources);
    C3dView& view = engine.m_view;
    CQzlSections& level = engine.m_level;
    RebuildAll(view, false, ERebuildAll::Restore);
    const std::vector<std::uint8_t> before = WriteLevelBytes(level);
    const std::vector<CVector3> nodes = run.nodes(spot);
    bool built = false;
    std::string problems;
    const ::testing::AssertionResult undo = UndoGivesBackExactBytes(view, [&] {
        view.m_selection.m_sector = spot.sector;
        view.m_selection.m_surface = spot.surface;
        view.m_selection.m_vertex = -1;
        view.m_selection.m_pickedNodes = nodes;
        built = operation->m_run(view, args);
        if (built) {
            const ::testing::AssertionResult sound = LevelIsSound(level);
            if (!sound)
                problems = sound.message();
        }
        return built;
    });
    std::swap(engine.m_game, game.m_resources);
    const std::string where =
        std::string(run.operation) + " " + run.nodesName + " on " + shape.name + ", " + spot.name;
    if (!built) {
        ++tally.refused;
        // Split Surface refuses a line that misses the surface or runs along an edge silently, as
        // the Split command does; every other refusal says why.
        if (std::string_view(run.operation) != "split-surface" &&
            engine.m_host.Messages().empty()) {
            ++tally.failed;
            ADD_FAILURE() << where << ": refused without a message";
        }
        if (WriteLevelBytes(level) != before) {
            ++tally.failed;
            ADD_FAILURE() << where << ": refused, but the level bytes changed";
        }
        if (CanUndo(view)) {
            ++tally.failed;
            ADD_FAILURE() << where << ": refused, but an undo step was left";
        }
        return engine.m_host.Messages();
    }
    ++tally.built;
    if (!problems.empty()) {
        ++tally.failed;
        ADD_FAILURE() << where << ": the level oracle after the build:\n" << problems;
    }
    if (!undo) {
        ++tally.failed;
        ADD_FAILURE() << where << ": " << undo.message();
    }
    return engine.m_host.Messages();
}

// The faults the sweep found on the first of these shapes, each with the one run that showed it:
// a cut of a joined 12-corner face whose slivers were paired with twin pieces of other corners;
// pieces cut off a sloped or many-cornered face near an edge, or small, whose corners the stored
// grid tipped out of the face's plane, so that their sector was no longer convex (by 1e-4 to
// 7e-3) or, for the stairs, no longer closed. Each now builds a sound level, or refuses with its
// message and the level as it was.
TEST(CuttingBuilderSweep, TheFaultsFoundGiveASoundLevelOrARefusalWithItsMessage)
{
    const auto centreSquare = [](const CSpot& s) { return Square(s, s.centroid, 0.2f); };
    const struct {
        const char* name;
        CQzlSections (*make)();
        int surface;
        CRun run;
        std::string refusal;  // empty: built
    } cases[] = {
        {"the sliver of a joined 12-corner face keeps its twin",
         MakeStackedTwelveSidedPrisms,
         1,
         {"cut-surface-to-polygon", {}, "", [](const CSpot& s) { return Inset(s, 2e-3f); }},
         ""},
        {"the same from the room above",
         MakeStackedTwelveSidedPrisms,
         14,
         {"cut-surface-to-polygon", {}, "", [](const CSpot& s) { return Inset(s, 2e-3f); }},
         ""},
        {"a strip 2e-3 wide off a sloped floor",
         MakeSlopedBox,
         0,
         {"split-surface", {}, "", [](const CSpot& s) { return AlongFirstEdge(s, 2e-3f); }},
         ""},
        {"a square in a sloped floor",
         MakeSlopedBox,
         0,
         {"cut-surface-to-polygon", {}, "", centreSquare},
         ""},
        {"an octagon in a sloped floor",
         MakeSlopedBox,
         0,
         {"split-by-polygon", {"sides=8", "radius=0.3"}, "", CentreTowardsEdge},
         ""},
        {"a cylinder on a sloped floor",
         MakeSlopedBox,
         0,
         {"create-cylinder", {"sides=8", "radius=0.2"}, "", CentreTowardsEdge},
         ""},
        {"a switch on a sloped floor",
         MakeSlopedBox,
         0,
         {"create-switch", {"switch=lava.mat"}, "", CentreTowardsEdge},
         ""},
        // The walls' cuts through the sector round their corners off the floor's plane.
        {"a column on a sloped floor",
         MakeSlopedBox,
         0,
         {"create-column", {}, "", CentreTowardsEdge},
         std::string(kColumnShapeText)},
        {"stairs on a sloped floor",
         MakeSlopedBox,
         0,
         {"create-stairs", {}, "", CentreTowardsEdge},
         kStairsShapeText},
        {"a strip 1.5e-4 wide off a face of a tetrahedron",
         MakeSteepTetrahedronOnPrism,
         8,
         {"split-surface", {}, "", [](const CSpot& s) { return AlongFirstEdge(s, 1.5e-4f); }},
         std::string(kSplitLeavesUnsoundText)},
        // The cut's crossings beside corners 0 and 1 go onto them: the line runs along the edge.
        {"a strip 1e-4 wide off a wall of a sloped box",
         MakeSlopedBox,
         2,
         {"split-surface", {}, "", [](const CSpot& s) { return AlongFirstEdge(s, 1e-4f); }},
         std::string(kSplitLeavesUnsoundText)},
        // The crossing goes onto corner 0: the cut runs from it to the centroid.
        {"a cut from 1.5e-4 beside a corner of a sloped floor",
         MakeSlopedBox,
         0,
         {"split-surface",
          {},
          "",
          [](const CSpot& s) {
              return std::vector<CVector3>{s.corners[0] + s.along * 1.5e-4f, s.centroid};
          }},
         ""},
        {"the outline of a wall of an octagonal prism, 2e-3 in",
         MakeOctagonalPrism,
         2,
         {"cut-surface-to-polygon", {}, "", [](const CSpot& s) { return Inset(s, 2e-3f); }},
         std::string(kSplitLeavesUnsoundText)},
    };
    const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSpot spot;
        for (const CSpot& s : Spots(c.make(), SIZE_MAX))
            if (s.surface == c.surface)
                spot = s;
        const CShape shape{c.name, c.make};
        CTally tally;
        const std::vector<std::string> messages = RunOne(shape, spot, c.run, *game, tally);
        EXPECT_EQ(tally.failed, 0);
        EXPECT_EQ(tally.built, c.refusal.empty() ? 1 : 0);
        EXPECT_EQ(messages, c.refusal.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.refusal});
    }
}

// The shapes are sound as made: what the oracle finds after a run is the run's.
TEST(CuttingBuilderSweep, TheShapesAreSoundAsMade)
{
    for (const CShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_TRUE(LevelIsSound(shape.make()));
    }
}

TEST(CuttingBuilderSweep, EveryRunRefusesOrLeavesSoundSectors)
{
    const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(0);
    std::map<std::string, CTally> tallies;
    for (const CShape& shape : kShapes) {
        for (const CSpot& spot : Spots(shape.make(), shape.surfaces)) {
            for (const CRun& run : Runs())
                RunOne(shape, spot, run, *game, tallies[run.operation]);
        }
    }
    for (const auto& [operation, tally] : tallies) {
        // A sweep where everything refuses shows nothing.
        EXPECT_GT(tally.built, 0) << operation << " built nowhere";
        std::printf("%s: %d built, %d refused, %d failed\n", operation.c_str(), tally.built,
                    tally.refused, tally.failed);
    }
}

}  // namespace
