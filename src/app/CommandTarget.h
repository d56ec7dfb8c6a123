#pragma once
// Command routing of the application (CMainFrame::RouteCommand): every menu item, tool-bar button
// and accelerator sends a command id, which goes to these targets in this order: the active view
// when it is a target (the 3D view is; the form views are not), the document of the active
// document window, the main frame and the application. The first of them that has registered the
// id takes the command and no later one is asked: its update handler runs first, and the command
// runs only while that leaves it enabled. The check mark and enabled state of each menu item and
// button come from that same target's update handler (CMainFrame::UpdateCommandUI), run before a
// menu opens and every 200 ms while the main frame is shown; a command that no target has
// registered is disabled.

#include <functional>
#include <map>

// The state an update handler gives one command.
class CCmdUI {
public:
    explicit CCmdUI(int id) : m_id(id) {}
    void Enable(bool enable = true) { m_enabled = enable; }
    void SetCheck(int check = 1) { m_check = check; }

    int m_id;
    bool m_enabled = true;
    int m_check = -1;  // -1 when the handler sets no check mark
};

class CCommandTarget {
public:
    virtual ~CCommandTarget() = default;

    // Runs the handler of id; false when this target has none.
    bool OnCommand(int id)
    {
        const auto it = m_commands.find(id);
        if (it == m_commands.end() || !it->second.m_run)
            return false;
        RunHandler(it->second.m_run);
        return true;
    }

    // Runs the update handler of id (a command without one is enabled); false when this target
    // has no handler for id.
    bool OnUpdateCommand(CCmdUI& ui)
    {
        const auto it = m_commands.find(ui.m_id);
        if (it == m_commands.end())
            return false;
        if (it->second.m_update)
            it->second.m_update(ui);
        else
            ui.Enable(true);
        return true;
    }

    bool HandlesCommand(int id) const { return m_commands.contains(id); }

protected:
    // Runs a command handler of this target. A target may put its handlers inside a boundary of
    // its own (the document and its 3D view catch what escapes them).
    virtual void RunHandler(const std::function<void()>& handler) { handler(); }

    // Registers the handler of id and, optionally, its update handler.
    void AddCommand(int id, std::function<void()> run, std::function<void(CCmdUI&)> update = {})
    {
        m_commands[id] = CEntry{std::move(run), std::move(update)};
    }

private:
    struct CEntry {
        std::function<void()> m_run;
        std::function<void(CCmdUI&)> m_update;
    };
    std::map<int, CEntry> m_commands;
};
