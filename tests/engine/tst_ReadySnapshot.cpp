// The ready snapshot: an undo step takes the snapshot made ahead of time only while the level's
// change count proves it is the level's state; every path that changes the level between the
// snapshot and the step either raises the count or is caught by the check.

#include "commands/Undo.h"

#include "GridLevel.h"
#include "engine/RenderData.h"
#include "level/ListHeadroom.h"
#include "level/QzeFile.h"
#include "level/QzlSections.h"
#include "level/QzlWriter.h"
#include "level/UndoHistory.h"
#include "level/UndoSnapshot.h"
#include "operations/ApplyOperations.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/PassValues.h"
#include "support/UndoCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the row name of the table of operations (as `qzbench apply` runs it) on view's selection.
bool RunRow(C3dView& view, const char* name, const std::vector<std::string>& words = {})
{
    const CApplyOperation* operation = FindApplyOperation(name);
    CApplyArgs args;
    std::string error;
    if (operation == nullptr || !ParseApplyArgs(*operation, words, args, error)) {
        ADD_FAILURE() << name << ": " << error;
        return false;
    }
    return operation->m_run(view, args);
}

// The L corridor, built as the editor opens a level, with the ready snapshot the host's idle work
// takes after opening.
struct CReadyFixture {
    CReadyFixture() : engine(MakeLCorridor())
    {
        engine.m_settings.m_undoRedo = 4;
        RebuildAll(engine.m_view, true);
        EXPECT_TRUE(PrepareReadySnapshot(engine.m_history, engine.m_level));
    }
    CQzlSections& Level() { return engine.m_level; }
    CUndoHistory& History() { return engine.m_history; }
    CFixtureEngine engine;
};

// The level part as a snapshot made now holds it.
Bytes FreshBytes(const CQzlSections& level)
{
    CUndoSnapshot snapshot;
    snapshot.StoreLevel(level);
    return snapshot.Bytes();
}

// Deletes sector 2, the end of the corridor, as the command does, and checks that the step took
// the ready snapshot when taken is true (it is then the newest undo snapshot), a fresh one else.
bool DeleteEnd(CReadyFixture& f, bool taken)
{
    const CUndoSnapshot* ready = f.History().ReadySnapshot();
    f.engine.m_view.m_selection.m_sector = 2;
    f.engine.m_view.m_selection.m_surface = -1;
    return RunUndoable(f.engine.m_view, [&] {
        EXPECT_EQ(f.History().UndoList().back().get() == ready, taken);
        return RunRow(f.engine.m_view, "delete-sector");
    });
}

TEST(ReadySnapshot, TheNextStepTakesItAndUndoGivesBackTheLevel)
{
    CReadyFixture f;
    C3dView& view = f.engine.m_view;
    const CUndoSnapshot* ready = f.History().ReadySnapshot();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->Bytes(), FreshBytes(f.Level()));
    EXPECT_EQ(ready->m_nonFinite, std::optional<std::size_t>(0));
    const Bytes opened = SnapshotBytes(f.Level());
    ASSERT_TRUE(DeleteEnd(f, true));
    EXPECT_TRUE(LevelIsSound(f.Level()));
    const Bytes deleted = SnapshotBytes(f.Level());
    ASSERT_TRUE(UndoCommand(view));
    EXPECT_EQ(SnapshotBytes(f.Level()), opened);
    ASSERT_TRUE(RedoCommand(view));
    EXPECT_EQ(SnapshotBytes(f.Level()), deleted);
    // The restore of Redo is the level's state again, ready for the next edit.
    ASSERT_NE(f.History().ReadySnapshot(), nullptr);
    EXPECT_EQ(f.History().ReadyAt(), f.Level().m_changeCount);
    EXPECT_EQ(f.History().ReadySnapshot()->Bytes(), FreshBytes(f.Level()));
    // A level built anew may store other values: what was ready no longer holds it.
    RebuildAll(view, false, ERebuildAll::Restore);
    EXPECT_NE(f.History().ReadyAt(), f.Level().m_changeCount);
    view.m_selection.m_sector = 0;
    EXPECT_TRUE(UndoGivesBackExactBytes(view, [&] { return RunRow(view, "delete-sector"); }));
    EXPECT_TRUE(LevelIsSound(f.Level()));
}

