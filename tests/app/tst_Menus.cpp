// The menus, tool bars and accelerator tables of the main frame against the editor's own lists,
// written out here by their named ids: every popup with its items, texts, shortcuts, separators and
// submenus in order; every tool-bar button with its tool tip; every key of both accelerator
// tables. And every command they name has a row, while a command that nothing handles yet is
// greyed and does nothing when it is sent anyway.

#include "AppTestSupport.h"

#include "app/ChildFrame.h"
#include "app/Commands.h"
#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "app/QzEditView.h"
#include "engine/C3dView.h"
#include "level/QzeFile.h"
#include "support/FixtureLevels.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The rows of a menu as the tests read them: "text#id" for an item, "-" for a separator,
// ">title" where a submenu begins and "<" where it ends.
using Rows = std::vector<QString>;

// Builds the row that opens a submenu in an expected list, in the same shape AddRows writes for an
// action that carries a menu: for example Sub("&Move") gives ">&Move", which matches a submenu
// action whose text is "&Move".
QString Sub(const char* title)
{
    return QLatin1Char('>') + QString::fromLatin1(title);
}
// Closes a submenu's rows. Every ">title" row is followed, after the submenu's own rows, by
// exactly one of these, so nested menus flatten into one list and still compare in order.
const QString kEnd = QStringLiteral("<");
const QString kSep = QStringLiteral("-");

// Walks the menu's actions depth first, appending to rows. The expected lists in the tests are
// written in the same order, so a moved, added or removed item changes the comparison.
void AddRows(const QMenu& menu, Rows& rows)
{
    for (const QAction* action : menu.actions()) {
        // Hidden actions leave no row, so only what a user could see is compared. An action hidden
        // at run time therefore does not appear in any expected list.
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            // Checked before the submenu test, so a separator always gives "-" whatever else the
            // action carries.
            rows.push_back(kSep);
        } else if (action->menu() != nullptr) {
            // The submenu's own text follows the '>', and then its items are added recursively.
            // The recursion has no depth limit; it ends where the menus end.
            rows.push_back(QLatin1Char('>') + action->text());
            AddRows(*action->menu(), rows);
            rows.push_back(kEnd);
        } else {
            // The object name stands for the command id in the "text#id" row. The text keeps the
            // tab and the shortcut, so "&New\tCtrl+N" checks the item's label and its shown key
            // together.
            rows.push_back(action->text() + QLatin1Char('#') + action->objectName());
        }
    }
}

// One entry of the menu bar as the tests compare it: its title, such as "&File", and all its rows,
// flattened with AddRows.
struct Popup {
    QString title;
    Rows rows;
};

class MenusTest : public AppTest {
protected:
    // Dereferences the application's main frame, so the app must already exist. Each test that
    // uses it first calls MakeApp or starts with a document.
    CMainFrame& Frame() { return *m_app->m_pMainFrame; }

    // Reads every top-level action of the menu bar in order. Unlike AddRows, it does not skip
    // hidden ones. An action without a menu still gives a Popup, with no rows, so it shows up as
    // an extra entry when the lists are compared.
    std::vector<Popup> MenuBar()
    {
        std::vector<Popup> popups;
        for (const QAction* action : Frame().menuBar()->actions()) {
            Popup popup{action->text(), {}};
            // Only actions that open a popup contribute rows; for the others the Popup keeps its
            // empty row list.
            if (action->menu() != nullptr)
                AddRows(*action->menu(), popup.rows);
            popups.push_back(std::move(popup));
        }
        return popups;
    }

    // Compares the menu bar popup by popup. The size is asserted first, so the indexing below
    // never reads past the end of got. The ASSERT only leaves this helper; the calling test goes
    // on.
    static void ExpectMenus(const std::vector<Popup>& got, const std::vector<Popup>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].title, want[i].title);
            // The popup's title is streamed with the failure, so a row mismatch names the menu it
            // is in and not just the index.
            EXPECT_EQ(got[i].rows, want[i].rows) << want[i].title.toStdString();
        }
    }
};

// The Help popup of both menus, before the Tip of the Day entry is placed in it.
Rows HelpRows()
{
    // Shared by the menu with a document and the one without, so both tests expect the same Help
    // popup.
    return {Item("&Help Topics", Cmd::kHelpFinder),
            Item("Help &Index", Cmd::kHelpIndex),
            Item("Help &Tutorial's", Cmd::kHelpTutorials),
            Item("Help &FAQ's", Cmd::kHelpFaqs),
            kSep,
            Item("&About QzEdit...", Cmd::kAppAbout)};
}

