// Deleting the current vertex, surface, thing or sector, and the Delete command: what goes, what
// the selection becomes, which sectors are rebuilt; every delete undone and redone exactly, the
// level oracle after each.

#include "GridLevel.h"
#include "LinkDeleteSupport.h"
#include "SyntheticGame.h"

#include "commands/FinishEdit.h"
#include "commands/Questions.h"
#include "commands/Undo.h"
#include "edit/SelectionDelete.h"
#include "engine/RenderData.h"
#include "geometry/Predicates.h"
#include "level/QzeFile.h"
#include "operations/BuilderOperations.h"
#include "operations/EditOperations.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"
#include "tools/CreateElevator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using ECall = CRecordingEngineHost::ECall;
using Rules = std::set<EOracleRule>;

constexpr const char* kTooFewCorners =
    "Cannot delete Vertex.\n\nSurfaces must have at least 3 vertices.";
constexpr const char* kLastSector = "Cannot delete Sector.\n\nThere must be at least 1 sector.";

std::size_t CornerCount(const CQzlSections& level, int surface)
{
    return level.m_surfaces[static_cast<std::size_t>(surface)]->m_vertices.size();
}

// The number of visibility passes the host saw (each shows "Sector 0 processed...").
std::size_t VisibilityPasses(const CRecordingEngineHost& host)
{
    return static_cast<std::size_t>(
        std::count_if(host.m_calls.begin(), host.m_calls.end(), [](const auto& call) {
            return call.kind == ECall::SetStatusText && call.text == "Sector 0 processed...";
        }));
}

// Selects corner p of surface (in sector) as the current vertex.
void SelectCorner(C3dView& view, int sector, int surface, const CVector3& p)
{
    view.m_selection.m_sector = sector;
    view.m_selection.m_surface = surface;
    view.m_selection.m_vertexSurface = surface;
    view.m_selection.m_vertex = CornerAt(view.GetLevel(), surface, p);
}

// ---- Delete vertex ----

struct VertexCase {
    const char* name;
    CQzlSections (*make)();
    int sector;
    EBoxSide side;  // the surface of the vertex, by its place in the sector's list
    CVector3 corner;
    std::size_t vertices;  // world vertices afterwards
    // Surfaces (sector, side) with their corner counts afterwards.
    std::vector<std::pair<std::pair<int, EBoxSide>, std::size_t>> corners;
    Rules broken;  // what the oracle finds afterwards
};

TEST(DeleteSelectedVertex, EverySurfaceOnTheVertexLosesItsCorner)
{
    const VertexCase cases[] = {
        // On a straight edge the shape stays as it was.
        {"a corner on an edge shared by the floor and a wall",
         MakeBoxWithEdgeMidpoint,
         0,
         kBoxFloor,
         {0.5f, 0, 0},
         8,
         {{{0, kBoxFloor}, 4}, {{0, kBoxZLow}, 4}, {{0, kBoxXLow}, 4}},
         {}},
        // A real corner: the floor and both walls at it become triangles and leave a hole.
        {"a corner of the box",
         MakeBoxRoom,
         0,
         kBoxFloor,
         {0, 0, 0},
         7,
         {{{0, kBoxFloor}, 3}, {{0, kBoxXLow}, 3}, {{0, kBoxZLow}, 3}, {{0, kBoxXHigh}, 4}},
         {EOracleRule::Closed, EOracleRule::Checker}},
        // Shared by both rooms: the neighbour's floor, wall and portal lose it too, and the
        // neighbour is rebuilt.
        {"a corner the two rooms share",
         MakeTwoJoinedRooms,
         0,
         kBoxFloor,
         {1, 0, 0},
         11,
         {{{0, kBoxFloor}, 3},
          {{0, kBoxXHigh}, 3},
          {{1, kBoxFloor}, 3},
          {{1, kBoxXLow}, 3},
          {{1, kBoxZLow}, 3}},
         {EOracleRule::Closed, EOracleRule::Checker}},
    };
    for (const VertexCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFixtureEngine f(c.make());
        C3dView& view = f.m_view;
        const int surface = BoxSurface(f.m_level, c.sector, c.side);
        SelectCorner(view, c.sector, surface, c.corner);
        ASSERT_GE(view.m_selection.m_vertex, 0);

        EXPECT_TRUE(UndoGivesBackExactBytes(view, [&] {
            if (!RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Vertex},
                              EUndoStep::kHeld))
                return false;
            // Right after the delete, before the undo check rebuilds everything.
            EXPECT_TRUE(RenderDataFollowsCorners(f.m_level));
            return true;
        }));
        EXPECT_EQ(f.m_level.m_worldVertices.size(), c.vertices);
        for (const auto& [where, count] : c.corners)
            EXPECT_EQ(CornerCount(f.m_level, BoxSurface(f.m_level, where.first, where.second)),
                      count)
                << "sector " << where.first << ", side " << where.second;
        EXPECT_EQ(BrokenRules(f.m_level), c.broken) << LevelIsSound(f.m_level).message();
        // The vertex goes, its surface stays recorded.
        EXPECT_EQ(view.m_selection.m_vertex, -1);
        EXPECT_EQ(view.m_selection.m_vertexSurface, surface);
        EXPECT_TRUE(f.m_host.Messages().empty());
    }
}

