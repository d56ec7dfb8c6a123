// The "Expand Surface" dialog driven by its control ids: the start values from the surface's
// extents, the fields each shape button enables, the range message that keeps the dialog open
// (disabled fields checked too), and the values OK hands over; its command in the running editor.

#include "AppTestSupport.h"

#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "commands/CommandIds.h"
#include "engine/C3dView.h"
#include "support/FixtureLevels.h"
#include "tools/ui/ExpandSurfaceDlg.h"
#include "ui/DialogIds.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <array>
#include <functional>

namespace {

// A surface 1.25 high (0.75 up, 0.5 down) and 1.25 wide.
constexpr CExpandBox kBox{0.75f, 0.5f, 0.25f, 1.0f};

// The eleven edit fields in a fixed order: the five rectangular ones (left, right, top, bottom,
// depth), then the three cylinder ones, then the three circle ones. The start texts and the
// enabled flags in the tests below are matched to these fields by position in this array.
constexpr std::array<int, 11> kEdits{
    Ctl::kExpandLeft,          Ctl::kExpandRight,         Ctl::kExpandTop,
    Ctl::kExpandBottom,        Ctl::kExpandDepth,         Ctl::kExpandCylinderHeight,
    Ctl::kExpandCylinderWidth, Ctl::kExpandCylinderSides, Ctl::kExpandCircleHeight,
    Ctl::kExpandCircleWidth,   Ctl::kExpandCircleSides,
};

// The fixture looks up each line edit by its control id. The tests fill fields through Type and
// read them back through Text.
class ExpandSurfaceDlgTest : public AppTest {
protected:
    QString Text(QWidget& dialog, int id) { return Control<QLineEdit>(dialog, id)->text(); }

