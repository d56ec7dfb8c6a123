// The visibility pass after an edit walks again only from the sectors the edit can have changed
// and renumbers the other sets: through random edits of every kind on a generated grid, and their
// undo and redo, every set must stay the one a full pass gives, for both methods and several
// removal levels.

#include "engine/Visibility.h"

#include "GridLevel.h"
#include "commands/FinishEdit.h"
#include "commands/Undo.h"
#include "edit/Carve.h"
#include "edit/Merge.h"
#include "edit/SelectionDelete.h"
#include "edit/SplitSector.h"
#include "engine/GridPoints.h"
#include "engine/RenderData.h"
#include "engine/VisibilityCache.h"
#include "engine/VisibilityHold.h"
#include "engine/VisibilitySignatures.h"
#include "engine/VisibilityWalks.h"
#include "framework/Settings.h"
#include "geometry/Predicates.h"
#include "operations/BuilderOperations.h"
#include "operations/EditOperations.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"
#include "support/VisibilityReference.h"
#include "tools/CreateDoor.h"
#include "tools/CreateElevator.h"
#include "tools/ExpandCommand.h"
#include "tools/Extrude.h"
#include "tools/FinishBuild.h"
#include "tools/Layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Set = std::vector<std::int32_t>;

// Success when every sector's set is the one the full pass gives the level as it stands. The
// reference pass leaves its sets in the level (the same sets when the check passes).
::testing::AssertionResult SetsAreThoseOfAFullPass(C3dView& view)
{
    const std::vector<Set> kept = VisibleSets(view.GetLevel());
    ReferenceProcessSectors(view);
    const std::vector<Set> full = VisibleSets(view.GetLevel());
    for (std::size_t s = 0; s < full.size(); ++s)
        if (kept[s] != full[s]) {
            std::string text =
                "sector " + std::to_string(s) + " of " + std::to_string(full.size()) + ": kept {";
            for (const std::int32_t v : kept[s])
                text.append(" ").append(std::to_string(v));
            text += " }, full pass {";
            for (const std::int32_t v : full[s])
                text.append(" ").append(std::to_string(v));
            return ::testing::AssertionFailure() << text << " }";
        }
    return ::testing::AssertionSuccess();
}

enum class EFace {
    Floor,
    Ceiling,
    Wall
};

// The surfaces of sector that face as face, joined to another sector or solid.
std::vector<std::int32_t> Faces(const CQzlSections& level, std::int32_t sector, EFace face,
                                bool joined)
{
    std::vector<std::int32_t> found;
    for (const std::int32_t f : level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces) {
        const CQzlSurface& s = *level.m_surfaces[static_cast<std::size_t>(f)];
        if ((s.m_adjoin >= 0) != joined)
            continue;
        const float y = s.m_normal.y;
        const bool matches = face == EFace::Floor     ? y > 0.9f
                             : face == EFace::Ceiling ? y < -0.9f
                                                      : std::fabs(y) < 0.1f;
        if (matches)
            found.push_back(f);
    }
    return found;
}

struct CBox {
    CVector3 lo{1e9f, 1e9f, 1e9f};
    CVector3 hi{-1e9f, -1e9f, -1e9f};
    CVector3 Middle() const { return (lo + hi) * 0.5f; }
};

CBox CornerBox(const CQzlSections& level, const std::vector<std::int32_t>& surfaces)
{
    CBox box;
    for (const std::int32_t f : surfaces)
        for (const CQzlVertex& corner : level.m_surfaces[static_cast<std::size_t>(f)]->m_vertices) {
            const CVector3 p = WorldPosition(level, corner.m_worldVertex);
            box.lo = {std::min(box.lo.x, p.x), std::min(box.lo.y, p.y), std::min(box.lo.z, p.z)};
            box.hi = {std::max(box.hi.x, p.x), std::max(box.hi.y, p.y), std::max(box.hi.z, p.z)};
        }
    return box;
}