struct RefusalCase {
    const char* name;
    CQzlSections (*make)();
    CVector3 corner;  // a corner of surface 0
};

TEST(DeleteSelectedVertex, RefusesWhenASurfaceWouldKeepFewerThanThreeCorners)
{
    const RefusalCase cases[] = {
        {"the vertex's own surface is a triangle", MakeTetrahedron, {0, 0, 0}},
        // The square floor would keep three corners, but the triangles at its corner only two.
        {"a triangle shares the vertex of a square", MakePyramid, {1, 0, 0}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFixtureEngine f(c.make());
        C3dView& view = f.m_view;
        RebuildAll(view, false);
        SelectCorner(view, 0, 0, c.corner);
        const int vertex = view.m_selection.m_vertex;
        ASSERT_GE(vertex, 0);
        const std::size_t vertices = f.m_level.m_worldVertices.size();
        f.m_host.Clear();

        EXPECT_FALSE(RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Vertex}));
        EXPECT_EQ(f.m_host.Messages(), std::vector<std::string>{kTooFewCorners});
        EXPECT_EQ(f.m_level.m_worldVertices.size(), vertices);
        EXPECT_EQ(view.m_selection.m_vertex, vertex);
        EXPECT_TRUE(f.m_history.UndoList().empty());
        EXPECT_TRUE(LevelIsSound(f.m_level));
    }
}

TEST(DeleteSelectedVertex, StartVerticesStayOnTheirCorners)
{
    CFixtureEngine f(MakeBoxWithEdgeMidpoint());
    CQzlSections& level = f.m_level;
    const int floor = BoxSurface(level, 0, kBoxFloor);
    const int wall = BoxSurface(level, 0, kBoxZLow);
    const CVector3 middle{0.5f, 0, 0};
    // The wall, which shares the corner, starts behind it on its last corner; the floor on it.
    const int wallStart = 4;
    const int floorStart = CornerAt(level, floor, middle);
    ASSERT_GT(wallStart, CornerAt(level, wall, middle));
    level.m_surfaces[static_cast<std::size_t>(floor)]->m_startVertex = floorStart;
    level.m_surfaces[static_cast<std::size_t>(wall)]->m_startVertex = wallStart;
    const auto startPosition = [&level](int surface) {
        const CQzlSurface& s = *level.m_surfaces[static_cast<std::size_t>(surface)];
        return WorldPosition(level,
                             s.m_vertices[static_cast<std::size_t>(s.m_startVertex)].m_worldVertex);
    };
    const CVector3 wallCorner = startPosition(wall);

    SelectCorner(f.m_view, 0, floor, middle);
    ASSERT_TRUE(UndoGivesBackExactBytes(f.m_view, [&] {
        return RunOperation(f.m_view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Vertex},
                            EUndoStep::kHeld);
    }));
    ASSERT_EQ(level.m_surfaces[static_cast<std::size_t>(wall)]->m_startVertex, wallStart - 1);
    EXPECT_EQ(startPosition(wall), wallCorner);
    // The floor's start corner went: it starts on the corner that took its place (the first one
    // when it was the last).
    EXPECT_EQ(level.m_surfaces[static_cast<std::size_t>(floor)]->m_startVertex, floorStart % 4);
    EXPECT_TRUE(LevelIsSound(level));
}

// ---- Delete surface ----

TEST(DeleteSelectedSurface, APlainWallGoesAloneWithoutTheVisibilityPass)
{
    CFixtureEngine f(MakeTwoJoinedRooms());
    C3dView& view = f.m_view;
    const int wall = BoxSurface(f.m_level, 1, kBoxXHigh);
    view.m_selection.m_sector = 1;
    view.m_selection.m_surface = wall;

    ASSERT_TRUE(UndoGivesBackExactBytes(view, [&] {
        const std::uint64_t otherStamp = f.m_level.m_sectors[0]->m_renderVersion;
        f.m_host.Clear();
        if (!DeleteSelectedSurface(view))
            return false;
        EXPECT_EQ(VisibilityPasses(f.m_host), 0u);
        EXPECT_FALSE(view.m_visibilityPending);
        EXPECT_EQ(f.m_level.m_sectors[0]->m_renderVersion, otherStamp);  // only its own sector
        EXPECT_TRUE(RenderDataFollowsCorners(f.m_level));
        return true;
    }));
    EXPECT_EQ(f.m_level.m_surfaces.size(), 11u);
    EXPECT_EQ(f.m_level.m_adjoins.size(), 2u);
    EXPECT_EQ(f.m_level.m_worldVertices.size(), 12u);  // its corners are the walls' as well
    EXPECT_EQ(view.m_selection.m_surface, -1);
    EXPECT_EQ(view.m_selection.m_sector, 1);
    // The room is open there: its edges there join no other surface.
    EXPECT_EQ(BrokenRules(f.m_level), (Rules{EOracleRule::Closed, EOracleRule::Checker}));
}

