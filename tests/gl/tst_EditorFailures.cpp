// The running editor on a real OpenGL context (label "gl": run under Xvfb) with what could end it:
// a level with one coordinate as large as 1e30 (a generated grid whose first corner was unlinked
// and moved out, as qzbench's apply leaves it) opens and draws; a frame that throws gives its
// message once and stops the frames, and the next command starts them again.

#include "EditorTestSupport.h"
#include "GridLevel.h"
#include "app/CommandFailure.h"
#include "app/MainFrame.h"
#include "engine/C3dView.h"
#include "engine/ForwardingRenderDevice.h"
#include "engine/gl/GlRenderDevice.h"
#include "level/QzlSections.h"
#include "level/VertexUses.h"

#include <QTest>

#include <stdexcept>

namespace {

// A device that draws on the view's own device, or throws at the start of a frame while told
// to; it counts the frames begun.
class CFailingDevice : public CForwardingRenderDevice {
public:
    using CForwardingRenderDevice::CForwardingRenderDevice;

    void BeginFrame() override
    {
        ++m_begun;
        if (m_fail)
            throw std::runtime_error("the device failed");
        CForwardingRenderDevice::BeginFrame();
    }

    bool m_fail = false;
    int m_begun = 0;
};

class EditorFailuresTest : public EditorTest {};

}  // namespace

TEST_F(EditorFailuresTest, ALevelWithACornerMovedOutBy1e30OpensAndDraws)
{
    CQzlSections level;
    GenerateGridLevel(level, 20);
    // Unlink: the first corner of surface 0 takes a world vertex of its own; then the move.
    CQzlVertex& corner = level.m_surfaces.front()->m_vertices.front();
    CWorldVertex moved = level.m_worldVertices[static_cast<std::size_t>(corner.m_worldVertex)];
    moved.x += 1e30f;
    level.m_worldVertices.push_back(moved);
    corner.m_worldVertex = static_cast<std::int32_t>(level.m_worldVertices.size()) - 1;
    CountVertexUses(level);

    Open(std::move(level), 1);
    const int paints = m_view->PaintCount();
    m_view->RequestFrame(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->PaintCount() > paints; }, kEditorWaitMs));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QStringLiteral("; ")).toStdString();
    EXPECT_FALSE(m_view->FramesStopped());
    EXPECT_EQ(Engine().GetLevel().m_sectors.size(), 20u);
}

// Frames started again while the message of a failed frame still waits (a camera key, a pick)
// fail again: the user still gets the one message.
TEST_F(EditorFailuresTest, FramesThatFailAgainBeforeTheMessageShowsGiveOneMessage)
{
    Open();
    C3dView& engine = Engine();
    m_app->m_settings.m_frameRate = 0;
    QTest::keyClick(m_view, Qt::Key_ScrollLock);
    ASSERT_EQ(engine.m_walk.m_on, 1);
    CFailingDevice failing(*m_view->Device());
    engine.m_device = &failing;
    failing.m_fail = true;
    m_messages.clear();
    for (int step = 0; step < 3; ++step) {
        m_app->OnIdle();
        m_view->ResumeFrames();
    }
    EXPECT_EQ(failing.m_begun, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_messages.isEmpty(); }, kEditorWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_messages.size(), 1);
    failing.m_fail = false;
    QTest::keyClick(m_view, Qt::Key_ScrollLock);
    engine.m_device = m_view->Device();
    TriggerCommand(*m_app->m_pMainFrame, Cmd::kAdjoinRendering);
}

TEST_F(EditorFailuresTest, AFrameThatThrowsGivesOneMessageAndStopsTheFramesUntilTheNextCommand)
{
    Open();
    C3dView& engine = Engine();
    CMainFrame& frame = *m_app->m_pMainFrame;
    // Walk mode, without a cap on the frame rate: every idle step draws a frame.
    m_app->m_settings.m_frameRate = 0;
    QTest::keyClick(m_view, Qt::Key_ScrollLock);
    ASSERT_EQ(engine.m_walk.m_on, 1);

    CFailingDevice failing(*m_view->Device());
    engine.m_device = &failing;
    failing.m_fail = true;
    m_messages.clear();
    for (int step = 0; step < 5; ++step)
        m_app->OnIdle();
    QTest::qWait(500);
    EXPECT_EQ(m_messages, QStringList{QString::fromLatin1(kFrameFailedText) +
                                      QStringLiteral("\n\nThe editor met a value it cannot "
                                                     "handle.")});
    EXPECT_TRUE(m_view->FramesStopped());
    EXPECT_EQ(failing.m_begun, 1);
    EXPECT_EQ(engine.m_walk.m_on, 1);

    // The next command starts the frames again; the device draws once more.
    failing.m_fail = false;
    TriggerCommand(frame, Cmd::kAdjoinRendering);
    EXPECT_FALSE(m_view->FramesStopped());
    EXPECT_TRUE(QTest::qWaitFor([&] { return failing.m_begun > 5; }, kEditorWaitMs));
    EXPECT_EQ(m_messages.size(), 1);

    QTest::keyClick(m_view, Qt::Key_ScrollLock);
    engine.m_device = m_view->Device();
    TriggerCommand(frame, Cmd::kAdjoinRendering);
}
