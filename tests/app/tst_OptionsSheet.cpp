// The Options sheet (32771) of a document in the running application, driven by its control ids:
// the three pages and the button row, what each page shows, the ranges of every number, OK and
// Apply storing only pages that were shown and nothing of a press that a field stopped, the
// lists and switches and what they store, the display-mode and device lists, the colour dialog
// of the swatches, the Configuration page's ticks, and Help.

#include "AppTestSupport.h"
#include "OptionsSheetDriver.h"

#include "app/ColorsPage.h"
#include "app/ConfigurationPage.h"
#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "engine/C3dView.h"
#include "episode/StartGoalsCogs.h"
#include "geometry/SectorBounds.h"
#include "level/QzlCog.h"
#include "support/FixtureLevels.h"
#include "ui/SheetDlg.h"
#include "widgets/ItemInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Tab indices of the sheet's pages, in the order the first test checks them. ShowPage clicks the
// tab with this index, and the cases below name a field's page by it.
constexpr int kGeneral = 0;
constexpr int kColors = 1;
constexpr int kConfiguration = 2;

// Every setting as "name=value", to compare two sets of settings and show the difference.
std::vector<std::string> Dump(const CSettings& settings)
{
    // One row per entry of CSettings::Table(), in table order, so two dumps are equal only when
    // every listed setting matches, and a failing EXPECT_EQ prints the rows that differ.
    std::vector<std::string> rows;
    for (const CSettingInfo& info : CSettings::Table()) {
        std::string value;
        // Each entry's kind picks the member pointer to read. std::to_string prints a float with
        // six decimals, so 12.5f gives "12.500000", and two floats that differ only past the sixth
        // decimal dump alike.
        switch (info.kind) {
        case ESettingKind::Int:
            value = std::to_string(settings.*info.intMember);
            break;
        case ESettingKind::Float:
            value = std::to_string(settings.*info.floatMember);
            break;
        case ESettingKind::Color:
            value = std::to_string(settings.*info.colorMember);
            break;
        }
        rows.push_back(std::string(info.name) + "=" + value);
    }
    return rows;
}

// The int setting of that name.
std::int32_t& IntSetting(CSettings& settings, std::string_view name)
{
    // Linear search by name and kind. A float or colour setting of the same name is not returned
    // here.
    for (const CSettingInfo& info : CSettings::Table())
        if (info.name == name && info.kind == ESettingKind::Int)
            return settings.*info.intMember;
    // With no match the test is marked failed but goes on. The reference points to a
    // function-local static so the caller's assignment still has an object to write to; every
    // failed lookup shares that one object.
    ADD_FAILURE() << "no int setting " << name;
    static std::int32_t none = 0;
    return none;
}

// The value of the setting of that name.
double Value(const CSettings& settings, std::string_view name)
{
    // Returns the first table entry of that name, of any kind, widened to double, so one EXPECT_EQ
    // can compare int, float and colour settings alike.
    for (const CSettingInfo& info : CSettings::Table())
        if (info.name == name)
            switch (info.kind) {
            case ESettingKind::Int:
                return settings.*info.intMember;
            case ESettingKind::Float:
                // A float widens to double exactly. The range test compares it with the text
                // parsed by atof and rounded through float, so "0.05" matches the stored 0.05f
                // rather than the double 0.05.
                return static_cast<double>(settings.*info.floatMember);
            case ESettingKind::Color:
                return settings.*info.colorMember;
            }
    // Reached only when no entry has the name. The 0.0 lets the test continue after the recorded
    // failure.
    ADD_FAILURE() << "no setting " << name;
    return 0.0;
}

// Each test opens a document with Start(), opens the modal sheet through WithOptions and drives
// its controls by id. The settings it checks belong to the application object.
class OptionsSheetTest : public AppTest {
protected:
    void TearDown() override
    {
        // The colour-dialog hook is static in CColorsPage. Clearing it before the base teardown
        // stops a lambda from one test, which may capture that test's locals, from being called
        // later.
        CColorsPage::SetColorDialog(nullptr);
        AppTest::TearDown();
    }

    // The main frame shown with one document whose engine (without a device) works on the two
    // joined rooms.
    CQzEditDoc& Start()
    {
        m_doc = StartShownWithDocument();
        EXPECT_NE(m_doc, nullptr);
        // The document's engine works on the two joined rooms. GeneralRecomputesTheSectorBounds
        // builds a second copy of the same fixture to get its expected values.
        GiveDocumentEngine(*m_doc, MakeTwoJoinedRooms());
        return *m_doc;
    }

    // One settings object on the application, shared by every sheet opened in a test. Tests reset
    // it with CSettings() where they need a known start.
    CSettings& Settings() { return m_app->m_settings; }

    // Every test wraps this call in EXPECT_TRUE. Because the sheet is modal, all checks and clicks
    // on it have to happen inside act while it is open.
    bool WithOptions(const std::function<void(CSheetDlg&)>& act)
    {
        return WithOptionsSheet(*m_app->m_pMainFrame, act);
    }

