// A level opened with the portal walk ("RenderMethod" 2) in the running editor (label "gl"): the
// first frame is drawn with the neighbour walk's sets while the portal walk's full pass runs in the
// background; the status bar says so, and when the pass is done the view draws what a full pass's
// sets draw. Closing the document or ending the program while the pass runs stops it cleanly.

#include "AppTestSupport.h"
#include "EditorTestSupport.h"

#include "GridLevel.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "app/QzEditView.h"
#include "engine/C3dView.h"
#include "engine/Visibility.h"
#include "engine/VisibilityBackground.h"
#include "framework/Workers.h"
#include "level/GameResources.h"
#include "level/QzlWriter.h"
#include "support/VisibilityReference.h"

#include <QImage>
#include <QPointer>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <string>

namespace {

constexpr int kPassWaitMs = 600000;

class EditorVisibilityPassTest : public AppTest {
protected:
    // The editor with the portal walk, showing a generated grid of sectors read from a file; waits
    // for its first frame.
    void OpenGrid(int sectors)
    {
        CQzEditApp& app = MakeApp();
        app.m_settings.m_renderMethod = 2;
        app.m_settings.m_colorBackground = kEditorBackground;
        app.m_settings.m_renderMode = 0;
        app.m_pMainFrame->setGeometry(20, 20, 1000, 750);
        CQzlSections level;
        GenerateGridLevel(level, sectors, EGridVertices::shared);
        level.m_gameTag = "QZ";
        const std::filesystem::path path = Temp() / ("grid" + std::to_string(sectors) + ".qzl");
        SaveQzlFile(path, level, CGameResources(), 0);
        m_doc = app.OpenDocumentFile(QString::fromStdString(path.string()));
        ASSERT_NE(m_doc, nullptr) << m_messages.join(QStringLiteral("; ")).toStdString();
        m_view = m_doc->Frame()->View3d();
        ASSERT_NE(m_view, nullptr);
        ShowAndWaitForTheFirstFrame(*app.m_pMainFrame, *m_view);
    }

    QString Status() const { return m_app->m_pMainFrame->statusBar()->currentMessage(); }

    CQzEditDoc* m_doc = nullptr;
    QPointer<CQzEditView> m_view;
};

TEST_F(EditorVisibilityPassTest, TheFirstFrameComesAtOnceAndThePasssSetsFollow)
{
    {
        // The pass's threads wait while this lives.
        const CForegroundWork hold;
        OpenGrid(100);
        // The first frame was drawn with the sets that stand in, the pass started after it.
        EXPECT_TRUE(m_view->Engine()->m_visibilityStandIn);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Status() == kVisibilityRunningText; }, kEditorWaitMs));
    }
    C3dView& engine = *m_view->Engine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == kVisibilityDoneText; }, kPassWaitMs))
        << Status().toStdString();
    EXPECT_FALSE(engine.m_visibilityStandIn);
    const auto sets = VisibleSets(engine.GetLevel());
    ReferenceProcessSectors(engine);
    EXPECT_EQ(sets, VisibleSets(engine.GetLevel()));

    // The picture the pass's sets give is the one a full pass on this thread gives.
    const QImage taken = m_view->GrabFrame();
    {
        const CQzEditView::CDeviceScope device(*m_view);
        ProcessAllSectors(engine);
    }
    const QImage full = m_view->GrabFrame();
    ASSERT_EQ(taken.size(), full.size());
    ASSERT_FALSE(taken.isNull());
    EXPECT_EQ(ChangedPixels(taken, full, taken.rect(), 0), 0);
    // And it shows the level: most of the view is not the background.
    EXPECT_LT(CountColor(taken, kEditorBackground), taken.width() * taken.height() / 2);
}

TEST_F(EditorVisibilityPassTest, ClosingTheDocumentWhileThePassRunsStopsIt)
{
    OpenGrid(900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == kVisibilityRunningText; }, kEditorWaitMs));
    EXPECT_TRUE(m_view->Engine()->m_visibilityStandIn);
    CloseWithoutSaving(*m_doc);
    EXPECT_TRUE(m_view.isNull());
    QTest::qWait(3 * CQzEditDoc::kVisibilityPollMs);
}

TEST_F(EditorVisibilityPassTest, EndingTheProgramWhileThePassRunsStopsIt)
{
    OpenGrid(900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == kVisibilityRunningText; }, kEditorWaitMs));
    m_doc->SetModifiedFlag(false);
    EndApp();
    EXPECT_TRUE(m_view.isNull());
}

}  // namespace
