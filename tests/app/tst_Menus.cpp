// The menus, tool bars and accelerator tables of the main frame against the editor's own lists,
// written out here by number: every popup with its items, texts, shortcuts, separators and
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

QString Sub(const char* title)
{
    return QLatin1Char('>') + QString::fromLatin1(title);
}
const QString kEnd = QStringLiteral("<");
const QString kSep = QStringLiteral("-");

void AddRows(const QMenu& menu, Rows& rows)
{
    for (const QAction* action : menu.actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            rows.push_back(kSep);
        } else if (action->menu() != nullptr) {
            rows.push_back(QLatin1Char('>') + action->text());
            AddRows(*action->menu(), rows);
            rows.push_back(kEnd);
        } else {
            rows.push_back(action->text() + QLatin1Char('#') + action->objectName());
        }
    }
}

struct Popup {
    QString title;
    Rows rows;
};

class MenusTest : public AppTest {
protected:
    CMainFrame& Frame() { return *m_app->m_pMainFrame; }

    std::vector<Popup> MenuBar()
    {
        std::vector<Popup> popups;
        for (const QAction* action : Frame().menuBar()->actions()) {
            Popup popup{action->text(), {}};
            if (action->menu() != nullptr)
                AddRows(*action->menu(), popup.rows);
            popups.push_back(std::move(popup));
        }
        return popups;
    }

    static void ExpectMenus(const std::vector<Popup>& got, const std::vector<Popup>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].title, want[i].title);
            EXPECT_EQ(got[i].rows, want[i].rows) << want[i].title.toStdString();
        }
    }
};

// The Help popup of both menus, before the Tip of the Day entry is placed in it.
Rows HelpRows()
{
    return {Item("&Help Topics", 57667),
            Item("Help &Index", 57666),
            Item("Help &Tutorial's", 2054),
            Item("Help &FAQ's", 2053),
            kSep,
            Item("&About QzEdit...", 57664)};
}

TEST_F(MenusTest, MenuWithoutADocument)
{
    MakeApp();
    ASSERT_EQ(Frame().CurrentMenu(), 128);
    ExpectMenus(
        MenuBar(),
        {
            {"&File",
             {Item("&New\tCtrl+N", 57600), Item("&Open...\tCtrl+O", 57601), kSep,
              Item("Recent File", 57616), kSep, Item("E&xit", 57665)}},
            {"&View",
             {Item("&Standard Toolbar", 59392), Item("&View Toolbar", 32835),
              Item("&Tool Toolbar", 32860), Item("&Status Bar", 59393)}},
            {"&Tools",
             {Item("&Select Product...", 2007), kSep, Item("&File Manager...", 32772),
              Item("Template &Manager...", 2077), kSep, Item("Multi &Level Editor...", 2078)}},
            {"&Help", HelpRows()},
        });
}

