#pragma once
// What a builder passes to the edits it nests and does with what they return: the switches its
// surface splits follow, and the sectors a nested edit changed built again at once where a later
// step reads them (their planes, normals and boxes). Showing the edit is the builder's finish.

#include "edit/SplitSurface.h"

class C3dView;
struct CEditResult;

// A split along the picked grid nodes: their line, or with three or more their polygon.
inline constexpr CSplitSwitches kSplitAlongNodes{true, false};

// Builds each sector of step again (RebuildSector, in the result's order).
void RebuildNow(C3dView& view, const CEditResult& step);

// result, leaving the grid off and edit mode 0 (EEditMode::None) as an extrusion or an expansion
// that went through leaves them.
[[nodiscard]] CEditResult WithGridAndModeOff(CEditResult result);
