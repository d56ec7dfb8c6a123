// The portal walk's full pass in the background: a level read from a file is shown at once with
// the neighbour walk's sets; once the pass is done every set is the one a full pass of the level
// as it then stands gives, edits made while it ran included; a full pass on the calling thread
// and the engine's end drop it cleanly.

#include "engine/VisibilityBackground.h"

#include "GridLevel.h"
#include "commands/FinishEdit.h"
#include "commands/Undo.h"
#include "edit/SelectionDelete.h"
#include "edit/SplitSector.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/Workers.h"
#include "operations/EditOperations.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"
#include "support/VisibilityReference.h"
#include "tools/Extrude.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Set = std::vector<std::int32_t>;

// The sets a full pass with "RenderMethod" method gives the level as it stands (the engine's
// settings are left as they were; the level's sets are not changed).
std::vector<Set> FullPassSets(CFixtureEngine& f, std::int32_t method)
{
    const std::vector<Set> kept = VisibleSets(f.m_level);
    const std::int32_t was = f.m_settings.m_renderMethod;
    f.m_settings.m_renderMethod = method;
    ReferenceProcessSectors(f.m_view);
    f.m_settings.m_renderMethod = was;
    std::vector<Set> full = VisibleSets(f.m_level);
    for (std::size_t i = 0; i < kept.size(); ++i)
        f.m_level.m_sectors[i]->m_visible = kept[i];
    return full;
}

// An engine on a generated grid with the portal walk, whose host lets the pass run in the
// background, opened as the editor opens a level.
struct CBackgroundFixture {
    explicit CBackgroundFixture(int sectors)
        : f([sectors] {
              CQzlSections level;
              GenerateGridLevel(level, sectors, EGridVertices::shared);
              return level;
          }())
    {
        f.m_settings.m_renderMethod = 2;
        f.m_view.m_visibilityInBackground = true;
        f.m_host.m_level = &f.m_level;
        RebuildAll(f.m_view, true);
    }

