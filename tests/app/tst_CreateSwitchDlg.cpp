// The "Create Switch" dialog driven by control id over an engine with the synthetic game: the
// switch list from a "materials.dat" of the test's own (sorted), X and Y following the chosen
// material's texture, the siding from the material picker, the ranges, the fit check and the
// refusal without a texture for the switch material, each keeping the dialog open.

#include "AppTestSupport.h"

#include "SyntheticGame.h"
#include "engine/ui/PreviewWidget.h"
#include "framework/DataFolders.h"
#include "support/FixtureLevels.h"
#include "tools/Switch.h"
#include "tools/ui/CreateSwitchDlg.h"
#include "widgets/ItemInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <memory>
#include <string>
#include <utility>

namespace {

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

class CreateSwitchDlgTest : public AppTest {
protected:
    // SetUp runs after the members below are built, so the synthetic game and the fixture engine
    // exist before the base setup and the moves here.
    void SetUp() override
    {
        AppTest::SetUp();
        // Moves the synthetic game's resources into the engine. The dialog looks up texture sizes
        // such as brick.mat's 64 x 32 through them, and m_synthetic's resources are left
        // moved-from.
        m_engine.m_game = std::move(m_synthetic->m_resources);
        m_engine.m_view.m_selection.m_sector = 0;
        m_engine.m_view.m_selection.m_surface = BoxSurface(m_engine.m_level, 0, kBoxZLow);
        // Two picked nodes on the selected wall, the first at height 1. In a room 1.5 high that
        // leaves 0.5 of wall above it, so the "higher than the wall" case's height of 1 cannot
        // fit.
        m_engine.m_view.m_selection.m_pickedNodes = {{2, 1, 0}, {2, 2, 0}};
    }

    // The switch list of a materials.dat holding text.
    std::vector<std::string> List(const char* text)
    {
        // The stream below does not make folders, so the program folder is created first; this
        // does nothing when it already exists.
        std::filesystem::create_directories(ProgramDir());
        // Each call overwrites materials.dat with text. Binary mode keeps the bytes as written,
        // with no line-end translation.
        std::ofstream(ProgramDir() / "materials.dat", std::ios::binary) << text;
        // The list is read only through the program folder given here; the second folder entry is
        // empty.
        return ReadSwitchList(CDataFolders{ProgramDir(), {}});
    }