TEST_F(MenusTest, MenuOfADocument)
{
    MakeApp();
    ASSERT_NE(m_app->NewDocument(), nullptr);
    ASSERT_EQ(Frame().CurrentMenu(), 129);
    ExpectMenus(
        MenuBar(),
        {
            {"&File",
             {Item("&New\tCtrl+N", 57600), Item("&Open...\tCtrl+O", 57601), Item("&Close", 57602),
              Item("&Save\tCtrl+S", 57603), Item("Save &As...", 57604), kSep,
              Item("Recent File", 57616), kSep, Item("E&xit", 57665)}},
            // Undo and Redo, then the 3D view's edit commands in their order.
            {"&Edit",
             {Item("&Undo\tCtrl+Z", 57643),
              Item("&Redo\tCtrl+Y", 57644),
              kSep,
              Item("Cu&t\tCtrl+X", 57635),
              Item("&Copy\tCtrl+C, C", 57634),
              Item("&Paste\tCtrl+V, V", 57637),
              Item("&Insert\tCtrl+I, Ins", 32809),
              Item("&Delete\tCtrl+D, Del", 32810),
              kSep,
              Sub("&Move"),
              Item("Up (Along Y)", 2020),
              Item("Down (Along Y)", 2021),
              Item("Left (Along X)", 2022),
              Item("Right (Along X)", 2023),
              Item("Right (Along Z)", 2024),
              Item("Left (Along Z)", 2025),
              kEnd,
              Sub("R&otate"),
              Item("Right (Around X)", 2012),
              Item("Left (Around Y)", 2013),
              Item("Right (Around Y)", 2014),
              Item("Left (Around X)", 2015),
              Item("Left (Around Z)", 2016),
              Item("Right (Around Z)", 2017),
              kEnd,
              kSep,
              Item("&Link\tCtrl+L", 32773),
              Item("U&nlink\tCtrl+U", 32774),
              kSep,
              Item("Change &Texture Coordinates...\tT", 2019),
              Item("&Extrude Surface...\tE", 2026),
              Item("Ex&pand Surface...\tP", 2043),
              Item("&Split Sector/Surface...\tS", 2028),
              Item("C&arve Sector/Surface...\tA", 2059)}},
            // The bars, the edit modes, the render modes, the grid, the switches and the
            // camera's View Move.
            {"&View",
             {Item("&Standard Toolbar", 59392),
              Item("&View Toolbar", 32835),
              Item("&Position Toolbar", 2064),
              Item("&Tool Toolbar", 32860),
              Item("&Status Bar", 59393),
              kSep,
              Item("&Sector\tM", 32776),
              Item("&Light", 2039),
              Item("Sur&face", 32779),
              Item("&Texturing", 2005),
              Item("&Vertex", 32798),
              Item("&Object", 32781),
              kSep,
              Item("All Sectors Rendered", 2001),
              Item("Sector Rendered && Wireframes", 2002),
              Item("All Sectors as Wireframes", 2003),
              Item("Sector Rendered", 2004),
              Item("Sector as Wireframe", 2008),
              kSep,
              Sub("&Grid"),
              Item("&On\tG", 32789),
              Item("S&urface Only", 2109),
              Item("&Edges Only", 2111),
              Item("&Smaller", 32786),
              Item("&Larger", 32787),
              kSep,
              Item("Make grid nodes && vertices larger", 2067),
              Item("Make grid nodes && vertices smaller", 2068),
              kEnd,
              kSep,
              Item("&Collision Detection\tQ", 2027),
              Item("L&ock Sector\tX", 2113),
              Item("Ad&join Rendering\tJ", 2049),
              Item("O&bject Rendering\tB", 2052),
              Item("Enlarge Vie&w\tW", 2055),
              kSep,
              Sub("&Move"),
              Item("&Forward", 32784),
              Item("&Backward", 32778),
              Item("&Middle", 32842),
              kEnd}},
            {"&Level",
             {Item("F&ind Item\tCtrl+F", 2045), kSep, Item("&Header...", 2006),
              Item("&Statistics...", 2009), Item("&Episode Editor...", 2010), kSep,
              Item("Startup Editor...", 2119), Item("StartUp Cog Editor...", 2040),
              Item("Goals Cog Editor...", 2048), kSep, Item("&Cogs in Level...", 2029),
              Item("E&rrors...", 2037), Item("&Files in Level...", 2042), kSep,
              Item("Test &Level", 2018)}},
            {"&Tools",
             {Item("&File Manager...", 32772), Item("Template &Manager...", 2077),
              Item("Animation Manager...", 2116), Item("Select Color Map...", 2102),
              Item("Select Sound...", 2108), kSep, Item("&Hidden Sector Removal...\tH", 2047),
              Item("Optio&ns...", 32771), kSep, Item("&Update Vertices...", 2087),
              Item("Merge Surfaces...", 2083), Item("Merge Sectors...", 2084),
              Item("Split by Poly&gon...\tK", 2061), Item("&Restore Surface", 2105)}},
            {"&Create",
             {Item("&Light...\tI", 2046), Item("D&oor...\tO", 2050), Item("&Elevator...\tY", 2057),
              Item("S&tairs...", 2076), Item("&Rectangle...", 2081), Item("&Cylinder...", 2063),
              Item("&Pyramid...", 2069), Item("&Dome...", 2072), Item("La&yer...", 2118),
              Item("L&andscape...", 2079), Item("&Water...", 2089), Item("&Force Field...", 2090),
              Item("&Breaking Glass...", 2091), Item("Slashable &Grate...", 2106),
              Item("&Switch...", 2098), Item("Con&veyor Belt...", 2103)}},
            {"L&ibrary",
             {Item("Rename...", 2095), Item("Delete...", 2096), Item("Save...", 32873),
              Item("Load...", 32872)}},
            {"&Help", HelpRows()},
        });
}

