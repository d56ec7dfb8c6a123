// The OpenGL drawing surface of the 3D view and the previews, on a real display (Xvfb): the
// background it fills goes into its own picture also when a window that repainted at once has
// left another context current, and that context's picture and bindings stay as they were.

#include "AppTestSupport.h"
#include "OtherContext.h"
#include "engine/ui/GlSurface.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kBackground = 0x00604020;  // a colour setting, 0x00BBGGRR
constexpr QRgb kBackgroundRgb = 0x204060;

TEST(GlSurface, TheBackgroundFillsItsOwnPictureWhateverContextWasLeftCurrent)
{
    EnsureQApplication();
    COtherContext other(QOpenGLContext::globalShareContext());
    ASSERT_TRUE(other.Made());
    const std::vector<std::int64_t> before = other.State();

    // Each paint: the other context made current, as a repaint in the middle of the paint
    // leaves it, then the background.
    QWidget window;
    window.resize(120, 90);
    CGlSurface* surface = nullptr;
    int paints = 0;
    const auto paint = [&] {
        EXPECT_TRUE(other.MakeCurrent());
        const qreal ratio = surface->devicePixelRatioF();
        surface->ClearToColor(kBackground, static_cast<int>(surface->width() * ratio),
                              static_cast<int>(surface->height() * ratio));
        ++paints;
    };
    surface = new CGlSurface(window, QStringLiteral("Surface"), {{}, paint, {}, {}});
    surface->setGeometry(0, 0, 120, 90);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 10000));

    const QImage picture = surface->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    SavePictures({{"gl_surface_background.png", &picture}});
    int background = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            background += (picture.pixel(x, y) & 0xFFFFFFu) == kBackgroundRgb ? 1 : 0;
    EXPECT_EQ(background, picture.width() * picture.height());
    EXPECT_EQ(other.State(), before);
}

}  // namespace