    template <typename T>
    static T* Control(QWidget& sheet, int id)
    {
        // Controls are found by object name among all descendants of the sheet. A missing one is
        // reported with its id and comes back null, and each helper below tests for null before
        // using it.
        T* control = sheet.findChild<T*>(Id(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    // Brings a page to the front with a click on its tab.
    static void ShowPage(CSheetDlg& sheet, int index)
    {
        // A real mouse click at the centre of the tab goes through the tab bar as a user's click
        // would, so the sheet's page-change handling runs. processEvents lets queued work finish
        // before the index is checked.
        QTabBar* tabs = Control<QTabWidget>(sheet, Ctl::kTabControl)->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        QApplication::processEvents();
        EXPECT_EQ(tabs->currentIndex(), index);
    }

    static void Type(CSheetDlg& sheet, int id, const QString& text)
    {
        // Typing goes through TypeInto rather than setText, so the edit's change handling (which
        // enables Apply) runs as it would for keystrokes.
        if (auto* edit = Control<QLineEdit>(sheet, id))
            TypeInto(*edit, text);
    }

    static QString Text(CSheetDlg& sheet, int id)
    {
        // Some settings show as line edits and others as Yes/No lists, so an edit is tried first
        // and then a combo box. findChild reports nothing itself, so only the ADD_FAILURE below
        // fires when neither exists.
        if (auto* edit = sheet.findChild<QLineEdit*>(Id(id)))
            return edit->text();
        if (auto* list = sheet.findChild<QComboBox*>(Id(id)))
            return list->currentText();
        ADD_FAILURE() << "no edit or list " << id;
        return {};
    }

    static void Choose(CSheetDlg& sheet, int id, const QString& text)
    {
        // Selects the entry by its visible text, which is how the list tests name values such as
        // "Solid" or "Nearest".
        if (auto* list = Control<QComboBox>(sheet, id))
            ChooseComboText(*list, text);
    }

    static QStringList Entries(CSheetDlg& sheet, int id)
    {
        QStringList texts;
        // All items in list order, including ones not selected, so the expected lists also pin
        // down their order.
        if (auto* list = Control<QComboBox>(sheet, id))
            for (int i = 0; i < list->count(); ++i)
                texts.push_back(list->itemText(i));
        return texts;
    }

    static void Click(CSheetDlg& sheet, int id)
    {
        // QAbstractButton covers both the push buttons and the check boxes clicked in these tests.
        // click() emits the same signals as a user press.
        if (auto* button = Control<QAbstractButton>(sheet, id))
            button->click();
    }

    static bool ApplyEnabled(CSheetDlg& sheet)
    {
        const auto* apply = Control<QPushButton>(sheet, Ctl::kApplyNow);
        // A missing Apply button counts as disabled, after its absence has been recorded as a
        // failure.
        return apply != nullptr && apply->isEnabled();
    }

    // Set by Start() and left null in a test that never calls it.
    CQzEditDoc* m_doc = nullptr;
};

TEST_F(OptionsSheetTest, CommandShowsThreePagesAndOneRowOfButtons)
{
    Start();
    // Snapshot taken before the sheet opens. It is compared after Cancel to show that typing into
    // a field stores nothing by itself.
    const std::vector<std::string> before = Dump(Settings());
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Options"));
        // Being modal, the sheet blocks its caller, which is why WithOptions runs the checks from
        // inside it.
        EXPECT_TRUE(sheet.isModal());
        auto* tabs = Control<QTabWidget>(sheet, Ctl::kTabControl);
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Colors"));
        EXPECT_EQ(tabs->tabText(2), QStringLiteral("Configuration"));
        // Pages carry dialog ids (Dlg::), not control ids (Ctl::), as their object names.
        EXPECT_EQ(tabs->widget(0)->objectName(), Id(Dlg::kGeneralPage));
        EXPECT_EQ(tabs->widget(1)->objectName(), Id(Dlg::kColorsPage));
        EXPECT_EQ(tabs->widget(2)->objectName(), Id(Dlg::kConfigurationPage));
        // The first page is shown and loaded; the others wait until they are shown.
        EXPECT_EQ(sheet.ActivePage(), 0);
        // Page 0 loads its controls when the sheet opens. The others are loaded by ShowPage, which
        // is what OnlyPagesThatWereShownStore depends on.
        EXPECT_TRUE(sheet.Page(0)->IsInitialized());
        EXPECT_FALSE(sheet.Page(1)->IsInitialized());
        EXPECT_FALSE(sheet.Page(2)->IsInitialized());
        // Loading the first page is not a change, so Apply starts greyed.
        EXPECT_FALSE(ApplyEnabled(sheet));

        // OK, Cancel, Apply and Help side by side from the left, 6 pixels apart, one width.
        std::vector<QRect> row;
        // The buttons are collected in this order, so row[i] is the i-th button from the left.
        for (const int id : {Ctl::kOk, Ctl::kCancel, Ctl::kApplyNow, Ctl::kHelp}) {
            auto* button = Control<QPushButton>(sheet, id);
            ASSERT_NE(button, nullptr);
            row.push_back(button->geometry());
        }
        // QRect::right() is left + width - 1, so "right + 1 + 6" leaves a gap of exactly 6 pixels.
        // For example, a button 75 wide at x 6 ends at 80 and the next starts at 87.
        EXPECT_EQ(row[0].left(), 6);
        for (std::size_t i = 1; i < row.size(); ++i) {
            EXPECT_EQ(row[i].left(), row[i - 1].right() + 1 + 6);
            EXPECT_EQ(row[i].top(), row[0].top());
            EXPECT_EQ(row[i].size(), row[0].size());
        }
        // Lower bounds only, so fonts may widen the buttons. The row must sit below the tab
        // control.
        EXPECT_GE(row[0].width(), 59);
        EXPECT_GE(sheet.width(), 272);
        EXPECT_GT(row[0].top(), tabs->geometry().bottom());

        // Cancel after changes stores nothing.
        Type(sheet, Ctl::kHorizonDistance, QStringLiteral("99"));
        // Cancel hides the sheet with the typed 99 still in the Horizon field.
        Click(sheet, Ctl::kCancel);
        EXPECT_FALSE(sheet.isVisible());
    }));
    // Checked after the sheet is gone, so nothing was stored late on close.
    EXPECT_EQ(Dump(Settings()), before);
}

