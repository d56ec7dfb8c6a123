// A builder's rollback: after a cut of a floor, a changed selection and changed switches, Restore
// gives back the stored bytes (also a value a build would compute otherwise), the use counts, the
// selection with its grid nodes and the switches.

#include "tools/LevelRollback.h"

#include "commands/Undo.h"
#include "edit/CutToPolygon.h"
#include "engine/RenderData.h"
#include "level/QzeFile.h"
#include "level/QzlSections.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A 4 x 4 x 4 room, built, with its floor current and the grid on.
std::unique_ptr<CFixtureEngine> RoomWithFloorCurrent()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {4, 4, 4});
    FinishFixture(level);
    auto engine = std::make_unique<CFixtureEngine>(std::move(level));
    RebuildAll(engine->m_view, false, ERebuildAll::Restore);
    engine->m_view.m_selection.m_sector = 0;
    engine->m_view.m_selection.m_surface = BoxSurface(engine->m_level, 0, kBoxFloor);
    engine->m_document.m_gridOn = 1;
    return engine;
}

TEST(LevelRollback, RestoreGivesBackTheLevelTheSelectionAndTheSwitches)
{
    const std::unique_ptr<CFixtureEngine> room = RoomWithFloorCurrent();
    CFixtureEngine& engine = *room;
    C3dView& view = engine.m_view;
    const int floor = view.m_selection.m_surface;
    view.m_selection.m_pickedNodes = {{1, 0, 1}, {3, 0, 1}};
    engine.m_document.m_editMode = EEditMode::Surface;
    // An edit leaves a corner off the grid of five decimals until its sector is built again: the
    // rollback gives it back where it was, unrounded.
    const int ceiling = BoxSurface(engine.m_level, 0, kBoxCeiling);
    engine.m_level
        .m_worldVertices[static_cast<std::size_t>(
            engine.m_level.m_surfaces[static_cast<std::size_t>(ceiling)]
                ->m_vertices[0]
                .m_worldVertex)]
        .y = 4.0000012f;
    const std::vector<std::uint8_t> bytes = WriteLevelBytes(engine.m_level);
    const std::vector<std::int32_t> uses = engine.m_level.m_useCounts;

    CLevelRollback rollback(view, "Cannot restore. The level cannot be restored.");
    ASSERT_TRUE(CutSurfaceToPolygon(view, 0, floor, {{1, 0, 1}, {3, 0, 1}, {3, 0, 3}, {1, 0, 3}},
                                    {1, 0, 0}));
    engine.m_document.m_gridOn = 0;
    engine.m_document.m_editMode = EEditMode::None;
    view.m_selection.m_sector = -1;
    ASSERT_NE(WriteLevelBytes(engine.m_level), bytes);

    rollback.Restore();
    EXPECT_EQ(WriteLevelBytes(engine.m_level), bytes);
    EXPECT_EQ(engine.m_level.m_useCounts, uses);
    EXPECT_EQ(view.m_selection.m_sector, 0);
    EXPECT_EQ(view.m_selection.m_surface, floor);
    EXPECT_EQ(view.m_selection.m_pickedNodes, (std::vector<CVector3>{{1, 0, 1}, {3, 0, 1}}));
    EXPECT_EQ(engine.m_document.m_gridOn, 1);
    EXPECT_EQ(engine.m_document.m_editMode, EEditMode::Surface);
    EXPECT_TRUE(LevelIsSound(engine.m_level));
}

