// Every help context the program sends has a page of its own in the help folder: the table below
// names each sender and its context; a sweep over the document's menus opens every dialog it can,
// presses its Help button (each page of a sheet), and holds what was sent against the table; and
// each context of the table opens its own page (not the contents) through the help opener.

#include "AppTestSupport.h"

#include "app/Commands.h"
#include "app/Help.h"
#include "app/MainFrame.h"
#include "app/ObjectFramesDlg.h"
#include "app/QzEditApp.h"
#include "app/QzEditDoc.h"
#include "app/Splash.h"
#include "commands/CommandIds.h"
#include "support/FixtureLevels.h"
#include "ui/DialogIds.h"
#include "ui/SheetDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr unsigned int kDialogHelp = 0x20000U;   // help base of a dialog: plus its id
constexpr unsigned int kCommandHelp = 0x10000U;  // help base of a command: plus its id

struct CHelpSender {
    const char* name;
    unsigned int context;
    bool fromMenu;  // the sweep over the menus reaches it
};

// Every help context the program sends. The views' contexts come from F1 (Help.h); the Help menu
// opens the contents (kHelpContextIndex) and the two named pages.
const CHelpSender kSenders[] = {
    {"Help Index, Help Topics", kHelpContextIndex, true},
    {"3D view (F1)", kHelpContext3dView, false},
    {"sector form (F1)", kHelpContextSector, false},
    {"surface form (F1)", kHelpContextSurface, false},
    {"vertex form (F1)", kHelpContextVertex, false},
    {"things form (F1)", kHelpContextThings, false},
    {"distance form (F1)", kHelpContextDistance, false},
    {"Cog Editor", 0x1008EU, false},
    {"Startup Cog Editor", kCommandHelp + Cmd::kStartupCogEditor, true},
    {"Goals Cog Editor", kCommandHelp + Cmd::kGoalsCogEditor, true},
    {"Materials", static_cast<unsigned int>(Dlg::kMaterials), false},
    {"Animation Manager", static_cast<unsigned int>(Dlg::kAnimationManager), false},
    {"Sector Flags", kDialogHelp + 139, false},
    {"Surface Flags", kDialogHelp + 187, false},
    {"Face Flags", kDialogHelp + 188, false},
    {"Adjoin Flags", kDialogHelp + 5001, false},
    {"Object Flags", kDialogHelp + 1090, false},
    {"Options: General", kDialogHelp + Dlg::kGeneralPage, true},
    {"Options: Colors", kDialogHelp + Dlg::kColorsPage, true},
    {"Options: Configuration", kDialogHelp + Dlg::kConfigurationPage, true},
    {"Startup Editor: Weapons and Ammunition", kDialogHelp + Dlg::kWeaponsAmmunition, true},
    {"Startup Editor: Powers and Armor", kDialogHelp + Dlg::kPowersArmors, true},
    {"Expand Surface", kDialogHelp + Dlg::kExpandSurface, true},
    {"Hidden Sector Removal", kDialogHelp + Dlg::kHiddenSectorRemoval, true},
    {"Split by Polygon", kDialogHelp + Dlg::kSplitByPolygon, true},
    {"Merge", kDialogHelp + Dlg::kMerge, true},
    {"Carve Sector/Surface", kDialogHelp + Dlg::kCarveSectorSurface, true},
    {"Extrude Surface", kDialogHelp + Dlg::kExtrudeSurface, true},
    {"Create Door", kDialogHelp + Dlg::kCreateDoor, true},
    {"Create Elevator", kDialogHelp + Dlg::kCreateElevator, true},
    {"Create Switch", kDialogHelp + Dlg::kCreateSwitch, true},
    {"Library - Rename", kDialogHelp + Dlg::kLibraryRename, true},
    {"Library - Delete", kDialogHelp + Dlg::kLibraryDelete, true},
    {"Library - Save", kDialogHelp + Dlg::kLibrarySave, false},
    {"Library - Load", kDialogHelp + Dlg::kLibraryLoad, false},
    {"Create Rectangle", kDialogHelp + Dlg::kCreateRectangle, true},
    {"Create Cylinder, Create Pyramid", kDialogHelp + Dlg::kCreateCylinder, true},
    {"Create Layer", kDialogHelp + Dlg::kCreateLayer, true},
    {"Create Dome", kDialogHelp + Dlg::kCreateDome, true},
    {"Create Stairs", kDialogHelp + Dlg::kCreateStairs, true},
    {"Create Landscape", kDialogHelp + Dlg::kCreateLandscape, true},
    {"Create Light", kDialogHelp + Dlg::kCreateLight, true},
    {"Header", kDialogHelp + Dlg::kHeader, true},
    {"Find Item", kDialogHelp + Dlg::kFindItem, true},
    {"Statistics", kDialogHelp + Dlg::kStatistics, true},
    {"Texture Coordinates", kDialogHelp + Dlg::kTextureCoordinates, true},
    {"Object Frames", kDialogHelp + CObjectFramesDlg::kId, false},
    {"File Manager", kDialogHelp + Dlg::kFileManager, true},
    {"Rename", kDialogHelp + Dlg::kRename, false},
    {"Files in Level", kDialogHelp + Dlg::kFilesInLevel, true},
    {"Template", kDialogHelp + Dlg::kTemplate, false},
    {"Cogs in Level", kDialogHelp + Dlg::kCogsInLevel, true},
    {"Template Manager", kDialogHelp + Dlg::kTemplateManager, true},
    {"Add Template", kDialogHelp + Dlg::kAddTemplate, false},
    {"Edit Template", kDialogHelp + Dlg::kEditTemplate, false},
    {"Color Map", kDialogHelp + Dlg::kColorMap, false},
    {"Select Color Map", kDialogHelp + Dlg::kSelectColorMap, true},
    {"Sounds", kDialogHelp + Dlg::kSounds, true},
    {"Errors", kDialogHelp + Dlg::kErrors, true},
    {"Episode Editor", kDialogHelp + Dlg::kEpisodeEditor, true},
    {"Multi Level Editor", kDialogHelp + Dlg::kMultiLevelEditor, true},
};

