// The main window on a first start under a window manager: with no saved place it fits the
// screen's available area, its frame (title bar and borders) included, so that the status bar at
// its bottom is on the screen and shows there.

#include "AppTestSupport.h"

#include "app/MainFrame.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FirstStartUnderWindowManager : public AppTest {};

std::string Describe(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
           std::to_string(rect.width()) + "x" + std::to_string(rect.height());
}

TEST_F(FirstStartUnderWindowManager, MainWindowAndItsStatusBarFitTheAvailableScreenArea)
{
    // A fresh settings file: no saved place.
    CAppOptions options = TestOptions();
    options.m_showMainFrame = true;
    CQzEditApp& app = MakeApp(options);
    CMainFrame& frame = *app.m_pMainFrame;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, 5000));
    QScreen& screen = *QGuiApplication::primaryScreen();
    const QRect available = screen.availableGeometry();
    // The window manager's frame around the window, and the window fitted into the area with it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return frame.frameGeometry().height() > frame.geometry().height(); }, 5000));
    // The frame is fitted in once the window manager has drawn it.
    static_cast<void>(
        QTest::qWaitFor([&] { return available.contains(frame.frameGeometry()); }, 5000));
    QTest::qWait(200);
    EXPECT_TRUE(available.contains(frame.frameGeometry()))
        << Describe(frame.frameGeometry()) << " in " << Describe(available);
    // Not a small window in a corner either: the area is used.
    EXPECT_GE(frame.frameGeometry().width(), available.width() * 9 / 10);
    EXPECT_GE(frame.frameGeometry().height(), available.height() * 9 / 10);

    // The status bar lies on the screen, and the screen shows it: its message drawn there.
    QStatusBar& bar = *frame.statusBar();
    ASSERT_TRUE(bar.isVisible());
    frame.SetMessageText(QStringLiteral("Ready"));
    QApplication::processEvents();
    const QRect barOnScreen(bar.mapToGlobal(QPoint(0, 0)), bar.size());
    EXPECT_TRUE(available.contains(barOnScreen))
        << Describe(barOnScreen) << " in " << Describe(available);
    const QImage shown = screen.grabWindow(0).toImage();
    const QRect picture = shown.rect();
    ASSERT_TRUE(picture.contains(barOnScreen))
        << Describe(barOnScreen) << " in the picture " << Describe(picture);
    const QImage barPixels = shown.copy(barOnScreen);
    SavePictures({{"first_start_status_bar.png", &barPixels}});
    // The message's text is drawn at the bar's left: dark pixels on the bar's light face.
    const QRect messageArea(0, 0, bar.fontMetrics().horizontalAdvance(QStringLiteral("Ready")) + 20,
                            barPixels.height());
    int dark = 0;
    for (int y = messageArea.top(); y <= messageArea.bottom(); ++y)
        for (int x = messageArea.left(); x <= messageArea.right(); ++x)
            if (qGray(barPixels.pixel(x, y)) < 96)
                ++dark;
    EXPECT_GT(dark, 10);
    EndApp();
}

}  // namespace