TEST_F(OptionsSheetTest, PagesShowTheSettings)
{
    CQzEditDoc& doc = Start();
    CSettings& s = Settings();
    // Every value differs from what an empty or default control would show, so each expectation
    // below proves that the page read the setting.
    s.m_horizonDistance = 12.5f;
    s.m_threeDoDistance = 0.0f;
    s.m_gridDistance = 0.05f;
    // -2 is the lower end of the Alignment range (see EveryNumberIsCheckedAgainstItsRange).
    s.m_alignment = -2;
    s.m_frameRate = 35;
    s.m_vertexScaling = 0.01f;
    s.m_adjoin = 1;
    s.m_textureMapping = 7;  // any value but 0 is "Nearest"
    s.m_textureDithering = 0;
    s.m_threeDoCollision = 1;
    s.m_warning = 0;
    s.m_copyLight = 1;
    s.m_cdSound = 0;
    s.m_errorChecking = 1;
    s.m_autosave = 0;
    s.m_undoRedo = 45;
    s.m_adjoinTransparent = 0;
    // The cog switches belong to the document's fields, not to the application's settings, and the
    // General page shows both.
    doc.m_fields.m_startCogOn = 0;
    doc.m_fields.m_goalsCogOn = 1;

    struct CCase {
        int id;
        const char* text;
    };
    // Floats show in their shortest form: 12.5f as "12.5", 0.0f as "0" and 0.05f as "0.05" rather
    // than a long decimal.
    const CCase general[] = {
        {Ctl::kHorizonDistance, "12.5"},
        {Ctl::kThreeDoDistance, "0"},
        {Ctl::kGridDistance, "0.05"},
        {Ctl::kGridAlignment, "-2"},
        {Ctl::kFrameRate, "35"},
        {Ctl::kVertexSize, "0.01"},
        {Ctl::kAdjoinRendering, "Transparent"},
        {Ctl::kTextureMapping, "Nearest"},
        {Ctl::kDithered, "No"},
        {Ctl::kThreeDoCollision, "Yes"},
        {Ctl::kWarnings, "No"},
        {Ctl::kCopyLight, "Yes"},
        {Ctl::kCdSound, "No"},
        {Ctl::kErrorChecking, "Yes"},
        {Ctl::kIncludeStartUpCog, "No"},
        {Ctl::kIncludeGoalsCog, "Yes"},
    };
    // Opened only after every value above is set, because the first page reads them when the sheet
    // is created.
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
        for (const CCase& c : general)
            EXPECT_EQ(Text(sheet, c.id), QString::fromLatin1(c.text)) << c.id;
        // The fixed lists in the order of the page.
        EXPECT_EQ(Entries(sheet, Ctl::kAdjoinRendering),
                  QStringList({"None", "Transparent", "Solid"}));
        // "Nearest" comes first in the list although ListsStoreTheValueOfTheirText shows that it
        // stores 1, so the list position is not the stored value.
        EXPECT_EQ(Entries(sheet, Ctl::kTextureMapping), QStringList({"Nearest", "Linear"}));
        EXPECT_EQ(Entries(sheet, Ctl::kWarnings), QStringList({"No", "Yes"}));

        // Colors loads only now. m_adjoinTransparent 0 leaves Transparent Rendering unticked.
        ShowPage(sheet, kColors);
        EXPECT_FALSE(Control<QCheckBox>(sheet, Ctl::kTransparentRendering)->isChecked());
        ShowPage(sheet, kConfiguration);
        // Autosave 0 shows as "0" minutes with the backup tick off, while undo 45 shows "45" with
        // the levels tick on.
        EXPECT_EQ(Text(sheet, Ctl::kBackupMinutes), QStringLiteral("0"));
        EXPECT_FALSE(Control<QCheckBox>(sheet, Ctl::kAutomaticBackup)->isChecked());
        EXPECT_EQ(Text(sheet, Ctl::kUndoLevels), QStringLiteral("45"));
        EXPECT_TRUE(Control<QCheckBox>(sheet, Ctl::kNumberOfLevels)->isChecked());
        // Loading the pages is no change.
        EXPECT_FALSE(ApplyEnabled(sheet));
    }));
}