// One random edit: picks its sector and surface with rng, sets the selection and nodes and runs
// the operation (false: it refused, or found nothing to work on).
using Edit = std::function<bool(C3dView&, std::mt19937&)>;

template <class T>
T Pick(const std::vector<T>& items, std::mt19937& rng)
{
    return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(rng)];
}

std::int32_t AnySector(const C3dView& view, std::mt19937& rng)
{
    const auto count = static_cast<std::int32_t>(view.GetLevel().m_sectors.size());
    return std::uniform_int_distribution<std::int32_t>(0, count - 1)(rng);
}

// Selects a random surface facing as face (joined or solid) of a random sector that has one;
// false when none of the sectors tried has.
bool SelectFace(C3dView& view, std::mt19937& rng, EFace face, bool joined)
{
    for (int tries = 0; tries < 50; ++tries) {
        const std::int32_t sector = AnySector(view, rng);
        const std::vector<std::int32_t> faces = Faces(view.GetLevel(), sector, face, joined);
        if (faces.empty())
            continue;
        view.m_selection = {};
        view.m_selection.m_sector = sector;
        view.m_selection.m_surface = Pick(faces, rng);
        return true;
    }
    return false;
}

// Nodes 0 and 1 on the current wall: the middle of its lower edge, and above it.
void NodesUpTheWall(C3dView& view)
{
    const CBox box = CornerBox(view.GetLevel(), {view.m_selection.m_surface});
    const CVector3 m = box.Middle();
    view.m_selection.m_pickedNodes = {{m.x, box.lo.y, m.z}, {m.x, box.lo.y + 1.0f, m.z}};
}

// A door that fits the generated rooms' walls.
CDoorParams SmallDoor()
{
    CDoorParams params;
    params.m_template = "door";
    params.m_width = 0.4f;
    params.m_height = 0.8f;
    params.m_thickness = 0.2f;
    return params;
}

// True when a thing stands in sector.
bool HoldsThing(const CQzlSections& level, std::int32_t sector)
{
    return std::any_of(level.m_things.begin(), level.m_things.end(),
                       [&](const auto& thing) { return thing->m_sector == sector; });
}

// Splits the sector across its middle, along x (or z).
bool SplitSectorAcross(C3dView& view, std::int32_t sector, bool alongX)
{
    view.m_selection = {};
    view.m_selection.m_sector = sector;
    const CBox box = CornerBox(
        view.GetLevel(), view.GetLevel().m_sectors[static_cast<std::size_t>(sector)]->m_surfaces);
    const CVector3 m = box.Middle();
    if (alongX)
        view.m_selection.m_pickedNodes = {
            {m.x, box.lo.y, box.lo.z}, {m.x, box.hi.y, box.lo.z}, {m.x, box.lo.y, box.hi.z}};
    else
        view.m_selection.m_pickedNodes = {
            {box.lo.x, box.lo.y, m.z}, {box.lo.x, box.hi.y, m.z}, {box.hi.x, box.lo.y, m.z}};
    view.GetDocument().m_gridOn = 1;
    view.GetDocument().m_sectorMode = 1;
    return SplitSector(view, true);
}

// Splits a random sector without things across its middle, along x or z. (The split gives the
// things of the sector it splits their pieces after its visibility pass: a door moved so is seen
// by the pass of the next edit.)
bool SplitAnySector(C3dView& view, std::mt19937& rng)
{
    std::int32_t sector = -1;
    for (int tries = 0; tries < 50 && sector < 0; ++tries) {
        const std::int32_t any = AnySector(view, rng);
        if (!HoldsThing(view.GetLevel(), any))
            sector = any;
    }
    return sector >= 0 && SplitSectorAcross(view, sector, rng() % 2 == 0);
}

