// The "Create Rectangle" and "Create Cylinder"/"Create Pyramid" dialogs over an engine whose
// current surface is the floor of a 4 x 4 hall: their controls and defaults, the spin arrows'
// wrap-around, the range messages that keep the dialog open, View laying the footprint out as the
// picked grid nodes, OK's two refusals and the shape it hands over, the Texture button, and
// Cancel giving back the grid nodes the user had picked.

#include "AppTestSupport.h"

#include "engine/EngineHost.h"
#include "level/QzlMaterial.h"
#include "support/FixtureLevels.h"
#include "support/PointLists.h"
#include "tools/ui/CreateCylinderDlg.h"
#include "tools/ui/CreateRectangleDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The three refusals OK can give. They are compared as exact strings, line breaks and wording
// included.
const QString kOverlap = QStringLiteral(
    "The snap to grid options causes grid nodes\nto overlap. Please select a smaller grid size.");
const QString kRectangleOutside =
    QStringLiteral("The specified width or depth causes too many grid nodes to be\noutside the "
                   "current surface. Please select a smaller values.");
const QString kRadiusOutside =
    QStringLiteral("The specified radius causes too many grid nodes to be\noutside the current "
                   "surface. Please select a smaller radius.");

// y is up in the hall, so this is the floor's expected normal.
constexpr CVector3 kUp{0, 1, 0};

// A point on the hall's floor, at height 0.
CVector3 OnFloor(float x, float z)
{
    return {x, 0, z};
}

// A hall from (0, 0, 0) to (4, 3, 4), y up; its material's name in capitals.
CQzlSections MakeHall()
{
    // An empty level with one 4 x 4 x 3 box sector, finished into a usable fixture.
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {4, 3, 4});
    FinishFixture(level);
    // The capital letters let the tests check that the dialog shows the material name in lower
    // case.
    level.m_materials[0]->m_name = "Floor.MAT";
    return level;
}

// Fixture with the hall's floor current in sector 0 and two nodes picked, (2, 0, 2) then (2, 0,
// 3). This is the two-node case that enables the size fields.
class CreateShapeDlgTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        C3dView& view = m_engine.m_view;
        view.m_selection.m_sector = 0;
        view.m_selection.m_surface = BoxSurface(m_engine.m_level, 0, kBoxFloor);
        Pick({OnFloor(2, 2), OnFloor(2, 3)});
    }

    // The picked nodes live on the engine's selection. The dialogs read them when built and
    // rewrite them on View, OK and Cancel.
    void Pick(const Points& nodes) { m_engine.m_view.m_selection.m_pickedNodes = nodes; }
    const Points& Picked() const { return m_engine.m_view.m_selection.m_pickedNodes; }

    static QString Text(QWidget& dialog, int id)
    {
        // An empty string when no line edit carries the id, so a missing control fails a
        // comparison instead of dereferencing null.
        QLineEdit* edit = Control<QLineEdit>(dialog, id);
        return edit == nullptr ? QString() : edit->text();
    }
    static void SetText(QWidget& dialog, int id, const QString& text)
    {
        if (QLineEdit* edit = Control<QLineEdit>(dialog, id))
            edit->setText(text);
    }
    static bool Enabled(QWidget& dialog, int id)
    {
        // False also for an id with no control.
        QWidget* control = Control<QWidget>(dialog, id);
        return control != nullptr && control->isEnabled();
    }

    // The Create Cylinder dialog, or the Create Rectangle one, over the engine.
    std::unique_ptr<CRaisedShapeDlg> MakeDialog(bool cylinder)
    {
        // Both dialogs derive from CRaisedShapeDlg, so table-driven cases can run either one. The
        // cylinder is made in cylinder mode, not pyramid mode.
        if (cylinder)
            return std::make_unique<CCreateCylinderDlg>(m_engine.m_view, Dlg::kCreateCylinder);
        return std::make_unique<CCreateRectangleDlg>(m_engine.m_view);
    }

    CFixtureEngine m_engine{MakeHall()};
};

