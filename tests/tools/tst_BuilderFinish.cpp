// The builders' commands finish their edit once, at the command: one undo step, the sectors
// built, then the grid nodes the builder leaves picked and, for the builders that update the
// views, the views updated last, when the edit stands as it is shown; what a builder's steps said
// is shown once the undo step stands. The level oracle after each build, undo gives the level
// back exactly.

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "engine/3doMesh.h"
#include "engine/C3dView.h"
#include "engine/Random.h"
#include "framework/Indices.h"
#include "geometry/Corners.h"
#include "level/QzlSections.h"
#include "operations/BuilderOperations.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/PointLists.h"
#include "support/ScriptedInput.h"
#include "support/StepCountingHost.h"
#include "support/UndoCheck.h"
#include "tools/Column.h"
#include "tools/ConveyorBelt.h"
#include "tools/CreateDoor.h"
#include "tools/CreateElevator.h"
#include "tools/Dome.h"
#include "tools/Extrude.h"
#include "tools/FinishBuild.h"
#include "tools/Footprint.h"
#include "tools/Landscape.h"
#include "tools/Layer.h"
#include "tools/Pyramid.h"
#include "tools/SectorLibrary.h"
#include "tools/Stairs.h"
#include "tools/Switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ECall = CRecordingEngineHost::ECall;

// The floor's normal in every level here, whose y axis points up, used as the normal of the raised
// shapes.
constexpr CVector3 kUp{0, 1, 0};
// The footprint's base on the hall's floor, well inside the walls at x and z = 0 and 4; the
// pyramid case expects (2, 0, 1) as the first node it picks again.
constexpr CVector3 kBase{1.5f, 0, 1.5f};

// A room from (0, 0, 0) to (4, 3, 4), y up.
CQzlSections MakeHall()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {4, 3, 4});
    // Each fixture level here is finished only after all its box sectors are added, as in
    // MakeHallAndAnnex and MakeAnnexLibrary below.
    FinishFixture(level);
    return level;
}

// A 1 x 1 footprint on the floor around kBase, as the Create Rectangle dialog lays it out.
CRaisedShape RaisedOnTheFloor(CFixtureEngine& engine, float height)
{
    CRaisedShape shape;
    shape.m_base = kBase;
    // The second point lies one unit from the base along m_depthAxis (+z), giving the footprint
    // its 1 unit depth.
    shape.m_second = kBase + CVector3{0, 0, 1};
    shape.m_height = height;
    shape.m_normal = kUp;
    shape.m_depthAxis = {0, 0, 1};
    shape.m_widthAxis = {1, 0, 0};
    // Besides returning the shape, this sets the selection to the floor of sector 0 and picks the
    // footprint's corners. The cases' select steps call FloorShape only for this effect and throw
    // the shape away.
    CSelection& selection = engine.m_view.m_selection;
    selection.m_sector = 0;
    selection.m_surface = BoxSurface(engine.m_level, 0, kBoxFloor);
    // The footprint's corners, 1 unit along each axis, become the picked grid nodes the builders
    // read.
    selection.m_pickedNodes =
        RectangleCorners(kBase, 1.0f, 1.0f, shape.m_depthAxis, shape.m_widthAxis);
    return shape;
}

// Points the selection at one side of sector 0, the hall in every level used here, and replaces
// the picked nodes with nodes. An empty list leaves no node picked.
void SelectSurface(CFixtureEngine& engine, EBoxSide side, std::vector<CVector3> nodes)
{
    CSelection& selection = engine.m_view.m_selection;
    selection.m_sector = 0;
    selection.m_surface = BoxSurface(engine.m_level, 0, side);
    selection.m_pickedNodes = std::move(nodes);
}

// Two nodes on the hall's wall x = 4, one above the other at z = 2, from y 0.5 to 1.5.
const std::vector<CVector3> kStairNodes{{4, 0.5f, 2}, {4, 1.5f, 2}};
// Two nodes on the hall's wall z = 0, one above the other at x = 2, from y 1 to 2.
const std::vector<CVector3> kSwitchNodes{{2, 1, 0}, {2, 2, 0}};