    // Polls until the pass is over; its last answer.
    EBackgroundVisibility WaitForThePass()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        for (;;) {
            const EBackgroundVisibility state = PollBackgroundVisibility(f.m_view);
            if (state != EBackgroundVisibility::Running || std::chrono::steady_clock::now() > until)
                return state;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    CFixtureEngine f;
};

TEST(VisibilityBackground, TheLevelIsShownWithTheNeighbourWalkUntilThePassGivesItsSets)
{
    CBackgroundFixture b(36);
    C3dView& view = b.f.m_view;
    // Opened: the neighbour walk's sets, the pass wanted but not started.
    EXPECT_TRUE(BackgroundVisibilityWanted(view));
    EXPECT_EQ(PollBackgroundVisibility(view), EBackgroundVisibility::None);
    EXPECT_EQ(VisibleSets(b.f.m_level), FullPassSets(b.f, 0));

    StartBackgroundVisibility(view);
    EXPECT_FALSE(BackgroundVisibilityWanted(view));
    b.f.m_host.Clear();
    ASSERT_EQ(b.WaitForThePass(), EBackgroundVisibility::Installed);
    EXPECT_EQ(VisibleSets(b.f.m_level), FullPassSets(b.f, 2));
    // The new sets are drawn.
    EXPECT_EQ(b.f.m_host.Count(CRecordingEngineHost::ECall::RequestFrame), 1u);
    EXPECT_EQ(PollBackgroundVisibility(view), EBackgroundVisibility::None);
    // A pass the tests' engines run as before: on the calling thread, with the portal walk.
    CFixtureEngine plain(CQzlSections{});
    GenerateGridLevel(plain.m_level, 36, EGridVertices::shared);
    plain.m_settings.m_renderMethod = 2;
    RebuildAll(plain.m_view, true);
    EXPECT_FALSE(BackgroundVisibilityWanted(plain.m_view));
    EXPECT_EQ(VisibleSets(plain.m_level), VisibleSets(b.f.m_level));
}

// An edit while the pass runs is updated at once on the sets that stand in, and the pass's sets are
// brought up to date with it: nothing of it is lost. Undo and redo afterwards give the full pass's
// sets of what they restore.
TEST(VisibilityBackground, AnEditWhileThePassRunsIsNotLost)
{
    const struct {
        const char* name;
        std::function<bool(C3dView&)> run;
        bool opens = false;  // the level is open afterwards
    } edits[] = {
        {"extrude a floor",
         [](C3dView& view) {
             view.m_selection = {};
             view.m_selection.m_sector = 14;
             view.m_selection.m_surface = 6 * 14;
             CExtrudeParams params;
             params.m_depth = 1.0f;
             return FinishEdit(view, BuildExtrusion(view, params));
         }},
        // The level keeps its number of sectors.
        {"delete a joined wall",
         [](C3dView& view) {
             view.m_selection = {};
             view.m_selection.m_sector = 15;
             view.m_selection.m_surface = 6 * 15 + 3;
             return DeleteSelectedSurface(view);
         },
         true},
        {"delete a sector",
         [](C3dView& view) {
             view.m_selection = {};
             view.m_selection.m_sector = 7;
             return RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector},
                                 EUndoStep::kHeld);
         },
         true},
        {"split a sector",
         [](C3dView& view) {
             view.m_selection = {};
             view.m_selection.m_sector = 20;
             // Sector 20 of the 6-column grid: x 4 to 6, z 6 to 8.
             view.m_selection.m_pickedNodes = {{5, 0, 6}, {5, 1.5f, 6}, {5, 0, 8}};
             view.GetDocument().m_gridOn = 1;
             view.GetDocument().m_sectorMode = 1;
             return SplitSector(view, true);
         }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        CBackgroundFixture b(36);
        C3dView& view = b.f.m_view;
        const std::vector<std::uint8_t> before = SnapshotBytes(b.f.m_level);
        {
            // The pass's threads wait while this lives: the edit comes before any of its walks.
            const CForegroundWork hold;
            StartBackgroundVisibility(view);
            ASSERT_TRUE(RunUndoable(view, [&] {
                // Not taken inside the edit.
                EXPECT_EQ(PollBackgroundVisibility(view), EBackgroundVisibility::Running);
                return edit.run(view);
            }));
            EXPECT_EQ(PollBackgroundVisibility(view), EBackgroundVisibility::Running);
            // The stand-in sets follow the edit.
            EXPECT_EQ(VisibleSets(b.f.m_level), FullPassSets(b.f, 0));
        }
        for (const COracleProblem& problem : CheckLevelOracle(b.f.m_level))
            // A deleted sector leaves its neighbours open.
            EXPECT_TRUE(edit.opens && (problem.rule == EOracleRule::Closed ||
                                       problem.rule == EOracleRule::Checker))
                << OracleRuleName(problem.rule) << ": " << problem.text;
        ASSERT_EQ(b.WaitForThePass(), EBackgroundVisibility::Installed);
        EXPECT_EQ(VisibleSets(b.f.m_level), FullPassSets(b.f, 2));

        const std::vector<std::uint8_t> after = SnapshotBytes(b.f.m_level);
        ASSERT_TRUE(UndoCommand(view));
        EXPECT_TRUE(SnapshotBytes(b.f.m_level) == before);
        EXPECT_EQ(VisibleSets(b.f.m_level), FullPassSets(b.f, 2));
        ASSERT_TRUE(RedoCommand(view));
        EXPECT_TRUE(SnapshotBytes(b.f.m_level) == after);
        EXPECT_EQ(VisibleSets(b.f.m_level), FullPassSets(b.f, 2));
    }
}

