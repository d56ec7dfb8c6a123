// Every construction builder on every surface of every sector of the fixture rooms and the
// hand-made shapes, with a few parameter sets each, run inside an undo step as the editor runs it
// (tests/support/BuilderSweep.h): a run either refuses with its message, and then the stored
// level bytes are exactly as before and no undo step is left, or it builds, and then the level
// oracle finds nothing and undo gives back the exact bytes. Rooms the builders' own tests do not
// use (a hexagon, a split floor, a sloped ceiling, joined rooms, a gable roof, a room of twelve
// sides, prisms of many corners, sloped rooms, a tetrahedron) are where such faults show.

#include "SyntheticGame.h"
#include "commands/FinishEdit.h"
#include "commands/Undo.h"
#include "engine/C3dView.h"
#include "engine/Random.h"
#include "engine/RenderData.h"
#include "geometry/Predicates.h"
#include "level/QzeFile.h"
#include "level/QzlSections.h"
#include "operations/BuilderOperations.h"
#include "support/BuilderSweep.h"
#include "support/FixtureLevels.h"
#include "support/HandMadeShapes.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"
#include "tools/Column.h"
#include "tools/ConveyorBelt.h"
#include "tools/Dome.h"
#include "tools/Extrude.h"
#include "tools/FinishBuild.h"
#include "tools/Footprint.h"
#include "tools/Landscape.h"
#include "tools/Layer.h"
#include "tools/Pyramid.h"
#include "tools/SpecialSurfaces.h"
#include "tools/Stairs.h"
#include "tools/Switch.h"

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

CQzlSections SplitFloorRoom()
{
    return MakeTwoSquareFloor();
}

// A room 2 wide under a gable roof: the two halves of the roof rise from y = 1 at x = 0 and x = 2
// to the ridge at y = 1.4, x = 1; the end walls are pentagons.
CQzlSections GableRoofRoom()
{
    CQzlSections level = MakeEmptyLevel();
    const int s = AddEmptySector(level);
    const CVector3 in{1, 0.5f, 0.5f};
    const auto end = [](float z) {
        return std::vector<CVector3>{{0, 0, z}, {2, 0, z}, {2, 1, z}, {1, 1.4f, z}, {0, 1, z}};
    };
    AddFacingSurface(level, s, in, {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}});
    AddFacingSurface(level, s, in, {{0, 1, 0}, {1, 1.4f, 0}, {1, 1.4f, 1}, {0, 1, 1}});
    AddFacingSurface(level, s, in, {{1, 1.4f, 0}, {2, 1, 0}, {2, 1, 1}, {1, 1.4f, 1}});
    AddFacingSurface(level, s, in, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}});
    AddFacingSurface(level, s, in, {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}});
    AddFacingSurface(level, s, in, end(0));
    AddFacingSurface(level, s, in, end(1));
    FinishFixture(level);
    return level;
}

// A floor and a ceiling of twelve corners and twelve narrow walls at a slant to the axes: the
// first three walls stand at the three slants there are (15, 45 and 75 degrees), the others
// repeat them.
CQzlSections TwelveSidedRoom()
{
    return MakePrismRoom(12);
}

const CSweepShape kFixtures[] = {
    {"box room", MakeBoxRoom},
    {"two joined rooms", MakeTwoJoinedRooms},
    {"L corridor", MakeLCorridor},
    {"room above room", MakeRoomAboveRoom},
    {"split floor", SplitFloorRoom},
    {"hexagonal room", MakeHexRoom},
    {"sloped ceiling", MakeSlopedCeilingRoom},
    {"gable roof", GableRoofRoom},
    {"twelve-sided room", TwelveSidedRoom, 5},
    // Made by hand (tests/support/HandMadeShapes.h), alone and joined, none a box along the axes.
    {"octagonal prism", MakeOctagonalPrism, 5},
    {"22-corner prism", MakeTwentyTwoCornerPrism, 5},
    {"sloped box", [] { return MakeSlopedBox(kSlopedAlongTheAxes); }},
    {"stacked twelve-sided rooms", MakeStackedTwelveSidedPrisms},
    {"tetrahedron on a prism", [] { return MakeTetrahedronOnPrism(kWideTetrahedron); }},
    {"hexagonal room and box", MakeHexRoomJoinedToBox},
    {"sloped rooms in a row", MakeSlopedRoomsInARow},
};