TEST_F(OptionsSheetTest, EveryNumberIsCheckedAgainstItsRange)
{
    // Each case below resets the settings, so only the document set up here carries over between
    // cases.
    Start();
    struct CCase {
        int page;
        int id;
        const char* text;
        const char* setting;
        const char* message;  // null: accepted
    };
    // The ranges are inclusive: the cases accept both ends and refuse values just outside them.
    const char* const horizon = "Please enter a number between 0.5 and 500.";
    const char* const threeDo = "Please enter a number between 0 and 500.";
    const char* const grid = "Please enter a number between 0.05 and 500.";
    const char* const alignment = "Please enter an integer between -2 and 24.";
    const char* const frameRate = "Please enter an integer between 1 and 100.";
    const char* const vertex = "Please enter a number between 0.005 and 1.";
    const char* const autosave = "Please enter an integer between 0 and 120.";
    const char* const undo = "Please enter an integer between 0 and 100.";
    // Besides the values just past each end, the cases cover text that is no number ("far", ""),
    // "nan", a value beyond float range ("1e39") and a fraction in an integer field ("1.5").
    const CCase cases[] = {
        {kGeneral, Ctl::kHorizonDistance, "0.5", "Horizon Distance", nullptr},
        {kGeneral, Ctl::kHorizonDistance, "500", "Horizon Distance", nullptr},
        {kGeneral, Ctl::kHorizonDistance, "0.49", "Horizon Distance", horizon},
        {kGeneral, Ctl::kHorizonDistance, "500.01", "Horizon Distance", horizon},
        {kGeneral, Ctl::kHorizonDistance, "far", "Horizon Distance", horizon},
        {kGeneral, Ctl::kHorizonDistance, "nan", "Horizon Distance", horizon},
        {kGeneral, Ctl::kHorizonDistance, "1e39", "Horizon Distance", horizon},
        {kGeneral, Ctl::kThreeDoDistance, "0", "3DO Distance", nullptr},
        {kGeneral, Ctl::kThreeDoDistance, "500", "3DO Distance", nullptr},
        {kGeneral, Ctl::kThreeDoDistance, "-0.01", "3DO Distance", threeDo},
        {kGeneral, Ctl::kThreeDoDistance, "500.5", "3DO Distance", threeDo},
        {kGeneral, Ctl::kGridDistance, "0.05", "Grid Distance", nullptr},
        {kGeneral, Ctl::kGridDistance, "500", "Grid Distance", nullptr},
        {kGeneral, Ctl::kGridDistance, "0.04", "Grid Distance", grid},
        {kGeneral, Ctl::kGridDistance, "501", "Grid Distance", grid},
        {kGeneral, Ctl::kGridDistance, "", "Grid Distance", grid},
        {kGeneral, Ctl::kGridAlignment, "-2", "Alignment", nullptr},
        {kGeneral, Ctl::kGridAlignment, "24", "Alignment", nullptr},
        {kGeneral, Ctl::kGridAlignment, "-3", "Alignment", alignment},
        {kGeneral, Ctl::kGridAlignment, "25", "Alignment", alignment},
        {kGeneral, Ctl::kGridAlignment, "1.5", "Alignment", alignment},
        {kGeneral, Ctl::kFrameRate, "1", "FrameRate", nullptr},
        {kGeneral, Ctl::kFrameRate, "100", "FrameRate", nullptr},
        {kGeneral, Ctl::kFrameRate, "0", "FrameRate", frameRate},
        {kGeneral, Ctl::kFrameRate, "101", "FrameRate", frameRate},
        {kGeneral, Ctl::kVertexSize, "0.005", "VertexScaling", nullptr},
        {kGeneral, Ctl::kVertexSize, "1", "VertexScaling", nullptr},
        {kGeneral, Ctl::kVertexSize, "0.004", "VertexScaling", vertex},
        {kGeneral, Ctl::kVertexSize, "1.001", "VertexScaling", vertex},
        {kConfiguration, Ctl::kBackupMinutes, "0", "Autosave", nullptr},
        {kConfiguration, Ctl::kBackupMinutes, "120", "Autosave", nullptr},
        {kConfiguration, Ctl::kBackupMinutes, "-1", "Autosave", autosave},
        {kConfiguration, Ctl::kBackupMinutes, "121", "Autosave", autosave},
        {kConfiguration, Ctl::kUndoLevels, "0", "UndoRedo", nullptr},
        {kConfiguration, Ctl::kUndoLevels, "100", "UndoRedo", nullptr},
        {kConfiguration, Ctl::kUndoLevels, "-1", "UndoRedo", undo},
        {kConfiguration, Ctl::kUndoLevels, "101", "UndoRedo", undo},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " \"" + c.text + "\"");
        // Defaults for every case, so the stored value and the unchanged dump refer to a known
        // start.
        Settings() = CSettings();
        const std::vector<std::string> before = Dump(Settings());
        m_messages.clear();
        EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
            // The field is typed on its own page, and General is brought to the front before OK,
            // so a refusal has to bring the field's page back itself.
            ShowPage(sheet, c.page);
            Type(sheet, c.id, QString::fromLatin1(c.text));
            ShowPage(sheet, kGeneral);
            Click(sheet, Ctl::kOk);
            if (c.message == nullptr) {
                EXPECT_FALSE(sheet.isVisible());
                // An accepted value closes the sheet with no message at all.
                EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(';').toStdString();
                return;
            }
            // The sheet stays, with the field's page in front and the field in focus.
            EXPECT_TRUE(sheet.isVisible());
            // Exactly one message with the range text for the field, even when the field is on a
            // page other than the one in front.
            EXPECT_EQ(m_messages, QStringList{QString::fromLatin1(c.message)});
            EXPECT_EQ(sheet.ActivePage(), c.page);
            // Focus returns to the offending field, found by the same id.
            EXPECT_EQ(sheet.focusWidget(), sheet.findChild<QWidget*>(Id(c.id)));
        }));
        // Accepted text is stored as atof rounded to float. For example, "0.005" is compared with
        // 0.005f widened, and "24" with 24.0.
        if (c.message == nullptr)
            EXPECT_EQ(Value(Settings(), c.setting),
                      static_cast<double>(static_cast<float>(std::atof(c.text))));
        else
            EXPECT_EQ(Dump(Settings()), before);
    }
}

TEST_F(OptionsSheetTest, AFieldOutOfRangeStoresNothingOfThatPress)
{
    Start();
    const QColor chosen(1, 2, 3);
    // The dialog hook returns QColor(1, 2, 3) without a window, so clicking the background swatch
    // is a change on Colors.
    CColorsPage::SetColorDialog([&](const QColor&, QWidget*) { return chosen; });
    struct CCase {
        const char* name;
        int page;  // of the field out of range
        int id;
        const char* text;
        int pressed;  // OK or Apply
    };
    const CCase cases[] = {
        {"General's frame rate, OK", kGeneral, Ctl::kFrameRate, "0", Ctl::kOk},
        {"General's frame rate, Apply", kGeneral, Ctl::kFrameRate, "101", Ctl::kApplyNow},
        {"Configuration's levels, OK", kConfiguration, Ctl::kUndoLevels, "101", Ctl::kOk},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        Settings() = CSettings();
        const std::vector<std::string> before = Dump(Settings());
        m_messages.clear();
        // Each case opens a new sheet on freshly reset settings.
        EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
            // Valid changes on every page, and one field out of range.
            Type(sheet, Ctl::kHorizonDistance, QStringLiteral("50"));
            // "Solid" is the third entry of the adjoin list, so it stores 2 (checked below).
            Choose(sheet, Ctl::kAdjoinRendering, QStringLiteral("Solid"));
            ShowPage(sheet, kColors);
            Click(sheet, Ctl::kColorBackground);
            ShowPage(sheet, kConfiguration);
            Type(sheet, Ctl::kBackupMinutes, QStringLiteral("30"));
            ShowPage(sheet, c.page);
            Type(sheet, c.id, QString::fromLatin1(c.text));
            // Colors is in front when the button is pressed, so the sheet must move to the failing
            // field's page.
            ShowPage(sheet, kColors);
            Click(sheet, c.pressed);
            EXPECT_TRUE(sheet.isVisible());
            // One message from the refused press.
            EXPECT_EQ(m_messages.size(), 1);
            EXPECT_EQ(sheet.ActivePage(), c.page);
            // Nothing is stored, including the valid changes on the other pages.
            EXPECT_EQ(Dump(Settings()), before);
            // Apply stays enabled because the changes are still pending.
            EXPECT_TRUE(ApplyEnabled(sheet));

            // Put right, the same press stores every page.
            Type(sheet, c.id, QStringLiteral("30"));
            Click(sheet, c.pressed);
            // Still the single earlier message: the corrected press adds none.
            EXPECT_EQ(m_messages.size(), 1);
            EXPECT_EQ(Settings().m_horizonDistance, 50.0f);
            EXPECT_EQ(Settings().m_adjoin, 2);
            // QColor(1, 2, 3) is stored as 0x030201, with red in the low byte.
            EXPECT_EQ(Settings().m_colorBackground, 0x030201u);
            EXPECT_EQ(Settings().m_autosave, 30);
            // The case's page tells which setting the corrected field stored.
            EXPECT_EQ(Value(Settings(), c.page == kGeneral ? "FrameRate" : "UndoRedo"), 30.0);
        }));
    }
}

