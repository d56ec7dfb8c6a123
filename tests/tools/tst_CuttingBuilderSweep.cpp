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
#include "geometry/Predicates.h"
#include "level/QzlSections.h"
#include "operations/ApplyOperations.h"
#include "support/BuilderSweep.h"
#include "support/FixtureLevels.h"
#include "support/HandMadeShapes.h"
#include "support/LevelOracle.h"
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

CQzlSections SlopedBox()
{
    return MakeSlopedBox(kSlopedAslant);
}

CQzlSections SteepTetrahedron()
{
    return MakeTetrahedronOnPrism(kSteepTetrahedron);
}

// The prisms' walls repeat their first ones at the same slants to the axes (mirrored): the
// floor, the top and the walls up to the last new slant are swept.
const CSweepShape kShapes[] = {
    {"box room", MakeBoxRoom},
    {"two joined rooms", MakeTwoJoinedRooms},
    {"hexagonal room", MakeHexRoom, 4},
    {"sloped ceiling", MakeSlopedCeilingRoom},
    {"octagonal prism", MakeOctagonalPrism, 4},
    {"22-corner prism", MakeTwentyTwoCornerPrism, 8},
    {"sloped box", SlopedBox},
    {"stacked 12-sided prisms", MakeStackedTwelveSidedPrisms, 5},
    {"tetrahedron on a prism", SteepTetrahedron},
    {"hexagon joined to a box", MakeHexRoomJoinedToBox},
    {"wedges in a row", MakeWedgesInARow},
};

// The picked grid nodes of a run.
using CNodes = std::function<std::vector<CVector3>(const CSweepSpot&)>;

// A square of side size around centre, its sides along and across the first edge.
std::vector<CVector3> Square(const CSweepSpot& spot, const CVector3& centre, float size)
{
    const CVector3 a = spot.along * (0.5f * size);
    const CVector3 b = spot.inward * (0.5f * size);
    return {centre - a - b, centre + a - b, centre + a + b, centre - a + b};
}

// The surface's own outline, each corner moved by inset towards the centroid.
std::vector<CVector3> Inset(const CSweepSpot& spot, float inset)
{
    std::vector<CVector3> outline;
    for (const CVector3& c : spot.corners) {
        const CVector3 in = spot.centroid - c;
        outline.push_back(c + in * (inset / VectorLength(in)));
    }
    return outline;
}

// The line along the first edge, distance into the surface.
std::vector<CVector3> AlongFirstEdge(const CSweepSpot& spot, float distance)
{
    const CVector3 shift = spot.inward * distance;
    return {spot.corners[0] + shift, spot.corners[1] + shift};
}