// One parameter set of a builder: its name for the failure texts and the build on the current
// sector and surface (the selection is made before it runs); the grid nodes it picks are the
// spot's centroid, a point 0.1 from it towards the middle of its first edge, or the middles of
// its first and its opposite edge.
struct CRun {
    std::string params;
    std::function<bool(CFixtureEngine&, const CSweepSpot&)> build;
    // It refuses some surfaces without a message, as its command does.
    bool silentRefusal = false;
};

struct CSweep {
    const char* builder;
    bool withGame = false;
};

void Sweep(const CSweep& sweep, const std::vector<CRun>& runs)
{
    const std::unique_ptr<CSyntheticGame> game = sweep.withGame ? MakeSyntheticGame(0) : nullptr;
    CSweepTally tally;
    for (const CSweepShape& fixture : kFixtures) {
        for (const CSweepSpot& spot : SweepSpots(fixture.make(), fixture.surfaces)) {
            for (const CRun& run : runs) {
                SweepRun(fixture, spot,
                         {std::string(sweep.builder) + " (" + run.params + ")",
                          [&](CFixtureEngine& engine) { return run.build(engine, spot); },
                          run.silentRefusal, game.get()},
                         tally);
            }
        }
    }
    // A sweep where everything refuses shows nothing.
    EXPECT_GT(tally.built, 0) << sweep.builder << " built nowhere";
    std::printf("%s: %d built, %d refused, %d failed\n", sweep.builder, tally.built, tally.refused,
                tally.failed);
}

// The engine's generator plays the sequence of the seeded generator from seed.
void Seed(CFixtureEngine& engine, std::uint32_t seed)
{
    PlaySeededSequence(engine.m_random, seed, 1024);
}

void PickTwo(CFixtureEngine& engine, const CVector3& a, const CVector3& b)
{
    engine.m_view.m_selection.m_pickedNodes = {a, b};
}

TEST(BuilderSweep, CreateLayer)
{
    std::vector<CRun> runs;
    for (const float height : {0.05f, 0.3f}) {
        for (const float indent : {0.0f, 0.05f, -0.05f}) {
            CLayerParams params;
            params.m_height = height;
            params.m_indent = indent;
            runs.push_back(
                {"height " + std::to_string(height) + ", indent " + std::to_string(indent),
                 [params](CFixtureEngine& engine, const CSweepSpot&) {
                     return FinishBuild(engine.m_view,
                                        [&] { return BuildLayer(engine.m_view, params); });
                 }});
        }
    }
    Sweep({"CreateLayer"}, runs);
}

TEST(BuilderSweep, CreateDome)
{
    std::vector<CRun> runs;
    for (const bool outside : {true, false}) {
        for (const int splits : {1, 3}) {
            for (const bool nodes : {false, true}) {
                CDomeParams params;
                params.m_outside = outside;
                params.m_splits = splits;
                runs.push_back({std::string(outside ? "outside" : "inside") + ", splits " +
                                    std::to_string(splits) + (nodes ? ", two nodes" : ", no nodes"),
                                [params, nodes](CFixtureEngine& engine, const CSweepSpot& spot) {
                                    if (nodes)
                                        PickTwo(engine, spot.edgeMiddle, spot.oppositeMiddle);
                                    return RunOperation(engine.m_view, Op::kCreateDome, params,
                                                        EUndoStep::kHeld);
                                }});
            }
        }
    }
    Sweep({"CreateDome"}, runs);
}

