// The Materials dialog on a real display (Xvfb) over a level of the synthetic game: the preview
// shows the selected material in its own colours (the texture's colours decoded through the
// chosen colour map, on the "ColorBackground" colour), following the selection a mouse click
// makes; on a desktop with a window manager the clicked row, its preview and OK as the screen
// shows them. Screenshots are left in the build folder of the tests.

#include "AppTestSupport.h"

#include "SyntheticGame.h"
#include "codecs/BitmapImage.h"
#include "engine/AssetSources.h"
#include "engine/DecodeMaterial.h"
#include "engine/ui/PreviewWidget.h"
#include "framework/DataFolders.h"
#include "level/QzlSections.h"
#include "resources/ui/MaterialsDlg.h"
#include "support/FixtureLevels.h"
#include "widgets/ItemInput.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWaitMs = 10000;
constexpr QRgb kBackground = qRgb(0x20, 0x40, 0x60);  // "ColorBackground" 0x00604020

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class MaterialsDlgScreenTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_engine.m_game = std::move(m_synthetic->m_resources);
        m_engine.m_settings.m_colorBackground = 0x00604020;
        m_engine.m_level.m_colormaps = {"DFLT.CMP"};
        for (const char* name : {"BRICK.MAT", "RED.MAT", "SKY.MAT"})
            m_engine.m_level.m_materials.push_back(std::make_unique<CQzlMaterial>(name));
    }

    // The colours of material's pixels decoded through the level's colour map.
    std::vector<QRgb> Colours(const char* material) const
    {
        CAssetSources sources;
        sources.m_game = &m_engine.m_game;
        sources.m_levelFiles = &m_engine.m_level.m_levelFiles;
        const std::unique_ptr<CBitmapImage> image = DecodeMaterial(sources, material, "dflt.cmp");
        std::vector<QRgb> colours;
        if (!image)
            return colours;
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                const RGBQUAD c = image->GetInfo()->bmiColors[image->GetPixel(0, x, y)];
                const QRgb rgb = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
                if (std::find(colours.begin(), colours.end(), rgb) == colours.end())
                    colours.push_back(rgb);
            }
        return colours;
    }

    // A fresh picture of the preview once it has drawn the current material.
    static QImage Shot(CMaterialsDlg& dialog)
    {
        CPreviewWidget& preview = dialog.Preview();
        const int until = preview.FramesDrawn() + 2;
        EXPECT_TRUE(QTest::qWaitFor([&] { return preview.FramesDrawn() >= until; }, kWaitMs))
            << preview.DeviceError();
        return preview.GrabFrame().convertToFormat(QImage::Format_RGB32);
    }

    // The share of the picture's pixels that show one of colours.
    static double MaterialShare(const QImage& shot, const std::vector<QRgb>& colours)
    {
        int hits = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                if (std::any_of(colours.begin(), colours.end(),
                                [pixel](QRgb c) { return Near(pixel, c, 12); }))
                    ++hits;
            }
        return static_cast<double>(hits) / (shot.width() * shot.height());
    }

    std::unique_ptr<CSyntheticGame> m_synthetic = MakeSyntheticGame(0);
    CFixtureEngine m_engine{MakeBoxRoom()};
};