TEST(DeleteSelectedSurface, AnAdjoinedWallLeavesItsTwinASolidWall)
{
    CFixtureEngine f(MakeTwoJoinedRooms());
    C3dView& view = f.m_view;
    view.m_selection.m_sector = 0;
    view.m_selection.m_surface = BoxSurface(f.m_level, 0, kBoxXHigh);
    view.m_selection.m_vertexSurface = view.m_selection.m_surface;

    ASSERT_TRUE(UndoGivesBackExactBytes(view, [&] {
        const std::uint64_t twinStamp = f.m_level.m_sectors[1]->m_renderVersion;
        f.m_host.Clear();
        if (!DeleteSelectedSurface(view))
            return false;
        // The update waits for the undo step to commit, which runs it once.
        EXPECT_EQ(VisibilityPasses(f.m_host), 0u);
        EXPECT_TRUE(view.m_visibilityPending);
        EXPECT_NE(f.m_level.m_sectors[1]->m_renderVersion, twinStamp);
        return true;
    }));
    EXPECT_TRUE(f.m_level.m_adjoins.empty());
    EXPECT_EQ(f.m_level.m_surfaces.size(), 11u);
    const int twin = SurfaceInPlane(f.m_level, 1, 0, 1.0f);
    ASSERT_GE(twin, 0);
    EXPECT_TRUE(HasSolidLook(*f.m_level.m_surfaces[static_cast<std::size_t>(twin)], 4));
    EXPECT_EQ(view.m_selection.m_surface, -1);
    EXPECT_EQ(view.m_selection.m_vertexSurface, -1);
    // Room 0 is open where the wall was; room 1 is whole.
    const std::vector<COracleProblem> problems = CheckLevelOracle(f.m_level);
    ASSERT_FALSE(problems.empty());
    for (const COracleProblem& problem : problems) {
        const bool closed = problem.rule == EOracleRule::Closed;
        EXPECT_TRUE(closed || problem.rule == EOracleRule::Checker) << problem.text;
        EXPECT_NE(problem.text.find(closed ? "sector 0" : "In Sector 0,"), std::string::npos)
            << problem.text;
    }
}

// A caller that names no current sector: the sector that listed the surface is rebuilt.
TEST(DeleteSelectedSurface, TheSectorOfTheSurfaceIsRebuilt)
{
    CFixtureEngine f(MakeTwoJoinedRooms());
    C3dView& view = f.m_view;
    view.m_selection.m_surface = BoxSurface(f.m_level, 1, kBoxCeiling);
    ASSERT_TRUE(UndoGivesBackExactBytes(view, [&] {
        const std::uint64_t stamp = f.m_level.m_sectors[1]->m_renderVersion;
        if (!DeleteSelectedSurface(view))
            return false;
        EXPECT_NE(f.m_level.m_sectors[1]->m_renderVersion, stamp);
        return true;
    }));
    EXPECT_EQ(f.m_level.m_sectors[1]->m_surfaces.size(), 5u);
}

// ---- Delete thing ----

TEST(DeleteSelectedThing, TheThingGoesWithItsModel)
{
    CQzlSections level = MakeLCorridor();
    AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
    AddCrate(level, 1, {1.5f, 0.5f, 0.5f});
    AddCrate(level, 2, {1.5f, 0.5f, 1.5f});
    CFixtureEngine f(std::move(level));
    C3dView& view = f.m_view;
    view.m_selection.m_thing = 1;

    ASSERT_TRUE(UndoGivesBackExactBytes(view, [&] {
        const std::size_t models = view.m_thingModels.size();
        f.m_host.Clear();
        if (!DeleteSelectedThing(view))
            return false;
        EXPECT_EQ(view.m_thingModels.size(), models - 1);
        for (const auto& thing : f.m_level.m_things)
            EXPECT_TRUE(std::any_of(view.m_thingModels.begin(), view.m_thingModels.end(),
                                    [&thing](const auto& m) { return m.get() == thing->m_model; }));
        EXPECT_EQ(f.m_host.Numbers(ECall::RequestFrame), std::vector<int>{1});
        EXPECT_EQ(f.m_host.Numbers(ECall::SetModifiedFlag), std::vector<int>{1});
        return true;
    }));
    ASSERT_EQ(f.m_level.m_things.size(), 2u);
    EXPECT_EQ(f.m_level.m_things[1]->m_sector, 2);
    EXPECT_EQ(view.m_selection.m_thing, -1);
    EXPECT_TRUE(LevelIsSound(f.m_level));
}

