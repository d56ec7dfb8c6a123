#include "tools/LevelRollback.h"

#include "commands/Undo.h"
#include "edit/LevelCurrent.h"
#include "engine/C3dView.h"
#include "level/QzlSections.h"

CLevelRollback::CLevelRollback(C3dView& view, std::string_view refusal, EFrom from)
    : m_view(view), m_keeps(from != EFrom::kEnclosing), m_selection(view.m_selection),
      m_document(view.GetDocument()), m_refusal(refusal), m_messages(view)
{
    if (!m_keeps)
        return;
    CQzlSections& level = view.GetLevel();
    m_useCounts = level.m_useCounts;
    const CUndoSnapshot* atStart =
        from == EFrom::kStepStart
            ? StepStartSnapshot(view.GetHistory(), level, "a builder's rollback")
            : nullptr;
    m_fromCurrentLevel = atStart != nullptr && CurrentAtStepStart(view.GetHistory(), level);
    if (atStart != nullptr) {
        // Blocks are never changed once made: the rollback shares them with the step.
        m_snapshot.m_sections = atStart->m_sections;
        m_snapshot.m_entries = atStart->m_entries;
    } else {
        const CUndoHistory& history = view.GetHistory();
        m_snapshot.StoreLevel(level, history.OpenSteps() > 0 ? history.ReadySnapshot() : nullptr);
    }
}

void CLevelRollback::Restore()
{
    // A refused step may have left the level halfway, and a snapshot's level keeps its stored
    // planes, boxes and links, whatever made them.
    LevelMayNotBeCurrent(m_view.m_split);
    if (!m_keeps)
        return;
    CQzlSections& level = m_view.GetLevel();
    m_snapshot.LoadLevel(level);
    NoteLevelChanged(level);
    level.m_useCounts = m_useCounts;
    m_view.GetDocument() = m_document;
    // The selection before the rebuild, which colours the current sector and surface.
    m_view.m_selection = m_selection;
    ShowRolledBackLevel(m_view);
}

void CLevelRollback::Refuse()
{
    Restore();
    m_messages.RefuseForStep(m_refusal);
}

void CLevelRollback::Refuse(std::string_view text)
{
    Restore();
    m_messages.Refuse(text);
}
