// The "Extrude Surface" dialog driven by control id over an engine on the box room: its lists,
// the enabling of its controls by type, first vertex and grid nodes, the resets of the angles,
// the indent and the shape, the range checks, the three-vertex rule and the values OK hands
// over; and the command of the 3D view that runs it.

#include "AppTestSupport.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "app/QzEditView.h"
#include "level/QzeFile.h"
#include "support/FixtureLevels.h"
#include "tools/ui/ExtrudeSurfaceDlg.h"
#include "widgets/ItemInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdint>
#include <vector>

namespace {

// Before each test, the fixture makes sector 0's floor the current surface of its own engine on
// the box room. Every dialog built here reads that surface, and the vertex lists show its four
// vertices.
class ExtrudeSurfaceDlgTest : public AppTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the engine's selection is touched.
        AppTest::SetUp();
        m_engine.m_view.m_selection.m_sector = 0;
        m_engine.m_view.m_selection.m_surface = BoxSurface(m_engine.m_level, 0, kBoxFloor);
    }

    // TypeInto enters the text as input. A missing control is skipped rather than dereferenced.
    void SetText(QWidget& dialog, int id, const char* text)
    {
        if (auto* edit = Control<QLineEdit>(dialog, id))
            TypeInto(*edit, QString::fromLatin1(text));
    }
    // Chooses the entry at index from the open list id of dialog (shown first).
    void Choose(QWidget& dialog, int id, int index)
    {
        dialog.show();
        if (auto* list = Control<QComboBox>(dialog, id))
            ChooseComboItem(*list, index);
    }

    // A control that cannot be found counts as disabled.
    bool Enabled(QWidget& dialog, int id)
    {
        QWidget* control = Control<QWidget>(dialog, id);
        return control != nullptr && control->isEnabled();
    }

    CFixtureEngine m_engine{MakeBoxRoom()};
};

TEST_F(ExtrudeSurfaceDlgTest, OpensWithNewSectorParallelogramAndTheSurfacesVertices)
{
    // The second argument says whether two grid nodes are picked; here they are not.
    CExtrudeSurfaceDlg dialog(m_engine.m_view, false);
    EXPECT_EQ(dialog.objectName(), Id(Dlg::kExtrudeSurface));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Extrude Surface"));
    EXPECT_TRUE(Control<QRadioButton>(dialog, Ctl::kExtrudeNewSector)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, Ctl::kExtrudeParallelogram)->isChecked());
    const QStringList vertices{QStringLiteral("Vertex 0"), QStringLiteral("Vertex 1"),
                               QStringLiteral("Vertex 2"), QStringLiteral("Vertex 3")};
    // The lambda collects a list's entries and checks that each list starts on entry 0. In the
    // first list entry 0 is "All Vertices", so entry i there is vertex i - 1. In the other two
    // lists entry i is vertex i.
    const auto items = [&](int id) {
        QStringList texts;
        QComboBox* list = Control<QComboBox>(dialog, id);
        for (int i = 0; list != nullptr && i < list->count(); ++i)
            texts << list->itemText(i);
        EXPECT_EQ(list->currentIndex(), 0);
        return texts;
    };
    EXPECT_EQ(items(Ctl::kExtrudeFirstVertex),
              QStringList{QStringLiteral("All Vertices")} + vertices);
    EXPECT_EQ(items(Ctl::kExtrudeSecondVertex), vertices);
    EXPECT_EQ(items(Ctl::kExtrudeThirdVertex), vertices);
    EXPECT_EQ(Control<QLineEdit>(dialog, Ctl::kExtrudeDepth)->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<QLineEdit>(dialog, Ctl::kExtrudeDepth2)->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<QLineEdit>(dialog, Ctl::kExtrudeIndent)->text(), QStringLiteral("0"));
    EXPECT_NE(Control<QPushButton>(dialog, Ctl::kHelp), nullptr);
}

