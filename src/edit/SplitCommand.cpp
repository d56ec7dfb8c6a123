#include "edit/SplitCommand.h"

#include "commands/FinishEdit.h"
#include "commands/Questions.h"
#include "commands/Undo.h"
#include "edit/SplitSector.h"
#include "edit/SplitSurface.h"
#include "engine/C3dView.h"
#include "framework/DocumentState.h"

bool CanRunSplitCommand(const C3dView& view)
{
    if (view.GetDocument().m_sectorMode != 0)
        return view.m_selection.m_sector >= 0 && CanSplitSector(view);
    return view.m_selection.m_surface >= 0 && CanSplitSurface(view);
}

bool RunSplitCommand(C3dView& view)
{
    if (!CanRunSplitCommand(view))
        return false;
    if (view.GetDocument().m_sectorMode != 0) {
        if (!Confirm(view, "Do you want to split the current sector?"))
            return false;
        return RunUndoable(view, [&view] { return FinishEdit(view, CutSectorInTwo(view, true)); });
    }
    if (!Confirm(view, "Do you want to split the current surface?"))
        return false;
    return RunUndoable(view, [&view] {
        return FinishEdit(view, CutSurfaceInTwo(view, DocumentSplitSwitches(view)));
    });
}
