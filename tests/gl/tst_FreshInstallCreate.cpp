// Every builder on a fresh install (label "gl": run under Xvfb): the editor set up from its
// program folder and default game alone opens each dialog of the Create menu, Extrude Surface and
// Expand Surface through its menu command on the shipped new level, with the selection made with
// the mouse; the first choice and OK build, the level passes the oracle, and Undo and Redo from
// the menu give back the exact bytes. The expansion's own data (its template list and new level)
// serves the builders that read data. Under a window manager, Create Elevator shows its first
// model turning in the preview with OK enabled.

#include "FreshInstallSupport.h"

#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "engine/C3dView.h"
#include "engine/ui/PreviewWidget.h"
#include "level/QzeFile.h"
#include "support/LevelOracle.h"
#include "support/widgets/ItemInput.h"
#include "tools/CreateMenu.h"
#include "ui/DialogIds.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The new level's room: x and z from -1 to 1, y from 0 to 1. Where the camera stands to look at
// the far wall (z = 1) and at the floor, and points on them between the grid nodes, which lie at
// odd multiples of 0.05 (the grid of 0.1 through the surface's centre).
const CVector3 kWallEye{0.0f, 0.5f, -0.7f};
const CVector3 kFloorEye{0.0f, 0.9f, -0.9f};
const CVector3 kOnWall{0.1f, 0.5f, 1.0f};
const CVector3 kOnFloor{0.1f, 0.0f, 0.1f};
const CVector3 kWallNormal{0.0f, 0.0f, -1.0f};
const CVector3 kFloorNormal{0.0f, 1.0f, 0.0f};

enum class EPlace {
    Corner,  // a corner of the far wall
    Wall,    // the far wall
    Floor,   // the floor
    Portal,  // the far wall after Extrude Surface made it a portal, seen with Adjoin Rendering on
};

struct CCreateCase {
    const char* m_name;
    int m_command;
    EPlace m_place;
    std::vector<CVector3> m_nodes;
    int m_list;  // the control id of the dialog's list whose first entry is taken; 0: none
};

// The dialog's list (when it has one) takes its first entry with the mouse and keys, then OK is
// clicked.
void FirstChoiceAndOk(QWidget& widget, int list)
{
    if (list != 0) {
        auto* combo = widget.findChild<QComboBox*>(QString::number(list));
        ASSERT_NE(combo, nullptr);
        ASSERT_GT(combo->count(), 0) << "an empty list";
        EXPECT_TRUE(ChooseComboItem(*combo, 0));
    }
    auto* ok = widget.findChild<QPushButton*>(QString::number(Ctl::kOk));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isEnabled());
    ok->click();
    QApplication::processEvents();
    EXPECT_FALSE(widget.isVisible()) << "still open";
    if (auto* dialog = qobject_cast<QDialog*>(&widget); dialog != nullptr && dialog->isVisible())
        dialog->reject();
}

class FreshInstallCreateTest : public FreshInstallTest {
protected:
    CMainFrame& Frame() { return *m_app->m_pMainFrame; }
    Bytes LevelBytes() { return WriteLevelBytes(*m_doc->m_level); }

    bool Enabled(int id)
    {
        Frame().UpdateCommandUI();
        const QAction* action = Frame().Action(id);
        return action != nullptr && action->isEnabled();
    }

    // The selection of c made with the mouse.
    void Select(const CCreateCase& c)
    {
        // After a dialog the main window takes the keys back, as it does for a user.
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        m_view->setFocus(Qt::OtherFocusReason);
        switch (c.m_place) {
        case EPlace::Corner:
            SelectSurface(kWallEye, kOnWall, kWallNormal);
            ASSERT_TRUE(ClickAt({1.0f, 0.0f, 1.0f}));
            ASSERT_GE(Engine().m_selection.m_vertex, 0);
            break;
        case EPlace::Wall:
        case EPlace::Portal:
            SelectSurface(kWallEye, kOnWall, kWallNormal);
            break;
        case EPlace::Floor:
            SelectSurface(kFloorEye, kOnFloor, kFloorNormal);
            break;
        }
        if (!c.m_nodes.empty()) {
            ASSERT_EQ(c.m_nodes.size(), 2u);
            PickNodes({c.m_nodes[0], c.m_nodes[1]});
        }
        const C3dView& engine = Engine();
        const auto& surface =
            *engine.GetLevel().m_surfaces[static_cast<std::size_t>(engine.m_selection.m_surface)];
        EXPECT_EQ(surface.m_adjoin >= 0, c.m_place == EPlace::Portal);
    }