// The table reads as follows. With two nodes, the first-vertex list and the extra depths are off.
// Connect Opposite is on only with two nodes. Keep With Sector turns off the angles, the shapes
// and the indent, and Connect Opposite turns off the depth. Without nodes, the angles and shapes
// are off. "All Vertices" keeps the indent on, while entry 2 (vertex 1) turns it off and opens the
// second and third vertices and depths, except under Keep With Sector.
TEST_F(ExtrudeSurfaceDlgTest, ControlsAreEnabledByTypeFirstVertexAndNodes)
{
    struct {
        bool twoNodes;
        int type;
        int first;  // first list entry
        bool depth, connect, angles, shapes, indent, moreDepths, firstList;
    } const cases[] = {
        {true, Ctl::kExtrudeNewSector, 0, true, true, true, true, true, false, false},
        {true, Ctl::kExtrudeKeepWithSector, 0, true, true, false, false, false, false, false},
        {true, Ctl::kExtrudeConnectOpposite, 0, false, true, true, false, false, false, false},
        {true, Ctl::kExtrudeNewSectorHidden, 0, true, true, true, true, true, false, false},
        {false, Ctl::kExtrudeNewSector, 0, true, false, false, false, true, false, true},
        {false, Ctl::kExtrudeNewSector, 2, true, false, false, false, false, true, true},
        {false, Ctl::kExtrudeKeepWithSector, 2, true, false, false, false, false, false, true},
        {false, Ctl::kExtrudeNewSectorHidden, 2, true, false, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "nodes " << c.twoNodes << ", type " << c.type << ", first " << c.first);
        // A new dialog for each case keeps the states of earlier cases from carrying over.
        CExtrudeSurfaceDlg dialog(m_engine.m_view, c.twoNodes);
        // The first vertex is chosen before the type is clicked, so the enabling checked is the
        // state after both.
        if (c.first != 0)
            Choose(dialog, Ctl::kExtrudeFirstVertex, c.first);
        Click(dialog, c.type);
        EXPECT_EQ(Enabled(dialog, Ctl::kExtrudeDepth), c.depth);
        EXPECT_EQ(Enabled(dialog, Ctl::kExtrudeConnectOpposite), c.connect);
        EXPECT_EQ(Enabled(dialog, Ctl::kExtrudeLeftRightAngle), c.angles);
        EXPECT_EQ(Enabled(dialog, Ctl::kExtrudeUpDownAngle), c.angles);
        EXPECT_EQ(Enabled(dialog, Ctl::kExtrudeParallelogram), c.shapes);
        EXPECT_EQ(Enabled(dialog, Ctl::kExtrudeRotatedEnd), c.shapes);
        EXPECT_EQ(Enabled(dialog, Ctl::kExtrudeIndent), c.indent);
        for (const int id : {Ctl::kExtrudeDepth2, Ctl::kExtrudeDepth3, Ctl::kExtrudeSecondVertex,
                             Ctl::kExtrudeThirdVertex})
            EXPECT_EQ(Enabled(dialog, id), c.moreDepths) << id;
        EXPECT_EQ(Enabled(dialog, Ctl::kExtrudeFirstVertex), c.firstList);
    }
}

TEST_F(ExtrudeSurfaceDlgTest, TypesResetTheAnglesTheShapeAndTheIndent)
{
    CExtrudeSurfaceDlg dialog(m_engine.m_view, true);
    SetText(dialog, Ctl::kExtrudeLeftRightAngle, "10");
    SetText(dialog, Ctl::kExtrudeUpDownAngle, "-20");
    SetText(dialog, Ctl::kExtrudeIndent, "0.5");
    Click(dialog, Ctl::kExtrudeRotatedEnd);
    // Keep With Sector sets both angles and the indent back to 0 and the shape back to
    // parallelogram, whatever was entered before.
    Click(dialog, Ctl::kExtrudeKeepWithSector);
    EXPECT_EQ(Control<QLineEdit>(dialog, Ctl::kExtrudeLeftRightAngle)->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<QLineEdit>(dialog, Ctl::kExtrudeUpDownAngle)->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<QLineEdit>(dialog, Ctl::kExtrudeIndent)->text(), QStringLiteral("0"));
    EXPECT_TRUE(Control<QRadioButton>(dialog, Ctl::kExtrudeParallelogram)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(dialog, Ctl::kExtrudeRotatedEnd)->isChecked());

    // A single first vertex sets the indent to 0 as well.
    CExtrudeSurfaceDlg single(m_engine.m_view, false);
    SetText(single, Ctl::kExtrudeIndent, "0.5");
    // Entry 1 of the first list is vertex 0.
    Choose(single, Ctl::kExtrudeFirstVertex, 1);
    EXPECT_EQ(Control<QLineEdit>(single, Ctl::kExtrudeIndent)->text(), QStringLiteral("0"));
}