TEST_F(OptionsSheetTest, OnlyPagesThatWereShownStore)
{
    Start();
    CSettings& s = Settings();
    // Colours and numbers unlike the defaults and unlike what empty controls would give.
    s.m_colorSelect = 0x123456;
    s.m_colorBackground = 0x654321;
    s.m_colorSurfCogWireframe = 0x0A0B0C;
    s.m_adjoinTransparent = 1;
    s.m_autosave = 7;
    s.m_undoRedo = 33;
    // Position 3 of the display-mode list, which Start()'s engine fills with the render layer's
    // sizes (see DisplayModeAndDeviceListsAreTheViewsDevices).
    s.m_stretchMode = 3;

    // OK at once: only General stores, and it keeps what it showed.
    std::vector<std::string> before = Dump(s);
    // OK at once: General was loaded, so it stores the values it showed, and the dump is
    // unchanged.
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) { Click(sheet, Ctl::kOk); }));
    EXPECT_EQ(Dump(s), before);

    // A change on General, then OK without showing Colors: every colour stays.
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
        Type(sheet, Ctl::kVertexSize, QStringLiteral("0.02"));
        Click(sheet, Ctl::kOk);
    }));
    // The typed value is stored. Putting back 0.01f (the value dumped before) lets the next check
    // compare every other setting.
    EXPECT_EQ(s.m_vertexScaling, 0.02f);
    s.m_vertexScaling = 0.01f;
    EXPECT_EQ(Dump(s), before);

    // Shown and left alone, Colors and Configuration store what they showed.
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
        // Both pages are loaded and then stored unchanged. This round trip has to keep 0x0A0B0C,
        // autosave 7 and undo 33.
        ShowPage(sheet, kColors);
        ShowPage(sheet, kConfiguration);
        Click(sheet, Ctl::kOk);
    }));
    EXPECT_EQ(Dump(s), before);
}

TEST_F(OptionsSheetTest, ApplyFollowsChangesAndStoresWithoutClosing)
{
    Start();
    C3dView& engine = *m_engine;
    // The engine's lists give the Display Mode and Device controls entries at indices 2 and 1 for
    // the cases below to pick.
    engine.m_viewport.m_displayModes = {"None", "320x240", "640x480"};
    engine.m_viewport.m_deviceNames = {"First Renderer", "Second Renderer"};

    // A change of each of these controls enables Apply.
    struct CCase {
        int page;
        int id;
        std::function<void(CSheetDlg&)> change;
    };
    // These factories return lambdas that capture the id and text by value, so each case's action
    // holds its own copy of them.
    const auto type = [](int id, const char* text) {
        return [id, text](CSheetDlg& sheet) { Type(sheet, id, QString::fromLatin1(text)); };
    };
    const auto pick = [](int id, int index) {
        return [id, index](CSheetDlg& sheet) {
            ChooseComboItem(*Control<QComboBox>(sheet, id), index);
        };
    };
    const auto click = [](int id) { return [id](CSheetDlg& sheet) { Click(sheet, id); }; };
    // The hook answers cyan without a window, so a swatch click counts as a change.
    CColorsPage::SetColorDialog([](const QColor&, QWidget*) { return QColor(Qt::cyan); });
    const CCase cases[] = {
        {kGeneral, Ctl::kHorizonDistance, type(Ctl::kHorizonDistance, "20")},
        {kGeneral, Ctl::kThreeDoDistance, type(Ctl::kThreeDoDistance, "2")},
        {kGeneral, Ctl::kFrameRate, type(Ctl::kFrameRate, "25")},
        {kGeneral, Ctl::kVertexSize, type(Ctl::kVertexSize, "0.1")},
        {kGeneral, Ctl::kGridAlignment, type(Ctl::kGridAlignment, "3")},
        {kGeneral, Ctl::kAdjoinRendering, pick(Ctl::kAdjoinRendering, 2)},
        {kGeneral, Ctl::kStretchFactor, pick(Ctl::kStretchFactor, 2)},
        {kGeneral, Ctl::kTextureMapping, pick(Ctl::kTextureMapping, 1)},
        {kGeneral, Ctl::kDevice, pick(Ctl::kDevice, 1)},
        {kGeneral, Ctl::kDithered, pick(Ctl::kDithered, 0)},
        {kGeneral, Ctl::kErrorChecking, pick(Ctl::kErrorChecking, 0)},
        {kGeneral, Ctl::kWarnings, pick(Ctl::kWarnings, 0)},
        {kColors, Ctl::kColorGhostObject, click(Ctl::kColorGhostObject)},
        {kColors, Ctl::kTransparentRendering, click(Ctl::kTransparentRendering)},
        {kConfiguration, Ctl::kBackupMinutes, type(Ctl::kBackupMinutes, "5")},
        {kConfiguration, Ctl::kUndoLevels, type(Ctl::kUndoLevels, "5")},
        {kConfiguration, Ctl::kAutomaticBackup, click(Ctl::kAutomaticBackup)},
        {kConfiguration, Ctl::kNumberOfLevels, click(Ctl::kNumberOfLevels)},
    };
    // A new sheet for each case. Apply must be grey after the page is shown, since loading is no
    // change, and enabled after this one change.
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
            ShowPage(sheet, c.page);
            EXPECT_FALSE(ApplyEnabled(sheet));
            c.change(sheet);
            EXPECT_TRUE(ApplyEnabled(sheet));
        }));
    }

    // Apply stores, keeps the sheet open and greys itself until the next change; Cancel then
    // keeps what was applied.
    Settings() = CSettings();
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
        Type(sheet, Ctl::kFrameRate, QStringLiteral("42"));
        // Apply stores at once, keeps the sheet open and greys itself until the next change.
        Click(sheet, Ctl::kApplyNow);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_FALSE(ApplyEnabled(sheet));
        EXPECT_EQ(Settings().m_frameRate, 42);
        // A new edit enables Apply again. Cancel then discards 43 but keeps the 42 already
        // applied.
        Type(sheet, Ctl::kFrameRate, QStringLiteral("43"));
        EXPECT_TRUE(ApplyEnabled(sheet));
        Click(sheet, Ctl::kCancel);
    }));
    EXPECT_EQ(Settings().m_frameRate, 42);
}