// Carves a prism out of the middle of the sector.
bool CarvePrism(C3dView& view, std::int32_t sector)
{
    view.m_selection = {};
    view.m_selection.m_sector = sector;
    const CBox box = CornerBox(
        view.GetLevel(), view.GetLevel().m_sectors[static_cast<std::size_t>(sector)]->m_surfaces);
    const CVector3 m = box.Middle();
    const float a = (box.hi.x - box.lo.x) / 4;
    const float b = (box.hi.z - box.lo.z) / 4;
    view.m_selection.m_pickedNodes = {{m.x - a, m.y, m.z - b},
                                      {m.x - a, m.y, m.z + b},
                                      {m.x + a, m.y, m.z + b},
                                      {m.x + a, m.y, m.z - b}};
    view.GetDocument().m_gridOn = 1;
    view.GetDocument().m_sectorMode = 1;
    return FinishCarve(view, CarveSectorPiece(view, false, CCarveLook{}));
}

struct CEditKind {
    const char* name;
    Edit run;
};

const std::array<CEditKind, 11> kEdits{{
    {"delete a joined wall",
     [](C3dView& view, std::mt19937& rng) {
         return SelectFace(view, rng, EFace::Wall, true) && DeleteSelectedSurface(view);
     }},
    {"delete a sector",
     [](C3dView& view, std::mt19937& rng) {
         view.m_selection = {};
         view.m_selection.m_sector = AnySector(view, rng);
         return RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector},
                             EUndoStep::kHeld);
     }},
    {"split a sector", SplitAnySector},
    // A door thing placed in a room changes only what the walks read of that room: the next
    // edit's pass must see it.
    {"a door thing in a room, then a split",
     [](C3dView& view, std::mt19937& rng) {
         CQzlSections& level = view.GetLevel();
         const std::int32_t room = AnySector(view, rng);
         auto thing = std::make_unique<CQzlThing>();
         thing->m_template = "door";
         thing->m_name = "door";
         thing->m_sector = room;
         thing->m_position =
             CornerBox(level, level.m_sectors[static_cast<std::size_t>(room)]->m_surfaces).Middle();
         level.m_things.push_back(std::move(thing));
         return SplitAnySector(view, rng);
     }},
    {"carve a prism out of a sector",
     [](C3dView& view, std::mt19937& rng) { return CarvePrism(view, AnySector(view, rng)); }},
    {"extrude a surface",
     [](C3dView& view, std::mt19937& rng) {
         const EFace face =
             Pick(std::vector<EFace>{EFace::Floor, EFace::Ceiling, EFace::Wall}, rng);
         if (!SelectFace(view, rng, face, false))
             return false;
         NodesUpTheWall(view);
         CExtrudeParams params;
         params.m_depth = 1.0f;
         params.m_type = rng() % 2 == 0 ? EExtrudeType::NewSector : EExtrudeType::KeepWithSector;
         return FinishEdit(view, BuildExtrusion(view, params));
     }},
    {"expand a wall",
     [](C3dView& view, std::mt19937& rng) {
         if (!SelectFace(view, rng, EFace::Wall, false))
             return false;
         NodesUpTheWall(view);
         CExpandBox box;
         if (!PrepareExpandSurface(view, box))
             return false;
         return RunOperation(view, Op::kExpandSurface, ExpandDefaults(box), EUndoStep::kHeld);
     }},
    {"create a door",
     [](C3dView& view, std::mt19937& rng) {
         if (!SelectFace(view, rng, EFace::Wall, false))
             return false;
         NodesUpTheWall(view);
         return RunOperation(view, Op::kCreateDoor, SmallDoor(), EUndoStep::kHeld);
     }},
    {"create an elevator",
     [](C3dView& view, std::mt19937& rng) {
         if (!SelectFace(view, rng, EFace::Floor, false))
             return false;
         const CVector3 m = CornerBox(view.GetLevel(), {view.m_selection.m_surface}).Middle();
         view.m_selection.m_pickedNodes = {m, {m.x, m.y, m.z + 0.5f}};
         CElevatorParams params;
         params.m_template = "elevator";
         params.m_width = 0.4f;
         params.m_height = 0.2f;
         params.m_depth = 0.4f;
         params.m_shaftHeight = 0.5f;
         return RunOperation(view, Op::kCreateElevator, params, EUndoStep::kHeld);
     }},
    {"create a layer",
     [](C3dView& view, std::mt19937& rng) {
         return SelectFace(view, rng, EFace::Floor, false) &&
                FinishBuild(view, [&] { return BuildLayer(view, CLayerParams{}); });
     }},
    {"delete a solid wall",
     [](C3dView& view, std::mt19937& rng) {
         return SelectFace(view, rng, EFace::Wall, false) && DeleteSelectedSurface(view);
     }},
}};