TEST_F(ExtrudeSurfaceDlgTest, FieldsOutOfRangeKeepTheDialogOpen)
{
    struct {
        int id;
        const char* text;
        const char* message;
    } const cases[] = {
        {Ctl::kExtrudeDepth, "0", "Please enter a number between 0.01 and 100."},
        {Ctl::kExtrudeDepth, "100.01", "Please enter a number between 0.01 and 100."},
        {Ctl::kExtrudeLeftRightAngle, "46", "Please enter a number between -45 and 45."},
        {Ctl::kExtrudeUpDownAngle, "-45.5", "Please enter a number between -45 and 45."},
        {Ctl::kExtrudeIndent, "1.1", "Please enter a number between -1 and 1."},
        // The second and third depths are open to input with a single first vertex.
        {Ctl::kExtrudeDepth2, "-100.01", "Please enter a number between -100 and 100."},
        {Ctl::kExtrudeDepth3, "abc", "Please enter a number between -100 and 100."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_messages.clear();
        // The second and third depths are only enabled without nodes and with a single first
        // vertex (see the table above). Every other field is tested with two nodes.
        const bool moreDepths = c.id == Ctl::kExtrudeDepth2 || c.id == Ctl::kExtrudeDepth3;
        CExtrudeSurfaceDlg dialog(m_engine.m_view, !moreDepths);
        dialog.show();
        if (moreDepths)
            Choose(dialog, Ctl::kExtrudeFirstVertex, 1);
        SetText(dialog, c.id, c.text);
        Click(dialog, Ctl::kOk);
        EXPECT_EQ(m_messages, QStringList{QString::fromLatin1(c.message)});
        EXPECT_TRUE(dialog.isVisible());
        // While the message shows and the dialog stays open, the result is still Rejected.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // Closing the dialog here ends the case before the next dialog is built.
        dialog.reject();
    }
}

TEST_F(ExtrudeSurfaceDlgTest, ASingleFirstVertexNeedsThreeDifferentVertices)
{
    CExtrudeSurfaceDlg dialog(m_engine.m_view, false);
    dialog.show();
    Choose(dialog, Ctl::kExtrudeFirstVertex, 1);  // vertex 0
    Click(dialog, Ctl::kOk);                      // the other two lists show vertex 0 too
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("You must select three different vertices.")});
    EXPECT_TRUE(dialog.isVisible());

    m_messages.clear();
    // The second and third lists have no "All Vertices" entry, so entries 2 and 3 are vertices 2
    // and 3.
    Choose(dialog, Ctl::kExtrudeSecondVertex, 2);
    Choose(dialog, Ctl::kExtrudeThirdVertex, 3);
    SetText(dialog, Ctl::kExtrudeDepth2, "2");
    SetText(dialog, Ctl::kExtrudeDepth3, "2.5");
    Click(dialog, Ctl::kExtrudeNewSectorHidden);
    Click(dialog, Ctl::kOk);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CExtrudeParams& params = dialog.Params();
    EXPECT_EQ(params.m_vertex1, 0);
    EXPECT_EQ(params.m_vertex2, 2);
    EXPECT_EQ(params.m_vertex3, 3);
    // The first depth was not touched and keeps its start value of 1.
    EXPECT_EQ(params.m_depth, 1.0f);
    EXPECT_EQ(params.m_depth2, 2.0f);
    EXPECT_EQ(params.m_depth3, 2.5f);
    EXPECT_EQ(params.m_type, EExtrudeType::NewSectorHidden);
    // Shape 0 is the parallelogram the dialog starts with; the rotated end hands over 1, as in the
    // test below.
    EXPECT_EQ(params.m_shape, 0);
}

// A second or third depth of 0 (the far point on the corner itself) or below is handed over: the
// extrusion takes such a corner to the plane of the three far points, or refuses with its own
// message.
TEST_F(ExtrudeSurfaceDlgTest, TheSecondAndThirdDepthsTakeZeroAndBelow)
{
    CExtrudeSurfaceDlg dialog(m_engine.m_view, false);
    dialog.show();
    Choose(dialog, Ctl::kExtrudeFirstVertex, 1);
    Choose(dialog, Ctl::kExtrudeSecondVertex, 2);
    Choose(dialog, Ctl::kExtrudeThirdVertex, 3);
    SetText(dialog, Ctl::kExtrudeDepth2, "0");
    SetText(dialog, Ctl::kExtrudeDepth3, "-2");
    Click(dialog, Ctl::kOk);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Params().m_depth2, 0.0f);
    EXPECT_EQ(dialog.Params().m_depth3, -2.0f);
}

TEST_F(ExtrudeSurfaceDlgTest, OkWithTwoNodesHandsOverAnglesAndShape)
{
    CExtrudeSurfaceDlg dialog(m_engine.m_view, true);
    dialog.show();
    SetText(dialog, Ctl::kExtrudeDepth, "2.5");
    SetText(dialog, Ctl::kExtrudeLeftRightAngle, "-30");
    SetText(dialog, Ctl::kExtrudeUpDownAngle, "15");
    SetText(dialog, Ctl::kExtrudeIndent, "-0.25");
    Click(dialog, Ctl::kExtrudeRotatedEnd);
    Click(dialog, Ctl::kOk);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CExtrudeParams& params = dialog.Params();
    EXPECT_EQ(params.m_depth, 2.5f);
    EXPECT_EQ(params.m_leftRightAngle, -30.0f);
    EXPECT_EQ(params.m_upDownAngle, 15.0f);
    EXPECT_EQ(params.m_indent, -0.25f);
    // -1 stands for "All Vertices", entry 0 of the first list, which two nodes leave as it is.
    EXPECT_EQ(params.m_vertex1, -1);
    EXPECT_EQ(params.m_shape, 1);
    EXPECT_EQ(params.m_type, EExtrudeType::NewSector);
}

}  // namespace