TEST(MenuTablesTest, ToolBarsWithTheirButtonsAndToolTips)
{
    struct Button {
        int id;
        const char* tip;  // as shown: "&&" of the prompt is one "&"
    };
    constexpr int S = 0;
    const std::vector<std::pair<int, std::vector<Button>>> bars = {
        {128,
         {{57600, "New (Ctrl+N)"},
          {57601, "Open (Ctrl+O)"},
          {57603, "Save (Ctrl+S)"},
          {S, nullptr},
          {57669, "Help"},
          {S, nullptr},
          {57635, "Cut (Ctrl+X)"},
          {57634, "Copy (Ctrl+C, C)"},
          {57637, "Paste (Ctrl+V, V)"},
          {S, nullptr},
          {57643, "Undo (Ctrl+Z)"},
          {57644, "Redo (Ctrl+Y)"},
          {S, nullptr},
          {32773, "Link (Ctrl+L)"},
          {32774, "Unlink (Ctrl+U)"},
          {S, nullptr},
          {2001, "All sectors rendered"},
          {2003, "All sectors as wireframes"},
          {2002, "Sector Rendering & Wireframes"},
          {2004, "Sector Rendered"},
          {2008, "Sector as wireframe"},
          {S, nullptr},
          {32776, "Sector Mode (M)"},
          {2039, "Light Mode"},
          {S, nullptr},
          {32779, "Surface Mode"},
          {2005, "Texturing Mode"},
          {32798, "Vertex Mode"},
          {32781, "Object Mode"},
          {S, nullptr},
          {2049, "Adjoin Rendering (J)"},
          {2052, "Object Rendering (B)"},
          {S, nullptr},
          {2027, "Collision Detection (Q)"},
          {2113, "Lock Current Sector (X)"}}},
        {114,
         {{32784, "Forward"},
          {32778, "Backward"},
          {32842, "Middle"},
          {S, nullptr},
          {32786, "Grid smaller"},
          {32787, "Grid larger"},
          {32789, "Grid on/off (G)"},
          {2109, "Surface Only"},
          {2111, "Edges Only"},
          {S, nullptr},
          {2067, "Nodes/Vertices larger"},
          {2068, "Nodes/Vertices smaller"},
          {S, nullptr},
          {2045, "Find Item"},
          {S, nullptr},
          {2019, "Change Texture Coordinates (T)"},
          {2055, "Enlarge View (W)"},
          {2087, "Update Vertices"}}},
        {5015,
         {{2020, "Move Up"},
          {2021, "Move Down"},
          {2023, "Move Right"},
          {2022, "Move Left"},
          {2024, "Move Right"},
          {2025, "Move Left"},
          {S, nullptr},
          {2013, "Rotate Left Around Y"},
          {2014, "Rotate Right Around Y"},
          {2015, "Rotate Left Around X"},
          {2012, "Rotate Right Around X"},
          {2016, "Rotate Left Around Z"},
          {2017, "Rotate Right Around Z"}}},
        {135,
         {{2028, "Split Sector/Surface (S)"},
          {2061, "Split by Polygon (K)"},
          {S, nullptr},
          {2083, "Merge Surfaces"},
          {2084, "Merge Sectors"},
          {S, nullptr},
          {2059, "Carve Sector/Surface (A)"},
          {2026, "Extrude Surface (E)"},
          {2043, "Expand Surface (P)"},
          {S, nullptr},
          {2046, "Create Light (I)"},
          {2050, "Create Door (O)"},
          {2057, "Create Elevator (Y)"},
          {2076, "Create Stairs"},
          {2081, "Create Rectangle"},
          {2063, "Create Cylinder"},
          {2069, "Create Pyramid"},
          {2072, "Create Dome"},
          {2118, "Create Layer"},
          {2079, "Create Landscape"},
          {2089, "Create Water"},
          {2090, "Create Force Field"},
          {2091, "Create Breaking Glass"},
          {2106, "Create Slashable Grate"},
          {2098, "Create Switch"},
          {2103, "Create Conveyor Belt"}}},
    };
    const std::span<const CToolBarInfo> got = ToolBars();
    ASSERT_EQ(got.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const auto& [id, buttons] = bars[i];
        EXPECT_EQ(got[i].m_id, id);
        ASSERT_EQ(got[i].m_buttons.size(), buttons.size()) << id;
        for (std::size_t b = 0; b < buttons.size(); ++b) {
            EXPECT_EQ(got[i].m_buttons[b], buttons[b].id) << id << " button " << b;
            if (buttons[b].id == S)
                continue;
            const CCommandInfo* info = FindCommand(buttons[b].id);
            ASSERT_NE(info, nullptr) << buttons[b].id;
            EXPECT_EQ(ToolTipText(*info), QString::fromLatin1(buttons[b].tip)) << buttons[b].id;
        }
    }
}