// ---- Delete sector ----

// The L corridor with a crate in every sector.
CQzlSections CorridorWithCrates()
{
    CQzlSections level = MakeLCorridor();
    AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
    AddCrate(level, 1, {1.5f, 0.5f, 0.5f});
    AddCrate(level, 2, {1.5f, 0.5f, 1.5f});
    return level;
}

struct SectorCase {
    const char* name;
    CQzlSections (*make)();
    int sector;
    int thing;                      // current before
    int thingAfter;                 // current after
    std::vector<int> thingSectors;  // the sectors of the remaining things
    std::size_t surfaces, vertices, adjoins;
    std::vector<std::size_t> rebuilt;  // sectors (new indices) rebuilt: the former twins
};

TEST(DeleteSelectedSector, TheSectorGoesWithItsSurfacesAndThings)
{
    const SectorCase cases[] = {
        // Both neighbours lose their portals; the thing of sector 2 follows it to 1.
        {"the middle of the corridor", CorridorWithCrates, 1, 2, 1, {0, 1}, 12, 14, 0, {0, 1}},
        // The current thing stands in it and goes. The last sector only moves down: it keeps
        // its render data.
        {"its first sector", CorridorWithCrates, 0, 0, -1, {0, 1}, 12, 12, 2, {0}},
        {"its last sector", CorridorWithCrates, 2, 0, 0, {0, 1}, 12, 12, 2, {1}},
        // Two sectors: one may go.
        {"one of two rooms", MakeTwoJoinedRooms, 1, -1, -1, {}, 6, 8, 0, {0}},
    };
    for (const SectorCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFixtureEngine f(c.make());
        C3dView& view = f.m_view;
        CQzlSections& level = f.m_level;
        view.m_selection.m_sector = c.sector;
        view.m_selection.m_thing = c.thing;
        f.m_document.m_gridOn = 1;
        f.m_document.m_editMode = EEditMode::Surface;
        const std::size_t sectors = level.m_sectors.size();

        ASSERT_TRUE(UndoGivesBackExactBytes(view, [&] {
            std::vector<std::uint64_t> stamps;
            for (const auto& sector : level.m_sectors)
                stamps.push_back(sector->m_renderVersion);
            f.m_host.Clear();
            if (!RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector},
                              EUndoStep::kHeld))
                return false;
            std::vector<std::size_t> rebuilt;
            for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
                const std::size_t before = s < static_cast<std::size_t>(c.sector) ? s : s + 1;
                if (level.m_sectors[s]->m_renderVersion != stamps[before])
                    rebuilt.push_back(s);
            }
            EXPECT_EQ(rebuilt, c.rebuilt);
            EXPECT_EQ(view.m_thingModels.size(), level.m_things.size());
            // The update waits for the undo step to commit, which runs it once.
            EXPECT_EQ(VisibilityPasses(f.m_host), 0u);
            EXPECT_TRUE(view.m_visibilityPending);
            EXPECT_EQ(f.m_host.Count(ECall::BeginWaitCursor), 1u);
            EXPECT_EQ(f.m_host.Count(ECall::EndWaitCursor), 1u);
            return true;
        }));
        EXPECT_EQ(level.m_sectors.size(), sectors - 1);
        EXPECT_EQ(level.m_surfaces.size(), c.surfaces);
        EXPECT_EQ(level.m_worldVertices.size(), c.vertices);
        EXPECT_EQ(level.m_adjoins.size(), c.adjoins);
        std::vector<int> thingSectors;
        for (const auto& thing : level.m_things)
            thingSectors.push_back(thing->m_sector);
        EXPECT_EQ(thingSectors, c.thingSectors);
        for (std::size_t s = 0; s < level.m_sectors.size(); ++s)
            EXPECT_EQ(level.m_sectors[s]->m_number, static_cast<std::int32_t>(s));
        // No portal is left without its other side.
        for (const auto& surface : level.m_surfaces) {
            if (surface->m_adjoin < 0) {
                EXPECT_EQ(surface->m_geo, 4);
            }
        }
        EXPECT_EQ(view.m_selection.m_sector, -1);
        EXPECT_EQ(view.m_selection.m_surface, -1);
        EXPECT_EQ(view.m_selection.m_vertex, -1);
        EXPECT_EQ(view.m_selection.m_thing, c.thingAfter);
        EXPECT_EQ(f.m_document.m_gridOn, 0);
        EXPECT_EQ(f.m_document.m_editMode, EEditMode::None);
        EXPECT_TRUE(LevelIsSound(level));
    }
}