// The level oracle finds nothing, but where a deletion has opened the level (a sector or wall
// gone leaves sectors unclosed): then only what an open level shows.
void ExpectOracleHolds(const CQzlSections& level, bool opened)
{
    for (const COracleProblem& problem : CheckLevelOracle(level)) {
        const bool open =
            problem.rule == EOracleRule::Closed || problem.rule == EOracleRule::Checker;
        EXPECT_TRUE(opened && open) << OracleRuleName(problem.rule) << ": " << problem.text;
    }
}

// An engine on a generated grid of sectors sectors, with the walks' settings, its render data
// and sets made.
std::unique_ptr<CFixtureEngine> GridEngine(int sectors, std::int32_t renderMethod,
                                           std::int32_t removalLevel = CSettings{}.m_removalLevel)
{
    CQzlSections level;
    GenerateGridLevel(level, sectors, EGridVertices::shared);
    auto f = std::make_unique<CFixtureEngine>(std::move(level));
    f->m_settings.m_renderMethod = renderMethod;
    f->m_settings.m_removalLevel = removalLevel;
    RebuildAll(f->m_view, true);
    return f;
}

struct CMethod {
    const char* name;
    std::int32_t renderMethod;
    std::int32_t removalLevel;
    int sectors;  // of the generated grid
    int steps;    // edits tried
};

// Runs a chain of random edits on a grid, each as the editor runs it (inside an undo step), then
// undone and redone by the editor's commands, checking every set against a full pass after each
// step, the level with the oracle and the undo step's bytes. Every kind of edit must go through
// at least once (of a chain as long as the kinds).
void EditAndCompare(const CMethod& method)
{
    const std::unique_ptr<CFixtureEngine> engine =
        GridEngine(method.sectors, method.renderMethod, method.removalLevel);
    CFixtureEngine& f = *engine;
    C3dView& view = f.m_view;
    ASSERT_TRUE(SetsAreThoseOfAFullPass(view));

    std::mt19937 rng(static_cast<unsigned>(method.sectors * 100 + method.removalLevel));
    std::array<int, kEdits.size()> done{};
    bool opened = false;  // a wall was deleted: the level is open from then on
    for (int step = 0; step < method.steps; ++step) {
        // Each kind in turn, then at random.
        const std::size_t kind = step < static_cast<int>(kEdits.size())
                                     ? static_cast<std::size_t>(step)
                                     : rng() % kEdits.size();
        SCOPED_TRACE(std::to_string(step) + ": " + kEdits[kind].name);
        const std::vector<std::uint8_t> before = SnapshotBytes(f.m_level);
        if (!RunUndoable(view, [&] { return kEdits[kind].run(view, rng); }))
            continue;
        ++done[kind];
        ASSERT_TRUE(SetsAreThoseOfAFullPass(view));
        opened = opened || kind == 0 || kind == kEdits.size() - 1;
        ExpectOracleHolds(f.m_level, opened);

        const std::vector<std::uint8_t> after = SnapshotBytes(f.m_level);
        ASSERT_TRUE(UndoCommand(view));
        EXPECT_TRUE(SnapshotBytes(f.m_level) == before);
        ASSERT_TRUE(SetsAreThoseOfAFullPass(view));
        ASSERT_TRUE(RedoCommand(view));
        EXPECT_TRUE(SnapshotBytes(f.m_level) == after);
        ASSERT_TRUE(SetsAreThoseOfAFullPass(view));
    }
    // A chain shorter than the kinds tries the first kinds, once each.
    const std::size_t tried = std::min(kEdits.size(), static_cast<std::size_t>(method.steps));
    for (std::size_t kind = 0; kind < tried; ++kind)
        EXPECT_GT(done[kind], 0) << kEdits[kind].name << " never went through";
}