    // Runs c from its menu command on the level as it is and checks what it built: the level
    // changed and passes the oracle; Undo gives back the bytes from before, Redo those from
    // after; a last Undo leaves the level as it was for the next case.
    void Run(const CCreateCase& c)
    {
        SCOPED_TRACE(c.m_name);
        Select(c);
        CQzlSections& level = *m_doc->m_level;
        const Bytes before = LevelBytes();
        const std::size_t steps = m_doc->m_history.UndoList().size();
        m_messages.clear();
        ASSERT_TRUE(Enabled(c.m_command));

        const CCreateCommand* create = FindCreateCommand(c.m_command);
        const bool asks = create != nullptr && create->m_question != nullptr;
        bool answered = false;
        const CModalAnswer answer([&](QWidget& dialog) {
            answered = true;
            FirstChoiceAndOk(dialog, c.m_list);
        });
        Frame().Action(c.m_command)->trigger();
        QApplication::processEvents();
        if (asks) {
            // The question, answered Yes, is the only message.
            EXPECT_EQ(m_messages, QStringList{QString::fromLatin1(create->m_question)});
        } else {
            EXPECT_TRUE(answered) << "no dialog";
            EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
        }

        const Bytes after = LevelBytes();
        EXPECT_NE(after, before) << "nothing built";
        EXPECT_TRUE(LevelIsSound(level));
        ASSERT_EQ(m_doc->m_history.UndoList().size(), steps + 1);
        TriggerCommand(Frame(), Cmd::kEditUndo);
        EXPECT_TRUE(LevelBytes() == before) << "after Undo";
        TriggerCommand(Frame(), Cmd::kEditRedo);
        EXPECT_TRUE(LevelBytes() == after) << "after Redo";
        TriggerCommand(Frame(), Cmd::kEditUndo);
    }
};

const std::vector<CVector3> kWallNodes = {{0.05f, 0.05f, 1.0f}, {0.05f, 0.55f, 1.0f}};
const std::vector<CVector3> kSwitchNodes = {{0.05f, 0.25f, 1.0f}, {0.05f, 0.45f, 1.0f}};
const std::vector<CVector3> kFloorNodes = {{0.05f, 0.0f, 0.05f}, {0.05f, 0.0f, 0.55f}};

// The builders that read the game's data, on either product.
const CCreateCase kDataCases[] = {
    {"door", Cmd::kCreateDoor, EPlace::Wall, kWallNodes, Ctl::kModelTemplate},
    {"elevator", Cmd::kCreateElevator, EPlace::Floor, kFloorNodes, Ctl::kModelTemplate},
    {"switch", Cmd::kCreateSwitch, EPlace::Wall, kSwitchNodes, Ctl::kSwitchList},
};

TEST_F(FreshInstallCreateTest, EveryCreateDialogBuildsWithItsFirstChoice)
{
    StartFresh(0);
    CQzlSections& level = *m_doc->m_level;

    // Create Light lights the room from a corner of the far wall, picked with the mouse while
    // the grid is off.
    Run({"light", Cmd::kCreateLight, EPlace::Corner, {}, 0});
    for (const CCreateCase& c : kDataCases)
        Run(c);
    const CCreateCase shapes[] = {
        {"stairs", Cmd::kCreateStairs, EPlace::Wall, kWallNodes, 0},
        {"rectangle", Cmd::kCreateRectangle, EPlace::Floor, kFloorNodes, 0},
        {"cylinder", Cmd::kCreateCylinder, EPlace::Floor, kFloorNodes, 0},
        {"pyramid", Cmd::kCreatePyramid, EPlace::Floor, kFloorNodes, 0},
        {"landscape", Cmd::kCreateLandscape, EPlace::Floor, kFloorNodes, 0},
        {"conveyor belt", Cmd::kCreateConveyorBelt, EPlace::Floor, kFloorNodes, 0},
        {"dome", Cmd::kCreateDome, EPlace::Wall, {}, 0},
        {"layer", Cmd::kCreateLayer, EPlace::Floor, {}, 0},
        {"expand", Cmd::kExpandSurface, EPlace::Wall, kWallNodes, 0},
        {"extrude", Cmd::kExtrudeSurface, EPlace::Wall, {}, 0},
    };
    for (const CCreateCase& c : shapes)
        Run(c);

    // The surface effects want a portal: the extrusion again, and the portal shown and picked.
    TriggerCommand(Frame(), Cmd::kEditRedo);
    ASSERT_EQ(level.m_sectors.size(), 2u);
    TriggerCommand(Frame(), Cmd::kAdjoinRendering);
    const CCreateCase effects[] = {
        {"water", Cmd::kCreateWater, EPlace::Portal, {}, 0},
        {"force field", Cmd::kCreateForceField, EPlace::Portal, {}, 0},
        {"breaking glass", Cmd::kCreateBreakingGlass, EPlace::Portal, {}, 0},
        {"slashable grate", Cmd::kCreateSlashableGrate, EPlace::Portal, {}, 0},
    };
    for (const CCreateCase& c : effects)
        Run(c);
}

