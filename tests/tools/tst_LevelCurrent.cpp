// The builders whose cuts go on from the planes, boxes and links the first cut made current
// (CKeepLevelCurrent): the check that a cut taking the level to be current finds it so, and the
// builders on a level where a rebuild between their cuts moves a vertex another sector holds, or
// builds a sector whose corner names no vertex, so that the next cut must look at the whole level
// again.

#include "edit/LevelCurrent.h"

#include "commands/Undo.h"
#include "engine/C3dView.h"
#include "engine/RenderData.h"
#include "geometry/SectorBounds.h"
#include "level/QzlSections.h"
#include "operations/ApplyOperations.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two 4 x 3 x 4 rooms side by side on x, joined through the wall at x = 4, sharing the corners of
// that wall; built as a document opens them.
std::unique_ptr<CFixtureEngine> JoinedRooms()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {4, 3, 4});
    AddBoxSector(level, {4, 0, 0}, {8, 3, 4});
    JoinSurfaces(level, BoxSurface(level, 0, kBoxXHigh), BoxSurface(level, 1, kBoxXLow));
    FinishFixture(level);
    auto engine = std::make_unique<CFixtureEngine>(std::move(level));
    RebuildAll(engine->m_view, false, ERebuildAll::Restore);
    return engine;
}

// The world vertex of the first room at p.
std::int32_t VertexAt(const CQzlSections& level, const CVector3& p)
{
    for (const std::int32_t f : level.m_sectors[0]->m_surfaces)
        for (const CQzlVertex& corner : level.m_surfaces[static_cast<std::size_t>(f)]->m_vertices) {
            const CWorldVertex& w =
                level.m_worldVertices[static_cast<std::size_t>(corner.m_worldVertex)];
            if (w.x == p.x && w.y == p.y && w.z == p.z)
                return corner.m_worldVertex;
        }
    return -1;
}

// Runs the operation's row (as `qzbench apply` runs it) on the first room's surface with the
// nodes picked, inside an undo step after prepare has changed the level: built, the level oracle
// finds nothing and undo gives back the exact bytes.
void BuildOnFirstRoom(CFixtureEngine& engine, const char* name, EBoxSide side,
                      const std::vector<CVector3>& nodes,
                      const std::function<void(CQzlSections&)>& prepare)
{
    const CApplyOperation* operation = FindApplyOperation(name);
    ASSERT_NE(operation, nullptr) << name;
    CApplyArgs args;
    std::string error;
    ASSERT_TRUE(ParseApplyArgs(*operation, {}, args, error)) << error;
    C3dView& view = engine.m_view;
    bool built = false;
    std::string problems;
    const ::testing::AssertionResult undo = UndoGivesBackExactBytes(view, [&] {
        prepare(engine.m_level);
        view.m_selection.m_sector = 0;
        view.m_selection.m_surface = BoxSurface(engine.m_level, 0, side);
        view.m_selection.m_vertex = -1;
        view.m_selection.m_pickedNodes = nodes;
        built = operation->m_run(view, args);
        const ::testing::AssertionResult sound = LevelIsSound(engine.m_level);
        if (built && !sound)
            problems = sound.message();
        return built;
    });
    EXPECT_TRUE(built) << name;
    EXPECT_EQ(problems, "") << name;
    EXPECT_TRUE(undo) << name;
}

using LevelCurrentDeathTest = ::testing::Test;

TEST_F(LevelCurrentDeathTest, TheCheckEndsTheProgramOnAValueTheFullPassesWouldChange)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QZ_CHECK_LEVEL_CURRENT", "1", 1);
    const std::unique_ptr<CFixtureEngine> rooms = JoinedRooms();
    CQzlSections& level = rooms->m_level;
    // As built, the level is what the passes give: the check leaves every value as it was.
    CheckLevelCurrent(level, "a test");
    const CBoundingBox box = level.m_sectors[1]->m_boundBox;
    EXPECT_EQ(box.max.y, 3.0f);

    const auto stale = [&](auto spoil) {
        spoil(level);
        CheckLevelCurrent(level, "a test");
        std::exit(0);
    };
    EXPECT_DEATH(stale([](CQzlSections& l) { l.m_sectors[1]->m_boundBox.max.y = 2.0f; }),
                 "QZ_CHECK_LEVEL_CURRENT: a test took the level to be current, but sector 1 box "
                 "is not what the full passes give");
    EXPECT_DEATH(stale([](CQzlSections& l) { l.m_worldVertices[0].y -= 0.5f; }),
                 "QZ_CHECK_LEVEL_CURRENT: a test took the level to be current, but sector 0 box");
    EXPECT_DEATH(stale([](CQzlSections& l) {
                     CQzlAdjoin& adjoin = *l.m_adjoins[0];
                     adjoin.m_otherSurface = -1;
                 }),
                 "QZ_CHECK_LEVEL_CURRENT: a test took the level to be current, but adjoin 0 other "
                 "surface");
    setenv("QZ_CHECK_LEVEL_CURRENT", "0", 1);
    EXPECT_EXIT(stale([](CQzlSections& l) { l.m_sectors[1]->m_boundBox.max.y = 2.0f; }),
                ::testing::ExitedWithCode(0), "");
}