TEST(VisibilityAfterEdits, NeighbourWalkSetsAreThoseOfAFullPass)
{
    for (const CMethod& method :
         {CMethod{"depth 1", 0, 1, 30, 14}, CMethod{"depth 3", 0, 3, 30, 14},
          CMethod{"depth 8", 0, 8, 30, 14}}) {
        SCOPED_TRACE(method.name);
        EditAndCompare(method);
    }
}

// A level large enough for the pass's gathering and the update's passes over every sector to be
// spread over threads: a wall and a sector deleted (the sectors renumbered), a sector split.
TEST(VisibilityAfterEdits, SetsOfALargeLevelAreThoseOfAFullPass)
{
    EditAndCompare({"large level", 0, 2, 4500, 3});
}

TEST(VisibilityAfterEdits, PortalWalkSetsAreThoseOfAFullPass)
{
    EditAndCompare({"portal walk", 2, 5, 12, 12});
}

// What a pass reads of the level, gathered the plain way: one sector after another, each surface
// of its list in order.
CVisibilityPassData PlainPassData(CQzlSections& level, bool portalWalk)
{
    level.LinkAdjoins();
    CVisibilityPassData data;
    const auto valid = [](std::int32_t index, std::size_t size) {
        return index >= 0 && static_cast<std::size_t>(index) < size;
    };
    data.m_holdsDoor.assign(level.m_sectors.size(), 0);
    for (const auto& thing : level.m_things) {
        std::string name = thing->m_template;
        std::ranges::transform(name, name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (valid(thing->m_sector, level.m_sectors.size()) &&
            (name.find("door") != std::string::npos || name.find("elev") != std::string::npos))
            data.m_holdsDoor[static_cast<std::size_t>(thing->m_sector)] = 1;
    }
    if (!portalWalk)
        data.m_behind.assign(level.m_surfaces.size(), -1);
    for (const auto& sector : level.m_sectors) {
        data.m_portalStart.push_back(data.m_portals.size());
        for (const std::int32_t f : sector->m_surfaces) {
            if (!valid(f, level.m_surfaces.size()))
                continue;
            const CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(f)];
            int behind = -1;
            if (valid(surface.m_adjoin, level.m_adjoins.size())) {
                const std::int32_t other =
                    level.m_adjoins[static_cast<std::size_t>(surface.m_adjoin)]->m_otherSector;
                behind = valid(other, level.m_sectors.size()) ? other : -1;
            }
            if (!portalWalk)
                data.m_behind[static_cast<std::size_t>(f)] = behind;
            if (behind < 0)
                continue;
            if (portalWalk) {
                data.m_cornerStart.push_back(data.m_corners.size());
                for (const CQzlVertex& corner : surface.m_vertices)
                    if (valid(corner.m_worldVertex, level.m_worldVertices.size())) {
                        const CVector3 p = WorldPosition(level, corner.m_worldVertex);
                        data.m_corners.push_back({p.x, p.y, p.z});
                    }
                data.m_centroids.push_back(SurfaceCentroid(level, f));
            }
            data.m_portals.push_back({surface.m_normal, surface.m_plane[3], behind, f});
        }
    }
    data.m_portalStart.push_back(data.m_portals.size());
    if (portalWalk)
        data.m_cornerStart.push_back(data.m_corners.size());
    return data;
}