// The end surface pulled in by the indent, or pushed out and tilted along the grid nodes: on a
// surface that is no regular polygon (a gable end, a sloped ceiling's walls) the side surfaces
// stay flat.
TEST(BuilderSweep, ExtrudeSurface)
{
    std::vector<CRun> runs;
    // The end surface turned, with the side edges drawn in or leaned, and three chosen depths
    // with an indent: a sound sector or a refusal, on every surface.
    for (const float indent : {0.05f, -0.05f}) {
        CExtrudeParams params;
        params.m_depth = 0.3f;
        params.m_indent = indent;
        params.m_upDownAngle = indent < 0.0f ? 15.0f : 0.0f;
        params.m_shape = 1;
        runs.push_back({"turned, indent " + std::to_string(indent),
                        [params](CFixtureEngine& engine, const CSweepSpot& spot) {
                            PickTwo(engine, spot.centroid, spot.towardsEdge);
                            return FinishEdit(engine.m_view, BuildExtrusion(engine.m_view, params));
                        }});
        params = {};
        params.m_depth = 0.3f;
        params.m_indent = indent;
        params.m_vertex1 = 0;
        params.m_vertex2 = 1;
        params.m_vertex3 = 2;
        params.m_depth2 = 0.4f;
        params.m_depth3 = 0.35f;
        runs.push_back({"depths 0.3, 0.4 and 0.35, indent " + std::to_string(indent),
                        [params](CFixtureEngine& engine, const CSweepSpot&) {
                            return FinishEdit(engine.m_view, BuildExtrusion(engine.m_view, params));
                        }});
    }
    for (const bool tilted : {false, true}) {
        CExtrudeParams params;
        params.m_depth = 0.3f;
        params.m_indent = tilted ? -0.05f : 0.05f;
        params.m_upDownAngle = tilted ? 20.0f : 0.0f;
        params.m_leftRightAngle = tilted ? 10.0f : 0.0f;
        runs.push_back({tilted ? "indent -0.05, tilted 20 and 10 degrees" : "indent 0.05",
                        [params, tilted](CFixtureEngine& engine, const CSweepSpot& spot) {
                            if (tilted)
                                PickTwo(engine, spot.centroid, spot.towardsEdge);
                            return FinishEdit(engine.m_view, BuildExtrusion(engine.m_view, params));
                        }});
    }
    Sweep({"ExtrudeSurface"}, runs);
}

// The pyramid on a regular polygon around the centroid, upright or leaning, and on the whole
// surface; a footprint the dialog would not take builds nothing.
TEST(BuilderSweep, CreatePyramid)
{
    struct {
        const char* name;
        int sides;
        float radius;
        float upDown;
        bool whole;
    } const shapes[] = {
        {"hexagon, radius 0.15", 6, 0.15f, 0.0f, false},
        {"square, radius 0.1, leaning 15 degrees", 4, 0.1f, 15.0f, false},
        {"the whole surface", 0, 0.0f, 0.0f, true},
    };
    std::vector<CRun> runs;
    for (const auto& shape : shapes) {
        runs.push_back({shape.name, [shape](CFixtureEngine& engine, const CSweepSpot& spot) {
                            C3dView& view = engine.m_view;
                            CCylinderValues values;
                            values.m_sides = shape.sides;
                            values.m_radius = shape.radius;
                            values.m_height = 0.3f;
                            values.m_upDown = shape.upDown;
                            if (shape.whole) {
                                view.m_selection.m_pickedNodes.clear();
                                TakeSurfaceOutline(view, values);
                            } else {
                                PickTwo(engine, spot.centroid, spot.towardsEdge);
                            }
                            const std::vector<CVector3> nodes = view.m_selection.m_pickedNodes;
                            const CRaisedShape raised =
                                LayOutCylinder(view, values, nodes[0], nodes[1]);
                            return !FootprintProblem(view, 3, kCylinderOutside) &&
                                   RunOperation(view, Op::kCreatePyramid, raised, EUndoStep::kHeld);
                        }});
    }
    Sweep({"CreatePyramid"}, runs);
}

TEST(BuilderSweep, CreateStairs)
{
    for (const bool up : {true, false}) {
        const CStairsParams params{.m_up = up};
        Sweep({up ? "CreateStairs up" : "CreateStairs down"},
              {{"defaults", [params](CFixtureEngine& engine, const CSweepSpot& spot) {
                    PickTwo(engine, spot.centroid, spot.towardsEdge);
                    return RunOperation(engine.m_view, Op::kCreateStairs,
                                        CStairsParams{params.m_count, params.m_totalHeight,
                                                      params.m_totalDepth, params.m_up},
                                        EUndoStep::kHeld);
                }}});
    }
}

TEST(BuilderSweep, CreateLandscape)
{
    Sweep({"CreateLandscape"},
          {{"defaults, seed 7", [](CFixtureEngine& engine, const CSweepSpot& spot) {
                Seed(engine, 7);
                PickTwo(engine, spot.centroid, spot.towardsEdge);
                return RunOperation(engine.m_view, Op::kCreateLandscape,
                                    LandscapeDefaults(engine.m_view), EUndoStep::kHeld);
            }}});
}

