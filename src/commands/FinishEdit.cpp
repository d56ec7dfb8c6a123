/*
 * Applies an edit's result to the view and its document: the mode switches first, then the sector
 * rebuild and its display, then the selection, then the views. The optional overload turns a
 * refused operation into false. RebuildNow and RebuildAndAdd rebuild without showing anything.
 */
#include "commands/FinishEdit.h"

#include "commands/EditResult.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "engine/ShowRebuilt.h"
#include "framework/DocumentState.h"

void FinishEdit(C3dView& view, const CEditResult& result)
{
    CDocumentState& document = view.GetDocument();
    // Off is applied before on, so a result with both flags set leaves the grid on.
    if (result.m_gridOff)
        document.m_gridOn = 0;
    if (result.m_gridOn)
        document.m_gridOn = 1;
    if (result.m_sectorModeOff)
        document.m_sectorMode = 0;
    if (result.m_editMode)
        document.m_editMode = *result.m_editMode;
    // The switches above are already set, so the display of the rebuilt sectors sees the new grid,
    // sector and edit modes.
    if (RebuildSectors(view, result.m_sectors))
        ShowRebuilt(view, true);
    // Selection follows the rebuild and is applied whether or not any sector was rebuilt.
    if (result.m_pickedAfter)
        view.m_selection.m_pickedNodes = *result.m_pickedAfter;
    if (result.m_sectorAfter)
        view.m_selection.m_sector = *result.m_sectorAfter;
    if (result.m_surfaceAfter) {
        view.m_selection.m_surface = *result.m_surfaceAfter;
        // No surface current: the corners the markers stand on are no one's to pick either.
        if (*result.m_surfaceAfter < 0)
            view.m_selection.m_vertexSurface = -1;
    }
    if (result.m_updateViews)
        view.GetHost().UpdateAllViews(0);
}

bool FinishEdit(C3dView& view, const std::optional<CEditResult>& result)
{
    if (!result)
        return false;
    FinishEdit(view, *result);
    return true;
}

void RebuildNow(C3dView& view, const CEditResult& step)
{
    RebuildSectors(view, step.m_sectors);
}

void RebuildAndAdd(C3dView& view, CEditResult& done, const CEditResult& step)
{
    // The rebuild comes before Add, so a rebuild that throws leaves done without step.
    RebuildNow(view, step);
    done.Add(step);
}