// A level of several thousand sectors gathers its records on several threads, with what the
// plain gather gives, for both walks, also where its lists are damaged.
TEST(VisibilityAfterEdits, ALargeLevelIsGatheredAsOneSectorAfterAnother)
{
    const auto bytes = [](const auto& list) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(list.data());
        return std::vector<std::uint8_t>(p, p + list.size() * sizeof list[0]);
    };
    for (const bool portalWalk : {false, true}) {
        SCOPED_TRACE(portalWalk ? "portal walk" : "neighbour walk");
        const std::unique_ptr<CFixtureEngine> engine = GridEngine(3000, 0);
        CQzlSections& level = engine->m_level;
        level.m_sectors[2900]->m_surfaces.push_back(7);                    // listed twice
        level.m_sectors[1500]->m_surfaces.push_back(-3);                   // out of range
        level.m_surfaces[1500 * 6 + 2]->m_vertices[1].m_worldVertex = -1;  // names no vertex
        level.m_surfaces[2100 * 6 + 3]->m_adjoin =
            static_cast<std::int32_t>(level.m_adjoins.size());  // out of range
        CVisibilityPassData gathered;
        GatherPassData(engine->m_view, portalWalk, gathered);
        const CVisibilityPassData plain = PlainPassData(level, portalWalk);
        EXPECT_EQ(gathered.m_holdsDoor, plain.m_holdsDoor);
        EXPECT_EQ(gathered.m_behind, plain.m_behind);
        EXPECT_EQ(gathered.m_portalStart, plain.m_portalStart);
        EXPECT_EQ(gathered.m_cornerStart, plain.m_cornerStart);
        EXPECT_TRUE(bytes(gathered.m_portals) == bytes(plain.m_portals));
        EXPECT_TRUE(bytes(gathered.m_corners) == bytes(plain.m_corners));
        EXPECT_TRUE(bytes(gathered.m_centroids) == bytes(plain.m_centroids));
        EXPECT_GT(plain.m_portals.size(), 10000u);
    }
}

// A pass fills again what the pass before it gathered, whatever that pass's method and removal
// level: edits between changes of the settings, each change followed by a full pass and each edit
// by an update, keep every set that of a full pass. The level shrinks (a deleted sector) and grows
// (a split) under the kept blocks.
TEST(VisibilityAfterEdits, SetsStayThoseOfAFullPassAcrossChangesOfTheSettings)
{
    const std::unique_ptr<CFixtureEngine> engine = GridEngine(30, 2, 5);
    CFixtureEngine& f = *engine;
    C3dView& view = f.m_view;
    std::mt19937 rng(11);
    bool opened = false;  // a sector was deleted
    const struct {
        std::int32_t renderMethod;
        std::int32_t removalLevel;
        std::size_t edit;  // of kEdits
    } steps[] = {{2, 5, 2}, {0, 3, 1}, {0, 3, 2}, {2, 5, 1}, {0, 8, 2}, {2, 3, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.renderMethod) + "/" + std::to_string(step.removalLevel) +
                     ": " + kEdits[step.edit].name);
        f.m_settings.m_renderMethod = step.renderMethod;
        f.m_settings.m_removalLevel = step.removalLevel;
        const std::vector<std::uint8_t> before = SnapshotBytes(f.m_level);
        ASSERT_TRUE(RunUndoable(view, [&] { return kEdits[step.edit].run(view, rng); }));
        ASSERT_TRUE(SetsAreThoseOfAFullPass(view));
        opened = opened || step.edit == 1;
        ExpectOracleHolds(f.m_level, opened);
        // The same settings again: the update after the next edit fills the full pass's blocks.
        ASSERT_TRUE(RunUndoable(view, [&] { return kEdits[2].run(view, rng); }));
        ASSERT_TRUE(SetsAreThoseOfAFullPass(view));
        ExpectOracleHolds(f.m_level, opened);
        ASSERT_TRUE(UndoCommand(view));
        ASSERT_TRUE(UndoCommand(view));
        EXPECT_TRUE(SnapshotBytes(f.m_level) == before);
        ASSERT_TRUE(SetsAreThoseOfAFullPass(view));
        ASSERT_TRUE(RedoCommand(view));
        ASSERT_TRUE(RedoCommand(view));
        ASSERT_TRUE(SetsAreThoseOfAFullPass(view));
    }
}