// A node 0.1 from the centroid towards the middle of the first edge, after the centroid.
std::vector<CVector3> CentreTowardsEdge(const CSweepSpot& spot)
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
         [](const CSweepSpot& s) {
             return std::vector<CVector3>{s.centroid, s.edgeMiddle};
         }},
        {"split-surface",
         {},
         "corner 0 to the opposite corner",
         [](const CSweepSpot& s) {
             return std::vector<CVector3>{s.corners[0], s.corners[s.corners.size() / 2]};
         }},
        {"split-surface",
         {},
         "corner 0 to the centre",
         [](const CSweepSpot& s) {
             return std::vector<CVector3>{s.corners[0], s.centroid};
         }},
        {"split-surface",
         {},
         "1.5e-4 beside corner 0 to the centre",
         [](const CSweepSpot& s) {
             return std::vector<CVector3>{s.corners[0] + s.along * 1.5e-4f, s.centroid};
         }},
        {"split-surface",
         {},
         "1.5e-4 inside the first edge",
         [](const CSweepSpot& s) { return AlongFirstEdge(s, 1.5e-4f); }},
        {"split-surface",
         {},
         "2e-3 inside the first edge",
         [](const CSweepSpot& s) { return AlongFirstEdge(s, 2e-3f); }},
        // Cut Surface to Polygon.
        {"cut-surface-to-polygon",
         {},
         "square 0.2 at the centre",
         [](const CSweepSpot& s) { return Square(s, s.centroid, 0.2f); }},
        {"cut-surface-to-polygon",
         {},
         "triangle on corner 0",
         [](const CSweepSpot& s) {
             const CVector3& c = s.corners[0];
             return std::vector<CVector3>{c, c + (s.corners[1] - c) * 0.3f,
                                          c + (s.centroid - c) * 0.5f};
         }},
        {"cut-surface-to-polygon",
         {},
         "the outline inset 1.5e-4",
         [](const CSweepSpot& s) { return Inset(s, 1.5e-4f); }},
        {"cut-surface-to-polygon",
         {},
         "the outline inset 2e-3",
         [](const CSweepSpot& s) { return Inset(s, 2e-3f); }},
        {"cut-surface-to-polygon",
         {},
         "square 0.2 on the first edge",
         [](const CSweepSpot& s) { return Square(s, s.edgeMiddle + s.inward * 0.1f, 0.2f); }},
        {"cut-surface-to-polygon",
         {},
         "square 0.2, 5e-4 inside the first edge",
         [](const CSweepSpot& s) { return Square(s, s.edgeMiddle + s.inward * 0.1005f, 0.2f); }},
        // Split by Polygon.
        {"split-by-polygon", {"sides=8", "radius=0.3"}, "centre", CentreTowardsEdge},
        {"split-by-polygon", {"sides=24", "radius=0.9"}, "centre", CentreTowardsEdge},
        {"split-by-polygon",
         {"sides=5", "radius=0.2"},
         "0.15 inside the first edge",
         [](const CSweepSpot& s) {
             const CVector3 c = s.edgeMiddle + s.inward * 0.15f;
             return std::vector<CVector3>{c, c + s.along};
         }},
        {"split-by-polygon", {"sides=6", "radius=0.25", "snap=yes"}, "centre", CentreTowardsEdge},
        // Create Rectangle and Create Cylinder.
        {"create-column", {}, "centre", CentreTowardsEdge},
        {"create-column",
         {},
         "1.5e-4 inside the first edge",
         [](const CSweepSpot& s) {
             const CVector3 c = s.edgeMiddle + s.inward * (0.1f + 1.5e-4f);
             return std::vector<CVector3>{c, c + s.inward};
         }},
        {"create-cylinder", {"sides=8", "radius=0.2"}, "centre", CentreTowardsEdge},
        {"create-cylinder",
         {"height=0.3"},
         "the surface's outline",
         [](const CSweepSpot&) { return std::vector<CVector3>{}; }},
        // Stairs and Switch.
        {"create-stairs", {}, "centre", CentreTowardsEdge},
        {"create-switch", {"switch=lava.mat"}, "centre", CentreTowardsEdge},
        {"create-switch",
         {"switch=lava.mat"},
         "1.5e-4 inside the first edge",
         [](const CSweepSpot& s) {
             const CVector3 c = s.edgeMiddle + s.inward * 1.5e-4f;
             return std::vector<CVector3>{c, c + s.inward};
         }},
    };
    return runs;
}

// Runs the operation's row on the spot of a fresh level, as `qzbench apply` runs it; the
// messages it showed.
std::vector<std::string> RunOne(const CSweepShape& shape, const CSweepSpot& spot, const CRun& run,
                                CSyntheticGame& game, CSweepTally& tally)
{
    const CApplyOperation* operation = FindApplyOperation(run.operation);
    CApplyArgs args;
    std::string error;
    if (operation == nullptr || !ParseApplyArgs(*operation, run.words, args, error)) {
        ++tally.failed;
        ADD_FAILURE() << run.operation << ": " << error;
        return {};
    }
    const std::vector<CVector3> nodes = run.nodes(spot);
    // Split Surface refuses a line that misses the surface or runs along an edge silently, as
    // the Split command does; every other refusal says why.
    return SweepRun(shape, spot,
                    {std::string(run.operation) + " " + run.nodesName,
                     [&](CFixtureEngine& engine) {
                         engine.m_view.m_selection.m_pickedNodes = nodes;
                         return operation->m_run(engine.m_view, args);
                     },
                     std::string_view(run.operation) == "split-surface", &game},
                    tally);
}

