// The "Create Light" dialog by control id: its controls as the settings leave them, the rule that
// enables "&Apply" and the end colour and distance, the swatches answering through the colour
// dialog's hook, the range message of the distance that applies nothing, the three settings
// written by Apply and kept over a restart of the application, OK applying and closing, Cancel
// after Apply keeping the light; and the document's "&Light..." command, disabled without a
// current sector, running the dialog on the document's engine as one undo step.

#include "AppTestSupport.h"

#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "commands/Undo.h"
#include "level/QzlSections.h"
#include "level/UndoSnapshot.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"
#include "tools/ui/CreateLightDlg.h"
#include "ui/ColorDialog.h"
#include "ui/ColorSwatch.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace {

// The colour value the dialog reports for QColor(0, 0, 255). As the first test shows, the settings
// keep red in the low byte and blue in the third: 0x00102030 appears on the swatch as QColor(0x30,
// 0x20, 0x10).
constexpr std::uint32_t kBlue = 0x00FF0000;

// The intensities of every corner of sector.
std::vector<std::array<float, 4>> SectorLight(const CQzlSections& level, int sector)
{
    // Collects one entry per vertex of each surface listed by the sector, in the level's own
    // order. It reads the sector's surface indices first, then each surface's vertices.
    std::vector<std::array<float, 4>> light;
    for (const std::int32_t f : level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces)
        for (const CQzlVertex& corner : level.m_surfaces[static_cast<std::size_t>(f)]->m_vertices)
            light.push_back({corner.m_intensity[0], corner.m_intensity[1], corner.m_intensity[2],
                             corner.m_intensity[3]});
    return light;
}

// Compares every collected corner against value. This lets a test state one intensity for a whole
// sector.
bool AllAre(const std::vector<std::array<float, 4>>& light, const std::array<float, 4>& value)
{
    for (const auto& corner : light)
        if (corner != value)
            return false;
    // All corners matched. An empty list still gives false, so a sector with no surfaces cannot
    // pass by default.
    return !light.empty();
}

// Fixture with a two-room engine, sector 0 current and "LightDirect" off. The colour dialog is
// replaced by a hook that records each starting colour and replays queued answers.
class CreateLightDlgTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Sector 0 is made current so Apply has a sector to light. Sector 1, the other room, is
        // the one later checks expect to stay untouched.
        m_engine.m_view.m_selection.m_sector = 0;
        // Cleared so every test starts with the distance check box unticked.
        m_settings.m_lightDirect = 0;
        // The previous hook is kept for TearDown. The lambda captures this, so it must be removed
        // before the fixture is gone.
        m_oldHook = SetColorDialogHook([this](const QColor& initial, QWidget*) {
            m_initialColors.push_back(initial);
            // An empty queue answers as Cancel (an empty optional). A test that queues nothing
            // therefore sees every swatch click cancelled.
            if (m_colorAnswers.empty())
                return std::optional<QColor>();
            const std::optional<QColor> answer = m_colorAnswers.front();
            m_colorAnswers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        // Puts the old hook back before the base TearDown runs, while the object the lambda points
        // to still exists.
        SetColorDialogHook(m_oldHook);
        AppTest::TearDown();
    }

    // Returns false also when no control carries the id, so a missing control reads as disabled
    // instead of dereferencing null.
    static bool Enabled(QWidget& dialog, int id)
    {
        QWidget* control = Control<QWidget>(dialog, id);
        return control != nullptr && control->isEnabled();
    }

    CFixtureEngine m_engine{MakeTwoJoinedRooms()};
    CSettings m_settings;
    // The colour dialog's answers in order (Cancel once they are used up) and the colours it was
    // started at.
    std::deque<std::optional<QColor>> m_colorAnswers;
    std::vector<QColor> m_initialColors;
    CColorDialogHook m_oldHook;
};