// One builder under test. Each case runs twice on a fresh engine: build inside
// UndoGivesBackExactBytes, and command as the user runs it, after which the undo list, the picked
// nodes and the order of the host's calls are checked.
struct CBuilderCase {
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char* name;
    // Selects what the builder works on.
    std::function<void(CFixtureEngine&)> select;
    // The builder as a whole edit, and its command.
    std::function<bool(CFixtureEngine&)> build;
    // Runs without EUndoStep::kHeld, as the command does, and must leave exactly one undo step.
    // build passes kHeld, or calls FinishBuild or FinishEdit itself, because the check already
    // runs it inside an undo step.
    std::function<bool(CFixtureEngine&)> command;
    // The grid nodes picked once the edit is shown: how many, and the first of them.
    std::size_t picked;
    // Compared with SamePoint only when picked is above zero.
    CVector3 firstPicked;
    // Whether exactly one UpdateAllViews call is expected after the command; when false, none may
    // come.
    bool updatesViews;
    // The level built on.
    CQzlSections (*level)() = MakeHall;
};

// A floor footprint raised 1 unit; the hall is 3 high.
CRaisedShape FloorShape(CFixtureEngine& engine)
{
    return RaisedOnTheFloor(engine, 1.0f);
}

// Fixed switch parameters, so both runs of the switch case build the same switch.
CSwitchParams SwitchParams()
{
    CSwitchParams params;
    params.m_switchMaterial = "lava.mat";
    params.m_width = 0.2f;
    params.m_height = 0.4f;
    params.m_textureWidth = 32;
    params.m_textureHeight = 16;
    return params;
}

// A door into the wall z = 0 from (2, 0, 0) up.
const std::vector<CVector3> kDoorNodes{{2, 0, 0}, {2, 1, 0}};
// The elevator's footprint centred on (2, 0, 2) of the floor, turned towards +z.
const std::vector<CVector3> kElevatorNodes{{2, 0, 2}, {2, 0, 3}};

// A door 1 wide and 2 high, put into the wall z = 0 at kDoorNodes, with a back recess 0.3 deep.
CDoorParams DoorParams()
{
    CDoorParams params;
    params.m_template = "door";
    params.m_width = 1;
    params.m_height = 2;
    params.m_thickness = 0.2f;
    params.m_backDepth = 0.3f;
    return params;
}

CElevatorParams ElevatorParams()
{
    CElevatorParams params;
    params.m_template = "lift";
    params.m_width = 1;
    params.m_height = 0.5f;
    params.m_depth = 1;
    return params;
}

// outside selects the dome built on the ceiling (the "dome outside" case), false the one raised
// inside from the floor.
CDomeParams DomeParams(bool outside)
{
    CDomeParams params;
    params.m_splits = 3;
    params.m_outside = outside;
    return params;
}

// The hall with a room beside it, x = 4 to 6, in the group "Annex".
CQzlSections MakeHallAndAnnex()
{
    // Two boxes sharing the wall x = 4: the hall is sector 0 and the annex sector 1, the only one
    // given a group name.
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {4, 3, 4});
    AddBoxSector(level, {4, 0, 0}, {6, 3, 4});
    level.m_sectors[1]->m_groupName = "Annex";
    FinishFixture(level);
    return level;
}

// A library of the annex alone: loaded into the hall, it is joined to the hall's wall x = 4.
CQzlSections MakeAnnexLibrary()
{
    // The annex alone, as sector 0, at the same coordinates it has in MakeHallAndAnnex.
    CQzlSections library = MakeEmptyLevel();
    AddBoxSector(library, {4, 0, 0}, {6, 3, 4});
    library.m_sectors[0]->m_groupName = "Annex";
    FinishFixture(library);
    return library;
}

// command true runs Op::kLoadGroup as the command; false passes EUndoStep::kHeld, for use inside
// the undo check.
bool LoadAnnex(CFixtureEngine& engine, bool command)
{
    CQzlSections library = MakeAnnexLibrary();
    // The library is moved into a shared pointer, so the parameters keep it alive for as long as
    // the operation holds them.
    const CLoadGroupParams params{"annex", std::make_shared<CQzlSections>(std::move(library))};
    return command ? RunOperation(engine.m_view, Op::kLoadGroup, params)
                   : RunOperation(engine.m_view, Op::kLoadGroup, params, EUndoStep::kHeld);
}

// The layer's parameters; both runs of the layer case and the switches test use this same value.
constexpr CLayerParams kLayer{0.5f, 0.2f, {}};
// Three steps rising 0.3 over a depth of 0.6, going up.
constexpr CStairsParams kStairs{3, 0.3f, 0.6f, true};