// With no document open, the frame must show the no-document menu. Its File popup has no Close or
// Save, and its Tools popup begins with Select Product.
TEST_F(MenusTest, MenuWithoutADocument)
{
    // Creates the application; Frame() and the menu bar do not exist before this.
    MakeApp();
    ASSERT_EQ(Frame().CurrentMenu(), Menu::kNoDocument);
    ExpectMenus(
        MenuBar(),
        {
            {"&File",
             {Item("&New\tCtrl+N", Cmd::kFileNew), Item("&Open...\tCtrl+O", Cmd::kFileOpen), kSep,
              Item("Recent File", Cmd::kFileMru1), kSep, Item("E&xit", Cmd::kAppExit)}},
            {"&View",
             {Item("&Standard Toolbar", Cmd::kViewStandardToolBar),
              Item("&View Toolbar", Cmd::kViewViewToolBar),
              Item("&Tool Toolbar", Cmd::kViewToolToolBar),
              Item("&Status Bar", Cmd::kViewStatusBar)}},
            {"&Tools",
             {Item("&Select Product...", Cmd::kSelectProduct), kSep,
              Item("&File Manager...", Cmd::kFileManager),
              Item("Template &Manager...", Cmd::kTemplateManager), kSep,
              Item("Multi &Level Editor...", Cmd::kMultiLevelEditor)}},
            {"&Help", HelpRows()},
        });
}

