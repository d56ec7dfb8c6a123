// Builders that run other operations as their steps and are refused half way, when a step
// refuses: the user reads one message, the builder's own with the step's reason, and by then the
// level, the selection, the picture and the forms are back where they were, with no undo step.

#include "commands/Undo.h"
#include "engine/C3dView.h"
#include "engine/RenderData.h"
#include "framework/Indices.h"
#include "level/QzlSections.h"
#include "operations/BuilderOperations.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"
#include "tools/CreateDoor.h"
#include "tools/CreateElevator.h"
#include "tools/Dome.h"
#include "tools/FinishBuild.h"
#include "tools/Landscape.h"
#include "tools/Layer.h"
#include "tools/Stairs.h"
#include "tools/Switch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ECall = CRecordingEngineHost::ECall;

CQzlSections Box(const CVector3& lo, const CVector3& hi)
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, lo, hi);
    FinishFixture(level);
    return level;
}

// Two rooms side by side along z, joined through the wall z = 0.
CQzlSections TwoRoomsAlongZ()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {4, 3, 4});
    AddBoxSector(level, {0, 0, -4}, {4, 3, 0});
    FinishFixture(level);
    JoinSurfaces(level, BoxSurface(level, 0, kBoxZLow), BoxSurface(level, 1, kBoxZHigh));
    FinishFixture(level);
    return level;
}

// A 2 x 2 x 2 room with a second room beyond its wall x = 2, joined to it.
CQzlSections RoomWithJoinedWall()
{
    CQzlSections level = Box({0, 0, 0}, {2, 2, 2});
    const int next = AddBoxSector(level, {2, 0, 0}, {3, 2, 2});
    JoinSurfaces(level, BoxSurface(level, 0, kBoxXHigh), BoxSurface(level, next, kBoxXLow));
    FinishFixture(level);
    return level;
}

void Select(C3dView& view, int surface, std::vector<CVector3> nodes)
{
    view.m_selection.m_sector = 0;
    view.m_selection.m_surface = surface;
    view.m_selection.m_pickedNodes = std::move(nodes);
}

// Every index of the selection names a record of the level: the sector, its surface, the thing
// and the surface's vertex (or none).
::testing::AssertionResult SelectionFits(const CQzlSections& level, const CSelection& selection)
{
    if (selection.m_sector != -1 && !InRange(level.m_sectors, selection.m_sector))
        return ::testing::AssertionFailure() << "sector " << selection.m_sector;
    if (selection.m_surface != -1) {
        if (!InRange(level.m_surfaces, selection.m_surface))
            return ::testing::AssertionFailure() << "surface " << selection.m_surface;
        const auto& listed = At(level.m_sectors, selection.m_sector)->m_surfaces;
        if (std::find(listed.begin(), listed.end(), selection.m_surface) == listed.end())
            return ::testing::AssertionFailure()
                   << "surface " << selection.m_surface << " not in sector " << selection.m_sector;
        if (selection.m_vertex != -1 &&
            !InRange(At(level.m_surfaces, selection.m_surface)->m_vertices, selection.m_vertex))
            return ::testing::AssertionFailure() << "vertex " << selection.m_vertex;
    }
    if (selection.m_thing != -1 && !InRange(level.m_things, selection.m_thing))
        return ::testing::AssertionFailure() << "thing " << selection.m_thing;
    return ::testing::AssertionSuccess();
}