TEST(ReadySnapshot, AfterEachRestoreAndIdleTimeTheNextEditTakesItAndIsUndoneExactly)
{
    CReadyFixture f;
    C3dView& view = f.engine.m_view;
    const Bytes opened = SnapshotBytes(f.Level());
    ASSERT_TRUE(DeleteEnd(f, true));
    EXPECT_TRUE(LevelIsSound(f.Level()));
    const Bytes deleted = FreshBytes(f.Level());
    // The host's idle work after the edit (under the check the commit has done it already).
    PrepareReadySnapshot(f.History(), f.Level());
    ASSERT_NE(f.History().ReadySnapshot(), nullptr);
    EXPECT_EQ(f.History().ReadyAt(), f.Level().m_changeCount);
    EXPECT_EQ(f.History().ReadySnapshot()->Bytes(), deleted);
    EXPECT_FALSE(PrepareReadySnapshot(f.History(), f.Level()));  // already current

    ASSERT_TRUE(UndoCommand(view));
    EXPECT_EQ(SnapshotBytes(f.Level()), opened);
    view.m_selection.m_sector = 0;
    view.m_selection.m_surface = -1;
    const CUndoSnapshot* ready = f.History().ReadySnapshot();
    ASSERT_NE(ready, nullptr);
    ASSERT_TRUE(RunUndoable(view, [&] {
        EXPECT_EQ(f.History().UndoList().back().get(), ready);
        return RunRow(view, "delete-sector");
    }));
    EXPECT_TRUE(LevelIsSound(f.Level()));
    const Bytes sectorGone = SnapshotBytes(f.Level());
    ASSERT_TRUE(UndoCommand(view));
    EXPECT_EQ(SnapshotBytes(f.Level()), opened);
    ASSERT_TRUE(RedoCommand(view));
    EXPECT_EQ(SnapshotBytes(f.Level()), sectorGone);
    EXPECT_NE(sectorGone, deleted);
}

// The idle work gives the large lists room (bounded, and changing none of the level's bytes), and
// the next edit that adds to them appends in place: the lists stay where they were in memory.
TEST(ReadySnapshot, IdleTimeGivesTheLargeListsRoomSoThatTheNextEditDoesNotMoveThem)
{
    CReadyFixture f;
    C3dView& view = f.engine.m_view;
    CQzlSections& level = f.Level();
    const auto roomOf = [](const auto& list) { return list.capacity() - list.size(); };
    const auto expectRoom = [&](const char* name, const auto& list) {
        EXPECT_GE(roomOf(list), ListHeadroom(list.size()) / 2) << name;
        EXPECT_LE(roomOf(list), ListHeadroom(list.size())) << name;
    };
    expectRoom("world vertices", level.m_worldVertices);
    expectRoom("use counts", level.m_useCounts);
    expectRoom("adjoins", level.m_adjoins);
    expectRoom("surfaces", level.m_surfaces);
    expectRoom("sectors", level.m_sectors);
    expectRoom("things", level.m_things);
    EXPECT_EQ(f.History().ReadySnapshot()->Bytes(), FreshBytes(level));
    // Room enough: the idle work leaves the lists alone.
    EXPECT_FALSE(KeepListHeadroom(level));

    const Bytes opened = SnapshotBytes(level);
    const CWorldVertex* vertices = level.m_worldVertices.data();
    const std::int32_t* useCounts = level.m_useCounts.data();
    const std::size_t vertexCount = level.m_worldVertices.size();
    view.m_selection.m_sector = 0;
    view.m_selection.m_surface = level.m_sectors[0]->m_surfaces[0];
    view.m_selection.m_vertex = 0;
    view.m_selection.m_vertexSurface = view.m_selection.m_surface;
    ASSERT_TRUE(RunUndoable(view, [&] { return RunRow(view, "insert-vertex"); }));
    EXPECT_TRUE(LevelIsSound(level));
    ASSERT_GT(level.m_worldVertices.size(), vertexCount);
    EXPECT_EQ(level.m_worldVertices.data(), vertices);
    EXPECT_EQ(level.m_useCounts.data(), useCounts);
    const Bytes inserted = SnapshotBytes(level);
    ASSERT_TRUE(UndoCommand(view));
    EXPECT_EQ(SnapshotBytes(level), opened);
    ASSERT_TRUE(RedoCommand(view));
    EXPECT_EQ(SnapshotBytes(level), inserted);
}