// Opening a document must switch the frame to the document menu. Its ten popups are then compared
// row by row, submenus included.
TEST_F(MenusTest, MenuOfADocument)
{
    MakeApp();
    // NewDocument must give a document; the menu switch is checked only after that.
    ASSERT_NE(m_app->NewDocument(), nullptr);
    ASSERT_EQ(Frame().CurrentMenu(), Menu::kDocument);
    ExpectMenus(
        MenuBar(),
        {
            {"&File",
             {Item("&New\tCtrl+N", Cmd::kFileNew), Item("&Open...\tCtrl+O", Cmd::kFileOpen),
              Item("&Close", Cmd::kFileClose), Item("&Save\tCtrl+S", Cmd::kFileSave),
              Item("Save &As...", Cmd::kFileSaveAs), kSep, Item("Recent File", Cmd::kFileMru1),
              kSep, Item("E&xit", Cmd::kAppExit)}},
            // Undo and Redo, then the 3D view's edit commands in their order.
            {"&Edit",
             {Item("&Undo\tCtrl+Z", Cmd::kEditUndo),
              Item("&Redo\tCtrl+Y", Cmd::kEditRedo),
              kSep,
              Item("Cu&t\tCtrl+X", Cmd::kEditCut),
              Item("&Copy\tCtrl+C, C", Cmd::kEditCopy),
              Item("&Paste\tCtrl+V, V", Cmd::kEditPaste),
              Item("&Insert\tCtrl+I, Ins", Cmd::kInsert),
              Item("&Delete\tCtrl+D, Del", Cmd::kDelete),
              kSep,
              Sub("&Move"),
              Item("Up (Along Y)", Cmd::kMoveUpY),
              Item("Down (Along Y)", Cmd::kMoveDownY),
              Item("Left (Along X)", Cmd::kMoveLeftX),
              Item("Right (Along X)", Cmd::kMoveRightX),
              Item("Right (Along Z)", Cmd::kMoveRightZ),
              Item("Left (Along Z)", Cmd::kMoveLeftZ),
              kEnd,
              Sub("R&otate"),
              Item("Right (Around X)", Cmd::kRotateRightX),
              Item("Left (Around Y)", Cmd::kRotateLeftY),
              Item("Right (Around Y)", Cmd::kRotateRightY),
              Item("Left (Around X)", Cmd::kRotateLeftX),
              Item("Left (Around Z)", Cmd::kRotateLeftZ),
              Item("Right (Around Z)", Cmd::kRotateRightZ),
              kEnd,
              kSep,
              Item("&Link\tCtrl+L", Cmd::kLink),
              Item("U&nlink\tCtrl+U", Cmd::kUnlink),
              kSep,
              Item("Change &Texture Coordinates...\tT", Cmd::kTextureCoordinates),
              Item("&Extrude Surface...\tE", Cmd::kExtrudeSurface),
              Item("Ex&pand Surface...\tP", Cmd::kExpandSurface),
              Item("&Split Sector/Surface...\tS", Cmd::kSplit),
              Item("C&arve Sector/Surface...\tA", Cmd::kCarve)}},
            // The bars, the edit modes, the render modes, the grid, the switches and the
            // camera's View Move.
            {"&View",
             {Item("&Standard Toolbar", Cmd::kViewStandardToolBar),
              Item("&View Toolbar", Cmd::kViewViewToolBar),
              Item("&Position Toolbar", Cmd::kViewPositionToolBar),
              Item("&Tool Toolbar", Cmd::kViewToolToolBar),
              Item("&Status Bar", Cmd::kViewStatusBar),
              kSep,
              Item("&Sector\tM", Cmd::kSectorMode),
              Item("&Light", Cmd::kLight),
              Item("Sur&face", Cmd::kSurfaceMode),
              Item("&Texturing", Cmd::kTexturing),
              Item("&Vertex", Cmd::kVertexMode),
              Item("&Object", Cmd::kObjectMode),
              kSep,
              Item("All Sectors Rendered", Cmd::kAllSectorsRendered),
              Item("Sector Rendered && Wireframes", Cmd::kSectorRenderedWireframes),
              Item("All Sectors as Wireframes", Cmd::kAllSectorsWireframes),
              Item("Sector Rendered", Cmd::kSectorRendered),
              Item("Sector as Wireframe", Cmd::kSectorWireframe),
              kSep,
              Sub("&Grid"),
              Item("&On\tG", Cmd::kGridOn),
              Item("S&urface Only", Cmd::kGridSurfaceOnly),
              Item("&Edges Only", Cmd::kGridEdgesOnly),
              Item("&Smaller", Cmd::kGridSmaller),
              Item("&Larger", Cmd::kGridLarger),
              kSep,
              Item("Make grid nodes && vertices larger", Cmd::kNodesLarger),
              Item("Make grid nodes && vertices smaller", Cmd::kNodesSmaller),
              kEnd,
              kSep,
              Item("&Collision Detection\tQ", Cmd::kCollision),
              Item("L&ock Sector\tX", Cmd::kLockSector),
              Item("Ad&join Rendering\tJ", Cmd::kAdjoinRendering),
              Item("O&bject Rendering\tB", Cmd::kObjectRendering),
              Item("Enlarge Vie&w\tW", Cmd::kEnlargeView),
              kSep,
              Sub("&Move"),
              Item("&Forward", Cmd::kStepForward),
              Item("&Backward", Cmd::kStepBackward),
              Item("&Middle", Cmd::kResetCamera),
              kEnd}},
            {"&Level",
             {Item("F&ind Item\tCtrl+F", Cmd::kFindItem), kSep, Item("&Header...", Cmd::kHeader),
              Item("&Statistics...", Cmd::kStatistics),
              Item("&Episode Editor...", Cmd::kEpisodeEditor), kSep,
              Item("Startup Editor...", Cmd::kStartupEditor),
              Item("StartUp Cog Editor...", Cmd::kStartupCogEditor),
              Item("Goals Cog Editor...", Cmd::kGoalsCogEditor), kSep,
              Item("&Cogs in Level...", Cmd::kCogsInLevel), Item("E&rrors...", Cmd::kErrors),
              Item("&Files in Level...", Cmd::kFilesInLevel), kSep,
              Item("Test &Level", Cmd::kTestLevel)}},
            {"&Tools",
             {Item("&File Manager...", Cmd::kFileManager),
              Item("Template &Manager...", Cmd::kTemplateManager),
              Item("Animation Manager...", Cmd::kAnimationManager),
              Item("Select Color Map...", Cmd::kSelectColorMap),
              Item("Select Sound...", Cmd::kSelectSound), kSep,
              Item("&Hidden Sector Removal...\tH", Cmd::kHiddenSectorRemoval),
              Item("Optio&ns...", Cmd::kOptions), kSep,
              Item("&Update Vertices...", Cmd::kUpdateVertices),
              Item("Merge Surfaces...", Cmd::kMergeSurfaces),
              Item("Merge Sectors...", Cmd::kMergeSectors),
              Item("Split by Poly&gon...\tK", Cmd::kSplitByPolygon),
              Item("&Restore Surface", Cmd::kRestoreSurface)}},
            {"&Create",
             {Item("&Light...\tI", Cmd::kCreateLight), Item("D&oor...\tO", Cmd::kCreateDoor),
              Item("&Elevator...\tY", Cmd::kCreateElevator), Item("S&tairs...", Cmd::kCreateStairs),
              Item("&Rectangle...", Cmd::kCreateRectangle),
              Item("&Cylinder...", Cmd::kCreateCylinder), Item("&Pyramid...", Cmd::kCreatePyramid),
              Item("&Dome...", Cmd::kCreateDome), Item("La&yer...", Cmd::kCreateLayer),
              Item("L&andscape...", Cmd::kCreateLandscape), Item("&Water...", Cmd::kCreateWater),
              Item("&Force Field...", Cmd::kCreateForceField),
              Item("&Breaking Glass...", Cmd::kCreateBreakingGlass),
              Item("Slashable &Grate...", Cmd::kCreateSlashableGrate),
              Item("&Switch...", Cmd::kCreateSwitch),
              Item("Con&veyor Belt...", Cmd::kCreateConveyorBelt)}},
            {"L&ibrary",
             {Item("Rename...", Cmd::kLibraryRename), Item("Delete...", Cmd::kLibraryDelete),
              Item("Save...", Cmd::kLibrarySave), Item("Load...", Cmd::kLibraryLoad)}},
            {"&Help", HelpRows()},
        });
}