TEST(RefusedHalfWay, OneMessageOfTheBuilderAndTheLevelShownAsItWas)
{
    const struct {
        const char* name;
        std::function<CQzlSections()> level;
        // Selects what the builder works on (and builds what it needs first).
        std::function<void(C3dView&)> prepare;
        std::function<bool(C3dView&)> run;
        std::string message;
    } cases[] = {
        // The floor under a dome: the landscape's pyramid cannot divide the sector above into
        // wedges once the landscape has cut the floor.
        {"landscape under a dome",
         [] {
             return Box({0, 0, 0}, {4, 2, 4});
         },
         [](C3dView& view) {
             Select(view, BoxSurface(view.GetLevel(), 0, kBoxCeiling), {});
             ASSERT_TRUE(RunOperation(view, Op::kCreateDome, CDomeParams{}));
             Select(view, BoxSurface(view.GetLevel(), 0, kBoxFloor), {{1, 0, 1}, {1, 0, 3}});
         },
         [](C3dView& view) {
             return RunOperation(view, Op::kCreateLandscape, LandscapeDefaults(view));
         },
         "Cannot create Landscape. The sector above the surface cannot be divided into wedges."},
        // Connect asked for with nothing behind the wall: the last extrusion refuses.
        {"door joined to nothing",
         [] {
             return Box({0, 0, 0}, {4, 3, 4});
         },
         [](C3dView& view) {
             Select(view, BoxSurface(view.GetLevel(), 0, kBoxZLow), {{2, 0, 0}, {2, 1, 0}});
         },
         [](C3dView& view) {
             CDoorParams p;
             p.m_template = "door";
             p.m_width = 1;
             p.m_height = 2;
             p.m_thickness = 0.2f;
             p.m_backDepth = 0.3f;
             p.m_connect = true;
             // The build itself: the command's check of the values (DoorRefusal) stops it first.
             return RunBuild(view, [&] { return BuildDoor(view, p); });
         },
         "Cannot create door.\n\nExtruding to opposite surface cannot take,\nplace since no "
         "unique opposite surface exist."},
        // Nothing under the floor to join: the shaft's extrusion refuses after the carve.
        {"elevator joined to nothing",
         [] {
             return Box({0, 0, 0}, {4, 3, 4});
         },
         [](C3dView& view) {
             Select(view, BoxSurface(view.GetLevel(), 0, kBoxFloor), {{2, 0, 2}, {2, 0, 3}});
         },
         [](C3dView& view) {
             CElevatorParams p;
             p.m_template = "lift";
             p.m_width = 1;
             p.m_height = 0.5f;
             p.m_depth = 1;
             p.m_shaftHeight = 1;
             p.m_subShaftHeight = 0;
             p.m_up = false;
             p.m_connect = true;
             return RunOperation(view, Op::kCreateElevator, p);
         },
         "Cannot create elevator.\n\nExtruding to opposite surface cannot take,\nplace since no "
         "unique opposite surface exist."},
        // The recess of a switch on a portal cannot be extruded after the portal was cut.
        {"switch on a portal", TwoRoomsAlongZ,
         [](C3dView& view) {
             Select(view, BoxSurface(view.GetLevel(), 0, kBoxZLow), {{2, 1, 0}, {2, 2, 0}});
         },
         [](C3dView& view) {
             CSwitchParams p;
             p.m_switchMaterial = "lava.mat";
             p.m_depth = 0.05f;
             p.m_width = 0.2f;
             p.m_height = 0.4f;
             p.m_textureWidth = 32;
             p.m_textureHeight = 16;
             return RunOperation(view, Op::kCreateSwitch, p);
         },
         "Cannot create switch.\n\nThe surface is already adjoined."},
        // The first step is made, the second finds no up direction in one picked node.
        {"stairs without an up direction",
         [] {
             return Box({0, 0, 0}, {2, 2, 2});
         },
         [](C3dView& view) {
             Select(view, BoxSurface(view.GetLevel(), 0, kBoxXHigh), {{2, 0.5f, 1}});
         },
         [](C3dView& view) {
             return RunOperation(view, Op::kCreateStairs, {3, 0.3f, 0.6f, false});
         },
         "Cannot create stairs.\n\nPick two grid nodes: the direction from the first to the "
         "second is up."},
        {"stairs out of a portal", RoomWithJoinedWall,
         [](C3dView& view) {
             Select(view, BoxSurface(view.GetLevel(), 0, kBoxXHigh), {{2, 0.5f, 1}, {2, 1.5f, 1}});
         },
         [](C3dView& view) {
             return RunOperation(view, Op::kCreateStairs, {3, 0.3f, 0.6f, true});
         },
         "Cannot create stairs.\n\nThe surface is already adjoined."},
        // The platform reaches the portal in the ceiling: the sector cut refuses.
        {"layer up to a portal", MakeRoomAboveRoom,
         [](C3dView& view) {
             Select(view, BoxSurface(view.GetLevel(), 0, kBoxFloor), {});
             view.GetDocument().m_gridOn = 1;
             view.GetLevel().FindOrAddMaterial("top.mat");  // the platform top's, in the level
         },
         [](C3dView& view) {
             const int top = view.GetLevel().FindOrAddMaterial("top.mat");
             return RunOperation(view, Op::kCreateLayer,
                                 {1.0f, 0.1f, {top, 64.0f, 32.0f, 2.0f, 1.0f}});
         },
         "Cannot create Layer.\n\nYou must select 3 grid nodes not on the same surface."},
        // The lower room's ceiling is a portal: the dome's first ring cannot be extruded.
        {"dome on a portal", MakeRoomAboveRoom,
         [](C3dView& view) { Select(view, BoxSurface(view.GetLevel(), 0, kBoxCeiling), {}); },
         [](C3dView& view) {
             CDomeParams p;
             p.m_depth = 0.4f;
             p.m_splits = 4;
             p.m_outside = true;
             p.m_look = {1, 64.0f, 64.0f, 1.0f, 1.0f};
             return RunOperation(view, Op::kCreateDome, p);
         },
         "Cannot create Dome.\n\nThe surface is already adjoined."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFixtureEngine engine(c.level());
        C3dView& view = engine.m_view;
        RebuildAll(view, false, ERebuildAll::Restore);
        c.prepare(view);
        const CSelection selection = view.m_selection;
        const std::vector<std::uint8_t> bytes = SnapshotBytes(engine.m_level);
        const std::size_t undoSteps = engine.m_history.UndoList().size();
        engine.m_host.Clear();

        EXPECT_FALSE(c.run(view));
        EXPECT_EQ(engine.m_host.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(SnapshotBytes(engine.m_level), bytes);
        EXPECT_TRUE(LevelIsSound(engine.m_level));
        EXPECT_EQ(engine.m_history.UndoList().size(), undoSteps) << "a refusal leaves no undo step";
        EXPECT_TRUE(SelectionFits(engine.m_level, view.m_selection));
        EXPECT_EQ(view.m_selection.m_sector, selection.m_sector);
        EXPECT_EQ(view.m_selection.m_surface, selection.m_surface);
        EXPECT_EQ(view.m_selection.m_thing, selection.m_thing);
        EXPECT_EQ(view.m_selection.m_pickedNodes, selection.m_pickedNodes);

        // The message comes once the level is shown as it stands: after the rebuild of the
        // level taken back, a forced frame and every view updated, before the user reads why.
        const auto& calls = engine.m_host.m_calls;
        const auto first = [&](auto match, std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                if (match(calls[i]))
                    return i;
            return to;
        };
        const std::size_t message = first(
            [](const auto& call) { return call.kind == ECall::ShowMessage; }, 0, calls.size());
        ASSERT_LT(message, calls.size());
        std::size_t rebuild = 0;
        for (std::size_t i = 0; i < message; ++i)
            if (calls[i].kind == ECall::BeginProgress)
                rebuild = i;
        EXPECT_LT(first(
                      [](const auto& call) {
                          return call.kind == ECall::RequestFrame && call.number != 0;
                      },
                      rebuild, message),
                  message)
            << "no forced frame after the rebuild";
        EXPECT_LT(first([](const auto& call) { return call.kind == ECall::UpdateAllViews; },
                        rebuild, message),
                  message)
            << "no views update after the rebuild";
    }
}

}  // namespace
