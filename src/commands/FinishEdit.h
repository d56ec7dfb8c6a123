#pragma once
// The one end of every edit of the level: what the edit changed is built again and shown. The
// operations change the level and say what they did (CEditResult); the command that ran them
// finishes the edit here (RunEdit in commands/Undo.h does it inside the edit's undo step). A look
// at a sector that changes nothing stored shows it again through engine/ShowRebuilt.h.

#include <optional>

class C3dView;
struct CEditResult;

// After an edit: the grid, the split-sector switch and the edit mode switched as result says,
// each sector of result built again (RebuildSector, in the result's order), then, when one was,
// the picked grid nodes emptied, the markers placed (grid off and sector mode off with a current
// surface: one at each of its corners; grid on and sector mode off: the current surface's grid
// points; grid on in sector mode: the current sector's grid points; none otherwise), a forced
// frame asked for and the document marked modified. Sectors out of range are passed over; a result
// naming none in range does nothing of that. Last, whether or not a sector was built: the grid
// nodes the result picks afterwards become the picked nodes, the sector and the surface it makes
// current afterwards the current ones (no surface: no vertex surface either), and every view is
// updated when the result asks for it.
void FinishEdit(C3dView& view, const CEditResult& result);
// FinishEdit of what an operation did; false, with nothing done, for an operation refused.
bool FinishEdit(C3dView& view, const std::optional<CEditResult>& result);

// Inside an edit that nests others: each sector of step built again at once (RebuildSector, in
// the result's order), for a later step that reads them as built (their corners rounded, planes,
// normals, boxes). Showing the edit stays with the finish of the whole.
void RebuildNow(C3dView& view, const CEditResult& step);
// RebuildNow of step, then step added to done (CEditResult::Add), which the finish shows.
void RebuildAndAdd(C3dView& view, CEditResult& done, const CEditResult& step);