// The commands the sweep leaves out: they open or close documents, end the program or start the
// game.
const std::set<int> kNotSwept = {Cmd::kFileNew,   Cmd::kFileOpen,    Cmd::kFileClose,
                                 Cmd::kFileSave,  Cmd::kFileSaveAs,  Cmd::kAppExit,
                                 Cmd::kTestLevel, Cmd::kRecentFiles, Cmd::kSelectProduct};

QString Hex(unsigned int context)
{
    return QString::number(context, 16);
}

class HelpPagesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_oldUrlHook = SetOpenUrlHook([this](const QUrl& url) {
            m_opened.push_back(url);
            return true;  // a browser shows it
        });
    }
    void TearDown() override
    {
        SetOpenUrlHook(m_oldUrlHook);
        AppTest::TearDown();
    }

    // Clicks every Help button of dialog that a user can reach: on a sheet, after clicking each
    // page's tab.
    void PressHelp(QWidget& dialog)
    {
        const auto press = [&dialog] {
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                const QString name = button->objectName();
                if ((name == Id(Ctl::kHelp) || name == Id(Ctl::kCarveHelp)) &&
                    button->isVisible() && button->isEnabled())
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        };
        if (auto* tabs = dialog.findChild<QTabWidget*>(Id(Ctl::kTabControl))) {
            QTabBar* bar = tabs->tabBar();
            for (int i = 0; i < bar->count(); ++i) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                press();
            }
        } else {
            press();
        }
    }

    std::vector<QUrl> m_opened;
    COpenUrlHook m_oldUrlHook;
};

