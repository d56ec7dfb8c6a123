/*
 * Carries out the Split command: the document's sector mode chooses between cutting the current
 * sector and cutting the current surface, and BuildSplitCommand checks the command is enabled and
 * asks for confirmation before either cut.
 */
#include "edit/SplitCommand.h"

#include "commands/Questions.h"
#include "edit/SplitSector.h"
#include "edit/SplitSurface.h"
#include "engine/C3dView.h"
#include "framework/DocumentState.h"

bool CanRunSplitCommand(const C3dView& view)
{
    // Any nonzero sector mode means a sector split; zero falls through to the surface check.
    if (view.GetDocument().m_sectorMode != 0)
        return view.m_selection.m_sector >= 0 && CanSplitSector(view);
    return view.m_selection.m_surface >= 0 && CanSplitSurface(view);
}

std::optional<CEditResult> SplitCurrentSector(C3dView& view)
{
    // True lets the sector split show its refusal messages.
    return CutSectorInTwo(view, true);
}

std::optional<CEditResult> SplitCurrentSurface(C3dView& view)
{
    return CutSurfaceInTwo(view, DocumentSplitSwitches(view));
}

std::optional<CEditResult> BuildSplitCommand(C3dView& view)
{
    if (!CanRunSplitCommand(view))
        return std::nullopt;
    if (view.GetDocument().m_sectorMode != 0) {
        if (!Confirm(view, "Do you want to split the current sector?"))
            return std::nullopt;
        return SplitCurrentSector(view);
    }
    if (!Confirm(view, "Do you want to split the current surface?"))
        return std::nullopt;
    return SplitCurrentSurface(view);
}
