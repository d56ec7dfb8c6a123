#pragma once
// Cut Surface to Polygon: a surface is cut by straight two-node splits (SplitSurface,
// edit/SplitSurface.h) until one piece has the outline of a convex polygon lying in its plane.
// The pieces cut away stay in the sector as surfaces of their own; an adjoined surface's twin is
// cut with it. Split by Polygon, Link and the builders use it.

#include "commands/EditResult.h"
#include "math/Vector3.h"

#include <optional>
#include <span>
#include <vector>

class C3dView;

// One polygon edge to cut along, in cutting order.
struct CPolygonCut {
    CVector3 m_from;
    CVector3 m_to;
};

// The polygon's edges Q(i) to Q(i+1) (closing edge included) in cutting order, judged with the
// direction d and the second in-plane axis p = normal x d (E = Q(i+1) - Q(i), lengths not
// normalised): first the edges along d (|E . p| < 0.1), then those across it (|E . d| < 0.1), then
// the diagonal ones (|E . (d + p)| < 0.1 or |E . (d - p)| < 0.1), then the rest; each group in the
// reverse of the polygon's order. An edge that is along and across at once counts as along.
std::vector<CPolygonCut> OrderPolygonCuts(std::span<const CVector3> polygon, const CVector3& d,
                                          const CVector3& normal);

// Cuts surface of sector to polygon (three or more points of a convex outline in the surface's
// plane, in order) with d a unit direction in the plane (the direction of the polygon's first
// edge, as Split Surface passes it). The polygon is first tidied so that no sliver thinner than
// 0.001 is cut off: a point within 0.001 of the surface's outline goes onto it (onto the
// outline's corner when it is that near one), and a point less than 0.001 off the line between
// its neighbours or dented in (as snapping to the grid leaves them) is passed over, until the
// points left are the corners of a convex outline.
// 1. When the surface's plane has a strictly largest normal component, four cuts trim it to the
//    polygon's bounding rectangle in the two other axes.
// 2. Then every polygon edge (OrderPolygonCuts) that is not yet an edge of the piece (both ends
//    within 0.001 of one of its edges) is cut.
// After each cut the piece holding the polygon's centre (a surface of the sector with the
// surface's normal, within 0.001, that the short segment through the centre along the normal
// passes) is the one cut next. Cuts that cut nothing change nothing. On return the
// current surface is that piece; the current sector is as it was before the call, the document's
// grid and split-sector switches are neither read nor changed; nothing is rebuilt. The picked grid
// nodes hold what the last cut left there. Refused (false, nothing changed): fewer than 3 points
// (after the tidying), or a sector or surface out of range. Refused too, with every cut taken
// back (the picked grid nodes and the current vertex as they were), when the cuts would leave the
// sector, or the twin's, not sound (SectorsToKeepSound, edit/SplitRollback.h); the message
// kSplitLeavesUnsoundText is shown.
bool CutSurfaceToPolygon(C3dView& view, int sector, int surface, std::vector<CVector3> polygon,
                         CVector3 d);
// CutSurfaceToPolygon with what it changed for FinishEdit: the sectors of the twins its cuts
// split, then sector; none when refused.
[[nodiscard]] std::optional<CEditResult> CutSurfaceToOutline(C3dView& view, int sector, int surface,
                                                             std::vector<CVector3> polygon,
                                                             CVector3 d);
// CutSurfaceToOutline of the current surface of the current sector to the polygon of the picked
// grid nodes, d the direction of its first edge (normalised; 0 for two nodes at one point); none
// for fewer than three nodes.
[[nodiscard]] std::optional<CEditResult> CutCurrentSurfaceToPolygon(C3dView& view);

// What an outline cut did: the sectors to rebuild (as CutSurfaceToOutline's) and the piece.
struct COutlineCut {
    CEditResult m_edit;
    int m_piece = -1;
};
// CutSurfaceToOutline that returns the piece instead of making it current: the current sector and
// surface are neither read nor changed (the current vertex is -1 after a cut that split, as after
// every split; the picked grid nodes as CutSurfaceToPolygon leaves them). None when refused,
// without a message (view.m_split.m_leftUnsound tells a refusal for a sector left out of true).
[[nodiscard]] std::optional<COutlineCut> CutOutOutline(C3dView& view, int sector, int surface,
                                                       std::vector<CVector3> polygon, CVector3 d);