// A rollback made from the undo step's start keeps the step's snapshot only while nothing has
// raised the level's change count: after a nested step it keeps the level as that step left it.
TEST(LevelRollback, FromTheStepStartRestoresTheLevelAsItStoodWhenTheRollbackWasMade)
{
    for (const bool nestedFirst : {false, true}) {
        SCOPED_TRACE(nestedFirst ? "after a nested step" : "at the step's start");
        CQzlSections level = MakeEmptyLevel();
        AddBoxSector(level, {0, 0, 0}, {4, 4, 4});
        FinishFixture(level);
        CFixtureEngine engine(std::move(level));
        engine.m_settings.m_undoRedo = 4;
        C3dView& view = engine.m_view;
        RebuildAll(view, false, ERebuildAll::Restore);
        const int floor = BoxSurface(engine.m_level, 0, kBoxFloor);
        const std::vector<std::uint8_t> start = WriteLevelBytes(engine.m_level);
        CUndoStep step(view);
        if (nestedFirst) {
            CUndoStep nested(view);
            engine.m_level.m_surfaces[static_cast<std::size_t>(floor)]->m_uOffset = 0.5f;
            nested.Commit();
        }
        const std::vector<std::uint8_t> bytes = WriteLevelBytes(engine.m_level);
        CLevelRollback rollback(view, "Cannot restore. The level cannot be restored.",
                                CLevelRollback::EFrom::kStepStart);
        ASSERT_TRUE(CutSurfaceToPolygon(view, 0, floor,
                                        {{1, 0, 1}, {3, 0, 1}, {3, 0, 3}, {1, 0, 3}}, {1, 0, 0}));
        ASSERT_NE(WriteLevelBytes(engine.m_level), bytes);
        rollback.Restore();
        EXPECT_EQ(WriteLevelBytes(engine.m_level), bytes);
        EXPECT_TRUE(LevelIsSound(engine.m_level));
        step.Commit();
        ASSERT_TRUE(Undo(view));
        EXPECT_EQ(WriteLevelBytes(engine.m_level), start);
    }
}

// A rollback made for a step of another builder keeps nothing: when the step refuses, the level
// stays as the step left it until the builder around it refuses too, which gives back the level,
// the use counts, the selection and the switches as they were before either, with one message.
TEST(LevelRollback, AnEnclosedRollbackLeavesTheLevelToTheOneAroundIt)
{
    const std::unique_ptr<CFixtureEngine> room = RoomWithFloorCurrent();
    CFixtureEngine& engine = *room;
    C3dView& view = engine.m_view;
    const int floor = view.m_selection.m_surface;
    const std::vector<std::uint8_t> bytes = WriteLevelBytes(engine.m_level);
    const std::vector<std::int32_t> uses = engine.m_level.m_useCounts;

    const std::string_view outerText = "Cannot build. The level cannot be built.";
    CLevelRollback outer(view, outerText);
    ASSERT_TRUE(CutSurfaceToPolygon(view, 0, floor, {{1, 0, 1}, {3, 0, 1}, {3, 0, 3}, {1, 0, 3}},
                                    {1, 0, 0}));
    {
        CLevelRollback inner(view, "Cannot cut. The step cannot be cut.",
                             CLevelRollback::EFrom::kEnclosing);
        const int ceiling = BoxSurface(engine.m_level, 0, kBoxCeiling);
        ASSERT_TRUE(CutSurfaceToPolygon(view, 0, ceiling,
                                        {{1, 4, 1}, {1, 4, 3}, {3, 4, 3}, {3, 4, 1}}, {0, 0, 1}));
        engine.m_document.m_gridOn = 0;
        const std::vector<std::uint8_t> halfBuilt = WriteLevelBytes(engine.m_level);
        inner.Refuse("Cannot cut. The step reaches a portal.");
        EXPECT_EQ(WriteLevelBytes(engine.m_level), halfBuilt);
        EXPECT_TRUE(engine.m_host.Messages().empty());
    }
    outer.Refuse();
    EXPECT_EQ(WriteLevelBytes(engine.m_level), bytes);
    EXPECT_EQ(engine.m_level.m_useCounts, uses);
    EXPECT_EQ(view.m_selection.m_sector, 0);
    EXPECT_EQ(view.m_selection.m_surface, floor);
    EXPECT_EQ(engine.m_document.m_gridOn, 1);
    EXPECT_EQ(engine.m_host.Messages(), std::vector<std::string>{StepRefusalText(
                                            outerText, "Cannot cut. The step reaches a portal.")});
    EXPECT_TRUE(LevelIsSound(engine.m_level));
}

}  // namespace