    void Type(QWidget& dialog, int id, const QString& text)
    {
        // The text is set directly rather than typed. The range check below is only looked at
        // after OK is clicked.
        Control<QLineEdit>(dialog, id)->setText(text);
    }
};

TEST_F(ExpandSurfaceDlgTest, OpensRectangularWithTheSurfacesExtents)
{
    // The dialog takes its start values from kBox alone; no engine or document is involved.
    CExpandSurfaceDlg dialog(kBox);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Expand Surface"));
    EXPECT_TRUE(Control<QRadioButton>(dialog, Ctl::kExpandRectangular)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(dialog, Ctl::kExpandCylindrical)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(dialog, Ctl::kExpandCircular)->isChecked());
    // Worked from kBox: the cylinder and circle heights are 0.75 + 0.5 = 1.25 and the widths are
    // 0.25 + 1.0 = 1.25. The four offsets start at 0 and the depth at 1. The cylinder starts with
    // 4 sides and the circle with 8.
    const std::array<const char*, 11> texts{"0",    "0", "0",    "0",    "1", "1.25",
                                            "1.25", "4", "1.25", "1.25", "8"};
    // Streaming the control id names the field whose start text differs.
    for (std::size_t i = 0; i < kEdits.size(); ++i)
        EXPECT_EQ(Text(dialog, kEdits[i]), QString::fromLatin1(texts[i])) << kEdits[i];
}

TEST_F(ExpandSurfaceDlgTest, EachShapeButtonEnablesItsOwnFieldsOnly)
{
    // A CRow holds the button to click and the expected enabled state of each field of kEdits, in
    // the same order.
    struct CRow {
        int button;
        std::array<bool, 11> enabled;
    };
    // The dialog opens rectangular, so the rows move away from it first. Each click then switches
    // to another group of fields before the rectangular group comes back.
    const CRow rows[] = {
        {Ctl::kExpandCylindrical, {0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0}},
        {Ctl::kExpandCircular, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {Ctl::kExpandRectangular, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        // A second click on the chosen button keeps it chosen.
        {Ctl::kExpandRectangular, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    };
    CExpandSurfaceDlg dialog(kBox);
    // One dialog serves every row, so each row starts from the state the previous click left.
    for (const CRow& row : rows) {
        SCOPED_TRACE(row.button);
        Click(dialog, row.button);
        // Only the clicked button may be checked; the other two must be unchecked.
        for (const int shape :
             {Ctl::kExpandRectangular, Ctl::kExpandCylindrical, Ctl::kExpandCircular})
            EXPECT_EQ(Control<QRadioButton>(dialog, shape)->isChecked(), shape == row.button);
        for (std::size_t i = 0; i < kEdits.size(); ++i)
            EXPECT_EQ(Control<QLineEdit>(dialog, kEdits[i])->isEnabled(), row.enabled[i])
                << kEdits[i];
    }
}

TEST_F(ExpandSurfaceDlgTest, AValueOutOfRangeKeepsTheDialogOpen)
{
    struct CCase {
        int edit;
        const char* text;
        const char* message;
    };
    // The lower bound of a cylinder or circle height or width is 1.25, the surface's own extent. A
    // text that is no number ("deep") or no whole number ("6.5") gets the same message as a value
    // out of range.
    const CCase cases[] = {
        {Ctl::kExpandLeft, "-1", "Please enter a number between 0 and 1000."},
        {Ctl::kExpandDepth, "0.001", "Please enter a number between 0.01 and 1000."},
        {Ctl::kExpandDepth, "deep", "Please enter a number between 0.01 and 1000."},
        // A disabled field is checked too.
        {Ctl::kExpandCylinderHeight, "1.2", "Please enter a number between 1.25 and 1000."},
        {Ctl::kExpandCircleWidth, "1001", "Please enter a number between 1.25 and 1000."},
        {Ctl::kExpandCylinderSides, "2", "Please enter an integer between 3 and 24."},
        {Ctl::kExpandCircleSides, "25", "Please enter an integer between 6 and 24."},
        {Ctl::kExpandCircleSides, "6.5", "Please enter an integer between 6 and 24."},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh dialog for each case keeps an earlier bad value from being the one that fails.
        CExpandSurfaceDlg dialog(kBox);
        dialog.show();
        Type(dialog, c.edit, QString::fromLatin1(c.text));
        // Clearing first leaves only the messages raised by this OK click.
        m_messages.clear();
        Click(dialog, Ctl::kOk);
        EXPECT_EQ(m_messages, QStringList{QString::fromLatin1(c.message)});
        EXPECT_TRUE(dialog.isVisible());
        // The result stays 0 (QDialog::Rejected), since the dialog was neither accepted nor
        // closed.
        EXPECT_EQ(dialog.result(), 0);
    }
}

TEST_F(ExpandSurfaceDlgTest, OkHandsOverTheChosenShapeAndItsValues)
{
    CExpandSurfaceDlg dialog(kBox);
    dialog.show();
    // A height 0.0001 below the surface's still passes.
    Type(dialog, Ctl::kExpandCylinderHeight, QStringLiteral("1.2499"));
    Type(dialog, Ctl::kExpandCylinderSides, QStringLiteral("6"));
    Type(dialog, Ctl::kExpandDepth, QStringLiteral("2.5"));
    // The shape is chosen after the values are typed. The typed values survive the switch,
    // including the rectangular depth, whose field the cylindrical button disables.
    Click(dialog, Ctl::kExpandCylindrical);
    m_messages.clear();
    Click(dialog, Ctl::kOk);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_values.m_shape, EExpandShape::Cylindrical);
    EXPECT_FLOAT_EQ(dialog.m_values.m_cylinderHeight, 1.2499f);
    EXPECT_EQ(dialog.m_values.m_cylinderSides, 6);
    EXPECT_FLOAT_EQ(dialog.m_values.m_depth, 2.5f);
    // Fields nobody touched hand over their start values, here the circle width of 1.25.
    EXPECT_FLOAT_EQ(dialog.m_values.m_circleWidth, 1.25f);
}

// ---- The command in the running editor ----

class ExpandSurfaceCommandTest : public AppTest {
protected:
    CMainFrame& Frame() { return *m_app->m_pMainFrame; }

    // UpdateCommandUI is called first so the action reflects the current selection. A missing
    // action counts as disabled.
    bool Enabled()
    {
        Frame().UpdateCommandUI();
        const QAction* action = Frame().Action(Cmd::kExpandSurface);
        return action != nullptr && action->isEnabled();
    }

    // Acts on the Expand Surface dialog once it is up, then presses button.
    void OnDialog(std::function<void(CExpandSurfaceDlg&)> act, int button)
    {
        // The handler acts on the next CExpandSurfaceDlg shown modally over the frame. act and
        // button are captured by value, so they outlive this call. The handler counts each
        // showing, runs act, then clicks the button.
        OnModal<CExpandSurfaceDlg>(&Frame(), [this, act, button](CExpandSurfaceDlg& dialog) {
            ++m_shown;
            act(dialog);
            Click(dialog, button);
        });
    }

    int m_shown = 0;
};

TEST_F(ExpandSurfaceCommandTest, TheDialogsShapeIsBuiltInOneUndoStep)
{
    CQzEditDoc* doc = StartShownWithDocument();
    ASSERT_NE(doc, nullptr);
    C3dView& engine = GiveDocumentEngine(*doc, MakeBoxRoom());
    ASSERT_TRUE(FocusView3d(*doc));
    CSelection& selection = engine.m_selection;
    selection.m_sector = 0;
    selection.m_surface = BoxSurface(*doc->m_level, 0, kBoxXHigh);
    // Enabled with a current surface and exactly two grid nodes.
    selection.m_pickedNodes = {{1, 0, 0.5f}};
    // One picked node is not enough; the second node below enables the command.
    EXPECT_FALSE(Enabled());
    selection.m_pickedNodes.push_back({1, 1, 0.5f});
    EXPECT_TRUE(Enabled());

    // Cancel changes nothing.
    OnDialog([](CExpandSurfaceDlg&) {}, Ctl::kCancel);
    // RouteCommand returns true when the command was handled, even when it was cancelled.
    EXPECT_TRUE(Frame().RouteCommand(Cmd::kExpandSurface));
    EXPECT_EQ(m_shown, 1);
    EXPECT_EQ(doc->m_level->m_sectors.size(), 1u);
    EXPECT_TRUE(doc->m_history.UndoList().empty());

    OnDialog(
        [](CExpandSurfaceDlg& dialog) {
            Click(dialog, Ctl::kExpandCylindrical);
            Control<QLineEdit>(dialog, Ctl::kExpandCylinderSides)->setText(QStringLiteral("5"));
        },
        Ctl::kOk);
    EXPECT_TRUE(Frame().RouteCommand(Cmd::kExpandSurface));
    EXPECT_EQ(m_shown, 2);
    ASSERT_EQ(doc->m_level->m_sectors.size(), 2u);
    // Seven surfaces, the face count of a prism with five sides: five sides and two ends.
    EXPECT_EQ(doc->m_level->m_sectors[1]->m_surfaces.size(), 7u);
    // The whole shape is recorded as a single undo step.
    EXPECT_EQ(doc->m_history.UndoList().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ExpandSurfaceCommandTest, AnAdjoinedSurfaceIsRefusedBeforeTheDialog)
{
    CQzEditDoc* doc = StartShownWithDocument();
    ASSERT_NE(doc, nullptr);
    // With two joined rooms, the selected wall of sector 0 is adjoined.
    C3dView& engine = GiveDocumentEngine(*doc, MakeTwoJoinedRooms());
    ASSERT_TRUE(FocusView3d(*doc));
    engine.m_selection.m_sector = 0;
    engine.m_selection.m_surface = BoxSurface(*doc->m_level, 0, kBoxXHigh);
    engine.m_selection.m_pickedNodes = {{1, 0, 0.5f}, {1, 1, 0.5f}};
    m_messages.clear();
    EXPECT_TRUE(Frame().RouteCommand(Cmd::kExpandSurface));
    EXPECT_EQ(m_shown, 0);
    // The refusal reports kExpandAdjoined and adds no sector; the level still has its two.
    EXPECT_EQ(m_messages, QStringList{QString::fromLatin1(kExpandAdjoined)});
    EXPECT_EQ(doc->m_level->m_sectors.size(), 2u);
}

}  // namespace