// The defaults the view gives, with the splits lowered to 2 so the landscape stays small.
CLandscapeParams LandscapeParams(CFixtureEngine& engine)
{
    CLandscapeParams params = LandscapeDefaults(engine.m_view);
    params.m_splits = 2;
    return params;
}

// The cases of the first test; the group cases come last and build on the hall with its annex.
const CBuilderCase kCases[] = {
    {"column",
     [](CFixtureEngine& engine) { static_cast<void>(FloorShape(engine)); },
     [](CFixtureEngine& e) {
         // The column leaves no node picked and updates the views once.
         return RunOperation(e.m_view, Op::kCreateColumn, FloorShape(e), EUndoStep::kHeld);
     },
     [](CFixtureEngine& e) { return RunOperation(e.m_view, Op::kCreateColumn, FloorShape(e)); },
     0,
     {},
     true},
    {"pyramid: the base's outline picked again",
     [](CFixtureEngine& engine) { static_cast<void>(FloorShape(engine)); },
     [](CFixtureEngine& e) {
         // The pyramid picks the four corners of its base again.
         return RunOperation(e.m_view, Op::kCreatePyramid, FloorShape(e), EUndoStep::kHeld);
     },
     [](CFixtureEngine& e) { return RunOperation(e.m_view, Op::kCreatePyramid, FloorShape(e)); },
     4,
     {2, 0, 1},
     true},
    {"switch: its corners picked",
     [](CFixtureEngine& e) { SelectSurface(e, kBoxZLow, kSwitchNodes); },
     [](CFixtureEngine& e) {
         // The switch leaves its four corners picked and does not update the views.
         return RunOperation(e.m_view, Op::kCreateSwitch, SwitchParams(), EUndoStep::kHeld);
     },
     [](CFixtureEngine& e) { return RunOperation(e.m_view, Op::kCreateSwitch, SwitchParams()); },
     4,
     {2.1f, 1, 0},
     false},
    {"layer",
     [](CFixtureEngine& e) { SelectSurface(e, kBoxFloor, {}); },
     [](CFixtureEngine& e) {
         // The layer has no held form here: its build step is wrapped in FinishBuild directly.
         return FinishBuild(e.m_view, [&] { return BuildLayer(e.m_view, kLayer); });
     },
     [](CFixtureEngine& e) { return RunOperation(e.m_view, Op::kCreateLayer, kLayer); },
     0,
     {},
     false},
    {"stairs: the user's nodes picked again",
     [](CFixtureEngine& e) { SelectSurface(e, kBoxXHigh, kStairNodes); },
     [](CFixtureEngine& e) {
         // The same values as kStairs, passed field by field as a new CStairsParams.
         return RunOperation(e.m_view, Op::kCreateStairs,
                             CStairsParams{kStairs.m_count, kStairs.m_totalHeight,
                                           kStairs.m_totalDepth, kStairs.m_up},
                             EUndoStep::kHeld);
     },
     [](CFixtureEngine& e) { return RunOperation(e.m_view, Op::kCreateStairs, kStairs); }, 2,
     kStairNodes[0], true},
    {"extrusion",
     [](CFixtureEngine& e) { SelectSurface(e, kBoxXHigh, {}); },
     [](CFixtureEngine& e) {
         // The extrusion's edit result goes straight to FinishEdit.
         return FinishEdit(e.m_view, BuildExtrusion(e.m_view, CExtrudeParams{}));
     },
     [](CFixtureEngine& e) {
         return RunOperation(e.m_view, Op::kExtrudeSurface, CExtrudeParams{});
     },
     0,
     {},
     false},
    {"landscape",
     [](CFixtureEngine& e) {
         // Seeding here, in select, gives both runs of the case the same random state before the
         // landscape is built.
         PlaySeededSequence(e.m_random, 5, 64);
         SelectSurface(e, kBoxFloor, {{1, 0, 1}, {1, 0, 2}});
     },
     [](CFixtureEngine& e) {
         return RunOperation(e.m_view, Op::kCreateLandscape, LandscapeParams(e), EUndoStep::kHeld);
     },
     [](CFixtureEngine& e) {
         return RunOperation(e.m_view, Op::kCreateLandscape, LandscapeParams(e));
     },
     0,
     {},
     true},
    {"door with a back recess",
     [](CFixtureEngine& e) { SelectSurface(e, kBoxZLow, kDoorNodes); },
     [](CFixtureEngine& e) {
         return RunOperation(e.m_view, Op::kCreateDoor, DoorParams(), EUndoStep::kHeld);
     },
     [](CFixtureEngine& e) { return RunOperation(e.m_view, Op::kCreateDoor, DoorParams()); },
     0,
     {},
     false},
    {"elevator",
     [](CFixtureEngine& e) { SelectSurface(e, kBoxFloor, kElevatorNodes); },
     [](CFixtureEngine& e) {
         return RunOperation(e.m_view, Op::kCreateElevator, ElevatorParams(), EUndoStep::kHeld);
     },
     [](CFixtureEngine& e) {
         return RunOperation(e.m_view, Op::kCreateElevator, ElevatorParams());
     },
     0,
     {},
     false},
    {"dome outside",
     [](CFixtureEngine& e) { SelectSurface(e, kBoxCeiling, {}); },
     [](CFixtureEngine& e) {
         return RunOperation(e.m_view, Op::kCreateDome, DomeParams(true), EUndoStep::kHeld);
     },
     [](CFixtureEngine& e) { return RunOperation(e.m_view, Op::kCreateDome, DomeParams(true)); },
     0,
     {},
     true},
    {"dome inside",
     [](CFixtureEngine& e) { SelectSurface(e, kBoxFloor, {}); },
     [](CFixtureEngine& e) {
         return RunOperation(e.m_view, Op::kCreateDome, DomeParams(false), EUndoStep::kHeld);
     },
     [](CFixtureEngine& e) { return RunOperation(e.m_view, Op::kCreateDome, DomeParams(false)); },
     0,
     {},
     true},
    {"group rename",
     [](CFixtureEngine& e) { SelectSurface(e, kBoxFloor, {}); },
     [](CFixtureEngine& e) {
         // Renames the annex's group to the name "Hall".
         return RunOperation(e.m_view, Op::kRenameGroup, {"annex", "Hall"}, EUndoStep::kHeld);
     },
     [](CFixtureEngine& e) {
         return RunOperation(e.m_view, Op::kRenameGroup, {"annex", "Hall"});
     },
     0,
     {},
     false,
     MakeHallAndAnnex},
    {"group delete",
     [](CFixtureEngine& e) { SelectSurface(e, kBoxFloor, {}); },
     [](CFixtureEngine& e) {
         return RunOperation(e.m_view, Op::kDeleteGroup, {"annex"}, EUndoStep::kHeld);
     },
     [](CFixtureEngine& e) { return RunOperation(e.m_view, Op::kDeleteGroup, {"annex"}); },
     0,
     {},
     false,
     MakeHallAndAnnex},
    {"group load",
     [](CFixtureEngine& e) { SelectSurface(e, kBoxFloor, {}); },
     [](CFixtureEngine& e) { return LoadAnnex(e, false); },
     [](CFixtureEngine& e) { return LoadAnnex(e, true); },
     0,
     {},
     false,
     MakeHallAndAnnex},
};

