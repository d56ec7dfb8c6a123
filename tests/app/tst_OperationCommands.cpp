// The editing commands of the window and the table of operations: every editing command of the
// Edit, Create and Library menus and of the Position and Tool tool bars runs a row of the table,
// every row's command is a command of the window, and each is offered exactly while its row's
// rule holds.

#include "AppTestSupport.h"

#include "app/Commands.h"
#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "commands/CommandIds.h"
#include "engine/C3dView.h"
#include "operations/ApplyOperations.h"
#include "support/FixtureLevels.h"

#include <QAction>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The command ids of a popup and its submenus.
void AddItems(const CMenuPopup& popup, std::set<int>& ids)
{
    for (const int id : popup.m_items)
        if (id != Cmd::kSeparator && id != Cmd::kSubMenu && id != Cmd::kRecentFiles)
            ids.insert(id);
    for (const CMenuPopup& sub : popup.m_subMenus)
        AddItems(sub, ids);
}

// The commands that change the level: those of the Edit, Create and Library menus and of the
// Position and Tool tool bars, but for the few that do not edit.
std::set<int> EditingCommands()
{
    std::set<int> ids;
    for (const CMenuPopup& popup : MenuPopups(Menu::kDocument))
        for (const char* title : {"&Edit", "&Create", "L&ibrary"})
            if (std::strcmp(popup.m_title, title) == 0)
                AddItems(popup, ids);
    for (const CToolBarInfo& bar : ToolBars())
        if (bar.m_id == Ctl::kPositionToolBar || bar.m_id == Ctl::kToolToolBar)
            for (const int id : bar.m_buttons)
                if (id != Cmd::kSeparator)
                    ids.insert(id);
    // Undo and Redo restore a snapshot, Copy fills the clipboard, the Library's Save writes a
    // file: none of them is an operation on the level.
    for (const int id : {Cmd::kEditUndo, Cmd::kEditRedo, Cmd::kEditCopy, Cmd::kLibrarySave})
        ids.erase(id);
    return ids;
}

class OperationCommandsTest : public AppTest {
protected:
    CMainFrame& Frame() { return *m_app->m_pMainFrame; }

    CQzEditDoc* m_doc = nullptr;
};

TEST_F(OperationCommandsTest, EveryEditingCommandRunsARowAndEveryRowACommandOfTheWindow)
{
    const std::set<int> editing = EditingCommands();
    ASSERT_GT(editing.size(), 30u);
    for (const int id : editing)
        EXPECT_NE(FindCommandOperation(id), nullptr)
            << "command " << id << " changes the level but has no row in the table of operations";
    m_doc = StartShownWithDocument();
    ASSERT_NE(m_doc, nullptr);
    for (const CApplyOperation& operation : ApplyOperations()) {
        for (int id = operation.m_command.m_first;
             operation.m_command.m_first != 0 && id <= operation.m_command.m_last; ++id) {
            SCOPED_TRACE(std::string(operation.m_name) + " " + std::to_string(id));
            const CCommandInfo* info = FindCommand(id);
            ASSERT_NE(info, nullptr) << "no command of the command table";
            EXPECT_NE(info->m_menuText, nullptr) << "no menu item";
            EXPECT_TRUE(editing.contains(id)) << "not in the menus and tool bars of the editing";
            EXPECT_NE(Frame().Action(id), nullptr);
        }
    }
}

TEST_F(OperationCommandsTest, EachCommandIsOfferedExactlyWhileItsRowsRuleHolds)
{
    m_doc = StartShownWithDocument();
    ASSERT_NE(m_doc, nullptr);
    C3dView& engine = GiveDocumentEngine(*m_doc, MakeTwoJoinedRooms());
    const CQzlSections& level = *m_doc->m_level;
    int portal = -1;
    for (std::size_t s = 0; s < level.m_surfaces.size() && portal < 0; ++s)
        if (level.m_surfaces[s]->m_adjoin >= 0)
            portal = static_cast<int>(s);
    ASSERT_GE(portal, 0);
    const int floor = BoxSurface(level, 0, kBoxFloor);
    struct CSelectionCase {
        int sector;
        int surface;
        std::size_t nodes;
        int vertex;
    };
    const CSelectionCase cases[] = {
        {-1, -1, 0, -1},   {0, -1, 0, -1},   {0, floor, 0, -1},  {0, floor, 2, -1},
        {0, floor, 3, -1}, {0, floor, 0, 1}, {0, portal, 0, -1}, {0, portal, 2, -1},
    };
    std::vector<int> ids;
    for (const CApplyOperation& operation : ApplyOperations())
        for (int id = operation.m_command.m_first;
             operation.m_command.m_first != 0 && id <= operation.m_command.m_last; ++id)
            ids.push_back(id);
    int offered = 0;
    int greyed = 0;
    for (const CSelectionCase& c : cases) {
        engine.m_selection.m_sector = c.sector;
        engine.m_selection.m_surface = c.surface;
        engine.m_selection.m_vertex = c.vertex;
        engine.m_selection.m_vertexSurface = c.vertex < 0 ? -1 : c.surface;
        engine.m_selection.m_pickedNodes.assign(c.nodes, CVector3{1.0f, 0.0f, 1.0f});
        for (const int id : ids) {
            const bool rule = FindCommandOperation(id)->m_enabled(engine);
            EXPECT_EQ(CommandEnabled(Frame(), id), rule)
                << "command " << id << " sector " << c.sector << " surface " << c.surface
                << " nodes " << c.nodes << " vertex " << c.vertex;
            ++(rule ? offered : greyed);
        }
    }
    // The cases tell the rules apart: each way is seen.
    EXPECT_GT(offered, 20);
    EXPECT_GT(greyed, 20);
}

}  // namespace
