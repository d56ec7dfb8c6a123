// The 3D view on a desktop shows the level the document holds: after a builder refused half way
// (the picture, the sector form and the undo list as before it, one message), and with the thing
// Insert just placed drawn in its model's textures, as a user sees them on the screen.

#include "EditorTestSupport.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "app/QzEditView.h"
#include "commands/CommandIds.h"
#include "engine/3doMesh.h"
#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/Texture.h"
#include "level/QzlSections.h"
#include "operations/BuilderOperations.h"
#include "resources/ui/TemplateDlg.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "tools/Dome.h"
#include "tools/ui/CreateLandscapeDlg.h"
#include "ui/DialogIds.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ViewShowsTheLevelUnderWindowManager : public EditorTest {
protected:
    // One room 4 x 2 x 6, dressed in the game's materials, open in the editor.
    void OpenRoom()
    {
        CQzlSections level = MakeEmptyLevel();
        AddBoxSector(level, {0, 0, -2}, {4, 2, 4});
        FinishFixture(level);
        DressBoxSector(level, 0, "floor.mat", "sky.mat", "brick.mat");
        Open(std::move(level), 0);
    }

    // The 3D view as the screen shows it, after the paints that are due.
    QImage ScreenOfView()
    {
        QApplication::processEvents();
        QTest::qWait(200);
        const QPoint origin = m_view->mapToGlobal(QPoint(0, 0));
        return m_view->screen()
            ->grabWindow(0, origin.x(), origin.y(), m_view->width(), m_view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // Message boxes answered OK after the user has looked at them a moment: the windows repaint
    // meanwhile, as they do behind a real message box.
    void AnswerMessagesSlowly()
    {
        SetMessageBoxHook([this](const QString& text, QMessageBox::StandardButtons) {
            m_messages.push_back(text);
            QTest::qWait(300);
            return QMessageBox::Ok;
        });
    }
};

// Pixels of image inside rect that are (nearly) white.
int WhitePixels(const QImage& image, const QRect& rect)
{
    int white = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240)
                ++white;
        }
    return white;
}

TEST_F(ViewShowsTheLevelUnderWindowManager, ALandscapeRefusedHalfWayLeavesTheLevelOnTheScreen)
{
    // A dome on the ceiling: the landscape's wedges on the floor cannot reach under it, and
    // the landscape is refused after it has cut the room.
    OpenRoom();
    C3dView& engine = Engine();
    CQzlSections& level = *m_doc->m_level;
    engine.m_selection.m_sector = 0;
    engine.m_selection.m_surface = BoxSurface(level, 0, kBoxCeiling);
    CDomeParams dome;
    dome.m_depth = 1.0f;
    {
        const CQzEditView::CDeviceScope scope(*m_view);
        ASSERT_TRUE(RunOperation(engine, Op::kCreateDome, dome));
    }
    engine.m_selection.m_sector = 0;
    engine.m_selection.m_surface = BoxSurface(level, 0, kBoxFloor);
    engine.m_selection.m_pickedNodes = {{2, 0, 0.5f}, {2, 0, 2}};
    m_doc->UpdateAllViews(nullptr);
    PlaceCamera({3.7f, 1.0f, -1.5f}, {0.8f, 0.5f, 3.5f});
    const QImage before = ScreenOfView();
    const Bytes bytes = SavedBytes(*m_doc);
    const std::size_t undoSteps = m_doc->m_history.UndoList().size();
    const std::size_t sectors = level.m_sectors.size();

    AnswerMessagesSlowly();
    m_messages.clear();
    OnModal<CCreateLandscapeDlg>(m_view, [](CCreateLandscapeDlg& dialog) { dialog.accept(); });
    TriggerCommand(*m_app->m_pMainFrame, Cmd::kCreateLandscape);
    const QImage after = ScreenOfView();
    SavePictures({{"qzedit_landscape_refused_before.png", &before},
                  {"qzedit_landscape_refused_after.png", &after}});

    // One message, the landscape's own, with the reason its pyramid step found.
    EXPECT_EQ(m_messages, QStringList{QStringLiteral(
                              "Cannot create Landscape. The sector above the surface cannot be "
                              "divided into wedges.")});
    // The level, the selection and the undo list as they were; the sector form on sector 0.
    EXPECT_EQ(SavedBytes(*m_doc), bytes);
    EXPECT_TRUE(LevelIsSound(level));
    EXPECT_EQ(level.m_sectors.size(), sectors);
    EXPECT_EQ(m_doc->m_history.UndoList().size(), undoSteps);
    EXPECT_EQ(engine.m_selection.m_sector, 0);
    EXPECT_EQ(engine.m_selection.m_surface, BoxSurface(level, 0, kBoxFloor));
    auto* number = m_doc->Frame()->findChild<QLineEdit*>(Id(Ctl::kSectorNumber));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(), QStringLiteral("0"));

    // Without the camera moving, the screen shows the room as before: walls, floor and dome in
    // their textures, not an empty view.
    const QRect all = after.rect();
    EXPECT_GT(DistinctColors(after, all), 20);
    EXPECT_LT(ChangedPixels(before, after, all, 16), all.width() * all.height() / 100);
    m_doc->SetModifiedFlag(false);
}

TEST_F(ViewShowsTheLevelUnderWindowManager, AnInsertedThingIsDrawnInItsModelsTextures)
{
    OpenRoom();
    C3dView& engine = Engine();
    CQzlSections& level = *m_doc->m_level;
    engine.m_selection.m_sector = 0;
    engine.m_selection.m_surface = -1;
    PlaceCamera({2.0f, 0.35f, -0.25f}, {2.0f, 0.2f, 0.0f});
    engine.m_camera.m_focusPoint = {2.0f, 0.3f, 0.0f};

    // Insert, the crate chosen in the Template dialog (its preview draws in a context of its
    // own while it is open).
    OnTemplateDlg(m_view, TemplateChoose(QStringLiteral("crate")));
    TriggerCommand(*m_app->m_pMainFrame, Cmd::kInsert);
    ASSERT_EQ(level.m_things.size(), 1u);
    const CQzlThing& thing = *level.m_things[0];
    EXPECT_TRUE(LevelIsSound(level));
    ASSERT_NE(thing.m_model, nullptr);

    // Every face of the model has its texture on the view's device.
    int faces = 0;
    for (const auto& mesh : thing.m_model->m_meshes)
        for (const CTexture* texture : mesh->m_faceTextures) {
            ++faces;
            ASSERT_NE(texture, nullptr);
            EXPECT_NE(texture->m_surface, kNoTexture) << texture->m_material;
            EXPECT_EQ(texture->m_device, engine.m_device);
        }
    EXPECT_GT(faces, 0);

    // On the screen the crate shows its texture's colours, not a flat white box.
    const QImage screen = ScreenOfView();
    SavePictures({{"qzedit_inserted_thing.png", &screen}});
    QPoint centre;
    ASSERT_TRUE(ScreenPointOf(thing.m_position, centre));
    const double ratio = m_view->devicePixelRatioF();
    const QPoint pixel(static_cast<int>(centre.x() * ratio), static_cast<int>(centre.y() * ratio));
    const QRect crate(pixel - QPoint(30, 30), QSize(60, 60));
    EXPECT_GE(DistinctColors(screen, crate), 2);
    EXPECT_LT(WhitePixels(screen, crate), crate.width() * crate.height() / 10);
    m_doc->SetModifiedFlag(false);
}

}  // namespace