TEST_F(OptionsSheetTest, ListsStoreTheValueOfTheirText)
{
    Start();
    struct CCase {
        int id;
        const char* text;
        const char* setting;
        int stored;
    };
    // Texture mapping runs the other way to the Yes/No lists: "Nearest" stores 1 and "Linear"
    // stores 0.
    const CCase cases[] = {
        {Ctl::kAdjoinRendering, "None", "Adjoin", 0},
        {Ctl::kAdjoinRendering, "Transparent", "Adjoin", 1},
        {Ctl::kAdjoinRendering, "Solid", "Adjoin", 2},
        {Ctl::kTextureMapping, "Nearest", "Texture Mapping", 1},
        {Ctl::kTextureMapping, "Linear", "Texture Mapping", 0},
        {Ctl::kDithered, "No", "Texture Dithering", 0},
        {Ctl::kDithered, "Yes", "Texture Dithering", 1},
        {Ctl::kThreeDoCollision, "Yes", "3DO Collision", 1},
        {Ctl::kThreeDoCollision, "No", "3DO Collision", 0},
        {Ctl::kWarnings, "No", "Warning", 0},
        {Ctl::kWarnings, "Yes", "Warning", 1},
        {Ctl::kCopyLight, "No", "CopyLight", 0},
        {Ctl::kCdSound, "No", "CDsound", 0},
        {Ctl::kErrorChecking, "No", "Error Checking", 0},
        {Ctl::kErrorChecking, "Yes", "Error Checking", 1},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.text);
        Settings() = CSettings();
        // Stored otherwise first, so that the text must change it.
        IntSetting(Settings(), c.setting) = c.stored == 0 ? 2 : 0;
        EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
            Choose(sheet, c.id, QString::fromLatin1(c.text));
            Click(sheet, Ctl::kOk);
        }));
        // Compared through the table by name, as a double.
        EXPECT_EQ(Value(Settings(), c.setting), c.stored);
    }
}

TEST_F(OptionsSheetTest, CogSwitchesBringTheLevelsCogsInLine)
{
    CQzEditDoc& doc = Start();
    // Counts the level's cogs whose script is the given one.
    const auto cogsOf = [&](const char* script) {
        return std::ranges::count_if(doc.m_level->m_cogs,
                                     [&](const auto& cog) { return cog->m_script == script; });
    };
    doc.m_fields.m_startCogOn = 0;
    doc.m_fields.m_goalsCogOn = 0;
    // With both switches off, the import brings the level's cogs in line with them. The flag is
    // then cleared so the checks below see only what the sheet did.
    doc.ImportStartGoalsCogs();
    doc.SetModifiedFlag(false);

    // Unchanged switches: the document stays unmodified.
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) { Click(sheet, Ctl::kOk); }));
    // OK with unchanged switches leaves the document unmodified and adds no cog.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(cogsOf(kStartCogScript), 0);

    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
        Choose(sheet, Ctl::kIncludeStartUpCog, QStringLiteral("Yes"));
        Click(sheet, Ctl::kOk);
    }));
    // Switching the start cog on stores 1 and adds exactly one start cog, while the goals switch
    // stays off.
    EXPECT_EQ(doc.m_fields.m_startCogOn, 1);
    EXPECT_EQ(doc.m_fields.m_goalsCogOn, 0);
    EXPECT_EQ(cogsOf(kStartCogScript), 1);
    EXPECT_EQ(cogsOf(kGoalsCogScript), 0);
    // The switches and the cogs are the document's: it must be saved.
    EXPECT_TRUE(doc.IsModified());

    doc.SetModifiedFlag(false);
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
        // Turning start off removes its cog in the same OK that adds the goals cog.
        Choose(sheet, Ctl::kIncludeStartUpCog, QStringLiteral("No"));
        Choose(sheet, Ctl::kIncludeGoalsCog, QStringLiteral("Yes"));
        Click(sheet, Ctl::kOk);
    }));
    EXPECT_EQ(cogsOf(kStartCogScript), 0);
    EXPECT_EQ(cogsOf(kGoalsCogScript), 1);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(OptionsSheetTest, GeneralRecomputesTheSectorBounds)
{
    CQzEditDoc& doc = Start();
    CQzlSections expected = MakeTwoJoinedRooms();
    // Expected bounds come from a fresh copy of the same fixture, computed with
    // UpdateSectorBounds.
    UpdateSectorBounds(expected, false);
    // Every sector's bounds are wiped (an empty box and radius -1), so equal values afterwards
    // show that OK on General rebuilt them.
    for (auto& sector : doc.m_level->m_sectors) {
        sector->m_boundBox = CBoundingBox{};
        sector->m_radius = -1.0f;
    }
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) { Click(sheet, Ctl::kOk); }));
    ASSERT_EQ(doc.m_level->m_sectors.size(), expected.m_sectors.size());
    for (std::size_t i = 0; i < expected.m_sectors.size(); ++i) {
        // Each sector's box and radius must equal the fresh computation, in the same order.
        EXPECT_TRUE(doc.m_level->m_sectors[i]->m_boundBox == expected.m_sectors[i]->m_boundBox);
        EXPECT_EQ(doc.m_level->m_sectors[i]->m_radius, expected.m_sectors[i]->m_radius);
    }
}