TEST(MenuTablesTest, AcceleratorTablesKeyByKey)
{
    using Entry = std::pair<int, int>;  // the key combined with its modifiers, the command
    const auto C = Qt::ControlModifier;
    const auto Sh = Qt::ShiftModifier;
    const auto Pad = Qt::KeypadModifier;
    const auto key = [](QKeyCombination k) { return k.toCombined(); };
    const auto plain = [](Qt::Key k) { return QKeyCombination(k).toCombined(); };

    std::vector<Entry> table113;
    for (int digit = 0; digit <= 9; ++digit) {
        const auto k = static_cast<Qt::Key>(Qt::Key_0 + digit);
        table113.emplace_back(plain(k), 28 + digit);
        table113.emplace_back(key(C | k), 18 + digit);
    }
    const std::vector<Entry> letters = {
        {plain(Qt::Key_A), 2059},
        {plain(Qt::Key_B), 2052},
        {plain(Qt::Key_C), 57634},
        {key(C | Qt::Key_C), 57634},
        {plain(Qt::Key_D), 15},
        {key(C | Qt::Key_D), 32810},
        {plain(Qt::Key_E), 2026},
        {plain(Qt::Key_F), 2100},
        {key(C | Qt::Key_F), 2045},
        {plain(Qt::Key_G), 32789},
        {plain(Qt::Key_H), 2047},
        {plain(Qt::Key_I), 2046},
        {key(C | Qt::Key_I), 32809},
        {plain(Qt::Key_J), 2049},
        {plain(Qt::Key_K), 2061},
        {plain(Qt::Key_L), 16},
        {plain(Qt::Key_M), 32776},
        {key(C | Qt::Key_N), 57600},
        {plain(Qt::Key_O), 2050},
        {key(C | Qt::Key_O), 57601},
        {plain(Qt::Key_P), 2043},
        {key(C | Qt::Key_P), 57607},
        {plain(Qt::Key_Q), 2027},
        {plain(Qt::Key_R), 17},
        {plain(Qt::Key_S), 2028},
        {key(C | Qt::Key_S), 57603},
        {plain(Qt::Key_T), 2019},
        {plain(Qt::Key_U), 14},
        {plain(Qt::Key_V), 57637},
        {key(C | Qt::Key_V), 57637},
        {plain(Qt::Key_W), 2055},
        {plain(Qt::Key_X), 2113},
        {key(C | Qt::Key_X), 57635},
        {plain(Qt::Key_Y), 2057},
        {key(C | Qt::Key_Y), 57644},
        {key(C | Qt::Key_Z), 57643},
        {key(Qt::AltModifier | Qt::Key_Backspace), 57643},
        {key(Pad | Qt::Key_Plus), 32786},
        {key(C | Pad | Qt::Key_Plus), 2067},
        {key(Pad | Qt::Key_Minus), 32787},
        {key(C | Pad | Qt::Key_Minus), 2068},
        {plain(Qt::Key_Delete), 32810},
        {key(Sh | Qt::Key_Delete), 57635},
        {plain(Qt::Key_Insert), 32809},
        {plain(Qt::Key_F1), 57670},
        {key(Sh | Qt::Key_F1), 57669},
        {plain(Qt::Key_F6), 57680},
        {key(Sh | Qt::Key_F6), 57681},
    };
    table113.insert(table113.end(), letters.begin(), letters.end());
    const std::pair<Qt::Key, int> camera[] = {{Qt::Key_Up, 32782},     {Qt::Key_Down, 32783},
                                              {Qt::Key_Left, 32785},   {Qt::Key_Right, 32791},
                                              {Qt::Key_PageUp, 32794}, {Qt::Key_PageDown, 32790}};
    for (const auto& [k, id] : camera) {
        table113.emplace_back(plain(k), id);
        table113.emplace_back(key(C | k), id);
        table113.emplace_back(key(Sh | k), id);
    }

    const std::vector<Entry> table128 = {
        {key(C | Qt::Key_C), 57634},    {key(C | Qt::Key_D), 32810},
        {key(C | Qt::Key_I), 32809},    {key(C | Qt::Key_N), 57600},
        {key(C | Qt::Key_O), 57601},    {key(C | Qt::Key_P), 57607},
        {key(C | Qt::Key_S), 57603},    {key(C | Qt::Key_V), 57637},
        {plain(Qt::Key_Delete), 32810}, {plain(Qt::Key_F1), 57670},
        {key(Sh | Qt::Key_F1), 57669},  {plain(Qt::Key_F6), 57680},
        {key(Sh | Qt::Key_F6), 57681},  {plain(Qt::Key_Insert), 32809},
        {key(C | Qt::Key_X), 57635},    {key(C | Qt::Key_Y), 57644},
        {key(C | Qt::Key_Z), 57643},
    };

    for (const auto& [table, want] : {std::pair{113, table113}, std::pair{128, table128}}) {
        std::vector<Entry> got;
        for (const CAccelerator& entry : AcceleratorEntries(table))
            got.emplace_back(entry.m_key.toCombined(), entry.m_id);
        std::vector<Entry> expected = want;
        std::ranges::sort(got);
        std::ranges::sort(expected);
        EXPECT_EQ(got, expected) << "table " << table;
    }
}