// Compares the frame's tool-bar table with the lists below: the bars in order, each bar's buttons
// and separators in order, and the tool tip that each button's command row yields.
TEST(MenuTablesTest, ToolBarsWithTheirButtonsAndToolTips)
{
    struct Button {
        int id;
        // The tip the user sees. The command's prompt may hold "&&", and ToolTipText must show it
        // as one "&", as in "Sector Rendering & Wireframes".
        const char* tip;  // as shown: "&&" of the prompt is one "&"
    };
    // A button id of 0 marks a separator. The loop below looks up no tip for it, and NamedCommands
    // keeps only ids above 0, so separators never count as commands.
    constexpr int S = 0;
    const std::vector<std::pair<int, std::vector<Button>>> bars = {
        {Ctl::kStandardToolBar,
         {{Cmd::kFileNew, "New (Ctrl+N)"},
          {Cmd::kFileOpen, "Open (Ctrl+O)"},
          {Cmd::kFileSave, "Save (Ctrl+S)"},
          {S, nullptr},
          {Cmd::kContextHelp, "Help"},
          {S, nullptr},
          {Cmd::kEditCut, "Cut (Ctrl+X)"},
          {Cmd::kEditCopy, "Copy (Ctrl+C, C)"},
          {Cmd::kEditPaste, "Paste (Ctrl+V, V)"},
          {S, nullptr},
          {Cmd::kEditUndo, "Undo (Ctrl+Z)"},
          {Cmd::kEditRedo, "Redo (Ctrl+Y)"},
          {S, nullptr},
          {Cmd::kLink, "Link (Ctrl+L)"},
          {Cmd::kUnlink, "Unlink (Ctrl+U)"},
          {S, nullptr},
          {Cmd::kAllSectorsRendered, "All sectors rendered"},
          {Cmd::kAllSectorsWireframes, "All sectors as wireframes"},
          {Cmd::kSectorRenderedWireframes, "Sector Rendering & Wireframes"},
          {Cmd::kSectorRendered, "Sector Rendered"},
          {Cmd::kSectorWireframe, "Sector as wireframe"},
          {S, nullptr},
          {Cmd::kSectorMode, "Sector Mode (M)"},
          {Cmd::kLight, "Light Mode"},
          {S, nullptr},
          {Cmd::kSurfaceMode, "Surface Mode"},
          {Cmd::kTexturing, "Texturing Mode"},
          {Cmd::kVertexMode, "Vertex Mode"},
          {Cmd::kObjectMode, "Object Mode"},
          {S, nullptr},
          {Cmd::kAdjoinRendering, "Adjoin Rendering (J)"},
          {Cmd::kObjectRendering, "Object Rendering (B)"},
          {S, nullptr},
          {Cmd::kCollision, "Collision Detection (Q)"},
          {Cmd::kLockSector, "Lock Current Sector (X)"}}},
        {Ctl::kViewToolBar,
         {{Cmd::kStepForward, "Forward"},
          {Cmd::kStepBackward, "Backward"},
          {Cmd::kResetCamera, "Middle"},
          {S, nullptr},
          {Cmd::kGridSmaller, "Grid smaller"},
          {Cmd::kGridLarger, "Grid larger"},
          {Cmd::kGridOn, "Grid on/off (G)"},
          {Cmd::kGridSurfaceOnly, "Surface Only"},
          {Cmd::kGridEdgesOnly, "Edges Only"},
          {S, nullptr},
          {Cmd::kNodesLarger, "Nodes/Vertices larger"},
          {Cmd::kNodesSmaller, "Nodes/Vertices smaller"},
          {S, nullptr},
          {Cmd::kFindItem, "Find Item"},
          {S, nullptr},
          {Cmd::kTextureCoordinates, "Change Texture Coordinates (T)"},
          {Cmd::kEnlargeView, "Enlarge View (W)"},
          {Cmd::kUpdateVertices, "Update Vertices"}}},
        {Ctl::kPositionToolBar,
         {{Cmd::kMoveUpY, "Move Up"},
          {Cmd::kMoveDownY, "Move Down"},
          {Cmd::kMoveRightX, "Move Right"},
          {Cmd::kMoveLeftX, "Move Left"},
          {Cmd::kMoveRightZ, "Move Right"},
          {Cmd::kMoveLeftZ, "Move Left"},
          {S, nullptr},
          {Cmd::kRotateLeftY, "Rotate Left Around Y"},
          {Cmd::kRotateRightY, "Rotate Right Around Y"},
          {Cmd::kRotateLeftX, "Rotate Left Around X"},
          {Cmd::kRotateRightX, "Rotate Right Around X"},
          {Cmd::kRotateLeftZ, "Rotate Left Around Z"},
          {Cmd::kRotateRightZ, "Rotate Right Around Z"}}},
        {Ctl::kToolToolBar,
         {{Cmd::kSplit, "Split Sector/Surface (S)"},
          {Cmd::kSplitByPolygon, "Split by Polygon (K)"},
          {S, nullptr},
          {Cmd::kMergeSurfaces, "Merge Surfaces"},
          {Cmd::kMergeSectors, "Merge Sectors"},
          {S, nullptr},
          {Cmd::kCarve, "Carve Sector/Surface (A)"},
          {Cmd::kExtrudeSurface, "Extrude Surface (E)"},
          {Cmd::kExpandSurface, "Expand Surface (P)"},
          {S, nullptr},
          {Cmd::kCreateLight, "Create Light (I)"},
          {Cmd::kCreateDoor, "Create Door (O)"},
          {Cmd::kCreateElevator, "Create Elevator (Y)"},
          {Cmd::kCreateStairs, "Create Stairs"},
          {Cmd::kCreateRectangle, "Create Rectangle"},
          {Cmd::kCreateCylinder, "Create Cylinder"},
          {Cmd::kCreatePyramid, "Create Pyramid"},
          {Cmd::kCreateDome, "Create Dome"},
          {Cmd::kCreateLayer, "Create Layer"},
          {Cmd::kCreateLandscape, "Create Landscape"},
          {Cmd::kCreateWater, "Create Water"},
          {Cmd::kCreateForceField, "Create Force Field"},
          {Cmd::kCreateBreakingGlass, "Create Breaking Glass"},
          {Cmd::kCreateSlashableGrate, "Create Slashable Grate"},
          {Cmd::kCreateSwitch, "Create Switch"},
          {Cmd::kCreateConveyorBelt, "Create Conveyor Belt"}}},
    };
    // The bars must come in the same order as the expected list, because they are compared by
    // index.
    const std::span<const CToolBarInfo> got = ToolBars();
    ASSERT_EQ(got.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const auto& [id, buttons] = bars[i];
        EXPECT_EQ(got[i].m_id, id);
        // Asserted so that the per-button loop below never indexes past either list. The bar's id
        // is streamed with the failure to name the bar.
        ASSERT_EQ(got[i].m_buttons.size(), buttons.size()) << id;
        for (std::size_t b = 0; b < buttons.size(); ++b) {
            EXPECT_EQ(got[i].m_buttons[b], buttons[b].id) << id << " button " << b;
            // Separators have no command row, so the tip check is skipped for them.
            if (buttons[b].id == S)
                continue;
            // Every button's command must have a row; the assert stops this test before a null
            // info is dereferenced.
            const CCommandInfo* info = FindCommand(buttons[b].id);
            ASSERT_NE(info, nullptr) << buttons[b].id;
            EXPECT_EQ(ToolTipText(*info), QString::fromLatin1(buttons[b].tip)) << buttons[b].id;
        }
    }
}