// The portal walk's update walks again only the walks from an eye point that reached a changed
// sector; wherever the edit is (the first and the last sector, the corners, an edge, the middle of
// the grid), every set is that of a full pass after it, and after its undo and redo.
TEST(VisibilityAfterEdits, PortalWalkSetsAfterEditsAtEveryPlaceAreThoseOfAFullPass)
{
    constexpr int kColumns = 6;
    constexpr int kSectors = kColumns * kColumns;
    const struct {
        const char* name;
        std::int32_t sector;
    } places[] = {{"first", 0},
                  {"last", kSectors - 1},
                  {"corner", kColumns - 1},
                  {"edge", kColumns / 2},
                  {"left edge", kColumns * (kColumns / 2)},
                  {"middle", kColumns * (kColumns / 2) + kColumns / 2}};
    const struct {
        const char* name;
        std::function<bool(C3dView&, std::int32_t)> run;
        bool opens;  // the level is open afterwards
    } edits[] = {
        {"extrude the floor",
         [](C3dView& view, std::int32_t sector) {
             view.m_selection = {};
             view.m_selection.m_sector = sector;
             view.m_selection.m_surface = Faces(view.GetLevel(), sector, EFace::Floor, false)[0];
             NodesUpTheWall(view);
             CExtrudeParams params;
             params.m_depth = 1.0f;
             return FinishEdit(view, BuildExtrusion(view, params));
         },
         false},
        {"delete the sector",
         [](C3dView& view, std::int32_t sector) {
             view.m_selection = {};
             view.m_selection.m_sector = sector;
             return RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector},
                                 EUndoStep::kHeld);
         },
         true},
        {"split the sector",
         [](C3dView& view, std::int32_t sector) { return SplitSectorAcross(view, sector, true); },
         false},
        {"carve the sector", CarvePrism, false},
        {"merge the sector with its neighbour",
         [](C3dView& view, std::int32_t sector) {
             const std::int32_t other = sector % kColumns == kColumns - 1 ? sector - 1 : sector + 1;
             return FinishEdit(view, JoinSectors(view, sector, other));
         },
         false},
    };
    for (const auto& place : places)
        for (const auto& edit : edits) {
            SCOPED_TRACE(std::string(edit.name) + " at the " + place.name);
            const std::unique_ptr<CFixtureEngine> engine = GridEngine(kSectors, 2);
            CFixtureEngine& f = *engine;
            C3dView& view = f.m_view;
            const std::vector<Set> first = VisibleSets(view.GetLevel());
            const std::vector<std::uint8_t> before = SnapshotBytes(f.m_level);
            ASSERT_TRUE(RunUndoable(view, [&] { return edit.run(view, place.sector); }));
            ASSERT_TRUE(SetsAreThoseOfAFullPass(view));
            ExpectOracleHolds(f.m_level, edit.opens);
            const std::vector<std::uint8_t> after = SnapshotBytes(f.m_level);
            ASSERT_TRUE(UndoCommand(view));
            EXPECT_TRUE(SnapshotBytes(f.m_level) == before);
            EXPECT_EQ(VisibleSets(view.GetLevel()), first);
            ASSERT_TRUE(RedoCommand(view));
            EXPECT_TRUE(SnapshotBytes(f.m_level) == after);
            ASSERT_TRUE(SetsAreThoseOfAFullPass(view));
        }
}

// The walks that the update after an edit would do again (Stale, then each sector's job), and all
// the walks of the level: taken while the update is held. The view's cache is spent then: the
// caller drops the held update and makes a full pass.
struct CWalksAgain {
    std::size_t again = 0;
    std::size_t all = 0;
};

