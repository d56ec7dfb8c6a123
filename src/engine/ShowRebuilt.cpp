#include "engine/ShowRebuilt.h"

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

}  // namespace

void ShowRebuilt(C3dView& view, bool modified)
{
    view.m_selection.m_pickedNodes.clear();
    ShowEditMarkers(view);
    view.GetHost().RequestFrame(true);
    if (modified)
        view.GetHost().SetModifiedFlag(true);
}

void ShowSectorAgain(C3dView& view, int sector)
{
    if (!InRange(view.GetLevel().m_sectors, sector))
        return;
    ShowRebuilt(view, RebuildSector(view, sector, ERebuildCause::View));
}