// The faults the sweep found on the first of these shapes, each with the one run that showed it:
// a cut of a joined 12-corner face whose slivers were paired with twin pieces of other corners;
// pieces cut off a sloped or many-cornered face near an edge, or small, whose corners the stored
// grid tipped out of the face's plane, so that their sector was no longer convex (by 1e-4 to
// 7e-3) or, for the stairs, no longer closed. Each now builds a sound level, or refuses with its
// message and the level as it was.
TEST(CuttingBuilderSweep, TheFaultsFoundGiveASoundLevelOrARefusalWithItsMessage)
{
    const auto centreSquare = [](const CSweepSpot& s) { return Square(s, s.centroid, 0.2f); };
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
         {"cut-surface-to-polygon", {}, "", [](const CSweepSpot& s) { return Inset(s, 2e-3f); }},
         ""},
        {"the same from the room above",
         MakeStackedTwelveSidedPrisms,
         14,
         {"cut-surface-to-polygon", {}, "", [](const CSweepSpot& s) { return Inset(s, 2e-3f); }},
         ""},
        {"a strip 2e-3 wide off a sloped floor",
         SlopedBox,
         0,
         {"split-surface", {}, "", [](const CSweepSpot& s) { return AlongFirstEdge(s, 2e-3f); }},
         ""},
        {"a square in a sloped floor",
         SlopedBox,
         0,
         {"cut-surface-to-polygon", {}, "", centreSquare},
         ""},
        {"an octagon in a sloped floor",
         SlopedBox,
         0,
         {"split-by-polygon", {"sides=8", "radius=0.3"}, "", CentreTowardsEdge},
         ""},
        {"a cylinder on a sloped floor",
         SlopedBox,
         0,
         {"create-cylinder", {"sides=8", "radius=0.2"}, "", CentreTowardsEdge},
         ""},
        {"a switch on a sloped floor",
         SlopedBox,
         0,
         {"create-switch", {"switch=lava.mat"}, "", CentreTowardsEdge},
         ""},
        // The walls' cuts through the sector round their corners off the floor's plane.
        {"a column on a sloped floor",
         SlopedBox,
         0,
         {"create-column", {}, "", CentreTowardsEdge},
         std::string(kColumnShapeText)},
        {"stairs on a sloped floor",
         SlopedBox,
         0,
         {"create-stairs", {}, "", CentreTowardsEdge},
         kStairsShapeText},
        // Twelve steps cut each end 1/120 above its lowest corner, nearly along the edge beside
        // it: the piece keeps a corner 0.0036 off the line between its neighbours, which the next
        // step's front, cut to the outline the link matches, leaves out.
        {"twelve low steps on a sloped floor",
         SlopedBox,
         0,
         {"create-stairs",
          {"count=12", "depth=0.2"},
          "",
          [](const CSweepSpot& s) {
              return std::vector<CVector3>{s.centroid, s.towardsEdge};
          }},
         kStairsShapeText},
        {"a strip 1.5e-4 wide off a face of a tetrahedron",
         SteepTetrahedron,
         8,
         {"split-surface", {}, "", [](const CSweepSpot& s) { return AlongFirstEdge(s, 1.5e-4f); }},
         std::string(kSplitLeavesUnsoundText)},
        // The cut's crossings beside corners 0 and 1 go onto them: the line runs along the edge.
        {"a strip 1e-4 wide off a wall of a sloped box",
         SlopedBox,
         kBoxZLow,
         {"split-surface", {}, "", [](const CSweepSpot& s) { return AlongFirstEdge(s, 1e-4f); }},
         std::string(kSplitLeavesUnsoundText)},
        // The crossing goes onto corner 0: the cut runs from it to the centroid.
        {"a cut from 1.5e-4 beside a corner of a sloped floor",
         SlopedBox,
         0,
         {"split-surface",
          {},
          "",
          [](const CSweepSpot& s) {
              return std::vector<CVector3>{s.corners[0] + s.along * 1.5e-4f, s.centroid};
          }},
         ""},
        {"the outline of a wall of an octagonal prism, 2e-3 in",
         MakeOctagonalPrism,
         2,
         {"cut-surface-to-polygon", {}, "", [](const CSweepSpot& s) { return Inset(s, 2e-3f); }},
         std::string(kSplitLeavesUnsoundText)},
    };
    const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSweepSpot spot;
        for (const CSweepSpot& s : SweepSpots(c.make()))
            if (s.surface == c.surface)
                spot = s;
        const CSweepShape shape{c.name, c.make};
        CSweepTally tally;
        const std::vector<std::string> messages = RunOne(shape, spot, c.run, *game, tally);
        EXPECT_EQ(tally.failed, 0);
        EXPECT_EQ(tally.built, c.refusal.empty() ? 1 : 0);
        EXPECT_EQ(messages, c.refusal.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.refusal});
    }
}

// The shapes are sound as made, and so are the other forms of them the builder sweep takes: what
// the oracle finds after a run is the run's.
TEST(CuttingBuilderSweep, TheShapesAreSoundAsMade)
{
    std::vector<CSweepShape> shapes(std::begin(kShapes), std::end(kShapes));
    shapes.push_back({"sloped along the axes", [] { return MakeSlopedBox(kSlopedAlongTheAxes); }});
    shapes.push_back({"wide tetrahedron", [] { return MakeTetrahedronOnPrism(kWideTetrahedron); }});
    shapes.push_back({"sloped rooms in a row", MakeSlopedRoomsInARow});
    for (const CSweepShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_TRUE(LevelIsSound(shape.make()));
    }
}

TEST(CuttingBuilderSweep, EveryRunRefusesOrLeavesSoundSectors)
{
    const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(0);
    std::map<std::string, CSweepTally> tallies;
    for (const CSweepShape& shape : kShapes) {
        for (const CSweepSpot& spot : SweepSpots(shape.make(), shape.surfaces)) {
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