// Within a builder, after a cut that made the level current: a sector's rebuild keeps it so when
// the values it computes are those of the full pass and no other sector's change, and otherwise
// leaves the next cut to look at the whole level.
TEST(LevelCurrent, ARebuildKeepsTheLevelCurrentOnlyWhenNoOtherSectorsValuesChange)
{
    struct CCase {
        const char* name;
        bool offGrid;       // the shared corner at the top of the joined wall off the grid
        bool ownVertex;     // ... and named a vertex of the rebuilt sector alone
        bool brokenCorner;  // a corner of the rebuilt sector names no world vertex
        bool staysCurrent;
    };
    const CCase cases[] = {
        {"every corner on the grid", false, false, false, true},
        {"a shared corner off the grid", true, false, false, false},
        {"the same corner, declared the sector's own", true, true, false, true},
        {"a corner naming no world vertex", false, false, true, false},
    };
    for (const CCase& c : cases) {
        const std::unique_ptr<CFixtureEngine> rooms = JoinedRooms();
        CQzlSections& level = rooms->m_level;
        C3dView& view = rooms->m_view;
        const std::int32_t shared = VertexAt(level, {4, 3, 0});
        ASSERT_GE(shared, 0);
        if (c.offGrid)
            level.m_worldVertices[static_cast<std::size_t>(shared)].y = 3.0000012f;
        if (c.brokenCorner)
            level.m_surfaces[static_cast<std::size_t>(BoxSurface(level, 0, kBoxXLow))]
                ->m_vertices[0]
                .m_worldVertex = static_cast<std::int32_t>(level.m_worldVertices.size() + 5);
        const CKeepLevelCurrent keep(view.m_split);
        FullPassesMadeLevelCurrent(view.m_split);
        CutLeftLevelCurrent(view.m_split);
        ASSERT_TRUE(view.m_split.m_levelCurrent) << c.name;
        const std::uint64_t marks = view.m_split.m_staleMarks;
        {
            const COwnVertices own(view.m_split,
                                   c.ownVertex ? static_cast<std::size_t>(shared) : SIZE_MAX);
            RebuildSector(view, 0);
        }
        EXPECT_EQ(view.m_split.m_levelCurrent, c.staysCurrent) << c.name;
        // A step that watches the marks across the rebuild learns the same.
        EXPECT_EQ(view.m_split.m_staleMarks == marks, c.staysCurrent) << c.name;
        // The next cut's end leaves it so.
        CutLeftLevelCurrent(view.m_split);
        EXPECT_EQ(view.m_split.m_levelCurrent, c.staysCurrent) << c.name;
        const std::uint64_t marksAfter = view.m_split.m_staleMarks;
        LevelMayNotBeCurrent(view.m_split);
        EXPECT_GT(view.m_split.m_staleMarks, marksAfter) << c.name;
    }
}

// The first cut of each builder looks at the whole level; a rebuild after it rounds the shared
// corner at the top of the joined wall onto the stored grid, which moves the second room's box:
// the builder's next cut must not take the level to be current. The check ends the program when
// one does, so each build runs in a child process.
TEST_F(LevelCurrentDeathTest, ARebuildThatMovesAnotherSectorsCornerMakesTheNextCutLookAgain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct CCase {
        const char* name;
        EBoxSide side;
        std::vector<CVector3> nodes;
    };
    const CCase cases[] = {
        {"create-column", kBoxFloor, {{2, 0, 2}, {2, 0, 2.5f}}},
        {"create-stairs", kBoxCeiling, {{2, 3, 1.5f}, {2, 3, 2.5f}}},
        {"create-pyramid", kBoxFloor, {{2, 0, 2}, {2, 0, 2.5f}}},
    };
    for (const CCase& c : cases) {
        const auto build = [&](bool offGrid) {
            setenv("QZ_CHECK_LEVEL_CURRENT", "1", 1);
            const std::unique_ptr<CFixtureEngine> rooms = JoinedRooms();
            const std::int32_t shared = VertexAt(rooms->m_level, {4, 3, 0});
            if (shared < 0)
                std::exit(2);
            // The corner left off the grid of five decimals, as an edit leaves it until its
            // sector is built again, with every box and plane as the full pass gives them.
            BuildOnFirstRoom(*rooms, c.name, c.side, c.nodes, [&](CQzlSections& level) {
                if (!offGrid)
                    return;
                level.m_worldVertices[static_cast<std::size_t>(shared)].y = 3.0000012f;
                UpdateSectorBounds(level, false);
                NoteLevelChanged(level);
            });
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        };
        EXPECT_EXIT(build(false), ::testing::ExitedWithCode(0), "") << c.name;
        EXPECT_EXIT(build(true), ::testing::ExitedWithCode(0), "") << c.name;
    }
}

}  // namespace