// Rebuilds both accelerator tables from their keys and compares them entry by entry, ignoring
// order. Each entry is held as the key combined with its modifiers into one int, together with its
// command id.
TEST(MenuTablesTest, AcceleratorTablesKeyByKey)
{
    using Entry = std::pair<int, int>;  // the key combined with its modifiers, the command
    // Short aliases keep the long key table readable. Pad is the keypad modifier, which marks the
    // numeric-pad plus and minus keys.
    const auto C = Qt::ControlModifier;
    const auto Sh = Qt::ShiftModifier;
    const auto Pad = Qt::KeypadModifier;
    // Both helpers give the combined int form, so an expected entry compares directly with
    // QKeyCombination::toCombined from the table. For example, plain(Qt::Key_A) is Key_A with no
    // modifier bits set.
    const auto key = [](QKeyCombination k) { return k.toCombined(); };
    const auto plain = [](Qt::Key k) { return QKeyCombination(k).toCombined(); };

    std::vector<Entry> viewTable;
    // Ten bookmarks: a bare digit recalls one and Ctrl with that digit stores it. This gives 20
    // entries, and it relies on the recall and store ids each being consecutive from their 0
    // entry. For example, digit 3 maps Key_3 to kRecallBookmark0 + 3.
    for (int digit = 0; digit <= 9; ++digit) {
        // Qt's digit keys Key_0 to Key_9 have consecutive codes, so adding the digit to Key_0
        // gives the right key.
        const auto k = static_cast<Qt::Key>(Qt::Key_0 + digit);
        viewTable.emplace_back(plain(k), Cmd::kRecallBookmark0 + digit);
        viewTable.emplace_back(key(C | k), Cmd::kStoreBookmark0 + digit);
    }
    const std::vector<Entry> letters = {
        {plain(Qt::Key_A), Cmd::kCarve},
        {plain(Qt::Key_B), Cmd::kObjectRendering},
        {plain(Qt::Key_C), Cmd::kEditCopy},
        {key(C | Qt::Key_C), Cmd::kEditCopy},
        {plain(Qt::Key_D), Cmd::kPanDown},
        {key(C | Qt::Key_D), Cmd::kDelete},
        {plain(Qt::Key_E), Cmd::kExtrudeSurface},
        {plain(Qt::Key_F), Cmd::kUnservedF},
        {key(C | Qt::Key_F), Cmd::kFindItem},
        {plain(Qt::Key_G), Cmd::kGridOn},
        {plain(Qt::Key_H), Cmd::kHiddenSectorRemoval},
        {plain(Qt::Key_I), Cmd::kCreateLight},
        {key(C | Qt::Key_I), Cmd::kInsert},
        {plain(Qt::Key_J), Cmd::kAdjoinRendering},
        {plain(Qt::Key_K), Cmd::kSplitByPolygon},
        {plain(Qt::Key_L), Cmd::kPanLeft},
        {plain(Qt::Key_M), Cmd::kSectorMode},
        {key(C | Qt::Key_N), Cmd::kFileNew},
        {plain(Qt::Key_O), Cmd::kCreateDoor},
        {key(C | Qt::Key_O), Cmd::kFileOpen},
        {plain(Qt::Key_P), Cmd::kExpandSurface},
        {key(C | Qt::Key_P), Cmd::kFilePrint},
        {plain(Qt::Key_Q), Cmd::kCollision},
        {plain(Qt::Key_R), Cmd::kPanRight},
        {plain(Qt::Key_S), Cmd::kSplit},
        {key(C | Qt::Key_S), Cmd::kFileSave},
        {plain(Qt::Key_T), Cmd::kTextureCoordinates},
        {plain(Qt::Key_U), Cmd::kPanUp},
        {plain(Qt::Key_V), Cmd::kEditPaste},
        {key(C | Qt::Key_V), Cmd::kEditPaste},
        {plain(Qt::Key_W), Cmd::kEnlargeView},
        {plain(Qt::Key_X), Cmd::kLockSector},
        {key(C | Qt::Key_X), Cmd::kEditCut},
        {plain(Qt::Key_Y), Cmd::kCreateElevator},
        {key(C | Qt::Key_Y), Cmd::kEditRedo},
        {key(C | Qt::Key_Z), Cmd::kEditUndo},
        {key(Qt::AltModifier | Qt::Key_Backspace), Cmd::kEditUndo},
        {key(Pad | Qt::Key_Plus), Cmd::kGridSmaller},
        {key(C | Pad | Qt::Key_Plus), Cmd::kNodesLarger},
        {key(Pad | Qt::Key_Minus), Cmd::kGridLarger},
        {key(C | Pad | Qt::Key_Minus), Cmd::kNodesSmaller},
        {plain(Qt::Key_Delete), Cmd::kDelete},
        {key(Sh | Qt::Key_Delete), Cmd::kEditCut},
        {plain(Qt::Key_Insert), Cmd::kInsert},
        {plain(Qt::Key_F1), Cmd::kHelp},
        {key(Sh | Qt::Key_F1), Cmd::kContextHelp},
        {plain(Qt::Key_F6), Cmd::kNextPane},
        {key(Sh | Qt::Key_F6), Cmd::kPrevPane},
    };
    // Appended after the digits. Order does not matter, because both sides are sorted before they
    // are compared.
    viewTable.insert(viewTable.end(), letters.begin(), letters.end());
    const std::pair<Qt::Key, int> camera[] = {
        {Qt::Key_Up, Cmd::kCameraForwardKey},    {Qt::Key_Down, Cmd::kCameraBackwardKey},
        {Qt::Key_Left, Cmd::kCameraLeftKey},     {Qt::Key_Right, Cmd::kCameraRightKey},
        {Qt::Key_PageUp, Cmd::kCameraTiltUpKey}, {Qt::Key_PageDown, Cmd::kCameraTiltDownKey}};
    // Each camera key maps to the same command bare, with Ctrl and with Shift: six keys times
    // three gives 18 entries.
    for (const auto& [k, id] : camera) {
        viewTable.emplace_back(plain(k), id);
        viewTable.emplace_back(key(C | k), id);
        viewTable.emplace_back(key(Sh | k), id);
    }

    // The frame's own table holds only Ctrl combinations and the Delete, Insert, F1 and F6 keys,
    // 17 entries in all. None of them is a bare letter.
    const std::vector<Entry> frameTable = {
        {key(C | Qt::Key_C), Cmd::kEditCopy},      {key(C | Qt::Key_D), Cmd::kDelete},
        {key(C | Qt::Key_I), Cmd::kInsert},        {key(C | Qt::Key_N), Cmd::kFileNew},
        {key(C | Qt::Key_O), Cmd::kFileOpen},      {key(C | Qt::Key_P), Cmd::kFilePrint},
        {key(C | Qt::Key_S), Cmd::kFileSave},      {key(C | Qt::Key_V), Cmd::kEditPaste},
        {plain(Qt::Key_Delete), Cmd::kDelete},     {plain(Qt::Key_F1), Cmd::kHelp},
        {key(Sh | Qt::Key_F1), Cmd::kContextHelp}, {plain(Qt::Key_F6), Cmd::kNextPane},
        {key(Sh | Qt::Key_F6), Cmd::kPrevPane},    {plain(Qt::Key_Insert), Cmd::kInsert},
        {key(C | Qt::Key_X), Cmd::kEditCut},       {key(C | Qt::Key_Y), Cmd::kEditRedo},
        {key(C | Qt::Key_Z), Cmd::kEditUndo},
    };

    // Both tables are checked in one loop. Sorting both sides makes the order inside a table free,
    // but since whole vectors are compared, a duplicated or missing entry still fails.
    for (const auto& [table, want] :
         {std::pair{AccelTable::kView, viewTable}, std::pair{AccelTable::kFrame, frameTable}}) {
        std::vector<Entry> got;
        for (const CAccelerator& entry : AcceleratorEntries(table))
            got.emplace_back(entry.m_key.toCombined(), entry.m_id);
        std::vector<Entry> expected = want;
        std::ranges::sort(got);
        std::ranges::sort(expected);
        // The table is streamed with the failure, so a mismatch names the table.
        EXPECT_EQ(got, expected) << "table " << table;
    }
}