TEST(DeleteSelectedSector, TheLastSectorStays)
{
    CFixtureEngine f(MakeBoxRoom());
    C3dView& view = f.m_view;
    view.m_selection.m_sector = 0;
    f.m_document.m_gridOn = 1;
    f.m_document.m_editMode = EEditMode::Sector;
    RebuildAll(view, false);
    f.m_host.Clear();

    EXPECT_FALSE(RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector}));
    EXPECT_EQ(f.m_host.Messages(), std::vector<std::string>{kLastSector});
    EXPECT_EQ(f.m_level.m_sectors.size(), 1u);
    EXPECT_EQ(view.m_selection.m_sector, 0);
    EXPECT_EQ(f.m_document.m_gridOn, 1);
    EXPECT_EQ(f.m_document.m_editMode, EEditMode::Sector);
    EXPECT_TRUE(f.m_history.UndoList().empty());
}

// The switch cogs of an elevator name their walls by number; a sector deleted before them moves
// the numbers down and one that holds them leaves -1, so that every value still names the wall it
// named (found by its corners in order) and the checker, with the game's scripts, finds no illegal
// value.
TEST(DeleteSelectedSector, ElevatorSwitchCogsKeepNamingTheirWalls)
{
    using Corners = std::vector<CVector3>;
    const auto cornersOf = [](const CQzlSections& level, int surface) {
        Corners corners;
        for (const CQzlVertex& c : level.m_surfaces[static_cast<std::size_t>(surface)]->m_vertices)
            corners.push_back(WorldPosition(level, c.m_worldVertex));
        return corners;
    };
    struct Case {
        const char* name;
        bool elevatorRoom;  // delete the room the elevator was cut from, else sector 0
    };
    for (const Case c :
         {Case{"a sector before the elevator", false}, Case{"the elevator's own room", true}}) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(0);
        CQzlSections grid;
        GenerateGridLevel(grid, 9, EGridVertices::shared);
        // The grid's own door cog names a third thing that nine rooms do not have.
        grid.m_cogs.clear();
        CFixtureEngine f(std::move(grid));
        f.m_game = std::move(game->m_resources);
        C3dView& view = f.m_view;
        CQzlSections& level = f.m_level;
        RebuildAll(view, false);

        // The elevator on the floor of the middle room.
        const int room = 4;
        for (const std::int32_t s : level.m_sectors[room]->m_surfaces)
            if (level.m_surfaces[static_cast<std::size_t>(s)]->m_normal.y > 0.9f)
                view.m_selection.m_surface = s;
        view.m_selection.m_sector = room;
        CVector3 m;
        const Corners floor = cornersOf(level, view.m_selection.m_surface);
        for (const CVector3& p : floor)
            m = m + p * (1.0f / static_cast<float>(floor.size()));
        view.m_selection.m_pickedNodes = {m, {m.x, m.y, m.z + 0.5f}};
        CElevatorParams params;
        params.m_template = "elevator";
        params.m_width = 0.4f;
        params.m_height = 0.2f;
        params.m_depth = 0.4f;
        params.m_shaftHeight = 0.5f;
        const std::size_t cogsBefore = level.m_cogs.size();
        ASSERT_TRUE(RunUndoable(view, [&] {
            return RunOperation(view, Op::kCreateElevator, params, EUndoStep::kHeld);
        }));
        ASSERT_GT(level.m_cogs.size(), cogsBefore);
        ASSERT_TRUE(LevelIsSound(level));

        // Each switch value with the corners of the wall it names.
        struct Named {
            std::size_t cog, value;
            Corners corners;
        };
        std::vector<Named> named;
        for (std::size_t k = cogsBefore; k < level.m_cogs.size(); ++k)
            for (std::size_t i = 0; i < 3; ++i) {
                const int v = std::stoi(level.m_cogs[k]->m_values[i]);
                if (v >= 0)
                    named.push_back({k, i, cornersOf(level, v)});
            }
        ASSERT_FALSE(named.empty());

        view.m_selection = {};
        view.m_selection.m_sector = c.elevatorRoom ? room : 0;
        ASSERT_TRUE(UndoGivesBackExactBytes(view, [&] {
            return RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector},
                                EUndoStep::kHeld);
        }));
        ASSERT_TRUE(LevelIsSound(level));

        std::size_t followed = 0;
        for (const Named& n : named) {
            ASSERT_LT(n.cog, level.m_cogs.size());
            ASSERT_EQ(level.m_cogs[n.cog]->m_script, "00_elev_switch.cog");
            const int v = std::stoi(level.m_cogs[n.cog]->m_values[n.value]);
            int now = -1;
            for (std::size_t s = 0; s < level.m_surfaces.size(); ++s)
                if (cornersOf(level, static_cast<int>(s)) == n.corners)
                    now = static_cast<int>(s);
            EXPECT_EQ(v, now) << "cog " << n.cog << " value " << n.value;
            followed += now >= 0 ? 1 : 0;
        }
        // Sector 0 held none of the walls; the elevator's room held those on its side.
        if (c.elevatorRoom)
            EXPECT_LT(followed, named.size());
        else
            EXPECT_EQ(followed, named.size());
    }
}

