// The "Create Door" and "Create Elevator" dialogs driven by control id over an engine with the
// synthetic game: the templates each lists (sorted, each with its entry), the model's extents and
// the preview's model, the enabling of the depths, connect and OK (never for a model without a
// size), the range checks, the fit checks with their messages, and the values OK hands over.

#include "AppTestSupport.h"

#include "SyntheticGame.h"
#include "engine/Camera.h"
#include "engine/ui/PreviewWidget.h"
#include "level/TemplateList.h"
#include "support/FixtureLevels.h"
#include "tools/DoorElevatorFit.h"
#include "tools/ui/CreateDoorDlg.h"
#include "tools/ui/CreateElevatorDlg.h"
#include "tools/ui/TemplateModelPane.h"
#include "widgets/ItemInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <string>
#include <utility>

namespace {

// Templates of our own after the game's: door and elevator names of every kind, a few with a model
// of the game, one whose model is found nowhere.
constexpr const char* kExtraTemplates = "14dhatch _decor model3d=crate.3do\n"
                                        "gate14d _decor model3d=crate.3do\n"
                                        "doorframe _decor model3d=crate.3do\n"
                                        "doorframe2 _decor model3d=lamp.3do\n"
                                        "ghostdoor _decor model3d=nowhere.3do\n"
                                        "cargoelevator _decor model3d=crate.3do\n"
                                        "lift _decor model3d=lamp.3do\n"
                                        "elevswitch _decor model3d=crate.3do\n"
                                        "flatlift _decor type=decor\n";

// Converts a byte view to a QString as Latin-1. The length is passed explicitly, so the whole view
// is taken even without a terminating null. Used to turn the dialogs' message constants into the
// QStrings that messages and labels are compared with.
QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Fixture: an engine on synthetic game 0 with kExtraTemplates appended to its template list, a
// one-box room, and the selection on the room's wall z = 0. Each test builds its own dialogs from
// m_engine.m_view, so whatever the test changes in the engine before a dialog is constructed is
// what that dialog reads.
class ModelDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // m_synthetic is declared before m_engine, so it already exists here. It stays a member
        // for the whole test while its resources move into the engine.
        m_engine.m_game = std::move(m_synthetic->m_resources);
        // The extras go after the game's own entries, so Entry gives them the higher positions;
        // the item data checked at 262 must match these positions.
        for (auto& entry : ReadTemplateList(kExtraTemplates))
            m_engine.m_game.m_templates.push_back(std::move(entry));
        // Default placement: nodes (2, 0, 0) and (2, 1, 0), one apart vertically in the middle of
        // the 4-wide wall, well inside its edges.
        Place(BoxSurface(m_engine.m_level, 0, kBoxZLow), {2, 0, 0}, {2, 1, 0});
    }

    // The current surface of sector 0 and the two grid nodes.
    void Place(int surface, const CVector3& first, const CVector3& second)
    {
        // Place only writes the selection; a dialog reads it when it is constructed, so the door
        // and elevator cases call Place before building their dialog.
        m_engine.m_view.m_selection.m_sector = 0;
        m_engine.m_view.m_selection.m_surface = surface;
        m_engine.m_view.m_selection.m_pickedNodes = {first, second};
    }

    static void SetText(QWidget& dialog, int id, const char* text)
    {
        // An id that is not a QLineEdit is ignored silently; a wrong id then shows up as a wrong
        // result rather than a crash.
        if (auto* edit = Control<QLineEdit>(dialog, id))
            edit->setText(QString::fromLatin1(text));
    }
    static QString Text(QWidget& dialog, int id)
    {
        const auto* edit = Control<QLineEdit>(dialog, id);
        return edit != nullptr ? edit->text() : QString();
    }
    static bool Enabled(QWidget& dialog, int id)
    {
        // A missing control counts as disabled.
        const QWidget* control = Control<QWidget>(dialog, id);
        return control != nullptr && control->isEnabled();
    }
    static QStringList Items(QWidget& dialog)
    {
        QStringList texts;
        // Texts in list order, i.e. the dialog's sorted order; an empty list when the dialog has
        // no template combo box.
        const QComboBox* list = Control<QComboBox>(dialog, Ctl::kModelTemplate);
        for (int i = 0; list != nullptr && i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }
    // Chooses name from the open template list of dialog (shown first).
    static void Choose(QWidget& dialog, const char* name)
    {
        dialog.show();
        // The combo box is dereferenced without a check, so dialog must have a kModelTemplate
        // list.
        ChooseComboText(*Control<QComboBox>(dialog, Ctl::kModelTemplate),
                        QString::fromLatin1(name));
    }
    // The position of the template name in the game's list.
    int Entry(const char* name) const
    {
        const auto& templates = m_engine.m_game.m_templates;
        // Linear search that returns the first entry with that name, so with duplicate names the
        // earliest wins; -1 when none matches.
        for (std::size_t i = 0; i < templates.size(); ++i)
            if (templates[i]->m_name == name)
                return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<CSyntheticGame> m_synthetic = MakeSyntheticGame(0);
    CFixtureEngine m_engine{[] {
        // A room from (0, 0, 0) to (4, 3, 4).
        CQzlSections level = MakeEmptyLevel();
        AddBoxSector(level, {0, 0, 0}, {4, 3, 4});
        FinishFixture(level);
        return level;
    }()};
};

TEST_F(ModelDialogTest, EachDialogListsItsTemplatesSortedWithTheirEntries)
{
    CCreateDoorDlg door(m_engine.m_view);
    EXPECT_EQ(door.objectName(), Id(Dlg::kCreateDoor));
    EXPECT_EQ(door.windowTitle(), QStringLiteral("Create Door"));
    // "14d" only at the start, an excluded name only when equal, sorted.
    EXPECT_EQ(Items(door),
              (QStringList{"14dhatch", "door", "doorframe2", "ghostdoor", "smalldoor"}));
    CCreateElevatorDlg elevator(m_engine.m_view);
    EXPECT_EQ(elevator.objectName(), Id(Dlg::kCreateElevator));
    EXPECT_EQ(elevator.windowTitle(), QStringLiteral("Create Elevator"));
    // cargoelevator passes on "elev", flatlift and lift on "lift". elevswitch drops out because it
    // contains "switch"; "elevator" comes from the game's list.
    EXPECT_EQ(Items(elevator), (QStringList{"cargoelevator", "elevator", "flatlift", "lift"}));

    for (QDialog* dialog : std::initializer_list<QDialog*>{&door, &elevator}) {
        const QComboBox* list = Control<QComboBox>(*dialog, Ctl::kModelTemplate);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->itemData(i).toInt(), Entry(list->itemText(i).toLatin1().constData()));
        // The first sorted name is selected at the start, so a model is loaded without any user
        // choice.
        EXPECT_EQ(list->currentIndex(), 0);
        // Cancel is the default button; the extents are shown, not edited.
        EXPECT_TRUE(Control<QPushButton>(*dialog, Ctl::kCancel)->isDefault());
        EXPECT_FALSE(Control<QPushButton>(*dialog, Ctl::kOk)->isDefault());
        EXPECT_NE(Control<QPushButton>(*dialog, Ctl::kHelp), nullptr);
        for (const int id : {Ctl::kModelX, Ctl::kModelY, Ctl::kModelZ})
            EXPECT_FALSE(Enabled(*dialog, id)) << id;
    }

    // The door's defaults: both sides sunken by 0.05, opening up, not connected.
    for (const int id : {Ctl::kFrontSunken, Ctl::kBackSunken, Ctl::kOpeningUp})
        EXPECT_TRUE(Control<QRadioButton>(door, id)->isChecked()) << id;
    EXPECT_EQ(Text(door, Ctl::kFrontDepth), QStringLiteral("0.05"));
    EXPECT_EQ(Text(door, Ctl::kBackDepth), QStringLiteral("0.05"));
    EXPECT_FALSE(Control<QCheckBox>(door, Ctl::kConnectOpposite)->isChecked());
    // The elevator's: up, a shaft of 1.
    EXPECT_TRUE(Control<QRadioButton>(elevator, Ctl::kDirectionUp)->isChecked());
    EXPECT_EQ(Text(elevator, Ctl::kShaftHeight), QStringLiteral("1"));
    EXPECT_FALSE(Control<QCheckBox>(elevator, Ctl::kConnectOpposite)->isChecked());
}

