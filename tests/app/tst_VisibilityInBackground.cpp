// The document runs its engine's visibility pass in the background (engine/VisibilityBackground.h):
// it starts the pass once the event loop is back, the status bar says that it runs and when it is
// done, the sets are then those of a full pass, and a document closed or a program ended while the
// pass runs stops it cleanly.

#include "AppTestSupport.h"

#include "GridLevel.h"
#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "commands/Undo.h"
#include "edit/SelectionDelete.h"
#include "engine/C3dView.h"
#include "engine/RenderData.h"
#include "engine/VisibilityBackground.h"
#include "framework/Workers.h"
#include "level/QzlSections.h"
#include "operations/EditOperations.h"
#include "support/VisibilityReference.h"

#include <QStatusBar>
#include <QTest>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr int kPassWaitMs = 120000;

class VisibilityInBackgroundTest : public AppTest {
protected:
    // A shown editor with a document whose engine (of the test's own) lets the pass run in the
    // background, on a grid of sectors, with the portal walk.
    C3dView& OpenGrid(int sectors)
    {
        m_doc = StartShownWithDocument();
        EXPECT_NE(m_doc, nullptr);
        CQzlSections level;
        GenerateGridLevel(level, sectors, EGridVertices::shared);
        m_app->m_settings.m_renderMethod = 2;
        C3dView& engine = GiveDocumentEngine(*m_doc, std::move(level));
        engine.m_visibilityInBackground = true;
        return engine;
    }

    QString Status() const { return m_app->m_pMainFrame->statusBar()->currentMessage(); }

    // The sets of a full pass of the level as it stands (the level's sets are left as they are).
    std::vector<std::vector<std::int32_t>> FullPassSets(C3dView& engine)
    {
        const auto kept = VisibleSets(engine.GetLevel());
        ReferenceProcessSectors(engine);
        const auto full = VisibleSets(engine.GetLevel());
        for (std::size_t i = 0; i < kept.size(); ++i)
            engine.GetLevel().m_sectors[i]->m_visible = kept[i];
        return full;
    }

    CQzEditDoc* m_doc = nullptr;
};

TEST_F(VisibilityInBackgroundTest, TheStatusBarSaysThePassRunsAndWhenItIsDone)
{
    C3dView& engine = OpenGrid(36);
    {
        // The pass's threads wait while this lives: the text is seen while the pass runs.
        const CForegroundWork hold;
        RebuildAll(engine, true);
        EXPECT_TRUE(engine.m_visibilityStandIn);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == kVisibilityRunningText; }, 20000));
        // A prompt shown over it takes the text away; the document shows it again.
        m_app->m_pMainFrame->statusBar()->clearMessage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == kVisibilityRunningText; }, 20000));
        // An edit while it runs: the document's Delete of a sector, in its undo step.
        engine.m_selection = {};
        engine.m_selection.m_sector = 8;
        ASSERT_TRUE(
            RunOperation(engine, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector}));
        EXPECT_TRUE(engine.m_visibilityStandIn);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == kVisibilityDoneText; }, kPassWaitMs));
    EXPECT_FALSE(engine.m_visibilityStandIn);
    EXPECT_EQ(VisibleSets(engine.GetLevel()), FullPassSets(engine));
}

// The engine goes while the pass runs, as it does with the document's 3D view when the document
// closes: the pass's threads stop with it, and the document stops looking at it. (The tests of the
// running editor close the document and end the program while the pass runs.)
TEST_F(VisibilityInBackgroundTest, TheEngineGoesWhileThePassRuns)
{
    C3dView& engine = OpenGrid(900);
    RebuildAll(engine, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == kVisibilityRunningText; }, 20000));
    EXPECT_EQ(PollBackgroundVisibility(engine), EBackgroundVisibility::Running);
    DropEngine();
    QTest::qWait(3 * CQzEditDoc::kVisibilityPollMs);
    EXPECT_EQ(Status(), kVisibilityRunningText);
    CloseWithoutSaving(*m_doc);
}

}  // namespace