    // Collects the switch list's item texts in order; a missing control yields an empty list, so
    // the comparison fails instead of crashing.
    static QStringList Items(QWidget& dialog)
    {
        QStringList texts;
        const QComboBox* list = Control<QComboBox>(dialog, Ctl::kSwitchList);
        for (int i = 0; list != nullptr && i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }
    static QString Text(QWidget& dialog, int id)
    {
        const auto* edit = Control<QLineEdit>(dialog, id);
        // A missing edit reads as an empty string, so the expectation fails rather than
        // dereferencing null.
        return edit != nullptr ? edit->text() : QString();
    }
    static void SetText(QWidget& dialog, int id, const char* text)
    {
        // When the edit is missing nothing is set, and the case then shows up through the values
        // checked after OK.
        if (auto* edit = Control<QLineEdit>(dialog, id))
            edit->setText(QString::fromLatin1(text));
    }

    // The group "switch" with a header line, members on lines that begin with a blank, and the
    // next group, which ends it.
    static constexpr const char* kGroups = "wall brick.mat\n"
                                           "switch lava.mat\n"
                                           " brick.mat\n"
                                           "  floor.mat\n"
                                           "sky sky.mat\n"
                                           " dflt.mat\n";

    std::unique_ptr<CSyntheticGame> m_synthetic = MakeSyntheticGame(0);
    // The level is built by an immediately invoked lambda, since the member is initialised in
    // place.
    CFixtureEngine m_engine{[] {
        // A room from (0, 0, 0) to (4, 3, 4).
        CQzlSections level = MakeEmptyLevel();
        AddBoxSector(level, {0, 0, 0}, {4, 3, 4});
        FinishFixture(level);
        return level;
    }()};
};

TEST_F(CreateSwitchDlgTest, ListsTheSwitchGroupSortedAndShowsTheTextureSize)
{
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(ReadSwitchList(CDataFolders{Temp() / "nowhere", {}}).empty());
    CCreateSwitchDlg dialog(m_engine.m_view, List(kGroups));
    EXPECT_EQ(dialog.objectName(), Id(Dlg::kCreateSwitch));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create Switch"));
    // From kGroups only the "switch" group counts: its header lava.mat and the members brick.mat
    // and floor.mat (two leading blanks still make a member). Sorted, that gives brick, floor,
    // lava; wall's and sky's entries are left out.
    EXPECT_EQ(Items(dialog), (QStringList{"brick.mat", "floor.mat", "lava.mat"}));
    // The first sorted entry is current, so X and Y below start with brick.mat's size.
    EXPECT_EQ(Control<QComboBox>(dialog, Ctl::kSwitchList)->currentIndex(), 0);
    EXPECT_NE(Control<CPreviewWidget>(dialog, Ctl::kSwitchPreview), nullptr);

    // The defaults; the siding and the size are shown, not edited; Cancel is the default button.
    EXPECT_EQ(Text(dialog, Ctl::kSwitchDepth), QStringLiteral("0.01"));
    EXPECT_EQ(Text(dialog, Ctl::kSwitchHeight), QStringLiteral("0.08"));
    EXPECT_EQ(Text(dialog, Ctl::kSwitchWidth), QStringLiteral("0.08"));
    EXPECT_EQ(Text(dialog, Ctl::kSwitchSiding), QStringLiteral("00red.mat"));
    for (const int id : {Ctl::kSwitchSiding, Ctl::kSwitchX, Ctl::kSwitchY})
        EXPECT_FALSE(Control<QWidget>(dialog, id)->isEnabled()) << id;
    EXPECT_TRUE(Control<QPushButton>(dialog, Ctl::kCancel)->isDefault());
    EXPECT_NE(Control<QPushButton>(dialog, Ctl::kHelp), nullptr);

    // brick.mat is 64 x 32, lava.mat 32 x 32.
    EXPECT_EQ(Text(dialog, Ctl::kSwitchX), QStringLiteral("64"));
    EXPECT_EQ(Text(dialog, Ctl::kSwitchY), QStringLiteral("32"));
    dialog.show();
    ASSERT_TRUE(ChooseComboText(*Control<QComboBox>(dialog, Ctl::kSwitchList), "lava.mat"));
    EXPECT_EQ(Text(dialog, Ctl::kSwitchX), QStringLiteral("32"));
    EXPECT_EQ(Text(dialog, Ctl::kSwitchY), QStringLiteral("32"));

    // An empty expected message means OK is accepted with no message shown.
    ASSERT_TRUE(PressOk(dialog, {}));
    // The parameters are read only after the accepted OK and hold the last choice, lava.mat with
    // its 32 x 32.
    const CSwitchParams& p = dialog.Params();
    EXPECT_EQ(p.m_switchMaterial, "lava.mat");
    EXPECT_EQ(p.m_sidingMaterial, "00red.mat");
    EXPECT_EQ(p.m_textureWidth, 32);
    EXPECT_EQ(p.m_textureHeight, 32);
    EXPECT_FLOAT_EQ(p.m_depth, 0.01f);
    EXPECT_FLOAT_EQ(p.m_width, 0.08f);
    EXPECT_FLOAT_EQ(p.m_height, 0.08f);
}

TEST_F(CreateSwitchDlgTest, OkChecksTheRangesTheFitAndTheSwitchMaterial)
{
    const QString depthRange = QStringLiteral("Please enter a number between 0 and 0.1.");
    const QString sizeRange = QStringLiteral("Please enter a number between 0.01 and 1.");
    const QString exceeds = Latin1(kSwitchExceedsText);
    const struct {
        const char* name;
        const char* groups;
        float roomHeight;
        const char* depth;
        const char* height;
        const char* width;
        QString message;  // empty: accepted
    } cases[] = {
        {"depth 0", kGroups, 3, "0", "0.08", "0.08", {}},
        {"depth 0.1, size 1", kGroups, 3, "0.1", "1", "1", {}},
        {"depth below 0", kGroups, 3, "-0.01", "0.08", "0.08", depthRange},
        {"depth above 0.1", kGroups, 3, "0.11", "0.08", "0.08", depthRange},
        {"height below 0.01", kGroups, 3, "0.01", "0.005", "0.08", sizeRange},
        {"width above 1", kGroups, 3, "0.01", "0.08", "1.5", sizeRange},
        // The wall is 0.5 high above the first node.
        {"higher than the wall", kGroups, 1.5f, "0.01", "1", "0.08", exceeds},
        // Without a switch group OK stays grey (tst_CreateDialogNotes.cpp).
        {"texture found nowhere", "switch nosuch.mat\n", 3, "0.01", "0.08", "0.08",
         Latin1(SwitchNoTextureText("nosuch.mat"))},
    };
    // Each case builds its own room of height roomHeight, so the fit check measures against that
    // wall.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQzlSections level = MakeEmptyLevel();
        AddBoxSector(level, {0, 0, 0}, {4, c.roomHeight, 4});
        FinishFixture(level);
        m_engine.m_level = std::move(level);
        // The history is cleared together with the level swap, so each case starts without undo
        // steps.
        m_engine.m_history.Clear();
        // A fresh dialog per case reads the new level and the case's own materials.dat.
        CCreateSwitchDlg dialog(m_engine.m_view, List(c.groups));
        dialog.show();
        SetText(dialog, Ctl::kSwitchDepth, c.depth);
        SetText(dialog, Ctl::kSwitchHeight, c.height);
        SetText(dialog, Ctl::kSwitchWidth, c.width);
        // PressOk expects exactly c.message, and its result is not asserted here.
        PressOk(dialog, c.message);
    }
}

TEST_F(CreateSwitchDlgTest, TextureTakesTheSidingFromThePickerInAddMode)
{
    CCreateSwitchDlg dialog(m_engine.m_view, List(kGroups));
    CMaterialChoice choice;
    choice.m_name = "floor.mat";
    // Picker answers are consumed in order. The first, nullopt, is a cancelled pick and leaves the
    // siding at 00red.mat; the second returns floor.mat.
    m_engine.m_host.m_materialChoices = {std::nullopt, choice};
    Click(dialog, Ctl::kSwitchTexture);
    EXPECT_EQ(Text(dialog, Ctl::kSwitchSiding), QStringLiteral("00red.mat"));
    Click(dialog, Ctl::kSwitchTexture);
    EXPECT_EQ(Text(dialog, Ctl::kSwitchSiding), QStringLiteral("floor.mat"));
    // Each click made one PickMaterial call, both with the add-mode number.
    EXPECT_EQ(m_engine.m_host.Numbers(CRecordingEngineHost::ECall::PickMaterial),
              (std::vector<int>{kPickToAdd, kPickToAdd}));
    dialog.show();
    ASSERT_TRUE(PressOk(dialog, {}));
    // The siding taken from the picker carries through OK into the parameters.
    EXPECT_EQ(dialog.Params().m_sidingMaterial, "floor.mat");
}

}  // namespace