// Every id of a menu (submenus included), a tool bar or an accelerator table.
std::set<int> NamedCommands()
{
    std::set<int> ids;
    for (const int menu : {Menu::kNoDocument, Menu::kDocument})
        ForEachPopup(menu, [&ids](const CMenuPopup& popup) {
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
    const std::set<int> ids = NamedCommands();
    for (const int id : ids)
        EXPECT_NE(FindCommand(id), nullptr) << id;
    // Insert and Delete among them.
    EXPECT_TRUE(ids.contains(32809));
    EXPECT_TRUE(ids.contains(32810));
}

TEST_F(MenusTest, CommandsNothingHandlesAreGreyedAndDoNothing)
{
    CQzEditDoc* doc = StartShownWithDocument();
    ASSERT_NE(doc, nullptr);
    // A level with a selection that every edit command could work on.
    C3dView& engine = GiveDocumentEngine(*doc, MakeTwoJoinedRooms());
    engine.m_selection.m_sector = 0;
    engine.m_selection.m_surface = doc->m_level->m_sectors[0]->m_surfaces.front();
    CQzEditView& view = *doc->Frame()->View3d();
    ASSERT_TRUE(FocusView3d(*doc));
    const std::vector<std::uint8_t> before = WriteLevelBytes(*doc->m_level);
    doc->SetModifiedFlag(false);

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

    Frame().UpdateCommandUI();
    for (const int id : unhandled) {
        SCOPED_TRACE(id);
        QAction* action = Frame().Action(id);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled());
        // Sent anyway: from a stale button or menu item, and through the router.
        action->trigger();
        EXPECT_FALSE(Frame().RouteCommand(id));
    }
    for (const int table : {AccelTable::kView, AccelTable::kFrame})
        for (const CAccelerator& entry : AcceleratorEntries(table))
            if (std::ranges::find(unhandled, entry.m_id) != unhandled.end())
                QTest::keyClick(&view, entry.m_key.key(), entry.m_key.keyboardModifiers());
    EXPECT_EQ(WriteLevelBytes(*doc->m_level), before);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QStringLiteral("; ")).toStdString();
}

}  // namespace