TEST_F(MaterialsDlgScreenTest, ThePreviewShowsTheSelectedMaterialInItsColours)
{
    CMaterialsDlg dialog(m_engine.m_view, CDataFolders{TestResDir(), {}}, "brick", kPickInLevel);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(dialog.Preview().HasSurface()) << dialog.Preview().DeviceError();

    const std::vector<QRgb> brickColours = Colours("brick.mat");
    const std::vector<QRgb> redColours = Colours("red.mat");
    ASSERT_GE(brickColours.size(), 2u);
    ASSERT_EQ(redColours.size(), 1u);
    ASSERT_FALSE(Near(redColours[0], kBackground, 12));

    const QImage brick = Shot(dialog);
    const QImage whole = dialog.grab().toImage();
    SavePictures({{"materials_dialog.png", &whole}, {"materials_preview_brick.png", &brick}});
    // The quad fills the middle in brick's colours, standing on the background colour.
    EXPECT_TRUE(Near(brick.pixel(1, 1), kBackground, 2)) << std::hex << brick.pixel(1, 1);
    EXPECT_GT(MaterialShare(brick, brickColours), 0.25);
    EXPECT_LT(MaterialShare(brick, redColours), 0.01);

    auto* list = Control<QListWidget>(dialog, Ctl::kMaterialsList);
    ASSERT_TRUE(ClickRow(*list, RowOf(*list, QStringLiteral("red.mat"))));
    const QImage red = Shot(dialog);
    SavePictures({{"materials_preview_red.png", &red}});
    EXPECT_TRUE(Near(red.pixel(red.width() / 2, red.height() / 2), redColours[0], 12))
        << std::hex << red.pixel(red.width() / 2, red.height() / 2);
    EXPECT_GT(MaterialShare(red, redColours), 0.25);
    dialog.reject();
}

class MaterialsDialogUnderWindowManager : public MaterialsDlgScreenTest {};

// On a desktop, as a user picks: a click on another material's row shows it in the preview,
// OK is offered for it, and OK from the mouse takes it.
TEST_F(MaterialsDialogUnderWindowManager, AClickOnARowShowsItsTextureAndOkTakesIt)
{
    CMaterialsDlg dialog(m_engine.m_view, CDataFolders{TestResDir(), {}}, "brick", kPickInLevel);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kWaitMs));
    ASSERT_TRUE(dialog.Preview().HasSurface()) << dialog.Preview().DeviceError();
    const std::vector<QRgb> redColours = Colours("red.mat");
    ASSERT_EQ(redColours.size(), 1u);

    const QImage brick = Shot(dialog);
    const QRgb brickMiddle = brick.pixel(brick.width() / 2, brick.height() / 2);
    ASSERT_FALSE(Near(brickMiddle, redColours[0], 12)) << std::hex << brickMiddle;

    auto* list = Control<QListWidget>(dialog, Ctl::kMaterialsList);
    auto* ok = Control<QPushButton>(dialog, Ctl::kOk);
    auto* remove = Control<QPushButton>(dialog, Ctl::kMaterialsDelete);
    const int red = RowOf(*list, QStringLiteral("red.mat"));
    ASSERT_TRUE(ClickRow(*list, red));
    const QImage preview = Shot(dialog);
    QApplication::processEvents();
    QTest::qWait(100);
    const QImage screen =
        dialog.screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    SavePictures(
        {{"materials_clicked_screen.png", &screen}, {"materials_clicked_preview.png", &preview}});

    // The preview has left brick for the clicked material's colour.
    const QRgb middle = preview.pixel(preview.width() / 2, preview.height() / 2);
    EXPECT_TRUE(Near(middle, redColours[0], 12)) << std::hex << middle;
    EXPECT_FALSE(Near(middle, brickMiddle, 12)) << std::hex << middle;
    EXPECT_GT(MaterialShare(preview, redColours), 0.25);
    // On the screen the clicked row is drawn selected and the preview shows the material.
    const QRect row = list->visualItemRect(list->item(red));
    const QRect rowOnScreen =
        QRect(list->viewport()->mapToGlobal(row.topLeft()), row.size()).intersected(screen.rect());
    EXPECT_GT(SelectionPixels(screen, rowOnScreen, *list),
              rowOnScreen.width() * rowOnScreen.height() / 2);
    CPreviewWidget& widget = dialog.Preview();
    const QPoint previewMiddle = widget.mapToGlobal(widget.rect().center());
    EXPECT_TRUE(Near(screen.pixel(previewMiddle), redColours[0], 12))
        << std::hex << screen.pixel(previewMiddle);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(remove->isEnabled());

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice().m_name, "red.mat");
    if (dialog.isVisible())
        dialog.reject();
}

}  // namespace