TEST_F(CreateLightDlgTest, ControlsAndTheApplyRule)
{
    // Distinct start and end colours make the swatches' byte order visible: 0x00102030 becomes red
    // 0x30, green 0x20, blue 0x10.
    m_settings.m_startColor = 0x00102030;
    m_settings.m_endColor = 0x00405060;
    {
        CCreateLightDlg dialog(m_engine.m_view, m_settings);
        EXPECT_EQ(dialog.objectName(), Id(Dlg::kCreateLight));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create Light"));
        EXPECT_EQ(Control<CColorSwatch>(dialog, Ctl::kLightStartColor)->Color(),
                  QColor(0x30, 0x20, 0x10));
        EXPECT_EQ(Control<CColorSwatch>(dialog, Ctl::kLightEndColor)->Color(),
                  QColor(0x60, 0x50, 0x40));
        // With m_lightDirect 0 the distance shows 0.5 and the box is unticked.
        EXPECT_EQ(Control<QLineEdit>(dialog, Ctl::kLightDistance)->text(), QStringLiteral("0.5"));
        EXPECT_FALSE(Control<QCheckBox>(dialog, Ctl::kLightDistanceDependent)->isChecked());
        // Nothing has changed yet, so Apply is off. The end colour and distance controls stay off
        // while the box is unticked.
        for (const int id : {Ctl::kLightApply, Ctl::kLightEndColorLabel, Ctl::kLightEndColor,
                             Ctl::kLightDistanceLabel, Ctl::kLightDistance})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        EXPECT_TRUE(Enabled(dialog, Ctl::kLightStartColor));

        // The check box enables the end colour, the distance and Apply; unticked again, Apply
        // stays enabled.
        Click(dialog, Ctl::kLightDistanceDependent);
        for (const int id : {Ctl::kLightApply, Ctl::kLightEndColorLabel, Ctl::kLightEndColor,
                             Ctl::kLightDistanceLabel, Ctl::kLightDistance})
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        // Unticking disables the end colour again, but Apply stays on because the toggle itself
        // counts as a change.
        Click(dialog, Ctl::kLightDistanceDependent);
        EXPECT_FALSE(Enabled(dialog, Ctl::kLightEndColor));
        EXPECT_TRUE(Enabled(dialog, Ctl::kLightApply));
    }
    {
        // A colour dialog cancelled changes nothing; a colour chosen fills the swatch and
        // enables Apply.
        CCreateLightDlg dialog(m_engine.m_view, m_settings);
        // No answer is queued, so this click is a cancelled colour dialog and must leave Apply
        // off.
        Click(dialog, Ctl::kLightStartColor);
        EXPECT_FALSE(Enabled(dialog, Ctl::kLightApply));
        m_colorAnswers = {QColor(0, 0, 255)};
        Click(dialog, Ctl::kLightStartColor);
        EXPECT_TRUE(Enabled(dialog, Ctl::kLightApply));
        EXPECT_EQ(Control<CColorSwatch>(dialog, Ctl::kLightStartColor)->Color(), QColor(0, 0, 255));
        EXPECT_EQ(dialog.StartColor(), kBlue);
        // Both openings started at the swatch's colour. The first was cancelled and left it as it
        // was, so the second also began at QColor(0x30, 0x20, 0x10).
        EXPECT_EQ(m_initialColors,
                  (std::vector<QColor>{QColor(0x30, 0x20, 0x10), QColor(0x30, 0x20, 0x10)}));
    }
    // The check box starts as "LightDirect" leaves it.
    m_settings.m_lightDirect = 1;
    CCreateLightDlg dialog(m_engine.m_view, m_settings);
    // With m_lightDirect 1 the box starts ticked and enables the distance. Apply stays off until
    // the user changes something.
    EXPECT_TRUE(Control<QCheckBox>(dialog, Ctl::kLightDistanceDependent)->isChecked());
    EXPECT_TRUE(Enabled(dialog, Ctl::kLightDistance));
    EXPECT_FALSE(Enabled(dialog, Ctl::kLightApply));
}

