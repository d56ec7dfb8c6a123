#pragma once
// What a builder passes to the edits it nests and does with what they return: the switches its
// surface splits follow and the switches an extrusion leaves. The sectors a nested edit changed
// are built again at once with RebuildNow / RebuildAndAdd (commands/FinishEdit.h).

#include "commands/FinishEdit.h"
#include "edit/SplitSurface.h"

struct CEditResult;

// A split along the picked grid nodes: their line, or with three or more their polygon.
inline constexpr CSplitSwitches kSplitAlongNodes{true, false};

// result, leaving the grid off and edit mode 0 (EEditMode::None) as an extrusion or an expansion
// that went through leaves them.
[[nodiscard]] CEditResult WithGridAndModeOff(CEditResult result);