TEST_F(OptionsSheetTest, DisplayModeAndDeviceListsAreTheViewsDevices)
{
    Start();
    C3dView& engine = *m_engine;
    struct CCase {
        const char* name;
        std::vector<std::string> modes;  // the engine's lists (empty before device set-up)
        std::vector<std::string> devices;
        int stretchMode;  // stored
        int device;
        QStringList shownModes;
        QString shownMode;
        QString shownDevice;
        int storedStretchMode;  // after OK
        int storedDevice;
    };
    // Shown while the engine's list of modes is empty, i.e. before device set-up.
    const QStringList renderSizes = {"None", "320x240", "640x480", "800x600", "1024x768"};
    // Traced: position 3 of the render sizes shows "800x600". With no device list, Device shows ""
    // and the stored 2 is kept. Positions 4 and 5 lie past the one-entry and two-entry lists, so
    // both show and store entry 0.
    const CCase cases[] = {
        {"before the device: the render layer's sizes, and no device to change \"Device\"",
         {},
         {},
         3,
         2,
         renderSizes,
         "800x600",
         "",
         3,
         2},
        {"the device's lists",
         {"None", "640x480"},
         {"Mesa Renderer"},
         1,
         0,
         {"None", "640x480"},
         "640x480",
         "Mesa Renderer",
         1,
         0},
        {"positions beyond the lists show and store entry 0",
         {"None", "640x480"},
         {"Mesa Renderer"},
         4,
         5,
         {"None", "640x480"},
         "None",
         "Mesa Renderer",
         0,
         0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the sheet opens, because General reads the lists when it loads.
        engine.m_viewport.m_displayModes = c.modes;
        engine.m_viewport.m_deviceNames = c.devices;
        Settings().m_stretchMode = c.stretchMode;
        Settings().m_device = c.device;
        EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
            EXPECT_EQ(Entries(sheet, Ctl::kStretchFactor), c.shownModes);
            EXPECT_EQ(Text(sheet, Ctl::kStretchFactor), c.shownMode);
            EXPECT_EQ(Text(sheet, Ctl::kDevice), c.shownDevice);
            Click(sheet, Ctl::kOk);
        }));
        EXPECT_EQ(Settings().m_stretchMode, c.storedStretchMode);
        EXPECT_EQ(Settings().m_device, c.storedDevice);
    }

    // A size chosen is stored as its position.
    engine.m_viewport.m_displayModes.clear();
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
        Choose(sheet, Ctl::kStretchFactor, QStringLiteral("640x480"));
        Click(sheet, Ctl::kOk);
    }));
    EXPECT_EQ(Settings().m_stretchMode, 2);
}

TEST_F(OptionsSheetTest, SwatchesOpenTheColourDialogAtTheirColour)
{
    Start();
    // Colours are stored with red in the low byte: 0x0000FF shows as QColor(255, 0, 0) and
    // 0x0080FF as (0xFF, 0x80, 0x00).
    Settings().m_colorSelect = 0x0000FF;  // red
    Settings().m_colorGrid = 0x0080FF;
    Settings().m_colorSurfCogWireframe = 0x00FF00;
    std::vector<QColor> asked;
    std::optional<QColor> answer;
    // Records the colour each dialog opens at and returns answer. An empty optional stands for
    // Cancel.
    CColorsPage::SetColorDialog([&](const QColor& initial, QWidget*) {
        asked.push_back(initial);
        return answer;
    });
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
        ShowPage(sheet, kColors);
        auto* swatch = Control<CColorSwatch>(sheet, Ctl::kColorSelectedVertex);
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->Color(), QColor(255, 0, 0));

        // Cancel in the colour dialog changes nothing.
        Click(sheet, Ctl::kColorSelectedVertex);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], QColor(255, 0, 0));
        EXPECT_EQ(swatch->Color(), QColor(255, 0, 0));
        EXPECT_FALSE(ApplyEnabled(sheet));

        // Choosing (0x10, 0x20, 0x30) is stored as 0x302010 after OK.
        answer = QColor(0x10, 0x20, 0x30);
        Click(sheet, Ctl::kColorGridNode);
        EXPECT_EQ(asked.back(), QColor(0xFF, 0x80, 0x00));
        EXPECT_EQ(Control<CColorSwatch>(sheet, Ctl::kColorGridNode)->Color(), *answer);
        EXPECT_TRUE(ApplyEnabled(sheet));

        // "Surfaces with Cogs:" keeps its colour without a swatch to show.
        EXPECT_FALSE(Control<QWidget>(sheet, Ctl::kColorSurfacesWithCogs)->isVisibleTo(&sheet));
        for (const QLabel* label : sheet.findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("Surfaces with Cogs:")) {
                EXPECT_FALSE(label->isVisibleTo(&sheet));
            }
        }

        // After this click and OK, the final check expects m_adjoinTransparent to be 0.
        Click(sheet, Ctl::kTransparentRendering);
        Click(sheet, Ctl::kOk);
    }));
    // The red swatch was cancelled, so its setting is unchanged.
    EXPECT_EQ(Settings().m_colorSelect, 0x0000FFu);
    EXPECT_EQ(Settings().m_colorGrid, 0x302010u);
    EXPECT_EQ(Settings().m_colorSurfCogWireframe, 0x00FF00u);
    EXPECT_EQ(Settings().m_adjoinTransparent, 0);
}