// Each way the level changes between the ready snapshot and the next edit: the edit's undo gives
// back the level as that change left it.
TEST(ReadySnapshot, AChangeBeforeTheNextEditIsNotLostByItsUndo)
{
    struct Case {
        const char* name;
        // Changes the level; true when the ready snapshot may still be taken afterwards.
        std::function<bool(CReadyFixture&)> change;
    };
    const auto moveCorner = [](CQzlSections& level) { level.m_surfaces[0]->m_uOffset += 0.25f; };
    const Case cases[] = {
        {"a change that notes itself",
         [&](CReadyFixture& f) {
             moveCorner(f.Level());
             NoteLevelChanged(f.Level());
             return false;
         }},
        {"an edit after SaveUndoState",
         [&](CReadyFixture& f) {
             SaveUndoState(f.engine.m_view);
             moveCorner(f.Level());
             return false;
         }},
        {"an edit after SaveUndoState, then idle time",
         [&](CReadyFixture& f) {
             SaveUndoState(f.engine.m_view);
             moveCorner(f.Level());
             EXPECT_TRUE(PrepareReadySnapshot(f.History(), f.Level()));
             return true;
         }},
        // Writing a file rebuilds the level's texture vertex table.
        {"a save",
         [&](CReadyFixture& f) {
             f.Level().m_textureVertices.resize(1);
             NoteLevelChanged(f.Level());
             EXPECT_TRUE(PrepareReadySnapshot(f.History(), f.Level()));
             WriteLevelBytes(f.Level());
             return false;
         }},
        {"a text export",
         [&](CReadyFixture& f) {
             WriteQzl(f.Level(), f.engine.m_game, 0);
             return false;
         }},
        {"a refused edit",
         [&](CReadyFixture& f) {
             f.engine.m_view.m_selection.m_surface = -1;
             EXPECT_FALSE(RunUndoable(f.engine.m_view,
                                      [&] { return RunRow(f.engine.m_view, "delete-surface"); }));
             moveCorner(f.Level());
             NoteLevelChanged(f.Level());
             return false;
         }},
        {"an edit taken back because it stored a number that is not finite",
         [&](CReadyFixture& f) {
             EXPECT_FALSE(RunUndoable(f.engine.m_view, [&] {
                 f.Level().m_worldVertices[1].y = std::numeric_limits<float>::infinity();
                 return true;
             }));
             // The rolled-back level is the ready snapshot's again.
             EXPECT_EQ(f.History().ReadySnapshot()->Bytes(), FreshBytes(f.Level()));
             moveCorner(f.Level());
             NoteLevelChanged(f.Level());
             return false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReadyFixture f;
        const bool taken = c.change(f);
        EXPECT_TRUE(LevelIsSound(f.Level()));
        const Bytes changed = SnapshotBytes(f.Level());
        ASSERT_TRUE(DeleteEnd(f, taken));
        EXPECT_TRUE(LevelIsSound(f.Level()));
        ASSERT_TRUE(Undo(f.engine.m_view));
        EXPECT_EQ(SnapshotBytes(f.Level()), changed);
    }
}

TEST(ReadySnapshot, InsideAStepOnlyTheStepsStartIsKeptAndNoOtherStepTakesIt)
{
    CReadyFixture f;
    C3dView& view = f.engine.m_view;
    CQzlSections& level = f.Level();
    EXPECT_EQ(StepStartSnapshot(f.History(), level, "a test"), nullptr);  // no step open
    const Bytes before = SnapshotBytes(level);
    {
        CUndoStep outer(view);
        const CUndoSnapshot* start = StepStartSnapshot(f.History(), level, "a test");
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->Bytes(), FreshBytes(level));
        EXPECT_FALSE(PrepareReadySnapshot(f.History(), level));  // not while an edit is half done
        level.m_surfaces[0]->m_uOffset += 0.25f;
        const Bytes changed = FreshBytes(level);
        {
            // A nested step serialises the level as the outer edit left it.
            CUndoStep inner(view);
            EXPECT_NE(f.History().UndoList().back().get(), start);
            EXPECT_EQ(f.History().UndoList().back()->Bytes(), changed);
            inner.Commit();
        }
        EXPECT_EQ(StepStartSnapshot(f.History(), level, "a test"), nullptr);  // the count moved
        outer.Commit();
    }
    EXPECT_EQ(f.History().OpenSteps(), 0);
    ASSERT_TRUE(Undo(view));
    ASSERT_TRUE(Undo(view));
    EXPECT_EQ(SnapshotBytes(level), before);
}

TEST(ReadySnapshot, TheCountOfNumbersThatAreNotFiniteTravelsWithIt)
{
    CReadyFixture f;
    f.Level().m_worldVertices[2].z = std::numeric_limits<float>::quiet_NaN();
    NoteLevelChanged(f.Level());
    ASSERT_TRUE(PrepareReadySnapshot(f.History(), f.Level()));
    EXPECT_EQ(f.History().ReadySnapshot()->m_nonFinite, std::optional<std::size_t>(1));
    // A number the file brought does not refuse the edit; a new one does.
    EXPECT_TRUE(DeleteEnd(f, true));
    PrepareReadySnapshot(f.History(),
                         f.Level());  // under the check the commit has taken it already
    ASSERT_NE(f.History().ReadySnapshot(), nullptr);
    EXPECT_EQ(f.History().ReadyAt(), f.Level().m_changeCount);
    const Bytes before = SnapshotBytes(f.Level());
    EXPECT_FALSE(RunUndoable(f.engine.m_view, [&] {
        f.Level().m_worldVertices[3].x = std::numeric_limits<float>::infinity();
        return true;
    }));
    EXPECT_EQ(SnapshotBytes(f.Level()), before);
}

TEST(ReadySnapshot, IdleTimeFindsWhetherTheLevelIsCurrentForTheNextStepAlone)
{
    // After opening: current, at the step's start and until something raises the count.
    {
        CReadyFixture f;
        EXPECT_TRUE(f.History().CurrentFor(f.Level()));
        EXPECT_TRUE(RunUndoable(f.engine.m_view, [&] {
            EXPECT_TRUE(StepStartLevelCurrent(f.History(), f.Level()));
            // A step inside it does not take it.
            EXPECT_TRUE(RunUndoable(f.engine.m_view, [&] {
                EXPECT_FALSE(StepStartLevelCurrent(f.History(), f.Level()));
                return true;
            }));
            EXPECT_FALSE(StepStartLevelCurrent(f.History(), f.Level()));
            return true;
        }));
    }
    // A change noted after idle time.
    {
        CReadyFixture f;
        NoteLevelChanged(f.Level());
        EXPECT_TRUE(RunUndoable(f.engine.m_view, [&] {
            EXPECT_FALSE(StepStartLevelCurrent(f.History(), f.Level()));
            return true;
        }));
    }
    // A level whose stored values are not those the passes give: not current, and left as it is.
    const std::function<void(CQzlSections&)> stale[] = {
        [](CQzlSections& level) { level.m_sectors[1]->m_boundBox.max.x += 0.5f; },
        [](CQzlSections& level) { level.m_surfaces[4]->m_plane[3] = -1.0f; },
        [](CQzlSections& level) { level.m_adjoins[0]->m_otherSurface = 0; },
    };
    for (std::size_t i = 0; i < std::size(stale); ++i) {
        SCOPED_TRACE(i);
        CReadyFixture f;
        stale[i](f.Level());
        NoteLevelChanged(f.Level());
        const Bytes values = PassValueBytes(f.Level());
        PrepareReadySnapshot(f.History(), f.Level());
        EXPECT_FALSE(f.History().CurrentFor(f.Level()));
        EXPECT_EQ(PassValueBytes(f.Level()), values);
        EXPECT_TRUE(RunUndoable(f.engine.m_view, [&] {
            EXPECT_FALSE(StepStartLevelCurrent(f.History(), f.Level()));
            return true;
        }));
    }
}

TEST(ReadySnapshot, BuildersOnALevelFoundCurrentLeaveWhatTheyLeaveOnOneNotKnownToBe)
{
    // The builders that start from the level found current: the level each leaves, and every
    // value the full passes write, is the same as when the level was not known to be current; each
    // is undone exactly. A grid of 30 boxes 2 x 1.5 x 2, six to a row; sector 15 is at x 6, z 4.
    struct Case {
        const char* name;
        int surface;  // of sector 15: 90 the floor, 91 the ceiling
        std::vector<CVector3> nodes;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"create-column", 90, {{7, 0, 5}, {7, 0, 5.5f}}, {}},
        {"create-cylinder", 90, {{7, 0, 5}, {7, 0, 5.5f}}, {"sides=6", "radius=0.5"}},
        {"create-pyramid", 90, {{7, 0, 5}, {7, 0, 5.5f}}, {"sides=6", "radius=0.5"}},
        {"create-stairs", 91, {{7, 1.5f, 4.5f}, {7, 1.5f, 5.5f}}, {}},
        {"create-door", 91, {{7, 1.5f, 4.2f}, {7, 1.5f, 5}}, {"width=0.8", "height=1.0"}},
        {"create-elevator", 90, {{7, 0, 5}, {7, 0, 5.5f}}, {"width=0.5", "depth=0.5"}},
        {"create-layer", 90, {}, {"height=0.3", "indent=0.2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes levels[2];
        Bytes values[2];
        for (const bool idle : {true, false}) {
            CQzlSections grid;
            GenerateGridLevel(grid, 30);
            CFixtureEngine engine(std::move(grid));
            engine.m_settings.m_undoRedo = 4;
            C3dView& view = engine.m_view;
            RebuildAll(view, true);
            // Writing the level raises its count: before idle time.
            const Bytes before = WriteLevelBytes(engine.m_level);
            if (idle) {
                PrepareReadySnapshot(engine.m_history, engine.m_level);
                EXPECT_TRUE(engine.m_history.CurrentFor(engine.m_level));
            }
            view.m_selection.m_sector = 15;
            view.m_selection.m_surface = c.surface;
            view.m_selection.m_pickedNodes = c.nodes;
            ASSERT_TRUE(RunUndoable(view, [&] {
                EXPECT_EQ(StepStartLevelCurrent(engine.m_history, engine.m_level), idle);
                return RunRow(view, c.name, c.words);
            }));
            EXPECT_TRUE(LevelIsSound(engine.m_level));
            levels[idle ? 0 : 1] = WriteLevelBytes(engine.m_level);
            values[idle ? 0 : 1] = PassValueBytes(engine.m_level);
            ASSERT_TRUE(Undo(view));
            EXPECT_EQ(WriteLevelBytes(engine.m_level), before);
        }
        EXPECT_EQ(levels[0], levels[1]);
        EXPECT_EQ(values[0], values[1]);
    }
}

using ReadySnapshotDeathTest = ::testing::Test;

TEST_F(ReadySnapshotDeathTest, UnderTheCheckAChangeThatDoesNotRaiseTheCountEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto unnotedChange = [](const char* check) {
        setenv("QZ_CHECK_READY_SNAPSHOT", check, 1);
        CReadyFixture f;
        f.Level().m_surfaces[0]->m_uOffset += 1.0f;
        DeleteEnd(f, true);
        std::exit(0);
    };
    EXPECT_DEATH(unnotedChange("1"),
                 "QZ_CHECK_READY_SNAPSHOT: an undo step took the snapshot of the level taken in "
                 "idle time \\(change count [0-9]+\\), but the level's surfaces are no longer "
                 "what it holds");
    // Without the check the stale snapshot would be taken: the check is what finds such a path.
    EXPECT_EXIT(unnotedChange("0"), ::testing::ExitedWithCode(0), "");
}

TEST_F(ReadySnapshotDeathTest, UnderTheCheckABuilderOnALevelNoLongerCurrentEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A sector's box changed after idle time found the level current, without raising the count:
    // the builder would take the level to be current. (The ready snapshot's own check, which
    // would find the box changed first, is off.)
    const auto unnotedChange = [] {
        setenv("QZ_CHECK_LEVEL_CURRENT", "1", 1);
        setenv("QZ_CHECK_READY_SNAPSHOT", "0", 1);
        CQzlSections grid;
        GenerateGridLevel(grid, 30);
        CFixtureEngine engine(std::move(grid));
        C3dView& view = engine.m_view;
        RebuildAll(view, true);
        PrepareReadySnapshot(engine.m_history, engine.m_level);
        engine.m_level.m_sectors[3]->m_boundBox.min.y -= 1.0f;
        view.m_selection.m_sector = 15;
        view.m_selection.m_surface = 90;
        view.m_selection.m_pickedNodes = {{7, 0, 5}, {7, 0, 5.5f}};
        RunUndoable(view, [&] { return RunRow(view, "create-column"); });
        std::exit(0);
    };
    EXPECT_DEATH(unnotedChange(),
                 "QZ_CHECK_LEVEL_CURRENT: a builder's start took the level to be current, but "
                 "sector 3 box is not what the full passes give");
}

}  // namespace