TEST(BuilderSweep, CreateSwitch)
{
    Sweep({"CreateSwitch", true},
          {{"defaults, lava.mat", [](CFixtureEngine& engine, const CSweepSpot& spot) {
                PickTwo(engine, spot.centroid, spot.towardsEdge);
                CSwitchParams params;
                params.m_switchMaterial = "lava.mat";
                params.m_textureWidth = 32;
                params.m_textureHeight = 32;
                return RunOperation(engine.m_view, Op::kCreateSwitch, params, EUndoStep::kHeld);
            }}});
}

// The effects need a portal and refuse elsewhere, as their greyed commands do, without a message;
// the belt goes on any surface.
TEST(BuilderSweep, SurfaceEffectsAndConveyor)
{
    std::vector<CRun> runs;
    for (const auto& [name, effect] :
         {std::pair{"water", &kWaterEffect}, std::pair{"force field", &kForceFieldEffect},
          std::pair{"breaking glass", &kBreakingGlassEffect},
          std::pair{"slashable grate", &kSlashableGrateEffect}}) {
        runs.push_back({name,
                        [effect](CFixtureEngine& engine, const CSweepSpot&) {
                            return FinishEdit(engine.m_view,
                                              MakeSurfaceEffect(engine.m_view, *effect));
                        },
                        true});
    }
    runs.push_back({"conveyor belt", [](CFixtureEngine& engine, const CSweepSpot& spot) {
                        PickTwo(engine, spot.centroid, spot.towardsEdge);
                        return FinishEdit(engine.m_view, AddConveyorBelt(engine.m_view));
                    }});
    Sweep({"surface effects", true}, runs);
}

// The shapes the sweep found the builders breaking: each refusal names itself and leaves the
// level byte for byte as it was, without an undo step.
TEST(BuilderSweep, ShapesThatWouldBreakASectorAreRefusedWithTheirMessage)
{
    struct {
        const char* name;
        CQzlSections (*make)();
        int sector;
        int surface;
        std::function<bool(C3dView&)> build;
        std::string_view message;
    } const cases[] = {
        // The wall meets its neighbours at 120 degrees: the wedges beside the platform would
        // not close.
        {"layer on a hexagon's wall", MakeHexRoom, 0, 2,
         [](C3dView& view) {
             CLayerParams params;
             params.m_height = 0.05f;
             params.m_indent = 0.0f;
             return FinishBuild(view, [&] { return BuildLayer(view, params); });
         },
         kLayerShapeText},
        // The rings stand square on the wall and reach past its neighbours' planes.
        {"outside dome on a hexagon's wall", MakeHexRoom, 0, 2,
         [](C3dView& view) {
             CDomeParams params;
             params.m_splits = 1;
             return RunOperation(view, Op::kCreateDome, params, EUndoStep::kHeld);
         },
         kDomeShapeText},
        // The raised centres would dent the room behind the portal.
        {"landscape on a portal", MakeTwoJoinedRooms, 0, 3,
         [](C3dView& view) {
             CLandscapeParams params = LandscapeDefaults(view);
             params.m_node0 = {1, 0.5f, 0.5f};
             params.m_node1 = {1, 0.5f, 0.6f};
             return RunOperation(view, Op::kCreateLandscape, params, EUndoStep::kHeld);
         },
         kLandscapeShapeText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFixtureEngine engine(c.make());
        Seed(engine, 7);
        C3dView& view = engine.m_view;
        RebuildAll(view, false, ERebuildAll::Restore);
        const std::vector<std::uint8_t> before = WriteLevelBytes(engine.m_level);
        view.m_selection.m_sector = c.sector;
        view.m_selection.m_surface = c.surface;
        EXPECT_FALSE(RunUndoable(view, [&] { return c.build(view); }));
        EXPECT_EQ(engine.m_host.Messages(), std::vector<std::string>{std::string(c.message)});
        EXPECT_EQ(WriteLevelBytes(engine.m_level), before);
        EXPECT_FALSE(CanUndo(view));
    }
}

}  // namespace

