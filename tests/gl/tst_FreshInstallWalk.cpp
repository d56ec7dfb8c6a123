// Walk mode on a fresh install, as its help page tells it (label "gl": run under Xvfb): on the
// shipped new level a door is made with Create Door on the far wall, with a passage behind it,
// the way a user makes it (the wall and two grid nodes picked with the mouse, the dialog's first
// door, "Sunken" and a depth typed for the back). Collision Detection (Q) and the option "3DO
// Collision Detect" are turned on, "3DO Distance" keeps its 1; Scroll Lock starts walk mode and
// the status bar says doors open; the right button walks the player into the door, which opens,
// and on through it into the passage.

#include "FreshInstallSupport.h"

#include "OptionsSheetDriver.h"
#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/WalkMode.h"
#include "level/QzeFile.h"
#include "level/QzlSections.h"
#include "level/QzlThing.h"
#include "support/LevelOracle.h"
#include "support/widgets/ItemInput.h"
#include "ui/DialogIds.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

namespace {

// The far wall of the new level's room (z = 1), seen from the middle of the room; the door's
// opening stands on the grid node just above the floor, its second node above it.
const CVector3 kWallEye{0.0f, 0.5f, -0.7f};
const CVector3 kOnWall{0.1f, 0.5f, 1.0f};
const CVector3 kDoorFoot{0.05f, 0.05f, 1.0f};
const CVector3 kDoorTop{0.05f, 0.35f, 1.0f};
constexpr float kPassage = 0.5f;  // the back depth typed into the dialog

class FreshInstallWalkTest : public FreshInstallTest {
protected:
    CMainFrame& Frame() { return *m_app->m_pMainFrame; }
};

TEST_F(FreshInstallWalkTest, WalkingIntoACreatedDoorOpensItAndThePlayerPasses)
{
    StartFresh(0);
    CQzlSections& level = *m_doc->m_level;
    SelectSurface(kWallEye, kOnWall, {0.0f, 0.0f, -1.0f});
    PickNodes({kDoorFoot, kDoorTop});

    // Create Door with its first door and a passage behind.
    const Bytes before = WriteLevelBytes(level);
    const CModalAnswer create([](QWidget& dialog) {
        auto* list = dialog.findChild<QComboBox*>(Id(Ctl::kModelTemplate));
        auto* sunken = dialog.findChild<QRadioButton*>(Id(Ctl::kBackSunken));
        auto* depth = dialog.findChild<QLineEdit*>(Id(Ctl::kBackDepth));
        ASSERT_TRUE(list != nullptr && sunken != nullptr && depth != nullptr);
        ASSERT_GT(list->count(), 0);
        EXPECT_TRUE(ChooseComboItem(*list, 0));
        QTest::mouseClick(sunken, Qt::LeftButton, Qt::NoModifier, QPoint(6, sunken->height() / 2));
        EXPECT_TRUE(sunken->isChecked());
        TypeInto(*depth, QStringLiteral("0.5"));
        Click(dialog, Ctl::kOk);
    });
    TriggerCommand(Frame(), Cmd::kCreateDoor);
    ASSERT_TRUE(create.Answered());
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(LevelIsSound(level));
    const Bytes built = WriteLevelBytes(level);
    ASSERT_NE(built, before);
    TriggerCommand(Frame(), Cmd::kEditUndo);
    EXPECT_TRUE(WriteLevelBytes(level) == before) << "after Undo";
    TriggerCommand(Frame(), Cmd::kEditRedo);
    ASSERT_TRUE(WriteLevelBytes(level) == built) << "after Redo";
    ASSERT_EQ(level.m_things.size(), 2u);  // the player's start and the door
    CQzlThing& door = *level.m_things[1];
    ASSERT_NE(door.m_model, nullptr);
    C3doModel& model = *door.m_model;
    const int doorSector = door.m_sector;

    // The settings the help page names: Collision Detection with its key, "3DO Collision Detect"
    // on the Options sheet's first page.
    CSettings& settings = m_app->m_settings;
    ASSERT_EQ(settings.m_collision, 0);
    ASSERT_EQ(settings.m_threeDoCollision, 0);
    ASSERT_EQ(settings.m_threeDoDistance, 1.0f);
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    m_view->setFocus(Qt::OtherFocusReason);
    KeyAndPaint(*m_view, Qt::Key_Q);
    EXPECT_EQ(settings.m_collision, 1);
    EXPECT_TRUE(WithOptionsSheet(Frame(), [](CSheetDlg& sheet) {
        auto* choice = sheet.findChild<QComboBox*>(Id(Ctl::kThreeDoCollision));
        ASSERT_NE(choice, nullptr);
        EXPECT_TRUE(ChooseComboText(*choice, QStringLiteral("Yes")));
        Click(sheet, Ctl::kOk);
    }));
    EXPECT_EQ(settings.m_threeDoCollision, 1);

    // The player stands in the room before the door, looking at it.
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    m_view->setFocus(Qt::OtherFocusReason);
    PlaceCamera(kDoorFoot.x, 0.3f, 0.3f);
    QTest::keyClick(m_view, Qt::Key_ScrollLock);
    C3dView& engine = Engine();
    ASSERT_EQ(engine.m_walk.m_on, 1);
    EXPECT_EQ(Frame().statusBar()->currentMessage().toStdString(), WalkModeStatusText(settings));
    EXPECT_NE(Frame().statusBar()->currentMessage().indexOf(
                  QStringLiteral("Doors and elevators open when you walk into them.")),
              -1);
    EXPECT_EQ(model.m_moved, 0);

    // The right button walks the player into the door, which opens, and on into the passage.
    const QPoint middle = m_view->ClientRect().center();
    SendMouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, middle);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.m_moved != 0; }, kEditorWaitMs));
    EXPECT_LT(engine.m_camera.m_position.z, 1.0f);  // held off the closed door
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.m_camera.m_position.z > 1.0f + kPassage / 2; },
                                kEditorWaitMs))
        << engine.m_camera.m_position.z;
    SendMouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, middle);
    EXPECT_GT(model.m_position.y, door.m_position.y + 0.1f);  // the door stands open
    const int passage = engine.m_selection.m_sector;
    EXPECT_NE(passage, 0);
    EXPECT_NE(passage, doorSector);
    EXPECT_LT(engine.m_camera.m_position.z, 1.0f + kPassage);

    QTest::keyClick(m_view, Qt::Key_ScrollLock);
    EXPECT_EQ(engine.m_walk.m_on, 0);
    EXPECT_TRUE(WriteLevelBytes(level) == built) << "walking changed the level";
    CloseWithoutSaving(*m_doc);
}

}  // namespace