// Builds each case twice, so the undo check and the command's own checks never share an engine.
TEST(BuilderFinish, OneStepThePickedNodesAndTheViewsOnceTheEditIsShown)
{
    for (const CBuilderCase& c : kCases) {
        SCOPED_TRACE(c.name);
        {
            // Kept in its own block, so this engine is gone before the command's engine is made.
            CFixtureEngine undone(c.level());
            EXPECT_TRUE(UndoGivesBackExactBytes(undone.m_view, [&] {
                c.select(undone);
                return c.build(undone);
            }));
            EXPECT_TRUE(LevelIsSound(undone.m_level));
        }
        CFixtureEngine engine(c.level());
        c.select(engine);
        // Drops the calls recorded while the engine was set up and the selection made, so the
        // counts below cover only the command.
        engine.m_host.Clear();
        ASSERT_TRUE(c.command(engine));
        EXPECT_TRUE(LevelIsSound(engine.m_level));
        // No builder here says anything on its way.
        EXPECT_TRUE(engine.m_host.Messages().empty());
        // The whole command, with all its steps, stands as one undo step.
        EXPECT_EQ(engine.m_history.UndoList().size(), 1u);

        const std::vector<CVector3>& picked = engine.m_view.m_selection.m_pickedNodes;
        ASSERT_EQ(picked.size(), c.picked);
        if (c.picked > 0) {
            EXPECT_TRUE(SamePoint(picked[0], c.firstPicked));
        }

        // The views are updated after the finish asked for its frame: they show the built
        // sectors, not the ones before the rebuild.
        const auto& calls = engine.m_host.m_calls;
        // The first UpdateAllViews call, or calls.end() when none came.
        const auto update = std::find_if(calls.begin(), calls.end(), [](const auto& call) {
            return call.kind == ECall::UpdateAllViews;
        });
        ASSERT_EQ(engine.m_host.Count(ECall::UpdateAllViews), c.updatesViews ? 1u : 0u);
        if (c.updatesViews) {
            // A RequestFrame comes before the update: the finish asks for its frame first.
            EXPECT_NE(
                std::find_if(calls.begin(), update,
                             [](const auto& call) { return call.kind == ECall::RequestFrame; }),
                update);
            // No frame is requested after the update, so the views stay as the built level left
            // them.
            EXPECT_TRUE(std::none_of(update, calls.end(), [](const auto& call) {
                return call.kind == ECall::RequestFrame;
            }));
        }
    }
}