// Edits that come while the pass's threads are walking (some sectors walked, others not yet;
// when the threads were quicker, after they were done): a sector deleted, which renumbers those
// after it, then a split that adds one. The pass's sets are brought up to date with both.
TEST(VisibilityBackground, EditsWhileThePassWalksAreNotLost)
{
    CBackgroundFixture b(64);
    C3dView& view = b.f.m_view;
    StartBackgroundVisibility(view);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    {
        const CForegroundWork hold;
        view.m_selection = {};
        view.m_selection.m_sector = 3;
        ASSERT_TRUE(RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector}));
        // Sector 33 of the 8-column grid (now 32): x 2 to 4, z 8 to 10.
        view.m_selection = {};
        view.m_selection.m_sector = 32;
        view.m_selection.m_pickedNodes = {{3, 0, 8}, {3, 1.5f, 8}, {3, 0, 10}};
        view.GetDocument().m_gridOn = 1;
        view.GetDocument().m_sectorMode = 1;
        ASSERT_TRUE(RunUndoable(view, [&] { return SplitSector(view, true); }));
        EXPECT_EQ(b.f.m_level.m_sectors.size(), 64u);
    }
    ASSERT_EQ(b.WaitForThePass(), EBackgroundVisibility::Installed);
    EXPECT_EQ(VisibleSets(b.f.m_level), FullPassSets(b.f, 2));
    ASSERT_TRUE(UndoCommand(view));
    EXPECT_EQ(b.f.m_level.m_sectors.size(), 63u);
    EXPECT_EQ(VisibleSets(b.f.m_level), FullPassSets(b.f, 2));
}

// An undo while the pass runs takes back an edit made before it started: the pass read the edited
// level, and its sets are brought to the level undo gave back.
TEST(VisibilityBackground, AnUndoWhileThePassRunsIsNotLost)
{
    CBackgroundFixture b(36);
    C3dView& view = b.f.m_view;
    view.m_selection = {};
    view.m_selection.m_sector = 21;
    ASSERT_TRUE(RunOperation(view, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector}));
    {
        const CForegroundWork hold;
        StartBackgroundVisibility(view);
        ASSERT_TRUE(UndoCommand(view));
    }
    ASSERT_EQ(b.WaitForThePass(), EBackgroundVisibility::Installed);
    EXPECT_EQ(b.f.m_level.m_sectors.size(), 36u);
    EXPECT_EQ(VisibleSets(b.f.m_level), FullPassSets(b.f, 2));
}

// A full pass on the calling thread (a change of the settings of the walks) drops the pass; so
// does the engine's end, while the pass waits or walks, and so does a new level.
TEST(VisibilityBackground, AFullPassOrTheEnginesEndDropsThePass)
{
    {
        CBackgroundFixture b(36);
        StartBackgroundVisibility(b.f.m_view);
        ProcessAllSectors(b.f.m_view);
        EXPECT_EQ(PollBackgroundVisibility(b.f.m_view), EBackgroundVisibility::None);
        EXPECT_FALSE(BackgroundVisibilityWanted(b.f.m_view));
        EXPECT_EQ(VisibleSets(b.f.m_level), FullPassSets(b.f, 2));
    }
    {
        CBackgroundFixture b(36);
        b.f.m_settings.m_renderMethod = 0;
        b.f.m_settings.m_removalLevel = 3;
        StartBackgroundVisibility(b.f.m_view);
        ProcessAllSectors(b.f.m_view);
        EXPECT_EQ(PollBackgroundVisibility(b.f.m_view), EBackgroundVisibility::None);
        EXPECT_EQ(VisibleSets(b.f.m_level), FullPassSets(b.f, 0));
    }
    {
        // The engine goes while the pass's threads wait.
        const CForegroundWork hold;
        CBackgroundFixture b(36);
        StartBackgroundVisibility(b.f.m_view);
    }
    {
        // ... and while they walk, on a level large enough to keep them busy.
        CBackgroundFixture b(400);
        StartBackgroundVisibility(b.f.m_view);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(PollBackgroundVisibility(b.f.m_view), EBackgroundVisibility::Running);
    }
    {
        // A new level read: the pass of the old one goes, the new one's is wanted.
        CBackgroundFixture b(400);
        StartBackgroundVisibility(b.f.m_view);
        b.f.m_view.ClearRenderObjects();
        b.f.m_level = CQzlSections{};
        GenerateGridLevel(b.f.m_level, 20, EGridVertices::shared);
        RebuildAll(b.f.m_view, true);
        EXPECT_EQ(PollBackgroundVisibility(b.f.m_view), EBackgroundVisibility::None);
        EXPECT_TRUE(BackgroundVisibilityWanted(b.f.m_view));
    }
}

}  // namespace