TEST_F(ModelDialogTest, ChoosingATemplateShowsItsModelAndItsExtents)
{
    CCreateDoorDlg dialog(m_engine.m_view);
    CTemplateModelPane& pane = dialog.Pane();
    C3dView& preview = pane.Preview().Engine();
    const struct {
        const char* name;
        const char* model;  // file name of the preview's model; null: none
    } cases[] = {
        {"door", "door.3do"},
        {"doorframe2", "lamp.3do"},
        {"ghostdoor", nullptr},
        {"14dhatch", "crate.3do"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(dialog, c.name);
        EXPECT_EQ(pane.TemplateName(), c.name);
        // The expected size is taken from the preview's level box, so the pane's extents and the
        // three read-only fields must all agree with the model the preview actually loaded.
        const CBoundingBox box = preview.m_levelBox;
        const CVector3 extents = box.max - box.min;
        EXPECT_EQ(pane.Extents(), extents);
        EXPECT_EQ(Text(dialog, Ctl::kModelX), DialogNumber(extents.x));
        EXPECT_EQ(Text(dialog, Ctl::kModelY), DialogNumber(extents.y));
        EXPECT_EQ(Text(dialog, Ctl::kModelZ), DialogNumber(extents.z));
        // Only ghostdoor, whose nowhere.3do is in no archive, takes this branch; the other three
        // load door.3do from the game or the crate and lamp models.
        if (c.model == nullptr) {
            // Found nowhere: no model, no size, and no OK.
            EXPECT_EQ(preview.m_previewModel, nullptr);
            EXPECT_EQ(extents, CVector3{});
            EXPECT_FALSE(Enabled(dialog, Ctl::kOk));
        } else {
            // ASSERT, not EXPECT, because the next line dereferences the model.
            ASSERT_NE(preview.m_previewModel, nullptr);
            EXPECT_EQ(preview.m_previewModel->m_fileName, c.model);
            EXPECT_GT(extents.x, 0.0f);
            EXPECT_GT(extents.y, 0.0f);
            EXPECT_GT(extents.z, 0.0f);
            EXPECT_TRUE(Enabled(dialog, Ctl::kOk));
        }
    }
}

TEST_F(ModelDialogTest, WithoutTheGameArchiveNothingIsLoadedAndOkStaysOff)
{
    // Without the archive no model can be read, but the template list itself still fills (328).
    m_engine.m_game.m_archive = nullptr;
    CCreateDoorDlg door(m_engine.m_view);
    EXPECT_FALSE(Items(door).isEmpty());
    EXPECT_TRUE(door.Pane().TemplateName().empty());
    EXPECT_EQ(door.Pane().Preview().Engine().m_previewModel, nullptr);
    EXPECT_EQ(Text(door, Ctl::kModelX), QStringLiteral("0"));
    EXPECT_FALSE(Enabled(door, Ctl::kOk));
    Choose(door, "door");
    EXPECT_FALSE(Enabled(door, Ctl::kOk));
    // Pressed all the same (it is off): nothing is accepted.
    door.show();
    door.accept();
    EXPECT_EQ(door.result(), QDialog::Rejected);

    CCreateElevatorDlg elevator(m_engine.m_view);
    // The sub-shaft follows the model's height, which is 0 without a model.
    EXPECT_EQ(Text(elevator, Ctl::kSubShaftHeight), QStringLiteral("0"));
    EXPECT_FALSE(Enabled(elevator, Ctl::kOk));

    // No template to offer at all: an empty list, nothing shown.
    m_engine.m_game.m_templates.clear();
    CCreateDoorDlg empty(m_engine.m_view);
    EXPECT_TRUE(Items(empty).isEmpty());
    EXPECT_FALSE(Enabled(empty, Ctl::kOk));
}

TEST_F(ModelDialogTest, DoorControlsFollowSunkenAndConnect)
{
    const struct {
        const char* name;
        std::vector<int> clicks;
        // Expected enabled states. Connect is enabled only while the back side is sunken, and
        // checking connect disables the back depth. Both rules can be read off the "back simple"
        // and "connect" rows.
        bool frontDepth, backDepth, connect;
    } cases[] = {
        {"defaults", {}, true, true, true},
        {"front simple", {Ctl::kFrontSimple}, false, true, true},
        {"front simple then sunken", {Ctl::kFrontSimple, Ctl::kFrontSunken}, true, true, true},
        {"back simple", {Ctl::kBackSimple}, true, false, false},
        {"connect", {Ctl::kConnectOpposite}, true, false, true},
        {"connect, then back simple",
         {Ctl::kConnectOpposite, Ctl::kBackSimple},
         true,
         false,
         false},
        {"connect, back simple, sunken",
         {Ctl::kConnectOpposite, Ctl::kBackSimple, Ctl::kBackSunken},
         true,
         false,
         true},
        {"connect on and off", {Ctl::kConnectOpposite, Ctl::kConnectOpposite}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCreateDoorDlg dialog(m_engine.m_view);
        for (const int id : c.clicks)
            Click(dialog, id);
        EXPECT_EQ(Enabled(dialog, Ctl::kFrontDepth), c.frontDepth);
        EXPECT_EQ(Enabled(dialog, Ctl::kBackDepth), c.backDepth);
        EXPECT_EQ(Enabled(dialog, Ctl::kConnectOpposite), c.connect);
        // OK stays on in every row: the first template has a model, and these clicks never touch
        // the size.
        EXPECT_TRUE(Enabled(dialog, Ctl::kOk));
    }
}

TEST_F(ModelDialogTest, DoorOkChecksRangesAndTheFitWithTheirMessages)
{
    // A room behind the wall z = 0, 1 away, for the joined door.
    AddBoxSector(m_engine.m_level, {0, 0, -4}, {4, 3, -1});
    const int wall = BoxSurface(m_engine.m_level, 0, kBoxZLow);
    const int floor = BoxSurface(m_engine.m_level, 0, kBoxFloor);
    // Finished only after the second box has been added, so both sectors are part of the fixture
    // that the dialogs read.
    FinishFixture(m_engine.m_level);
    const QString range = QStringLiteral("Please enter a number between 0.01 and 10.");
    const QString exceeds = Latin1(kDoorExceedsText);
    const QString noOpposite = Latin1(kDoorNoOppositeText);
    // The first template (14dhatch) is h wide: grid node 0 at x = h / 2 puts a corner on the
    // wall's edge x = 0.
    const float h = CCreateDoorDlg(m_engine.m_view).Pane().Extents().x / 2.0f;
    ASSERT_GT(h, 0.0f);
    const struct {
        const char* name;
        int surface;
        CVector3 first;
        std::vector<int> clicks;
        const char* frontDepth;
        const char* backDepth;
        QString message;  // empty: accepted
    } cases[] = {
        {"inside", wall, {2, 0, 0}, {}, "0.05", "0.05", {}},
        {"corner on the wall's edge", wall, {h, 0, 0}, {}, "0.05", "0.05", {}},
        {"corner within 0.001 of the edge", wall, {h - 0.0005f, 0, 0}, {}, "0.05", "0.05", {}},
        {"across the wall's edge", wall, {h * 0.9f, 0, 0}, {}, "0.05", "0.05", exceeds},
        {"front depth 0", wall, {2, 0, 0}, {}, "0", "0.05", range},
        {"back depth above 10", wall, {2, 0, 0}, {}, "0.05", "10.5", range},
        {"front depth no number", wall, {2, 0, 0}, {}, "x", "0.05", range},
        {"front simple, its depth not handed over",
         wall,
         {2, 0, 0},
         {Ctl::kFrontSimple},
         "5",
         "0.05",
         {}},
        {"joined to the room behind", wall, {2, 0, 0}, {Ctl::kConnectOpposite}, "0.05", "0.05", {}},
        {"joined, nothing behind the floor",
         floor,
         {2, 0, 2},
         {Ctl::kConnectOpposite},
         "0.05",
         "0.05",
         noOpposite},
        {"back simple: connect off, no test",
         floor,
         {2, 0, 2},
         {Ctl::kConnectOpposite, Ctl::kBackSimple},
         "0.05",
         "0.05",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CVector3 second =
            c.surface == wall ? c.first + CVector3{0, 1, 0} : c.first + CVector3{0, 0, 1};
        Place(c.surface, c.first, second);
        CCreateDoorDlg dialog(m_engine.m_view);
        dialog.show();
        for (const int id : c.clicks)
            Click(dialog, id);
        SetText(dialog, Ctl::kFrontDepth, c.frontDepth);
        SetText(dialog, Ctl::kBackDepth, c.backDepth);
        // An empty expected message means the case must be accepted; otherwise that message must
        // appear.
        PressOk(dialog, c.message);
    }
}

TEST_F(ModelDialogTest, DoorOkHandsTheDialogsValuesToTheBuilder)
{
    const struct {
        const char* name;
        std::vector<int> clicks;
        float frontDepth, backDepth;
        bool connect;
        // The opening direction as handed over: up 0, down 1, left 2, right 3, as the rows show.
        int direction;
    } cases[] = {
        {"defaults", {}, 0.25f, 0.5f, false, 0},
        {"down", {Ctl::kOpeningDown}, 0.25f, 0.5f, false, 1},
        {"left, front simple", {Ctl::kOpeningLeft, Ctl::kFrontSimple}, 0.0f, 0.5f, false, 2},
        {"right, back simple", {Ctl::kOpeningRight, Ctl::kBackSimple}, 0.25f, 0.0f, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCreateDoorDlg dialog(m_engine.m_view);
        dialog.show();
        Choose(dialog, "14dhatch");
        SetText(dialog, Ctl::kFrontDepth, "0.25");
        SetText(dialog, Ctl::kBackDepth, "0.5");
        for (const int id : c.clicks)
            Click(dialog, id);
        Click(dialog, Ctl::kOk);
        // ASSERT stops the test here, so Params is never read from a dialog that was refused.
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const CDoorParams& p = dialog.Params();
        const CVector3 extents = dialog.Pane().Extents();
        EXPECT_EQ(p.m_template, "14dhatch");
        // Width, height and thickness are the model's x, y and z extents, not values the user
        // typed.
        EXPECT_EQ(p.m_width, extents.x);
        EXPECT_EQ(p.m_height, extents.y);
        EXPECT_EQ(p.m_thickness, extents.z);
        EXPECT_EQ(p.m_frontDepth, c.frontDepth);
        EXPECT_EQ(p.m_backDepth, c.backDepth);
        EXPECT_EQ(p.m_connect, c.connect);
        EXPECT_EQ(p.m_direction, c.direction);
    }
}

TEST_F(ModelDialogTest, ElevatorSubShaftFollowsTheModelAndConnectTurnsTheShaftOff)
{
    CCreateElevatorDlg dialog(m_engine.m_view);
    CTemplateModelPane& pane = dialog.Pane();
    // The first model (cargoelevator): the sub-shaft is its height.
    EXPECT_GT(pane.Extents().y, 0.0f);
    EXPECT_EQ(Text(dialog, Ctl::kSubShaftHeight), DialogNumber(pane.Extents().y));
    // The preview's camera stands at 0.4.
    EXPECT_EQ(pane.Preview().Engine().m_camera.m_position.y, 0.4f);
    // Another model resets it to that model's height, even over the user's value.
    SetText(dialog, Ctl::kSubShaftHeight, "7");
    const float first = pane.Extents().y;
    Choose(dialog, "lift");
    EXPECT_NE(pane.Extents().y, first);
    EXPECT_EQ(Text(dialog, Ctl::kSubShaftHeight), DialogNumber(pane.Extents().y));
    EXPECT_EQ(pane.Preview().Engine().m_camera.m_position.y, 0.4f);
    EXPECT_TRUE(Enabled(dialog, Ctl::kOk));
    // A template naming no model file: no size, no OK; the sub-shaft follows (0).
    Choose(dialog, "flatlift");
    EXPECT_EQ(Text(dialog, Ctl::kSubShaftHeight), QStringLiteral("0"));
    EXPECT_FALSE(Enabled(dialog, Ctl::kOk));
    Choose(dialog, "lift");

    EXPECT_TRUE(Enabled(dialog, Ctl::kShaftHeight));
    // Checking connect disables the shaft height; clearing it enables the field again.
    Click(dialog, Ctl::kConnectOpposite);
    EXPECT_FALSE(Enabled(dialog, Ctl::kShaftHeight));
    Click(dialog, Ctl::kConnectOpposite);
    EXPECT_TRUE(Enabled(dialog, Ctl::kShaftHeight));
}

TEST_F(ModelDialogTest, ElevatorOkChecksRangesAndTheFootprint)
{
    const int floor = BoxSurface(m_engine.m_level, 0, kBoxFloor);
    // Every case uses lift with direction down, so only the typed heights and the footprint's
    // position differ between them.
    const QString exceeds = Latin1(kElevatorExceedsText);
    const struct {
        const char* name;
        CVector3 first;
        const char* shaft;
        const char* subShaft;
        QString message;
    } cases[] = {
        {"inside", {2, 0, 2}, "2", "0.5", {}},
        {"sub-shaft 0", {2, 0, 2}, "1", "0", {}},
        {"shaft below 0.1",
         {2, 0, 2},
         "0.05",
         "0",
         QStringLiteral("Please enter a number between 0.1 and 100.")},
        {"sub-shaft above 100",
         {2, 0, 2},
         "1",
         "100.5",
         QStringLiteral("Please enter a number between 0 and 100.")},
        {"footprint across the wall", {2, 0, 0.01f}, "1", "0", exceeds},
        {"footprint centred on the wall's edge", {2, 0, 0}, "1", "0", exceeds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place(floor, c.first, c.first + CVector3{0, 0, 1});
        CCreateElevatorDlg dialog(m_engine.m_view);
        dialog.show();
        Choose(dialog, "lift");
        Click(dialog, Ctl::kDirectionDown);
        SetText(dialog, Ctl::kShaftHeight, c.shaft);
        SetText(dialog, Ctl::kSubShaftHeight, c.subShaft);
        // Refused cases stop here; only accepted ones have their Params checked.
        if (!PressOk(dialog, c.message))
            continue;
        const CElevatorParams& p = dialog.Params();
        const CVector3 extents = dialog.Pane().Extents();
        EXPECT_EQ(p.m_template, "lift");
        EXPECT_EQ(p.m_width, extents.x);
        EXPECT_EQ(p.m_height, extents.y);
        EXPECT_EQ(p.m_depth, extents.z);
        // std::stof parses the case's own text, so the handed-over value must equal exactly what
        // was typed, e.g. "0.5" gives 0.5f.
        EXPECT_EQ(p.m_shaftHeight, std::stof(c.shaft));
        EXPECT_EQ(p.m_subShaftHeight, std::stof(c.subShaft));
        // Down was clicked at 555 and connect never was.
        EXPECT_FALSE(p.m_up);
        EXPECT_FALSE(p.m_connect);
    }
}

}  // namespace