TEST_F(OptionsSheetTest, ConfigurationTicksFollowTheNumbers)
{
    Start();
    struct CCase {
        const char* name;
        int autosave;  // stored before
        int undoRedo;
        std::function<void(CSheetDlg&)> act;
        const char* minutes;  // shown afterwards
        bool backupTicked;
        const char* levels;
        bool levelsTicked;
    };
    const auto click = [](int id) { return [id](CSheetDlg& sheet) { Click(sheet, id); }; };
    const auto type = [](int id, const char* text) {
        return [id, text](CSheetDlg& sheet) { Type(sheet, id, QString::fromLatin1(text)); };
    };
    // Clicks on the upper (steps > 0) or lower half of a spin button.
    const auto spin = [](int id, int steps) {
        return [id, steps](CSheetDlg& sheet) {
            auto* button = Control<CSpinButton>(sheet, id);
            ASSERT_NE(button, nullptr);
            // Clicks at a quarter and at three quarters of the button's height, well inside its
            // upper or lower half.
            const QPoint at(button->width() / 2,
                            steps > 0 ? button->height() / 4 : button->height() * 3 / 4);
            for (int i = 0; i < std::abs(steps); ++i)
                QTest::mouseClick(button, Qt::LeftButton, {}, at);
        };
    };
    // Traced: ticking the backup at 0 fills in 10, and ticking the levels at 0 fills in 20.
    // Unticking then ticking again at 5 shows 10, not 5. Spinning up from 118 stops at 120, and
    // spinning down from 2 stops at 0 and unticks. Text that is no number ("1x") stays as typed
    // with the tick kept.
    const CCase cases[] = {
        {"shown", 10, 0, [](CSheetDlg&) {}, "10", true, "0", false},
        {"backup unticked", 10, 20, click(Ctl::kAutomaticBackup), "0", false, "20", true},
        {"backup ticked at 0", 0, 20, click(Ctl::kAutomaticBackup), "10", true, "20", true},
        {"unticked and ticked again at 5", 5, 20,
         [](CSheetDlg& sheet) {
             Click(sheet, Ctl::kAutomaticBackup);
             Click(sheet, Ctl::kAutomaticBackup);
         },
         "10", true, "20", true},
        {"levels ticked at 0", 10, 0, click(Ctl::kNumberOfLevels), "10", true, "20", true},
        {"levels unticked", 10, 20, click(Ctl::kNumberOfLevels), "10", true, "0", false},
        {"typing 0 unticks", 10, 20, type(Ctl::kUndoLevels, "0"), "10", true, "0", false},
        {"typing a number ticks", 0, 0, type(Ctl::kBackupMinutes, "15"), "15", true, "0", false},
        {"typing no number leaves the tick", 10, 20, type(Ctl::kBackupMinutes, "1x"), "1x", true,
         "20", true},
        {"spin up to the top", 118, 99, spin(Ctl::kBackupSpin, 5), "120", true, "99", true},
        {"spin down to 0", 2, 2, spin(Ctl::kUndoLevelsSpin, -5), "2", true, "0", false},
        {"spin up from 0 ticks", 0, 0, spin(Ctl::kUndoLevelsSpin, 1), "0", false, "1", true},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the sheet opens, because Configuration reads them when it is first shown.
        Settings().m_autosave = c.autosave;
        Settings().m_undoRedo = c.undoRedo;
        EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
            ShowPage(sheet, kConfiguration);
            c.act(sheet);
            // Both fields and both ticks are checked after every act, so a case also shows that
            // the other pair did not move.
            EXPECT_EQ(Text(sheet, Ctl::kBackupMinutes), QString::fromLatin1(c.minutes));
            EXPECT_EQ(Control<QCheckBox>(sheet, Ctl::kAutomaticBackup)->isChecked(),
                      c.backupTicked);
            EXPECT_EQ(Text(sheet, Ctl::kUndoLevels), QString::fromLatin1(c.levels));
            EXPECT_EQ(Control<QCheckBox>(sheet, Ctl::kNumberOfLevels)->isChecked(), c.levelsTicked);
        }));
    }

    // Unticking the backup and pressing OK turns autosave off.
    Settings().m_autosave = 10;
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
        ShowPage(sheet, kConfiguration);
        // Unticking sets the minutes to 0 (as in "backup unticked"), and OK stores that as
        // autosave 0.
        Click(sheet, Ctl::kAutomaticBackup);
        Click(sheet, Ctl::kOk);
    }));
    EXPECT_EQ(Settings().m_autosave, 0);
}

TEST_F(OptionsSheetTest, HelpShowsThePageInFront)
{
    Start();
    std::vector<unsigned int> contexts;
    // The recorder replaces the handler for this test and returns the previous one, which is put
    // back once the sheet has closed.
    const CHelpHandler previous =
        SetHelpHandler([&](unsigned int context) { contexts.push_back(context); });
    EXPECT_TRUE(WithOptions([&](CSheetDlg& sheet) {
        for (int page = 0; page < 3; ++page) {
            ShowPage(sheet, page);
            Click(sheet, Ctl::kHelp);
        }
    }));
    SetHelpHandler(previous);
    // One help context per press, in page order, and each page gives a different one.
    EXPECT_EQ(contexts,
              (std::vector<unsigned int>{0x20000u + 185, 0x20000u + 202, 0x20000u + 5083}));
}

}  // namespace