TEST_F(CreateShapeDlgTest, ControlsAndDefaults)
{
    // The fields both dialogs carry.
    const std::vector<int> shared = {Ctl::kShapeHeight, Ctl::kShapeUpDownAngle,
                                     Ctl::kShapeLeftRightAngle, Ctl::kShapeTextureName};
    {
        CCreateRectangleDlg dialog(m_engine.m_view);
        EXPECT_EQ(dialog.objectName(), Id(Dlg::kCreateRectangle));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create Rectangle"));
        EXPECT_EQ(Text(dialog, Ctl::kRectangleWidth), QStringLiteral("0.4"));
        EXPECT_EQ(Text(dialog, Ctl::kRectangleDepth), QStringLiteral("0.2"));
    }
    // Cylinder and pyramid modes share one object name; only the title tells them apart.
    for (const int mode : {Dlg::kCreateCylinder, Dlg::kCreatePyramidMode}) {
        CCreateCylinderDlg dialog(m_engine.m_view, mode);
        EXPECT_EQ(dialog.objectName(), Id(Dlg::kCreateCylinder));
        EXPECT_EQ(dialog.windowTitle(), mode == Dlg::kCreateCylinder
                                            ? QStringLiteral("Create Cylinder")
                                            : QStringLiteral("Create Pyramid"));
        // The defaults in either mode: 4 sides, radius 0.1, and both spin controls present.
        EXPECT_EQ(Text(dialog, Ctl::kCylinderSides), QStringLiteral("4"));
        EXPECT_EQ(Text(dialog, Ctl::kCylinderRadius), QStringLiteral("0.1"));
        for (const int id : {Ctl::kCylinderSidesSpin, Ctl::kCylinderRadiusSpin})
            EXPECT_NE(Control<QWidget>(dialog, id), nullptr);
    }
    // The shared checks run over both dialogs, and the trace names the one that failed.
    for (const bool cylinder : {false, true}) {
        const std::unique_ptr<CRaisedShapeDlg> dialog = MakeDialog(cylinder);
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        EXPECT_EQ(Text(*dialog, Ctl::kShapeHeight), QStringLiteral("0.4"));
        EXPECT_EQ(Text(*dialog, Ctl::kShapeUpDownAngle), QStringLiteral("0"));
        EXPECT_EQ(Text(*dialog, Ctl::kShapeLeftRightAngle), QStringLiteral("0"));
        // The surface's material, by its name in lower case.
        EXPECT_EQ(Text(*dialog, Ctl::kShapeTextureName), QStringLiteral("floor.mat"));
        QCheckBox* snap = Control<QCheckBox>(*dialog, Ctl::kShapeSnap);
        ASSERT_NE(snap, nullptr);
        EXPECT_EQ(snap->text(), QStringLiteral("Snap vertices to grid"));
        // Snap starts unticked in both dialogs.
        EXPECT_FALSE(snap->isChecked());
        // Each button is found by id and matched by text, ampersands included.
        for (const auto& [id, text] : {std::pair{Ctl::kOk, "&Ok"},
                                       {Ctl::kCancel, "&Cancel"},
                                       {Ctl::kHelp, "&Help"},
                                       {Ctl::kShapeView, "&View"},
                                       {Ctl::kShapeTexture, "&Texture"}}) {
            QPushButton* button = Control<QPushButton>(*dialog, id);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QString::fromLatin1(text));
        }
        for (const int id : shared)
            EXPECT_NE(Control<QLineEdit>(*dialog, id), nullptr) << id;
    }
    // Building and inspecting the dialogs raised no message.
    EXPECT_TRUE(m_messages.isEmpty());
}