// ---- The Delete command ----

TEST(DeleteCommand, EnabledWithASectorASurfaceOrAThing)
{
    struct Case {
        int sector, surface, thing, vertex;
        bool enabled;
    };
    const Case cases[] = {
        {-1, -1, -1, -1, false}, {0, -1, -1, -1, true},  {-1, 2, -1, -1, true},
        {-1, -1, 0, -1, true},   {-1, -1, -1, 1, false},
    };
    CQzlSections level = MakeBoxRoom();
    AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
    CFixtureEngine f(std::move(level));
    for (const Case& c : cases) {
        f.m_view.m_selection.m_sector = c.sector;
        f.m_view.m_selection.m_surface = c.surface;
        f.m_view.m_selection.m_thing = c.thing;
        f.m_view.m_selection.m_vertex = c.vertex;
        EXPECT_EQ(CanDelete(f.m_view), c.enabled)
            << c.sector << " " << c.surface << " " << c.thing << " " << c.vertex;
    }
}

struct CommandCase {
    const char* name;
    int vertex;  // the current vertex: a corner of the floor, or -1
    int surface;
    int thing;
    const char* question;
    std::size_t corners, surfaces, things;  // of the level afterwards
};

TEST(DeleteCommand, AsksAndDeletesTheFirstOfVertexSurfaceThingAndSector)
{
    // The box with the middle corner on its floor edge and a crate; the floor is surface 0.
    const CommandCase cases[] = {
        {"vertex", 1, 0, 0, "Do you want to delete the current vertex?", 4, 6, 1},
        {"surface", -1, 3, 0, "Do you want to delete the current surface?", 5, 5, 1},
        {"thing", -1, -1, 0, "Do you want to delete the current object?", 5, 6, 0},
    };
    for (const CommandCase& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? ", Yes" : ", No"));
            CQzlSections level = MakeBoxWithEdgeMidpoint();
            AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
            CFixtureEngine f(std::move(level));
            C3dView& view = f.m_view;
            RebuildAll(view, false);
            view.m_selection.m_sector = 0;
            view.m_selection.m_surface = c.surface;
            view.m_selection.m_thing = c.thing;
            view.m_selection.m_vertexSurface = c.vertex >= 0 ? 0 : -1;
            view.m_selection.m_vertex = c.vertex >= 0 ? CornerAt(f.m_level, 0, {0.5f, 0, 0}) : -1;
            f.m_host.Clear();
            f.m_host.ScriptAnswers({yes});

            EXPECT_EQ(RunOperation(view, Op::kDelete, CNoParams{}), yes);
            EXPECT_EQ(f.m_host.Questions(), std::vector<std::string>{c.question});
            EXPECT_EQ(f.m_history.UndoList().size(), yes ? 1u : 0u);
            EXPECT_EQ(CornerCount(f.m_level, 0), yes ? c.corners : 5u);
            EXPECT_EQ(f.m_level.m_surfaces.size(), yes ? c.surfaces : 6u);
            EXPECT_EQ(f.m_level.m_things.size(), yes ? c.things : 1u);
        }
    }
}

TEST(DeleteCommand, TheSectorLastAndWithoutAQuestionWhenWarningIsOff)
{
    CFixtureEngine f(MakeTwoJoinedRooms());
    C3dView& view = f.m_view;
    f.m_settings.m_warning = 0;
    view.m_selection.m_sector = 1;
    EXPECT_EQ(CurrentDeleteTarget(view), EDeleteTarget::Sector);
    EXPECT_TRUE(RunOperation(view, Op::kDelete, CNoParams{}));
    EXPECT_TRUE(f.m_host.Questions().empty());
    EXPECT_EQ(f.m_level.m_sectors.size(), 1u);
    EXPECT_EQ(f.m_history.UndoList().size(), 1u);

    // The last sector: the refusal leaves no undo step.
    f.m_settings.m_warning = 1;
    view.m_selection.m_sector = 0;
    EXPECT_FALSE(RunOperation(view, Op::kDelete, CNoParams{}));
    EXPECT_EQ(f.m_host.Questions().back(), "Do you want to delete the current sector?");
    EXPECT_EQ(f.m_host.Messages(), std::vector<std::string>{kLastSector});
    EXPECT_EQ(f.m_history.UndoList().size(), 1u);
}