CWalksAgain WalksAgain(C3dView& view)
{
    CVisibilityCache& cache = *view.m_visibilityCache;
    GatherPassData(view, true, cache.PassData());
    const CPassLevel pass(cache.PassData(), &view.GetLevel(), true,
                          view.GetSettings().m_removalLevel);
    CVisibilitySignatures now;
    Signatures(pass, now);
    CWalksAgain walks;
    for (std::size_t s = 0; s < pass.SectorCount(); ++s)
        walks.all += pass.WalkCount(static_cast<int>(s));
    for (const std::int32_t s : cache.Stale(view.GetLevel(), now)) {
        const CWalkJob job = cache.Job(s);
        if (job.redo.empty())
            walks.again += pass.WalkCount(s);
        for (const std::uint64_t bits : job.redo)
            walks.again += static_cast<std::size_t>(std::popcount(bits));
    }
    return walks;
}

// The undo of a delete gives back new sector objects, and those after the sector it puts back are
// renumbered: the update matches them to the sectors of the last pass by what their records read,
// and walks again what the delete changed, not every walk of the level. Its sets are those
// of the level before the delete.
TEST(VisibilityAfterEdits, TheUndoOfADeleteWalksAgainOnlyWhatTheDeleteChanged)
{
    const std::unique_ptr<CFixtureEngine> engine = GridEngine(36, 2);
    C3dView& view = engine->m_view;
    const std::vector<Set> first = VisibleSets(view.GetLevel());
    view.m_selection = {};
    view.m_selection.m_sector = 0;
    ASSERT_TRUE(RunEdit(view, [&] { return RemoveCurrentSector(view); }));
    ASSERT_TRUE(SetsAreThoseOfAFullPass(view));

    CVisibilityHold hold(view);
    ASSERT_TRUE(UndoCommand(view));
    const CWalksAgain walks = WalksAgain(view);
    view.m_visibilityCache.reset();
    hold.Drop();
    // Every walk before the records were matched so; half of them now (the walks that reach the
    // sectors beside the one put back).
    EXPECT_LT(walks.again * 3, walks.all * 2) << walks.again << " of " << walks.all;
    ProcessAllSectors(view);
    EXPECT_EQ(VisibleSets(view.GetLevel()), first);
}

// A builder made of several extrusions updates the sets once, when its undo step ends: inside the
// step none of the sectors it added has been walked; after it, every set is that of a full pass.
TEST(VisibilityAfterEdits, OneUpdateWhenTheStepEnds)
{
    for (const std::int32_t renderMethod : {0, 2}) {
        SCOPED_TRACE(renderMethod);
        const std::unique_ptr<CFixtureEngine> engine = GridEngine(20, renderMethod, 4);
        CFixtureEngine& f = *engine;
        C3dView& view = f.m_view;
        const std::vector<Set> before = VisibleSets(view.GetLevel());
        const std::vector<std::uint8_t> bytes = SnapshotBytes(f.m_level);

        std::mt19937 rng(7);
        bool held = false;
        ASSERT_TRUE(RunUndoable(view, [&] {
            if (!SelectFace(view, rng, EFace::Wall, false))
                return false;
            NodesUpTheWall(view);
            if (!RunOperation(view, Op::kCreateDoor, SmallDoor(), EUndoStep::kHeld))
                return false;
            // The sectors the door added hold only what each extrusion gives its new sector before
            // the update (itself and the sector it grew from): none was walked yet.
            const std::vector<Set> inside = VisibleSets(view.GetLevel());
            held = inside.size() > before.size() &&
                   std::all_of(inside.begin() + static_cast<std::ptrdiff_t>(before.size()),
                               inside.end(), [](const Set& set) { return set.size() <= 2; });
            return true;
        }));
        EXPECT_TRUE(held);
        EXPECT_NE(VisibleSets(view.GetLevel()), before);
        ASSERT_TRUE(SetsAreThoseOfAFullPass(view));
        EXPECT_TRUE(CheckLevelOracle(f.m_level).empty());
        ASSERT_TRUE(UndoCommand(view));
        EXPECT_TRUE(SnapshotBytes(f.m_level) == bytes);
        EXPECT_EQ(VisibleSets(view.GetLevel()), before);
    }
}

}  // namespace
