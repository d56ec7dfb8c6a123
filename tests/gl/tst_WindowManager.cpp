// The desktop the ...UnderWindowManager suites run on: a window manager frames the editor's
// windows and gives them focus, as on a user's screen. Without one, the screens those suites
// look at are not the screens a user sees.

#include "AppTestSupport.h"

#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

TEST(DesktopUnderWindowManager, WindowsGetFramesAndFocus)
{
    EnsureQApplication();
    QMainWindow window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
    // The frame the window manager draws around the client area.
    QTRY_VERIFY_WITH_TIMEOUT(window.frameGeometry().height() > window.geometry().height(), 5000);
    EXPECT_TRUE(window.isActiveWindow());
}