// ---- The Extrude Surface command of the 3D view ----

namespace {

class ExtrudeCommandTest : public AppTest {
protected:
    // The main frame shown with one document whose engine (of the test's own) works on the box
    // room, its floor current and the 3D view focused.
    C3dView& Start()
    {
        m_doc = StartShownWithDocument();
        EXPECT_NE(m_doc, nullptr);
        C3dView& engine = GiveDocumentEngine(*m_doc, MakeBoxRoom());
        engine.m_selection.m_sector = 0;
        engine.m_selection.m_surface = BoxSurface(*m_doc->m_level, 0, kBoxFloor);
        EXPECT_TRUE(FocusView3d(*m_doc));
        return engine;
    }

    // The offscreen platform leaves no window active once a modal dialog has closed: the main
    // frame is made active again and the 3D view focused.
    void Refocus()
    {
        m_app->m_pMainFrame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->m_pMainFrame));
        ASSERT_TRUE(FocusView3d(*m_doc));
    }

    // UpdateCommandUI is called first so the action reflects the current selection. A missing
    // action counts as disabled.
    bool Enabled(int id)
    {
        m_app->m_pMainFrame->UpdateCommandUI();
        const QAction* action = m_app->m_pMainFrame->Action(id);
        return action != nullptr && action->isEnabled();
    }

    // Start sets the document, and Refocus uses it.
    CQzEditDoc* m_doc = nullptr;
};

TEST_F(ExtrudeCommandTest, TheEKeyRunsTheDialogAndExtrudesOnOk)
{
    C3dView& engine = Start();
    CQzEditView& view = *m_doc->Frame()->View3d();
    EXPECT_TRUE(Enabled(Cmd::kExtrudeSurface));
    // The level's written bytes before any extrusion let the Cancel case prove that nothing
    // changed.
    const std::vector<std::uint8_t> before = WriteLevelBytes(*m_doc->m_level);

    {
        SCOPED_TRACE("Cancel");
        // The answer acts on the next modal dialog. Answered() then tells whether a dialog was
        // shown at all.
        const CModalAnswer answer([](QWidget& dialog) { Click(dialog, Ctl::kCancel); });
        QTest::keyClick(&view, Qt::Key_E);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(WriteLevelBytes(*m_doc->m_level), before);
        // With Undo still disabled, the cancelled dialog recorded no step.
        EXPECT_FALSE(Enabled(Cmd::kEditUndo));
    }
    {
        SCOPED_TRACE("OK");
        Refocus();
        const CModalAnswer answer([](QWidget& dialog) {
            TypeInto(*Control<QLineEdit>(dialog, Ctl::kExtrudeDepth), QStringLiteral("0.5"));
            Click(dialog, Ctl::kOk);
        });
        QTest::keyClick(&view, Qt::Key_E);
        EXPECT_TRUE(answer.Answered());
        ASSERT_EQ(m_doc->m_level->m_sectors.size(), 2u);
        // The new sector, at index 1, becomes the current sector.
        EXPECT_EQ(engine.m_selection.m_sector, 1);
        EXPECT_TRUE(Enabled(Cmd::kEditUndo));
        EXPECT_TRUE(m_messages.isEmpty());
    }
    {
        SCOPED_TRACE("an adjoined surface: the builder's message, no undo step");
        // The floor of sector 0 is chosen again. After the first extrusion it is adjoined to the
        // new sector, so the builder refuses it after OK.
        engine.m_selection.m_sector = 0;
        engine.m_selection.m_surface = BoxSurface(*m_doc->m_level, 0, kBoxFloor);
        const std::size_t steps = m_doc->m_history.UndoList().size();
        Refocus();
        const CModalAnswer answer([](QWidget& dialog) { Click(dialog, Ctl::kOk); });
        QTest::keyClick(&view, Qt::Key_E);
        EXPECT_TRUE(answer.Answered());
        // Passing both data and size takes exactly the characters of kExtrudeAdjoinedText, without
        // relying on a terminator.
        EXPECT_EQ(m_messages, QStringList{QString::fromLatin1(kExtrudeAdjoinedText.data(),
                                                              kExtrudeAdjoinedText.size())});
        EXPECT_EQ(m_doc->m_history.UndoList().size(), steps);
    }
    // With no current surface (-1), the command is disabled.
    engine.m_selection.m_surface = -1;
    EXPECT_FALSE(Enabled(Cmd::kExtrudeSurface));
}

}  // namespace
