// A camera key held in the 3D view steps the camera "FrameRate" times a second with one frame
// drawn and shown per step: also in walk mode, whose idle loop draws a frame each period of the
// frame cap and shows that step's move, and whose idle frames are shown only when drawn.

#include "EditorTestSupport.h"

#include "app/QzEditApp.h"
#include "engine/C3dView.h"
#include "engine/Clock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class FramesPerStepTest : public EditorTest {
protected:
    struct CCount {
        std::uint64_t frames = 0;  // drawn by the frame routine
        int paints = 0;            // of the view: each shows a frame
        std::uint32_t ms = 0;
        float moved = 0.0f;  // along z, the view direction
    };

    // What holding the Up key (or no key) for about a second draws and shows.
    CCount Hold(bool key)
    {
        const std::uint64_t frames = Engine().m_framesDrawn;
        const int paints = m_view->PaintCount();
        const float z = Engine().m_camera.m_position.z;
        const std::uint32_t t0 = Engine().GetClock().Milliseconds();
        if (key)
            QTest::keyPress(m_view, Qt::Key_Up);
        QTest::qWait(1000);
        if (key)
            QTest::keyRelease(m_view, Qt::Key_Up);
        CCount count;
        count.ms = Engine().GetClock().Milliseconds() - t0;
        count.frames = Engine().m_framesDrawn - frames;
        count.paints = m_view->PaintCount() - paints;
        count.moved = Engine().m_camera.m_position.z - z;
        return count;
    }

    // At most one frame per period of the cap ("FrameRate" 20: 50 ms), and one more for the
    // period the count began in.
    static std::uint64_t MostFrames(const CCount& count) { return count.ms / 50 + 2; }
};

TEST_F(FramesPerStepTest, OneFrameShownPerCameraStep)
{
    Open();
    ASSERT_EQ(m_doc->m_app.m_settings.m_frameRate, 20);
    // Out of walk mode: each step is one forced frame, and nothing is drawn without a key.
    PlaceCamera(0.5f, 0.5f, 0.1f);
    const CCount stepping = Hold(true);
    EXPECT_GT(stepping.moved, 0.2f);
    EXPECT_GT(stepping.frames, 0u);
    EXPECT_LE(stepping.frames, MostFrames(stepping));
    EXPECT_LE(stepping.paints, static_cast<int>(stepping.frames) + 1);
    QTest::qWait(200);
    const CCount still = Hold(false);
    EXPECT_EQ(still.frames, 0u);
    EXPECT_EQ(still.paints, 0);

    // Walk mode: the idle loop draws; a step is shown by the next of its frames, and a frame is
    // shown only when one was drawn.
    PlaceCamera(0.5f, 0.5f, 0.1f);
    KeyAndPaint(*m_view, Qt::Key_ScrollLock);
    ASSERT_TRUE(Engine().m_walk.m_on);
    QTest::qWait(200);
    const CCount idle = Hold(false);
    EXPECT_GT(idle.frames, 0u);
    EXPECT_LE(idle.frames, MostFrames(idle));
    EXPECT_LE(idle.paints, static_cast<int>(idle.frames) + 1);
    const CCount walking = Hold(true);
    EXPECT_GT(walking.moved, 0.2f);
    EXPECT_GT(walking.frames, 0u);
    EXPECT_LE(walking.frames, MostFrames(walking));
    EXPECT_LE(walking.paints, static_cast<int>(walking.frames) + 1);
    KeyAndPaint(*m_view, Qt::Key_ScrollLock);
    EXPECT_FALSE(Engine().m_walk.m_on);
}

}  // namespace
