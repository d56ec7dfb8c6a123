#include "commands/FinishEdit.h"

#include "commands/EditResult.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/GridPoints.h"
#include "engine/MarkerBuilders.h"
#include "engine/RenderData.h"
#include "framework/DocumentState.h"
#include "framework/Indices.h"
#include "level/QzlSections.h"

namespace {

// The markers an edit leaves: with the grid off, sector mode off and a current surface, one at
// each of its corners (BuildSectorVertexMarkers); with the grid on and sector mode off, the grid
// points of the current surface; with the grid on in sector mode, the grid points of the current
// sector; none otherwise.
void ShowEditMarkers(C3dView& view)
{
    view.m_markers.clear();
    const CDocumentState& document = view.GetDocument();
    const bool surfaceSelected = view.m_selection.m_surface >= 0;
    if (document.m_gridOn == 0 && document.m_sectorMode == 0 && surfaceSelected)
        BuildSectorVertexMarkers(view);
    else if (document.m_gridOn != 0 && document.m_sectorMode == 0 && surfaceSelected)
        RebuildSectorGridPoints(view);
    else if (document.m_gridOn != 0 && document.m_sectorMode != 0)
        BuildGridPoints(view);
}

// Shows rebuilt sectors: no picked grid nodes, the markers of the edit, a forced frame; the
// document marked modified when modified says so.
void ShowRebuilt(C3dView& view, bool modified)
{
    view.m_selection.m_pickedNodes.clear();
    ShowEditMarkers(view);
    view.GetHost().RequestFrame(true);
    if (modified)
        view.GetHost().SetModifiedFlag(true);
}

}  // namespace

void FinishEdit(C3dView& view, const CEditResult& result)
{
    CDocumentState& document = view.GetDocument();
    if (result.m_gridOff)
        document.m_gridOn = 0;
    if (result.m_gridOn)
        document.m_gridOn = 1;
    if (result.m_sectorModeOff)
        document.m_sectorMode = 0;
    if (result.m_editMode)
        document.m_editMode = *result.m_editMode;
    if (RebuildSectors(view, result.m_sectors))
        ShowRebuilt(view, true);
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

void ShowSectorAgain(C3dView& view, int sector)
{
    if (!InRange(view.GetLevel().m_sectors, sector))
        return;
    ShowRebuilt(view, RebuildSector(view, sector, ERebuildCause::View));
}

void RebuildNow(C3dView& view, const CEditResult& step)
{
    RebuildSectors(view, step.m_sectors);
}

void RebuildAndAdd(C3dView& view, CEditResult& done, const CEditResult& step)
{
    RebuildNow(view, step);
    done.Add(step);
}
