#pragma once
// Create Dome: the current surface turned into a dome of rings. Outside, the rings are extruded
// out of the surface and merged into its sector (a vault, a bulge); inside, each ring is a layer
// raised on the one before (a stepped mound).

#include "commands/EditResult.h"
#include "edit/Carve.h"
#include "framework/FieldRange.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class C3dView;

struct CDomeParams {
    float m_depth = 0.4f;  // total rise along the surface's normal
    int m_splits = 4;      // number of rings
    CCarveLook m_look;
    bool m_curveAroundUp = true;  // indent modes of the extrusions (outside only)
    bool m_curveAroundPlane = true;
    bool m_outside = true;  // extrude and merge into the same sector; else layers inside
};

// The ranges of the Create Dome dialog's "Depth of Dome:" and "Number of splits:".
inline constexpr CFloatRange kDomeDepthRange{0.01f, 100.0f};
inline constexpr CIntRange kDomeSplitsRange{1, 100};

// The refusal of values the dialog does not take, in the order of its fields: the framework's
// range message of the depth, then of the splits; nothing when the dome may be built with them.
[[nodiscard]] std::optional<std::string> DomeParamsRefusal(const CDomeParams& params);

// One ring of the dome: its height along the normal and its indent.
struct CDomeRing {
    float m_height = 0.0f;
    float m_indent = 0.0f;
};

// The ring profile: radius 0 gives the quarter circle of steps depth/splits long; another radius
// the vault across the line of two grid nodes.
[[nodiscard]] std::vector<CDomeRing> DomeRingSteps(float depth, int splits, float radius);

// The refusal of an outside dome whose merged rings would leave the sector not a closed convex
// room (a surface meeting its neighbours at an angle); the level is then as it was.
inline constexpr std::string_view kDomeShapeText =
    "Cannot create Dome.\n\nThe dome does not fit the shape of the current sector.";

// The refusal of a dome of which no ring could be made, when the ring's step said nothing; a step
// that says why (the extrusion outside, the layer inside) gives its reason after the first
// sentence of this one.
inline constexpr std::string_view kDomeFailedText =
    "Cannot create Dome.\n\nThe dome cannot be built on the current surface.";

// Builds the dome on the current surface, without the finish (FinishBuild): the rings and merges
// as one edit; none when refused. Outside, with the indent
// across the nodes alone, each ring is drawn in towards the line through the two nodes (the line
// its radius is measured from), so a vault rises from that line wherever it runs on the surface.
// The row's run (operations/BuilderOperations.h) checks the values first (DomeParamsRefusal).
// Refused, with the level as it was, when no ring could be made (one message: the ring's
// reason under the first sentence of kDomeFailedText) and outside with kDomeShapeText. A ring
// refused after others were made ends an outside dome there, and an inside dome goes on with the
// next ring; what the ring's step said is shown once the dome is built.
// Afterwards the views are updated; outside, the markers stand on the corners of the surface the
// merges leave current, and then no surface is current. It is the Create Dome command's build:
// nothing changed the level since its undo step began.
[[nodiscard]] std::optional<CEditResult> BuildDome(C3dView& view, const CDomeParams& params);