// Layers on walls the builders' own rooms do not have. On a wall of the hexagon the neighbouring
// walls meet it at a slant, and the cuts along the radial planes through its corners must reach
// them, or the wedge beside the edge is open. On the wall below a floor split in two the ring
// piece along the floor has a corner in its middle but no area, and must go.
TEST(BuilderSweep, LayersOnSlantedAndSplitNeighboursCloseTheirSectors)
{
    struct {
        const char* name;
        CQzlSections (*make)();
        int surface;
        float height;
        std::size_t sectors;
    } const cases[] = {
        // The room above the platform and a wedge beside each slanted neighbour; the floor and
        // the ceiling stand square on the wall and leave no wedge.
        {"hexagon, wall 2", MakeHexRoom, 2, 0.3f, 3},
        {"hexagon, wall 4", MakeHexRoom, 4, 0.3f, 3},
        {"hexagon, wall 5", MakeHexRoom, 5, 0.3f, 3},
        {"hexagon, wall 7", MakeHexRoom, 7, 0.3f, 3},
        // Every neighbour stands square on the wall: no wedge at all.
        {"split floor, wall z = 0", SplitFloorRoom, 5, 0.05f, 1},
        {"split floor, wall z = 1", SplitFloorRoom, 6, 0.3f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFixtureEngine engine(c.make());
        CLayerParams params;
        params.m_height = c.height;
        params.m_indent = 0.0f;
        EXPECT_TRUE(UndoGivesBackExactBytes(engine.m_view, [&] {
            engine.m_view.m_selection.m_sector = 0;
            engine.m_view.m_selection.m_surface = c.surface;
            return FinishBuild(engine.m_view, [&] { return BuildLayer(engine.m_view, params); });
        }));
        EXPECT_TRUE(LevelIsSound(engine.m_level));
        EXPECT_EQ(engine.m_host.Messages(), std::vector<std::string>{});
        EXPECT_EQ(engine.m_level.m_sectors.size(), c.sectors);
    }
}

// A hand-built room a little out of true (one corner of its ceiling 0.002 too high, so that the
// ceiling and two walls are not flat) is what the builder found, not what it broke: the layer
// and the landscape on its floor are built, not refused, with the sectors and surfaces they make
// in a true room; the level oracle finds nothing the room did not have before, and undo gives
// back the exact bytes.
TEST(BuilderSweep, ARoomAlreadyOutOfTrueDoesNotStopTheBuilders)
{
    const struct {
        const char* name;
        std::function<bool(C3dView&)> build;
        std::size_t sectors;
        std::size_t surfaces;
    } cases[] = {
        {"layer",
         [](C3dView& view) {
             CLayerParams params;
             params.m_height = 0.1f;
             params.m_indent = 0.1f;
             return FinishBuild(view, [&] { return BuildLayer(view, params); });
         },
         5, 30},
        {"landscape",
         [](C3dView& view) {
             view.m_selection.m_pickedNodes = {{0.4f, 0.0f, 0.4f}, {0.4f, 0.0f, 0.6f}};
             CLandscapeParams params = LandscapeDefaults(view);
             params.m_splits = 1;
             params.m_minDepth = params.m_maxDepth = 0.0f;
             return RunOperation(view, Op::kCreateLandscape, params, EUndoStep::kHeld);
         },
         4, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQzlSections level = MakeBoxRoom();
        const CQzlSurface& ceiling = *level.m_surfaces[kBoxCeiling];
        level.m_worldVertices[static_cast<std::size_t>(ceiling.m_vertices[0].m_worldVertex)].y +=
            0.002f;
        CFixtureEngine engine(std::move(level));
        Seed(engine, 7);
        C3dView& view = engine.m_view;
        // The problems of each rule in the room as it was: the builds may move them to other
        // surface numbers, but add none.
        std::map<EOracleRule, int> found;
        for (const COracleProblem& problem : CheckLevelOracle(engine.m_level))
            ++found[problem.rule];
        ASSERT_FALSE(found.empty());
        EXPECT_TRUE(UndoGivesBackExactBytes(view, [&] {
            view.m_selection.m_sector = 0;
            view.m_selection.m_surface = BoxSurface(engine.m_level, 0, kBoxFloor);
            return c.build(view);
        })) << (engine.m_host.Messages().empty() ? std::string() : engine.m_host.Messages()[0]);
        EXPECT_EQ(engine.m_level.m_sectors.size(), c.sectors);
        EXPECT_EQ(engine.m_level.m_surfaces.size(), c.surfaces);
        for (const COracleProblem& problem : CheckLevelOracle(engine.m_level))
            EXPECT_GE(--found[problem.rule], 0) << "new: " << problem.text;
    }
}