TEST_F(HelpPagesTest, EveryContextOpensAPageOfItsOwn)
{
    CQzEditApp& app = MakeApp();
    std::set<unsigned int> seen;
    for (const CHelpSender& sender : kSenders) {
        SCOPED_TRACE(sender.name);
        EXPECT_TRUE(seen.insert(sender.context).second)
            << "listed twice: " << Hex(sender.context).toStdString();
        m_opened.clear();
        OpenHelpContext(app, sender.context);
        ASSERT_EQ(m_opened.size(), 1u);
        const QFileInfo page(m_opened[0].toLocalFile());
        EXPECT_EQ(page.fileName(), Hex(sender.context) + QStringLiteral(".htm"));
        QFile file(page.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.filePath().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<title>QzEdit Help - ")));
        EXPECT_TRUE(text.contains(QStringLiteral("<h1>")));
    }
}

TEST_F(HelpPagesTest, EveryHelpButtonOfTheMenusDialogsIsInTheTable)
{
    CQzEditDoc* doc = StartShownWithDocument();
    ASSERT_NE(doc, nullptr);
    CMainFrame& frame = *m_app->m_pMainFrame;

    // What the Help buttons send, on its way to the page.
    std::map<unsigned int, int> sent;
    CHelpHandler appHandler = SetHelpHandler({});
    SetHelpHandler([&sent, &appHandler](unsigned int context) {
        ++sent[context];
        if (appHandler)
            appHandler(context);
    });
    // Every modal dialog that comes up: its Help buttons, then Cancel.
    QTimer modal;
    modal.setInterval(10);
    QObject::connect(&modal, &QTimer::timeout, [this, &modal] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        modal.stop();
        PressHelp(*dialog);
        dialog->reject();
        modal.start();
    });
    modal.start();

    // The commands of both menus, each once.
    std::vector<int> commands;
    for (const int menu : {Menu::kDocument, Menu::kNoDocument}) {
        ForEachPopup(menu, [&commands](const CMenuPopup& popup) {
            for (const int id : popup.m_items)
                if (id > 0 && id != Cmd::kSeparator && id != Cmd::kSubMenu &&
                    !kNotSwept.contains(id) &&
                    std::find(commands.begin(), commands.end(), id) == commands.end())
                    commands.push_back(id);
        });
    }
    for (const int id : commands) {
        SCOPED_TRACE(id);
        // A fresh level with a current sector, its floor and two picked grid nodes, so that the
        // tools open their dialogs.
        C3dView& engine = GiveDocumentEngine(*doc, MakeTwoJoinedRooms());
        engine.m_selection.m_sector = 0;
        engine.m_selection.m_surface = BoxSurface(*doc->m_level, 0, kBoxFloor);
        engine.m_selection.m_pickedNodes = {{0.25f, 0, 0.25f}, {0.75f, 0, 0.75f}};
        doc->m_state.m_lightMode = id == Cmd::kCreateLight ? 1 : 0;  // light mode, for the light
        m_answers.clear();
        frame.UpdateCommandUI();
        TriggerCommand(frame, id);
        QApplication::processEvents();
        // Windows that stay open beside the frame.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog != nullptr && dialog->isVisible()) {
                PressHelp(*dialog);
                dialog->close();
            }
        }
        QApplication::processEvents();
    }
    modal.stop();
    SetHelpHandler(appHandler);

    std::map<unsigned int, const CHelpSender*> table;
    for (const CHelpSender& sender : kSenders)
        table[sender.context] = &sender;
    for (const auto& [context, count] : sent)
        EXPECT_TRUE(table.contains(context)) << "a Help button sends " << Hex(context).toStdString()
                                             << ", which has no row (and perhaps no page)";
    for (const CHelpSender& sender : kSenders) {
        if (sender.fromMenu && sender.context != kHelpContextIndex) {
            EXPECT_TRUE(sent.contains(sender.context)) << "not reached: " << sender.name;
        }
    }
    // The Help menu's commands and every Help button opened a page of its own.
    for (const QUrl& url : m_opened)
        EXPECT_NE(QFileInfo(url.toLocalFile()).fileName().toStdString(), "index.htm")
            << url.toString().toStdString();
    EXPECT_GE(m_opened.size(), sent.size());
}

}  // namespace