// Cut deletes what its Copy took: the thing, even with a vertex current.
TEST(DeleteCommand, ATargetGivenByTheCallerIsDeletedWhateverElseIsCurrent)
{
    CQzlSections level = MakeBoxWithEdgeMidpoint();
    AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
    CFixtureEngine f(std::move(level));
    C3dView& view = f.m_view;
    view.m_selection.m_sector = 0;
    view.m_selection.m_surface = 0;
    view.m_selection.m_thing = 0;
    view.m_selection.m_vertexSurface = 0;
    view.m_selection.m_vertex = 1;
    EXPECT_EQ(CurrentDeleteTarget(view), EDeleteTarget::Vertex);

    EXPECT_TRUE(Confirm(view, DeleteQuestion(EDeleteTarget::Thing)) &&
                RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Thing}));
    EXPECT_EQ(f.m_host.Questions(),
              std::vector<std::string>{"Do you want to delete the current object?"});
    EXPECT_TRUE(f.m_level.m_things.empty());
    EXPECT_EQ(CornerCount(f.m_level, 0), 5u);
    EXPECT_EQ(view.m_selection.m_vertex, 1);
}

// ---- The deletes of a target the caller names ----

// Deleting a vertex, surface or sector named by the caller leaves the bytes the selection's form
// leaves, and the selection as it was: only the current thing follows its record.
TEST(DeleteTarget, TheTargetGivenLeavesTheSelectionAlone)
{
    struct Case {
        const char* name;
        EDeleteTarget kind;
        int sector;
        EBoxSide side;    // the surface, of a surface or vertex delete
        CVector3 corner;  // the vertex, of a vertex delete
        int thingAfter;   // the current thing afterwards (thing 2 current before)
    };
    const Case cases[] = {
        {"a corner the first two rooms share", EDeleteTarget::Vertex, 0, kBoxFloor, {1, 0, 0}, 2},
        {"the portal from the middle to the last room",
         EDeleteTarget::Surface,
         1,
         kBoxZHigh,
         {},
         2},
        {"the middle room", EDeleteTarget::Sector, 1, kBoxFloor, {}, 1},
        {"the last room, with the current thing", EDeleteTarget::Sector, 2, kBoxFloor, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the selection's form leaves.
        CFixtureEngine byName(CorridorWithCrates());
        const int surface = BoxSurface(byName.m_level, c.sector, c.side);
        SelectCorner(byName.m_view, c.sector, surface, c.corner);
        if (c.kind != EDeleteTarget::Vertex)
            byName.m_view.m_selection.m_vertex = -1;
        if (c.kind == EDeleteTarget::Sector)
            byName.m_view.m_selection.m_surface = -1;
        ASSERT_TRUE(UndoGivesBackExactBytes(byName.m_view, [&] {
            return RunOperation(byName.m_view, Op::kDeleteSelected, CDeleteParams{c.kind},
                                EUndoStep::kHeld);
        }));
        const auto deleted = WriteLevelBytes(byName.m_level);

        CFixtureEngine f(CorridorWithCrates());
        C3dView& view = f.m_view;
        CQzlSections& level = f.m_level;
        const int corner = CornerAt(level, surface, c.corner);
        CSelection& selection = view.m_selection;
        selection.m_sector = 0;
        selection.m_surface = BoxSurface(level, 0, kBoxCeiling);
        selection.m_vertexSurface = selection.m_surface;
        selection.m_vertex = 1;
        selection.m_thing = 2;
        const CSelection before = selection;
        std::optional<CEditResult> done;
        ASSERT_TRUE(UndoGivesBackExactBytes(view, [&] {
            switch (c.kind) {
            case EDeleteTarget::Vertex:
                done = RemoveCornerVertex(view, c.sector, surface, corner);
                break;
            case EDeleteTarget::Surface:
                done = RemoveSectorSurface(view, c.sector, surface);
                break;
            default:
                done = RemoveSector(view, c.sector);
                break;
            }
            return FinishEdit(view, done);
        }));
        EXPECT_EQ(WriteLevelBytes(level), deleted);
        EXPECT_EQ(BrokenRules(level), BrokenRules(byName.m_level));
        EXPECT_EQ(selection.m_sector, before.m_sector);
        EXPECT_EQ(selection.m_surface, before.m_surface);
        EXPECT_EQ(selection.m_vertexSurface, before.m_vertexSurface);
        EXPECT_EQ(selection.m_vertex, before.m_vertex);
        EXPECT_EQ(selection.m_thing, c.thingAfter);
        if (c.kind != EDeleteTarget::Sector) {
            EXPECT_EQ(done->m_sectors.back(), c.sector);
        }
    }
}

// On a level whose surfaces are looked through on several threads: the vertex goes from every
// surface that uses it, wherever it stands in the level, the vertices after it move down by one,
// and a surface that would keep fewer than three corners, even the last one, refuses it.
TEST(DeleteTarget, AVertexOfALargeLevelGoesFromEverySurfaceOrIsRefused)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "removed");
        CQzlSections grid;
        GenerateGridLevel(grid, 4500, EGridVertices::shared);
        CFixtureEngine f(std::move(grid));
        CQzlSections& level = f.m_level;
        // The vertex of a floor's first corner, in the first sector; the last surface of the level
        // takes it as a fifth corner (or, to refuse, as one of three).
        const std::int32_t floor = level.m_sectors[0]->m_surfaces[0];
        const std::int32_t v =
            level.m_surfaces[static_cast<std::size_t>(floor)]->m_vertices[0].m_worldVertex;
        CQzlSurface& last = *level.m_surfaces.back();
        CQzlVertex extra = last.m_vertices[0];
        extra.m_worldVertex = v;
        if (refused)
            last.m_vertices.resize(2);
        last.m_vertices.push_back(extra);
        last.m_startVertex = static_cast<std::int32_t>(last.m_vertices.size()) - 1;
        ++level.m_useCounts[static_cast<std::size_t>(v)];

        // What the removal must leave: each surface's world vertices and start vertex.
        std::vector<std::vector<std::int32_t>> corners;
        std::vector<std::int32_t> starts;
        std::set<int> sectorsOnIt;
        for (std::size_t s = 0; s < level.m_sectors.size(); ++s)
            for (const std::int32_t g : level.m_sectors[s]->m_surfaces)
                for (const CQzlVertex& c :
                     level.m_surfaces[static_cast<std::size_t>(g)]->m_vertices)
                    if (c.m_worldVertex == v)
                        sectorsOnIt.insert(static_cast<int>(s));
        for (const auto& surface : level.m_surfaces) {
            std::vector<std::int32_t> kept;
            std::int32_t start = surface->m_startVertex;
            for (std::size_t i = 0; i < surface->m_vertices.size(); ++i) {
                const std::int32_t w = surface->m_vertices[i].m_worldVertex;
                if (w != v)
                    kept.push_back(w > v ? w - 1 : w);
                else if (static_cast<std::int32_t>(i) < surface->m_startVertex)
                    --start;
            }
            const bool loses = kept.size() != surface->m_vertices.size();
            starts.push_back(!loses ? surface->m_startVertex
                             : start >= 0 && start < static_cast<std::int32_t>(kept.size()) ? start
                                                                                            : 0);
            corners.push_back(std::move(kept));
        }
        const auto bytes = WriteLevelBytes(level);
        const std::optional<CEditResult> done = RemoveCornerVertex(f.m_view, 0, floor, 0);
        if (refused) {
            EXPECT_FALSE(done);
            EXPECT_EQ(WriteLevelBytes(level), bytes);
            EXPECT_FALSE(f.m_host.Messages().empty());
            continue;
        }
        ASSERT_TRUE(done);
        ASSERT_EQ(corners.size(), level.m_surfaces.size());
        for (std::size_t g = 0; g < corners.size(); ++g) {
            std::vector<std::int32_t> now;
            for (const CQzlVertex& c : level.m_surfaces[g]->m_vertices)
                now.push_back(c.m_worldVertex);
            ASSERT_EQ(now, corners[g]) << "surface " << g;
            ASSERT_EQ(level.m_surfaces[g]->m_startVertex, starts[g]) << "surface " << g;
        }
        EXPECT_EQ(std::set<int>(done->m_sectors.begin(), done->m_sectors.end()), sectorsOnIt);
    }
}

