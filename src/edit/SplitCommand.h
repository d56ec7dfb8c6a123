#pragma once
// The 3D view's Split command ("&Split Sector/Surface... S"): what it runs, its question and when
// it is enabled. Its operations and the run with its undo step: operations/EditOperations.h.

#include "commands/EditResult.h"

#include <optional>

class C3dView;

// In sector mode (the split-sector switch on): enabled when a sector is current and
// CanSplitSector holds. In surface mode: when a surface is current and CanSplitSurface holds.
bool CanRunSplitCommand(const C3dView& view);

// The splits without the finish: the current sector with its messages (CutSectorInTwo), the
// current surface with the document's switches (CutSurfaceInTwo with DocumentSplitSwitches).
[[nodiscard]] std::optional<CEditResult> SplitCurrentSector(C3dView& view);
[[nodiscard]] std::optional<CEditResult> SplitCurrentSurface(C3dView& view);

// The Split command without the finish: while enabled, sector mode asks "Do you want to split the
// current sector?" (while "Warning" is on), then SplitCurrentSector; surface mode asks "Do you
// want to split the current surface?", then SplitCurrentSurface. None, with nothing changed, when
// the command is disabled (nothing asked), the answer is No or the split was refused.
[[nodiscard]] std::optional<CEditResult> BuildSplitCommand(C3dView& view);