// Width and Depth, Sides and Radius count only with exactly two picked nodes: otherwise they are
// disabled (and a surface outline with more corners than Sides allows does not hold OK up).
TEST_F(CreateShapeDlgTest, SizeFieldsOnlyWithTwoNodes)
{
    // Three nodes: the size fields have nothing to act on and are disabled, while Height still
    // counts.
    Pick({OnFloor(1, 1), OnFloor(1, 2), OnFloor(2, 2)});
    CCreateRectangleDlg rectangle(m_engine.m_view);
    EXPECT_FALSE(Enabled(rectangle, Ctl::kRectangleWidth));
    EXPECT_FALSE(Enabled(rectangle, Ctl::kRectangleDepth));
    EXPECT_TRUE(Enabled(rectangle, Ctl::kShapeHeight));
    CCreateCylinderDlg cylinder(m_engine.m_view, Dlg::kCreateCylinder);
    for (const int id : {Ctl::kCylinderSides, Ctl::kCylinderRadius, Ctl::kCylinderSidesSpin,
                         Ctl::kCylinderRadiusSpin})
        EXPECT_FALSE(Enabled(cylinder, id)) << id;

    // No nodes: the floor's corners are the outline at once, Sides shows their count.
    Pick({});
    // With nothing picked, the constructor fills the pick with the floor's 4 corners, and Sides
    // shows that count.
    CCreateCylinderDlg fromSurface(m_engine.m_view, Dlg::kCreateCylinder);
    EXPECT_EQ(Picked().size(), 4u);
    EXPECT_EQ(Text(fromSurface, Ctl::kCylinderSides), QStringLiteral("4"));
    EXPECT_FALSE(Enabled(fromSurface, Ctl::kCylinderSides));
    const Points corners = Picked();
    // Shown before the clicks. View on the surface's own corners leaves the pick exactly as it
    // was.
    fromSurface.show();
    Click(fromSurface, Ctl::kShapeView);
    EXPECT_EQ(Picked(), corners);
    Click(fromSurface, Ctl::kOk);
    EXPECT_EQ(fromSurface.result(), QDialog::Accepted);

    // A floor of 26 corners: Sides shows more than it allows, yet OK takes the outline.
    CQzlSections round = MakeEmptyLevel();
    const int sector = AddEmptySector(round);
    std::vector<CVector3> rim;
    for (int i = 0; i < 26; ++i) {
        // Steps of 2π/26, so rim holds 26 points on a circle of radius 3 around the origin.
        const double a = 6.283185307179586 * i / 26;
        rim.push_back(
            OnFloor(static_cast<float>(3 * std::cos(a)), static_cast<float>(3 * std::sin(a))));
    }
    // An upward-facing surface built from the rim; it becomes the current surface.
    const int floor = AddFacingSurface(round, sector, {0, 1, 0}, rim);
    FinishFixture(round);
    CFixtureEngine engine(std::move(round));
    engine.m_view.m_selection.m_sector = sector;
    engine.m_view.m_selection.m_surface = floor;
    CCreateCylinderDlg many(engine.m_view, Dlg::kCreateCylinder);
    // 26 is above the Sides range of 3 to 24 used below. OK still accepts and keeps all 26 corners
    // picked.
    EXPECT_EQ(Text(many, Ctl::kCylinderSides), QStringLiteral("26"));
    many.show();
    Click(many, Ctl::kOk);
    EXPECT_EQ(many.result(), QDialog::Accepted);
    EXPECT_EQ(engine.m_view.m_selection.m_pickedNodes.size(), 26u);
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(CreateShapeDlgTest, SpinArrowsStepAndWrap)
{
    // Each row gives the field, its spin, the start text, the arrow and the expected text. Sides
    // steps by 1 and wraps between 3 and 24. Radius steps by 0.01 and wraps between 0.1 and 100.
    ExpectSpinSteps(
        [this] {
            return std::make_unique<CCreateCylinderDlg>(m_engine.m_view, Dlg::kCreateCylinder);
        },
        {
            {Ctl::kCylinderSides, Ctl::kCylinderSidesSpin, "4", "up", "5"},
            {Ctl::kCylinderSides, Ctl::kCylinderSidesSpin, "4", "down", "3"},
            {Ctl::kCylinderSides, Ctl::kCylinderSidesSpin, "3", "down", "24"},
            {Ctl::kCylinderSides, Ctl::kCylinderSidesSpin, "24", "up", "3"},
            {Ctl::kCylinderRadius, Ctl::kCylinderRadiusSpin, "1", "down", "0.99"},
            {Ctl::kCylinderRadius, Ctl::kCylinderRadiusSpin, "1", "up", "1.01"},
            {Ctl::kCylinderRadius, Ctl::kCylinderRadiusSpin, "0.1", "down", "100"},
            {Ctl::kCylinderRadius, Ctl::kCylinderRadiusSpin, "100", "up", "0.1"},
        });
    EXPECT_TRUE(m_messages.isEmpty());

    // A bad field stops the step with its message; nothing changes.
    CCreateCylinderDlg dialog(m_engine.m_view, Dlg::kCreateCylinder);
    // An invalid Height makes the Sides arrow fail with the dialog's message, so Sides stays at 4.
    SetText(dialog, Ctl::kShapeHeight, QStringLiteral("x"));
    ClickSpin(dialog, Ctl::kCylinderSidesSpin, "up");
    EXPECT_EQ(Text(dialog, Ctl::kCylinderSides), QStringLiteral("4"));
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Please enter a number.")});
}

// A field that holds no valid value stops View and OK with the framework's message: the dialog
// stays open and the picked nodes stay as they were.
TEST_F(CreateShapeDlgTest, BadFieldsKeepTheDialogOpen)
{
    // The bounds the cases cross: sizes 0.01 to 100, angles -45 to 45, Sides an integer from 3 to
    // 24, Radius 0.1 to 100.
    const QString sizes = QStringLiteral("Please enter a number between 0.01 and 100.");
    const QString angles = QStringLiteral("Please enter a number between -45 and 45.");
    struct CCase {
        bool cylinder;
        int id;
        const char* text;
        QString message;
    };
    // Each case breaks a single field, either just past a bound or with text that is no number of
    // the required kind.
    const CCase cases[] = {
        {false, Ctl::kRectangleWidth, "0", sizes},
        {false, Ctl::kRectangleDepth, "100.5", sizes},
        {false, Ctl::kShapeHeight, "abc", QStringLiteral("Please enter a number.")},
        {false, Ctl::kShapeUpDownAngle, "46", angles},
        {false, Ctl::kShapeLeftRightAngle, "-45.5", angles},
        {true, Ctl::kCylinderSides, "2",
         QStringLiteral("Please enter an integer between 3 and 24.")},
        {true, Ctl::kCylinderSides, "4.5", QStringLiteral("Please enter an integer.")},
        {true, Ctl::kCylinderRadius, "0.05",
         QStringLiteral("Please enter a number between 0.1 and 100.")},
        {true, Ctl::kShapeHeight, "0.001", sizes},
    };
    // The pick before any case. It is compared after each case to show that neither View nor OK
    // touched it.
    const Points nodes = Picked();
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        m_messages.clear();
        const std::unique_ptr<CRaisedShapeDlg> dialog = MakeDialog(c.cylinder);
        dialog->show();
        SetText(*dialog, c.id, QString::fromLatin1(c.text));
        // View and OK both validate, so the message appears twice and the dialog stays visible.
        Click(*dialog, Ctl::kShapeView);
        Click(*dialog, Ctl::kOk);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(m_messages, (QStringList{c.message, c.message}));
        EXPECT_EQ(Picked(), nodes);
        // Closes the still-open dialog before the next case.
        dialog->reject();
    }
}