// Every id of a menu (submenus included), a tool bar or an accelerator table.
std::set<int> NamedCommands()
{
    // A set, so an id named by several menus, bars or keys is counted once.
    std::set<int> ids;
    // Both menus are walked, so commands found only in the menu without a document are included.
    for (const int menu : {Menu::kNoDocument, Menu::kDocument})
        ForEachPopup(menu, [&ids](const CMenuPopup& popup) {
            // Only ids above 0 are taken from menus and bars, so separators and other entries at
            // or below 0 are left out. Accelerator ids are all taken as they stand.
            for (const int item : popup.m_items)
                if (item > 0)
                    ids.insert(item);
        });
    for (const CToolBarInfo& bar : ToolBars())
        for (const int button : bar.m_buttons)
            if (button > 0)
                ids.insert(button);
    for (const int table : {AccelTable::kView, AccelTable::kFrame})
        for (const CAccelerator& entry : AcceleratorEntries(table))
            ids.insert(entry.m_id);
    return ids;
}

TEST(MenuTablesTest, EveryCommandNamedHasARow)
{
    // Each id named anywhere must have a command row; the failing id is streamed so it can be
    // found.
    const std::set<int> ids = NamedCommands();
    for (const int id : ids)
        EXPECT_NE(FindCommand(id), nullptr) << id;
    // Insert and Delete among them.
    EXPECT_TRUE(ids.contains(Cmd::kInsert));
    EXPECT_TRUE(ids.contains(Cmd::kDelete));
}