TEST_F(FreshInstallCreateTest, TheExpansionsDataServesTheBuildersThatReadData)
{
    StartFresh(1);
    for (const CCreateCase& c : kDataCases)
        Run(c);
}

// The Create Elevator dialog of a fresh install as a user sees it on a desktop: its list holds
// the game's elevator, whose model turns in the preview, and OK is enabled.
class FreshInstallUnderWindowManager : public FreshInstallTest {};

TEST_F(FreshInstallUnderWindowManager, CreateElevatorShowsItsFirstModelWithOkEnabled)
{
    StartFresh(0);
    SelectSurface(kFloorEye, kOnFloor, kFloorNormal);
    PickNodes({kFloorNodes[0], kFloorNodes[1]});
    const std::uint32_t bgr = m_app->m_settings.m_colorBackground;
    const QColor background(static_cast<int>(bgr & 0xFFU), static_cast<int>((bgr >> 8) & 0xFFU),
                            static_cast<int>((bgr >> 16) & 0xFFU));
    QImage whole;
    QImage preview;
    QRect previewArea;  // where the preview lies in the whole dialog's picture
    QStringList items;
    bool okEnabled = false;
    const CModalAnswer answer([&](QWidget& dialog) {
        auto* widget = dialog.findChild<CPreviewWidget*>(Id(Ctl::kModelPreview));
        auto* list = dialog.findChild<QComboBox*>(Id(Ctl::kModelTemplate));
        auto* ok = dialog.findChild<QPushButton*>(Id(Ctl::kOk));
        ASSERT_TRUE(widget != nullptr && list != nullptr && ok != nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_TRUE(QTest::qWaitFor([&] { return widget->FramesDrawn() > 3; }, kEditorWaitMs))
            << widget->DeviceError();
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        okEnabled = ok->isEnabled();
        preview = widget->GrabFrame().convertToFormat(QImage::Format_RGB32);
        whole = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double ratio = dialog.devicePixelRatioF();
        const QRect area(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
        previewArea =
            QRect(static_cast<int>(area.x() * ratio), static_cast<int>(area.y() * ratio),
                  static_cast<int>(area.width() * ratio), static_cast<int>(area.height() * ratio));
        Click(dialog, Ctl::kCancel);
    });
    TriggerCommand(*m_app->m_pMainFrame, Cmd::kCreateElevator);
    ASSERT_TRUE(answer.Answered());
    SavePictures(
        {{"fresh_create_elevator.png", &whole}, {"fresh_create_elevator_preview.png", &preview}});
    EXPECT_EQ(items, QStringList{QStringLiteral("elevator")});
    EXPECT_TRUE(okEnabled);
    ASSERT_FALSE(preview.isNull());
    ASSERT_FALSE(whole.isNull());

    // The preview: the background at its corners, the model's texture in its middle, a good part
    // of the frame covered.
    const auto isBackground = [&background](QRgb pixel) {
        return std::abs(qRed(pixel) - background.red()) <= 2 &&
               std::abs(qGreen(pixel) - background.green()) <= 2 &&
               std::abs(qBlue(pixel) - background.blue()) <= 2;
    };
    const int w = preview.width();
    const int h = preview.height();
    int model = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            model += isBackground(preview.pixel(x, y)) ? 0 : 1;
    EXPECT_TRUE(isBackground(preview.pixel(0, 0)));
    EXPECT_TRUE(isBackground(preview.pixel(w - 1, h - 1)));
    EXPECT_GT(model, w * h / 20);
    EXPECT_LT(model, w * h * 9 / 10);
    // The dialog's own picture shows the same: no blank area where the preview stands.
    EXPECT_GE(DistinctColors(whole, previewArea), 3);
    CloseWithoutSaving(*m_doc);
}

}  // namespace