TEST_F(CreateShapeDlgTest, ViewLaysTheFootprintOutAndOkHandsTheShapeOver)
{
    // Width 1 along x and depth 2 along z around (2, 0, 2) give corners with x from 1.5 to 2.5 and
    // z from 1 to 3.
    CCreateRectangleDlg dialog(m_engine.m_view);
    dialog.show();
    SetText(dialog, Ctl::kRectangleWidth, QStringLiteral("1"));
    SetText(dialog, Ctl::kRectangleDepth, QStringLiteral("2"));
    SetText(dialog, Ctl::kShapeHeight, QStringLiteral("1.5"));
    SetText(dialog, Ctl::kShapeUpDownAngle, QStringLiteral("10"));
    Click(dialog, Ctl::kShapeView);
    // Centred on (2, 0, 2), depth along +z (towards the second node), width along x; the first
    // edge runs along the depth axis.
    const Points rectangle = {OnFloor(1.5f, 1), OnFloor(1.5f, 3), OnFloor(2.5f, 3),
                              OnFloor(2.5f, 1)};
    EXPECT_TRUE(SamePoints(Picked(), rectangle));
    // One marker per footprint corner.
    EXPECT_EQ(m_engine.m_view.m_markers.size(), 4u);
    // A later View starts from the footprint, not from width and depth.
    SetText(dialog, Ctl::kRectangleWidth, QStringLiteral("3"));
    Click(dialog, Ctl::kShapeView);
    EXPECT_TRUE(SamePoints(Picked(), rectangle));

    Click(dialog, Ctl::kOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The shape OK handed over. Base and second are the user's two original nodes, not the
    // footprint corners.
    const CRaisedShape& shape = dialog.m_shape;
    EXPECT_EQ(shape.m_base, OnFloor(2, 2));
    EXPECT_EQ(shape.m_second, OnFloor(2, 3));
    // The axes are compared within 1e-6 by the length of the difference, not exactly.
    EXPECT_LT(VectorLength(shape.m_normal - kUp), 1e-6f);
    EXPECT_LT(VectorLength(shape.m_depthAxis - CVector3{0, 0, 1}), 1e-6f);
    EXPECT_LT(VectorLength(shape.m_widthAxis - CVector3{1, 0, 0}), 1e-6f);
    EXPECT_FLOAT_EQ(shape.m_height, 1.5f);
    EXPECT_FLOAT_EQ(shape.m_upDown, 10.0f);
    EXPECT_FLOAT_EQ(shape.m_leftRight, 0.0f);
    // Material 0 is the floor's, taken from the texture name shown by default.
    EXPECT_EQ(shape.m_look.m_material, 0);
    EXPECT_TRUE(m_messages.isEmpty());

    // The cylinder: Sides 4, Radius 1 gives the square of side 2 around the base point, its
    // first corner the one whose edge runs along the depth axis.
    Pick({OnFloor(2, 2), OnFloor(2, 3)});
    CCreateCylinderDlg cylinder(m_engine.m_view, Dlg::kCreateCylinder);
    cylinder.show();
    SetText(cylinder, Ctl::kCylinderRadius, QStringLiteral("1"));
    Click(cylinder, Ctl::kOk);
    EXPECT_EQ(cylinder.result(), QDialog::Accepted);
    // Radius 1 puts the 4 corners about 1.414 from (2, 0, 2), so the radius acts as the half-side
    // of the square, not the distance to a corner.
    EXPECT_TRUE(SamePoints(Picked(), {OnFloor(3, 1), OnFloor(3, 3), OnFloor(1, 3), OnFloor(1, 1)}));
    EXPECT_TRUE(m_messages.isEmpty());
}

// OK's refusals: the message, the dialog open, the footprint left picked.
TEST_F(CreateShapeDlgTest, OkRefusesWithItsMessage)
{
    // Each case gives a name, the dialog kind, the picked nodes, the grid size, what to do to the
    // dialog, and the one message expected.
    struct CCase {
        const char* name;
        bool cylinder;
        Points nodes;
        float grid;
        std::function<void(QWidget&)> fill;
        QString message;
    };
    // Ticks Snap. With grid 2, a default rectangle of 0.4 x 0.2 or a radius of 0.1 would snap its
    // corners onto the same nodes.
    const auto snap = [](QWidget& dialog) { Click(dialog, Ctl::kShapeSnap); };
    const CCase cases[] = {
        {"a picked triangle is no rectangle",
         false,
         {OnFloor(1, 1), OnFloor(1, 2), OnFloor(2, 2)},
         0.0f,
         [](QWidget&) {},
         kRectangleOutside},
        {"a rectangle wholly beyond the floor",
         false,
         {OnFloor(20, 20), OnFloor(20, 21)},
         0.0f,
         [](QWidget&) {},
         kRectangleOutside},
        {"snapped to a grid wider than the rectangle",
         false,
         {OnFloor(1.5f, 1.5f), OnFloor(1.5f, 2.5f)},
         2.0f,
         snap,
         kOverlap},
        {"a cylinder wholly beyond the floor",
         true,
         {OnFloor(20, 20), OnFloor(20, 21)},
         0.0f,
         [](QWidget&) {},
         kRadiusOutside},
        {"a cylinder snapped to a grid wider than it",
         true,
         {OnFloor(1.5f, 1.5f), OnFloor(1.5f, 2.5f)},
         2.0f,
         snap,
         kOverlap},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        Pick(c.nodes);
        // Set before the dialog is built, so the dialog snaps with this grid.
        m_engine.m_settings.m_grid = c.grid;
        const std::unique_ptr<CRaisedShapeDlg> dialog = MakeDialog(c.cylinder);
        dialog->show();
        c.fill(*dialog);
        Click(*dialog, Ctl::kOk);
        EXPECT_TRUE(dialog->isVisible());
        // Only OK is clicked, so exactly one message is expected.
        EXPECT_EQ(m_messages, QStringList{c.message});
        dialog->reject();
    }
}

TEST_F(CreateShapeDlgTest, TextureButtonTakesTheMaterialPicked)
{
    // Adds stone.mat as material 1, the index the host's choice names.
    m_engine.m_level.FindOrAddMaterial("stone.mat");
    const CMaterialChoice stone{1, "stone.mat", 64, 32, 2.0f, 3.0f};
    // The host answers the two Texture clicks in order: first a cancel (nullopt), then stone.
    m_engine.m_host.m_materialChoices = {std::nullopt, stone};
    CCreateRectangleDlg dialog(m_engine.m_view);
    dialog.show();
    SetText(dialog, Ctl::kShapeHeight, QStringLiteral("2"));
    Click(dialog, Ctl::kShapeTexture);  // cancelled
    EXPECT_EQ(Text(dialog, Ctl::kShapeTextureName), QStringLiteral("floor.mat"));
    Click(dialog, Ctl::kShapeTexture);
    EXPECT_EQ(Text(dialog, Ctl::kShapeTextureName), QStringLiteral("stone.mat"));
    EXPECT_EQ(Text(dialog, Ctl::kShapeHeight), QStringLiteral("2"));  // what was typed stays
    // OK copies the chosen material's index, texture size and tiling into the shape's look.
    Click(dialog, Ctl::kOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CCarveLook& look = dialog.m_shape.m_look;
    EXPECT_EQ(look.m_material, 1);
    EXPECT_FLOAT_EQ(look.m_textureWidth, 64.0f);
    EXPECT_FLOAT_EQ(look.m_textureHeight, 32.0f);
    EXPECT_FLOAT_EQ(look.m_xTile, 2.0f);
    EXPECT_FLOAT_EQ(look.m_yTile, 3.0f);
    EXPECT_FLOAT_EQ(dialog.m_shape.m_height, 2.0f);
    // Both Texture clicks asked the host, including the cancelled one.
    EXPECT_EQ(m_engine.m_host.Count(CRecordingEngineHost::ECall::PickMaterial), 2u);
}

// Cancel gives back the grid nodes the user had picked, after a View and also when the outline
// was the surface's own corners.
TEST_F(CreateShapeDlgTest, CancelGivesBackTheUsersGridNodes)
{
    struct CCase {
        const char* name;
        bool cylinder;
        Points nodes;
        bool view;
    };
    // Two-node and four-node picks for the rectangle, a two-node cylinder, and a cylinder built on
    // the floor's own corners with nothing picked.
    const CCase cases[] = {
        {"rectangle after View", false, {OnFloor(2, 2), OnFloor(2, 3)}, true},
        {"free polygon after View, snapped",
         false,
         {OnFloor(1.1f, 1.1f), OnFloor(1.2f, 2.9f), OnFloor(2.7f, 2.3f), OnFloor(2.6f, 1.4f)},
         true},
        {"cylinder after View", true, {OnFloor(2, 2), OnFloor(2, 3)}, true},
        {"cylinder on the surface's own corners", true, {}, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pick(c.nodes);
        // Grid 1 with Snap ticked, so View moves the nodes and the later restore can be seen.
        m_engine.m_settings.m_grid = 1.0f;
        const std::unique_ptr<CRaisedShapeDlg> dialog = MakeDialog(c.cylinder);
        dialog->show();
        Click(*dialog, Ctl::kShapeSnap);
        if (c.view) {
            Click(*dialog, Ctl::kShapeView);
            // View has changed the pick, so Cancel must be what brings it back.
            EXPECT_NE(Picked(), c.nodes);
        }
        Click(*dialog, Ctl::kCancel);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(Picked(), c.nodes);
        // Markers return to one per restored node. In the surface-corner case that is zero, since
        // the user had picked nothing.
        EXPECT_EQ(m_engine.m_view.m_markers.size(), c.nodes.size());
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

}  // namespace