// The builders that end with an extrusion leave it as the extrusion leaves it: the new sector
// current, the markers at the corners of its last surface and then its end surface, which faces
// as the surface extruded did, current; no vertex current.
TEST(BuilderFinish, AnEditEndingWithAnExtrusionLeavesItsEndSurfaceCurrentAfterTheMarkers)
{
    // Plain extrusion, and stairs of a single step, which end with an extrusion.
    const struct {
        const char* name;
        std::function<bool(CFixtureEngine&)> command;
    } cases[] = {
        {"extrusion",
         [](CFixtureEngine& e) {
             return RunOperation(e.m_view, Op::kExtrudeSurface, CExtrudeParams{});
         }},
        {"stairs of one step",
         [](CFixtureEngine& e) {
             return RunOperation(e.m_view, Op::kCreateStairs, CStairsParams{1, 0.3f, 0.6f, true});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFixtureEngine engine(MakeHall());
        // The stairs need the two nodes on the wall x = 4; the extrusion takes the same selection.
        SelectSurface(engine, kBoxXHigh, kStairNodes);
        // A current vertex is set so the check that the finish clears it to -1 means something.
        engine.m_view.m_selection.m_vertex = 1;
        const int extruded = engine.m_view.m_selection.m_surface;
        // The normal of the extruded wall, which the end surface must share.
        const CVector3 facing = At(engine.m_level.m_surfaces, extruded)->m_normal;
        ASSERT_TRUE(c.command(engine));
        EXPECT_TRUE(LevelIsSound(engine.m_level));
        const CQzlSections& level = engine.m_level;
        const CSelection& selection = engine.m_view.m_selection;
        // The hall and the one sector the extrusion made.
        ASSERT_EQ(level.m_sectors.size(), 2u);
        EXPECT_EQ(selection.m_sector, 1);
        EXPECT_EQ(selection.m_vertex, -1);
        const std::vector<std::int32_t>& made = level.m_sectors[1]->m_surfaces;
        // The current surface must be one of the new sector's own surfaces.
        ASSERT_NE(std::find(made.begin(), made.end(), selection.m_surface), made.end());
        EXPECT_TRUE(SamePoint(At(level.m_surfaces, selection.m_surface)->m_normal, facing));

        // The new sector's last surface, whose corners carry the markers; it is not the current
        // end surface.
        const CQzlSurface& last = *At(level.m_surfaces, made.back());
        EXPECT_NE(made.back(), selection.m_surface);
        std::vector<CVector3> marked;
        for (const auto& marker : engine.m_view.m_markers)
            marked.push_back(marker->m_markerPoint);
        std::vector<CVector3> corners;
        for (std::size_t k = 0; k < last.m_vertices.size(); ++k)
            corners.push_back(CornerPosition(level, last, k));
        // Compared as outlines, so the order in which the markers were placed is not tested.
        EXPECT_TRUE(SameOutline(marked, corners));
    }
}

// What a builder's steps said on the way is shown once, after its undo step stands, when the
// builder goes through: the inside dome whose second and third rings are too high for the hall
// says so after the first ring is built.
TEST(BuilderFinish, WhatTheStepsSaidIsShownOnceTheUndoStepStands)
{
    // The inside dome on the hall's floor, whose rings are given a depth of 7 in a hall only 3
    // high.
    CFixtureEngine engine(MakeHall());
    SelectSurface(engine, kBoxFloor, {});
    // This host records, for each message, how many undo steps were open when it was shown.
    CStepCountingHost host(engine.m_history);
    // The recording host takes the engine's place just for the dome, then the engine's own host is
    // swapped back.
    engine.m_view.ExchangeHost(host);
    CDomeParams params = DomeParams(false);
    params.m_depth = 7.0f;
    EXPECT_TRUE(RunOperation(engine.m_view, Op::kCreateDome, params));
    engine.m_view.ExchangeHost(engine.m_host);
    EXPECT_TRUE(LevelIsSound(engine.m_level));
    ASSERT_EQ(host.Messages().size(), 1u);
    // rfind with start 0 only matches at the start, so this checks the message's prefix.
    EXPECT_EQ(host.Messages()[0].rfind("Cannot create Layer.", 0), 0u) << host.Messages()[0];
    // Zero open steps at the message: it came after the undo step was closed.
    EXPECT_EQ(host.m_openStepsAtMessage, std::vector<int>{0});
    EXPECT_EQ(engine.m_history.UndoList().size(), 1u);
}

// The switches a builder leaves are its result's: its form without the finish leaves the
// document's grid and split-sector switches as they were, and the finish sets them, before the
// markers are placed.
TEST(BuilderFinish, TheSwitchesABuilderLeavesAreSetByItsFinish)
{
    // The document's grid switch and split-sector switch, as 0 or 1.
    struct CSwitches {
        int grid;
        int sectorMode;
    };
    const struct {
        const char* name;
        std::function<void(CFixtureEngine&)> select;
        // The builder's edit without its finish; no value when the builder refuses.
        std::function<std::optional<CEditResult>(CFixtureEngine&)> form;
        CSwitches before;
        CSwitches after;
    } cases[] = {
        {"column: grid on, split-sector off",
         [](CFixtureEngine& e) { static_cast<void>(FloorShape(e)); },
         [](CFixtureEngine& e) { return BuildColumn(e.m_view, FloorShape(e)); },
         {0, 1},
         {1, 0}},
        {"pyramid: split-sector off, grid off",
         [](CFixtureEngine& e) { static_cast<void>(FloorShape(e)); },
         [](CFixtureEngine& e) { return EditOf(RaisePyramid(e.m_view, FloorShape(e))); },
         {1, 1},
         {0, 0}},
        {"layer: split-sector off, grid off",
         [](CFixtureEngine& e) { SelectSurface(e, kBoxFloor, {}); },
         [](CFixtureEngine& e) { return BuildLayer(e.m_view, kLayer); },
         {1, 1},
         {0, 0}},
        {"conveyor belt: grid off",
         [](CFixtureEngine& e) {
             SelectSurface(e, kBoxFloor, {{1, 0, 1}, {1, 0, 2}});
         },
         [](CFixtureEngine& e) { return AddConveyorBelt(e.m_view); },
         {1, 1},
         {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFixtureEngine engine(MakeHall());
        // Starting values that differ from what the finish sets, except for the conveyor belt's
        // split-sector switch, which stays 1.
        engine.m_document.m_gridOn = c.before.grid;
        engine.m_document.m_sectorMode = c.before.sectorMode;
        EXPECT_TRUE(UndoGivesBackExactBytes(engine.m_view, [&] {
            c.select(engine);
            const std::optional<CEditResult> result = c.form(engine);
            // A refused build returns false, which the undo check reports as a failure.
            if (!result)
                return false;
            EXPECT_TRUE(LevelIsSound(engine.m_level));
            // The edit is built, but the switches are still as before: only the finish may change
            // them.
            EXPECT_EQ(engine.m_document.m_gridOn, c.before.grid);
            EXPECT_EQ(engine.m_document.m_sectorMode, c.before.sectorMode);
            // The finish run by hand, inside the check's undo step, like the commands' own finish.
            FinishEdit(engine.m_view, *result);
            EXPECT_EQ(engine.m_document.m_gridOn, c.after.grid);
            EXPECT_EQ(engine.m_document.m_sectorMode, c.after.sectorMode);
            return true;
        }));
        EXPECT_TRUE(LevelIsSound(engine.m_level));
    }
}

}  // namespace