TEST_F(CreateLightDlgTest, ADistanceOutOfRangeAppliesNothing)
{
    // The level's bytes and the settings are taken first, so the end of the test can show that
    // neither round wrote anything.
    const std::vector<std::uint8_t> before = SnapshotBytes(m_engine.m_level);
    const CSettings settingsBefore = m_settings;
    // One value just under the lower bound 0.01 and one just over the upper bound 10.
    for (const char* distance : {"0.005", "10.5"}) {
        SCOPED_TRACE(distance);
        m_messages.clear();
        CCreateLightDlg dialog(m_engine.m_view, m_settings);
        // A colour is chosen so that Apply is enabled and only the distance can stop it.
        m_colorAnswers = {QColor(0, 0, 255)};
        Click(dialog, Ctl::kLightStartColor);
        Control<QLineEdit>(dialog, Ctl::kLightDistance)->setText(QString::fromLatin1(distance));
        Click(dialog, Ctl::kLightApply);
        // Apply and then accept() both check the distance. Each round expects the range message
        // twice and a result other than Accepted.
        dialog.accept();
        EXPECT_EQ(m_messages, QStringList(QStringLiteral("Please enter a number between 0.01 and "
                                                         "10.")) +
                                  QStringList(QStringLiteral("Please enter a number between "
                                                             "0.01 and 10.")));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    // The level, the undo history and the settings are all as they were before both rounds.
    EXPECT_EQ(SnapshotBytes(m_engine.m_level), before);
    EXPECT_FALSE(CanUndo(m_engine.m_view));
    EXPECT_EQ(m_settings.m_startColor, settingsBefore.m_startColor);
    EXPECT_EQ(m_settings.m_lightDirect, settingsBefore.m_lightDirect);
}

TEST_F(CreateLightDlgTest, CancelAfterApplyKeepsTheLightAndOkAppliesAndCloses)
{
    {
        CCreateLightDlg dialog(m_engine.m_view, m_settings);
        m_colorAnswers = {QColor(0, 0, 255)};
        Click(dialog, Ctl::kLightStartColor);
        Click(dialog, Ctl::kLightApply);
        // After Apply with blue, every corner of sector 0 reads {1, 0, 0, 1}, while sector 1 keeps
        // {1, 1, 1, 1}.
        EXPECT_TRUE(AllAre(SectorLight(m_engine.m_level, 0), {1, 0, 0, 1}));
        EXPECT_TRUE(AllAre(SectorLight(m_engine.m_level, 1), {1, 1, 1, 1}));
        EXPECT_TRUE(LevelIsSound(m_engine.m_level));
        // Cancel after Apply closes the dialog as Rejected but leaves what Apply already did.
        Click(dialog, Ctl::kCancel);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(AllAre(SectorLight(m_engine.m_level, 0), {1, 0, 0, 1}));
    // Apply also stored the colour in the settings and left exactly one undo step.
    EXPECT_EQ(m_settings.m_startColor, kBlue);
    EXPECT_EQ(m_engine.m_history.UndoList().size(), 1u);

    // OK: the light of the dialog, then closed.
    CCreateLightDlg dialog(m_engine.m_view, m_settings);
    m_colorAnswers = {QColor(255, 255, 255)};
    Click(dialog, Ctl::kLightStartColor);
    Click(dialog, Ctl::kOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(AllAre(SectorLight(m_engine.m_level, 0), {1, 1, 1, 1}));
    EXPECT_EQ(m_engine.m_history.UndoList().size(), 2u);
}

TEST_F(CreateLightDlgTest, ApplyWritesTheSettingsAndARestartKeepsThem)
{
    // Builds the application so its settings can be saved by EndApp and read back by a second
    // MakeApp.
    MakeApp();
    CSettings& settings = m_app->m_settings;
    settings.m_lightDirect = 0;
    {
        CCreateLightDlg dialog(m_engine.m_view, settings);
        // Answers are used in order: the first by the start swatch, the second by the end swatch.
        // The end swatch is only enabled once the check box is ticked.
        m_colorAnswers = {QColor(0x11, 0x22, 0x33), QColor(0x44, 0x55, 0x66)};
        Click(dialog, Ctl::kLightStartColor);
        Click(dialog, Ctl::kLightDistanceDependent);
        Click(dialog, Ctl::kLightEndColor);
        Control<QLineEdit>(dialog, Ctl::kLightDistance)->setText(QStringLiteral("2"));
        // Nothing is written before Apply.
        EXPECT_EQ(settings.m_lightDirect, 0);
        Click(dialog, Ctl::kLightApply);
        Click(dialog, Ctl::kCancel);
    }
    // 0x11, 0x22, 0x33 are stored as 0x00332211, with red in the low byte.
    EXPECT_EQ(settings.m_startColor, 0x00332211u);
    EXPECT_EQ(settings.m_endColor, 0x00665544u);
    EXPECT_EQ(settings.m_lightDirect, 1);

    // A full end and restart of the application must read the three values back from where Apply
    // stored them.
    EndApp();
    MakeApp();
    EXPECT_EQ(m_app->m_settings.m_startColor, 0x00332211u);
    EXPECT_EQ(m_app->m_settings.m_endColor, 0x00665544u);
    EXPECT_EQ(m_app->m_settings.m_lightDirect, 1);
    CCreateLightDlg dialog(m_engine.m_view, m_app->m_settings);
    // The restored start colour appears on a new dialog's swatch as the same QColor.
    EXPECT_EQ(Control<CColorSwatch>(dialog, Ctl::kLightStartColor)->Color(),
              QColor(0x11, 0x22, 0x33));
    EXPECT_TRUE(Control<QCheckBox>(dialog, Ctl::kLightDistanceDependent)->isChecked());
}

TEST_F(CreateLightDlgTest, TheLightCommandNeedsASectorAndIsOneUndoStep)
{
    CQzEditDoc* doc = StartShownWithDocument();
    ASSERT_NE(doc, nullptr);
    // The document is given the two-room level on a fixture engine, and the command runs the
    // dialog against that engine.
    C3dView& engine = GiveDocumentEngine(*doc, MakeTwoJoinedRooms());
    m_app->m_settings.m_lightDirect = 0;
    CMainFrame& frame = *m_app->m_pMainFrame;
    // UpdateCommandUI is called before each read so the action's state follows the current
    // selection. A missing action counts as disabled.
    const auto enabled = [&frame] {
        frame.UpdateCommandUI();
        const QAction* action = frame.Action(Cmd::kCreateLight);
        return action != nullptr && action->isEnabled();
    };
    // A surface and a corner without a sector are not enough.
    engine.m_selection.m_sector = -1;
    // A surface, its vertex surface and a vertex are set, leaving only the sector missing.
    engine.m_selection.m_surface = engine.m_selection.m_vertexSurface = 0;
    engine.m_selection.m_vertex = 0;
    EXPECT_FALSE(enabled());
    engine.m_selection.m_sector = 0;
    EXPECT_TRUE(enabled());

    bool shown = false;
    // OnModal runs the lambda once the dialog is modal under the frame. The flag proves the
    // command actually opened it.
    OnModal<CCreateLightDlg>(&frame, [this, &shown](CCreateLightDlg& dialog) {
        shown = true;
        m_colorAnswers = {QColor(0, 0, 255)};
        Click(dialog, Ctl::kLightStartColor);
        Click(dialog, Ctl::kOk);
    });
    TriggerCommand(frame, Cmd::kCreateLight);
    ASSERT_TRUE(shown);
    // The current corner alone, as one undo step that marks the document modified.
    const CQzlVertex& corner = doc->m_level->m_surfaces[0]->m_vertices[0];
    // With a vertex selected, only vertex 0 of surface 0 is lit: its first intensity is 1 and its
    // second 0. Vertex 1 keeps 1.0 in its second.
    EXPECT_EQ(corner.m_intensity[0], 1.0f);
    EXPECT_EQ(corner.m_intensity[1], 0.0f);
    EXPECT_EQ(doc->m_level->m_surfaces[0]->m_vertices[1].m_intensity[1], 1.0f);
    // The change is one step on the document's own history, and the document is marked modified.
    EXPECT_EQ(doc->m_history.UndoList().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    // Undo gives the corner its light back.
    TriggerCommand(frame, Cmd::kEditUndo);
    EXPECT_TRUE(AllAre(SectorLight(*doc->m_level, 0), {1, 1, 1, 1}));
}

}  // namespace