// Finds every named command that none of the view, document, frame or application handles. It then
// checks that each of them is disabled and that triggering it, routing it or pressing its key
// leaves the level, the modified flag and the messages untouched.
TEST_F(MenusTest, CommandsNothingHandlesAreGreyedAndDoNothing)
{
    // A shown frame with one document is needed for actions, focus and command routing to exist.
    CQzEditDoc* doc = StartShownWithDocument();
    ASSERT_NE(doc, nullptr);
    // A level with a selection that every edit command could work on.
    C3dView& engine = GiveDocumentEngine(*doc, MakeTwoJoinedRooms());
    // Sector 0 and its first surface are selected, so commands that need a selection would have
    // one to work on if they ran.
    engine.m_selection.m_sector = 0;
    engine.m_selection.m_surface = doc->m_level->m_sectors[0]->m_surfaces.front();
    CQzEditView& view = *doc->Frame()->View3d();
    // Asserted so the test stops if the 3D view cannot take focus, since the key presses below go
    // to that view.
    ASSERT_TRUE(FocusView3d(*doc));
    // Baseline bytes and a cleared modified flag. A change made by any unhandled command then
    // shows in either the bytes or the flag.
    const std::vector<std::uint8_t> before = WriteLevelBytes(*doc->m_level);
    doc->SetModifiedFlag(false);

    // A command counts as handled if any of the four targets claims it. The order of the checks
    // does not change the result.
    const auto handled = [&](int id) {
        return view.HandlesCommand(id) || doc->HandlesCommand(id) || Frame().HandlesCommand(id) ||
               m_app->HandlesCommand(id);
    };
    std::vector<int> unhandled;
    for (const int id : NamedCommands())
        if (!handled(id))
            unhandled.push_back(id);
    // The F key's command is among them; its key goes nowhere. Carve has its handler.
    EXPECT_NE(std::ranges::find(unhandled, Cmd::kUnservedF), unhandled.end());
    EXPECT_EQ(std::ranges::find(unhandled, Cmd::kCarve), unhandled.end());

    // Refreshes every action's enabled state before it is read. Without this, an action could
    // still show the state it had when it was created.
    Frame().UpdateCommandUI();
    for (const int id : unhandled) {
        SCOPED_TRACE(id);
        // Each unhandled id must have an action, including ids named only by an accelerator; the
        // assert stops on the first that has none.
        QAction* action = Frame().Action(id);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled());
        // Sent anyway: from a stale button or menu item, and through the router.
        action->trigger();
        // RouteCommand returning false means no target took the command.
        EXPECT_FALSE(Frame().RouteCommand(id));
    }
    // Presses the key of each accelerator entry whose command is unhandled, with its modifiers, on
    // the view. For example, a bare F for kUnservedF.
    for (const int table : {AccelTable::kView, AccelTable::kFrame})
        for (const CAccelerator& entry : AcceleratorEntries(table))
            if (std::ranges::find(unhandled, entry.m_id) != unhandled.end())
                QTest::keyClick(&view, entry.m_key.key(), entry.m_key.keyboardModifiers());
    // After all the triggers, routes and key presses, the level must still write the same bytes it
    // did before.
    EXPECT_EQ(WriteLevelBytes(*doc->m_level), before);
    // The document must not have been marked modified by any of them.
    EXPECT_FALSE(doc->IsModified());
    // No message may have been shown. On failure, all the messages are joined into one line for
    // the report.
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QStringLiteral("; ")).toStdString();
}

}  // namespace
