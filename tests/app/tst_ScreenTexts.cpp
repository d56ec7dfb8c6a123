// The texts a user reads are spelled right: the menus, tool tips and prompts of the main window,
// the labels of the form views and the captions of the dialogs that were once misspelled. The
// control ids and the settings keys behind them keep their names.

#include "AppTestSupport.h"

#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "app/TextureCoordinatesDlg.h"
#include "app/ThingsView.h"
#include "framework/Settings.h"
#include "support/FixtureLevels.h"
#include "tools/ui/CreateLightDlg.h"
#include "tools/ui/ExtrudeSurfaceDlg.h"
#include "ui/FlagDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>

namespace {

// Misspellings met on screen, each with the word it stands for.
constexpr std::pair<const char*, const char*> kMisspellings[] = {
    {"Collison", "Collision"},           {"Foreward", "Forward"},   {"Postion", "Position"},
    {"Parallellogram", "Parallelogram"}, {"exessive", "excessive"}, {"Coodinates", "Coordinates"},
    {"Dependant", "Dependent"},          {"Colide", "Collide"},     {"Magneticly", "Magnetically"},
};

// Every text that widget and its children show: window titles, labels, buttons, actions (their
// menu texts, tool tips and status prompts).
QStringList ShownTexts(const QWidget& widget)
{
    QStringList texts{widget.windowTitle()};
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts.push_back(label->text());
    for (const QAbstractButton* button : widget.findChildren<QAbstractButton*>())
        texts.push_back(button->text());
    for (const QAction* action : widget.findChildren<QAction*>())
        texts << action->text() << action->toolTip() << action->statusTip();
    for (const QMenu* menu : widget.findChildren<QMenu*>())
        texts.push_back(menu->title());
    return texts;
}

void ExpectSpelledRight(const QStringList& texts)
{
    for (const QString& text : texts)
        for (const auto& [wrong, right] : kMisspellings)
            EXPECT_FALSE(text.contains(QLatin1String(wrong), Qt::CaseInsensitive))
                << '"' << text.toStdString() << "\" for " << right;
}

class ScreenTextsTest : public AppTest {};

TEST_F(ScreenTextsTest, MainWindowAndFormsAreSpelledRight)
{
    CQzEditDoc* doc = StartShownWithDocument();
    ASSERT_NE(doc, nullptr);
    CMainFrame& frame = *m_app->m_pMainFrame;
    const QStringList frameTexts = ShownTexts(frame);
    ExpectSpelledRight(frameTexts);
    EXPECT_TRUE(frameTexts.contains(QStringLiteral("&Collision Detection\tQ")));
    EXPECT_TRUE(frameTexts.contains(QStringLiteral("Collision Detection (Q)")));
    EXPECT_TRUE(frameTexts.contains(QStringLiteral("&Forward")));
    // The command keeps its id.
    ASSERT_NE(frame.Action(Cmd::kCollision), nullptr);
    EXPECT_EQ(frame.Action(Cmd::kCollision)->text(), QStringLiteral("&Collision Detection\tQ"));

    const CThingsView things(*doc, nullptr);
    const QStringList thingTexts = ShownTexts(things);
    ExpectSpelledRight(thingTexts);
    for (const char* caption : {"X Position:", "Y Position:", "Z Position:"})
        EXPECT_TRUE(thingTexts.contains(QString::fromLatin1(caption))) << caption;
}

TEST_F(ScreenTextsTest, DialogsAreSpelledRight)
{
    CFixtureEngine engine(MakeBoxRoom());
    CSettings settings;
    {
        const CExtrudeSurfaceDlg dialog(engine.m_view, true);
        ExpectSpelledRight(ShownTexts(dialog));
        EXPECT_EQ(Control<QAbstractButton>(const_cast<CExtrudeSurfaceDlg&>(dialog),
                                           Ctl::kExtrudeParallelogram)
                      ->text(),
                  QStringLiteral("Parallelogram"));
    }
    {
        CCreateLightDlg dialog(engine.m_view, settings);
        ExpectSpelledRight(ShownTexts(dialog));
        EXPECT_EQ(Control<QAbstractButton>(dialog, Ctl::kLightDistanceDependent)->text(),
                  QStringLiteral("Distance Dependent"));
    }
    {
        const CTextureCoordinatesDlg dialog(engine.m_view, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Texture Coordinates"));
        ExpectSpelledRight(ShownTexts(dialog));
    }
    QStringList flagTexts;
    for (const CFlagDialogTemplate* flags :
         {&SectorFlagsTemplate(), &SurfaceFlagsTemplate(), &FaceFlagsTemplate(),
          &AdjoinFlagsTemplate(), &ObjectFlagsTemplate()}) {
        const CFlagDialog dialog(*flags, 0, nullptr);
        flagTexts += ShownTexts(dialog);
    }
    ExpectSpelledRight(flagTexts);
    EXPECT_TRUE(flagTexts.contains(QStringLiteral("Contains Collide Box")));
    EXPECT_TRUE(flagTexts.contains(QStringLiteral("Magnetically Sealed")));
}

}  // namespace