// A target that is not in the level, or the one sector left, is refused with nothing changed.
TEST(DeleteTarget, ATargetOutOfTheLevelOrTheLastSectorIsRefused)
{
    CFixtureEngine f(MakeTwoJoinedRooms());
    C3dView& view = f.m_view;
    CQzlSections& level = f.m_level;
    const auto bytes = WriteLevelBytes(level);
    const int surfaces = static_cast<int>(level.m_surfaces.size());
    EXPECT_FALSE(RemoveCornerVertex(view, 0, surfaces, 0));
    EXPECT_FALSE(RemoveCornerVertex(view, 0, 0, 4));
    EXPECT_FALSE(RemoveCornerVertex(view, 0, 0, -1));
    EXPECT_FALSE(RemoveSectorSurface(view, 0, surfaces));
    EXPECT_FALSE(RemoveSectorSurface(view, 0, -1));
    EXPECT_FALSE(RemoveSector(view, 2));
    EXPECT_FALSE(RemoveSector(view, -1));
    EXPECT_EQ(WriteLevelBytes(level), bytes);
    EXPECT_TRUE(f.m_host.Messages().empty());

    CFixtureEngine one(MakeBoxRoom());
    const auto box = WriteLevelBytes(one.m_level);
    EXPECT_FALSE(RemoveSector(one.m_view, 0));
    EXPECT_EQ(one.m_host.Messages(), std::vector<std::string>{kLastSector});
    EXPECT_EQ(WriteLevelBytes(one.m_level), box);
    EXPECT_TRUE(LevelIsSound(one.m_level));
}

}  // namespace
