#pragma once
// Split Surface: one flat polygon of a sector becomes two polygons of the same sector, divided
// along a straight line in its plane. The line is given
// - grid on: by the picked grid nodes 0 and 1 (the line through them, perpendicular to the
//   surface); with three or more nodes and the split-sector switch off the surface is cut to the
//   nodes' polygon instead (CutSurfaceToPolygon, edit/CutToPolygon.h);
// - grid off: by the two corners of the surface the user marked.
// An adjoined surface's twin is split along the same points and the four pieces are paired by two
// adjoins each, so that every piece of the portal owns exactly one adjoin of a pair.

#include "commands/EditResult.h"

#include <optional>
#include <string_view>

class C3dView;

// The switches a surface split follows, as the document's grid and split-sector switches give
// them to the Split command and as a builder nesting a split chooses them: with the grid on, the
// line through the picked grid nodes (three or more nodes with the split-sector switch off: their
// polygon); with it off, the marked corners.
struct CSplitSwitches {
    bool m_gridOn = true;
    bool m_sectorMode = false;
};

// The switches of the document the view shows.
[[nodiscard]] CSplitSwitches DocumentSplitSwitches(const C3dView& view);

// The refusal of a split, or of a cut to an outline, that would leave a sector that is not a
// closed convex room of flat surfaces: its pieces' corners, kept on the grid of stored points,
// would tip a thin or small piece out of the surface's plane.
inline constexpr std::string_view kSplitLeavesUnsoundText =
    "Cannot split surface.\n\nThe cut would leave a piece too thin or too small to lie flat in "
    "the surface, and the sector would no longer be closed and convex. Please pick the grid "
    "nodes farther from the surface's edges and corners.";

// Splits the current surface of the current sector. The surface keeps its index with the corners
// from the second split point on, wrapping round to the first; the new piece, the level's new last
// surface (appended to the sector's list), holds the corners from the first split point to the
// second, and copies every other field of the surface. An edge A-B counts as crossed at
// t = -0.00001 to 1.00001 along it; within 0.0001 of either end (in t), within kSamePointDistance
// (0.001) of A or B, or at a point within 0.0001 of A or B, that corner is the split point (no
// edge shorter than that is made); elsewhere a corner is inserted at the crossing,
// on the grid of stored points (the rebuild rounds every corner to 0.00001), slid along the edge
// by up to 0.00006 to where that grid holds a point nearest the surface's plane (its world vertex
// reused within 0.0001; u and v interpolated and rounded to 0.001, intensities interpolated). The
// twin's pieces are paired with the surface's by the side of the split line they lie on. Every
// surface's plane and box and every sector's bounds are recomputed; the current vertex is -1 and
// no corner of the surface stays marked. The finish rebuilds the current sector and, for an
// adjoined surface, its twin's sector.
//
// Refused (none, no message, the level as it was; the corners' marks are cleared once the line
// was accepted): no current sector or surface, fewer than two grid nodes with the grid on, a line
// that runs along an edge of the surface over one of the two (an edge whose two corners both lie
// within 0.0001 of the line runs along it) or that misses it, fewer than two
// marked corners with the grid off, a piece of fewer than 3 corners, or an adjoined surface whose
// twin does not split into pieces matching its own. Refused too, with the message
// kSplitLeavesUnsoundText, when the split (or the polygon cut) would leave the sector, or the
// twin's, not sound (SectorsToKeepSound, edit/SplitRollback.h), the picked grid nodes then as
// they were, and when a crossing went onto a corner and a piece of fewer than 3 corners is left
// (the line ran beside an edge, nearer than 0.001). The polygon cut otherwise returns true
// whatever it cut.
//
// Steered by switches (the command passes DocumentSplitSwitches), without the finish: the sectors
// to rebuild (the twin's sector, for an adjoined surface, then the current one); none when refused,
// with kSplitLeavesUnsoundText shown when the refusal was for a sector left out of true.
[[nodiscard]] std::optional<CEditResult> CutSurfaceInTwo(C3dView& view, CSplitSwitches switches);
// CutSurfaceInTwo of surface of sector given here instead of the current ones, without a message
// (view.m_split.m_leftUnsound tells a refusal for a sector left out of true): the line is still
// the picked grid nodes or the marked corners. The selection's sector and surface are neither read
// nor changed, but for the polygon cut, which leaves its piece current (CutSurfaceToPolygon); the
// current vertex is -1 after a split, as its surface's corners may have moved. While a cut to an
// outline runs (view.m_split.m_outlineRun) the sectors are not looked at: the run does it.
[[nodiscard]] std::optional<CEditResult> SplitSurfaceAt(C3dView& view, int sector, int surface,
                                                        CSplitSwitches switches);

// Whether the current surface can be split (the Split command's update rule in surface mode).
// Grid on: at least two grid nodes are picked and the split-sector switch is off. Grid off: exactly
// two corners of the current surface are marked and neither the piece between them nor the whole
// surface has a zero area along its normal. False without a current surface.
bool CanSplitSurface(const C3dView& view);
