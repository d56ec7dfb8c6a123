/*
 * Cuts the current surface by a regular polygon laid on it. ComputeSplitPolygon builds the polygon
 * from a centre and a direction, snaps its corners when asked, clips it to the surface outline
 * using SideCrossing, and rotates it so it starts at a side that runs along the direction.
 * ShowSplitPolygon stores those corners as the selection's picked nodes and draws them.
 * CutByPolygon then reads them back from the picked nodes, checks them with SplitPolygonRefusal
 * and hands the cut to CutSurfaceInTwo. StepPolygonSides and StepPolygonRadius change the values,
 * wrapping around at the ends of their ranges.
 */
#include "edit/SplitByPolygon.h"

#include "commands/EditResult.h"
#include "edit/SplitSurface.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/FrameRender.h"
#include "engine/MarkerBuilders.h"
#include "engine/RenderData.h"
#include "framework/DocumentState.h"
#include "framework/Indices.h"
#include "geometry/Corners.h"
#include "geometry/Predicates.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float kTwoPi = 6.2831855f;

// Where the side a-b, one end inside the surface and the other outside, crosses the surface's
// outline: on the edge with the smaller of the two ends' nearest-edge indices when that crossing
// lies on the side, else on the other nearest edge, else on the first edge that gives one. The
// nearer edge of the end inside can lie across the surface from where the side leaves it; its
// crossing with the side's line is then no point of the side.
std::optional<CVector3> SideCrossing(const CQzlSections& level, const CQzlSurface& surface,
                                     const CVector3& a, const CVector3& b, int edgeA, int edgeB)
{
    const CVector3 side = b - a;
    // m lies in the surface plane, across the side, so the points x with Dot(x - a, m) = 0 form
    // the side's line.
    CVector3 m = VectorCross(surface.m_normal, side);
    const float length = VectorLength(m);
    const float sideSquared = LengthSquared(side);
    // The !(x > 0) form also rejects NaN lengths, not only zero ones.
    if (!(length > 0.0f) || !(sideSquared > 0.0f))
        return std::nullopt;
    m = m / length;
    const int count = static_cast<int>(surface.m_vertices.size());
    // The two nearest edges are tried first, the smaller index first, then every edge in order. An
    // edge may be tried twice, and a -1 nearest edge is skipped by the range check.
    std::vector<int> edges{std::min(edgeA, edgeB), std::max(edgeA, edgeB)};
    for (int e = 0; e < count; ++e)
        edges.push_back(e);
    for (const int e : edges) {
        if (e < 0 || e >= count)
            continue;
        const CVector3 c = CornerPosition(level, surface, static_cast<std::size_t>(e));
        const CVector3 d =
            CornerPosition(level, surface, static_cast<std::size_t>((e + 1) % count));
        const float num = Dot(c - a, m);
        const float den = Dot(d - c, m);
        if (den == 0.0f)
            continue;
        // t solves Dot(c + (d - c) t - a, m) = 0; a den of 0 means the edge runs parallel to the
        // side and cannot cross its line.
        const float t = -num / den;
        if (!(t >= 0.0f && t <= 1.0f))
            continue;
        const CVector3 crossing = c + (d - c) * t;
        // along places the crossing on the side, from 0 at a to 1 at b; the slack lets a crossing
        // just past an end still count.
        const float along = Dot(crossing - a, side) / sideSquared;
        if (along >= -kPolygonSideSlack && along <= 1.0f + kPolygonSideSlack)
            return crossing;
    }
    return std::nullopt;
}

}  // namespace

int StepPolygonSides(int sides, int delta)
{
    // delta is subtracted, so a delta of 1 gives one side fewer. Going below kFewestSides wraps to
    // kMostSides, and going above kMostSides wraps to kFewestSides.
    const int next = sides - delta;
    if (next < CSplitPolygonValues::kFewestSides)
        return CSplitPolygonValues::kMostSides;
    if (next > CSplitPolygonValues::kMostSides)
        return CSplitPolygonValues::kFewestSides;
    return next;
}

float StepPolygonRadius(float radius, int delta)
{
    // Each delta step is 0.01 units; example: radius 1.0 with delta 3 gives 0.97. A NaN fails the
    // first test and becomes kLargestRadius.
    const float next = radius - static_cast<float>(delta) * 0.01f;
    if (!(next >= CSplitPolygonValues::kSmallestRadius))
        return CSplitPolygonValues::kLargestRadius;
    if (next > CSplitPolygonValues::kLargestRadius)
        return CSplitPolygonValues::kSmallestRadius;
    return next;
}

std::optional<std::string> SplitPolygonValuesRefusal(const CSplitPolygonValues& values)
{
    // Sides are checked before radius, so when both are out of range the sides refusal is the one
    // given.
    return FirstRefusal({RangeRefusal(values.m_sides, kSplitPolygonSidesRange),
                         RangeRefusal(values.m_radius, kSplitPolygonRadiusRange)});
}

std::optional<std::vector<CVector3>> ComputeSplitPolygon(const C3dView& view, const CVector3& a,
                                                         const CVector3& b,
                                                         const CSplitPolygonValues& values)
{
    const CQzlSections& level = view.GetLevel();
    const int surface = view.m_selection.m_surface;
    // The distance only normalises the direction: b at any distance along the same line gives the
    // same polygon.
    const float distance = VectorLength(b - a);
    if (!InRange(level.m_surfaces, surface) || !(distance > 0.0f) ||
        SplitPolygonValuesRefusal(values))
        return std::nullopt;
    const CQzlSurface& s = *At(level.m_surfaces, surface);
    const CVector3 u = (b - a) / distance;
    const CVector3 w = VectorCross(s.m_normal, u);
    const float step = kTwoPi / static_cast<float>(values.m_sides);
    // r is the distance from a to each corner, chosen so that m_radius is the distance from a to
    // the middle of each side. Example: 4 sides gives step π/2 and r = radius / cos(π/4), about
    // 1.414 radius, a square whose sides lie radius from a.
    const float r = values.m_radius / std::cos(step / 2.0f);

    std::vector<CVector3> polygon;
    for (int k = 0; k < values.m_sides; ++k) {
        // The half-step offset puts corners n-1 and 0 at -step/2 and +step/2 from w. The side
        // between them is therefore perpendicular to w, runs along u, and lies radius from a.
        const float angle = (static_cast<float>(k) + 0.5f) * step;
        CVector3 p = a + w * (r * std::cos(angle)) + u * (r * std::sin(angle));
        // A corner snapped to the grid goes back onto the surface, keeping what it can of the
        // grid.
        if (values.m_snap) {
            SnapPoint(view, p, p.x, p.y, p.z);
            // Snapping can leave the point off the surface plane; it is put back along an axis.
            p = AlongAxisOntoSurfacePlane(level, surface, p);
        }
        polygon.push_back(p);
    }

    // Clipped to the surface.
    std::vector<CVector3> clipped;
    const std::size_t n = polygon.size();
    for (std::size_t k = 0; k < n; ++k) {
        const CVector3& p = polygon[k];
        const CVector3& q = polygon[(k + 1) % n];
        int edgeP = -1;
        int edgeQ = -1;
        // PointSurfaceDistance reports whether the point is inside and sets its nearest edge.
        const bool pInside = PointSurfaceDistance(level, surface, p, edgeP);
        const bool qInside = PointSurfaceDistance(level, surface, q, edgeQ);
        if (pInside)
            clipped.push_back(p);
        // A side that leaves or enters the surface adds its crossing. When SideCrossing gives
        // none, that side adds no point.
        if (pInside != qInside) {
            if (const std::optional<CVector3> crossing = SideCrossing(level, s, p, q, edgeP, edgeQ))
                clipped.push_back(*crossing);
        }
    }

    // Starting at the first side that runs along u.
    std::size_t start = 0;
    const std::size_t m = clipped.size();
    for (std::size_t i = 0; i < m; ++i) {
        const CVector3 side = clipped[(i + 1) % m] - clipped[i];
        const float length = VectorLength(side);
        // The side must point close to +u, not -u. When no side does, start stays 0.
        if (length > 0.0f && VectorLength(side / length - u) < kAlongFirstSideDistance) {
            start = i;
            break;
        }
    }
    std::vector<CVector3> corners;
    // An empty clip gives an empty vector, not none; SplitPolygonRefusal then refuses it as fewer
    // than 3 corners.
    for (std::size_t i = 0; i < m; ++i)
        corners.push_back(clipped[(start + i) % m]);
    return corners;
}

void ShowSplitPolygon(C3dView& view, const std::vector<CVector3>& corners)
{
    // This replaces the picked nodes with the corners, which CutByPolygon reads back.
    view.m_selection.m_pickedNodes = corners;
    BuildAllVertexMarkers(view);
    RenderFrame(view, 1);
}

const char* SplitPolygonRefusal(const std::vector<CVector3>& corners)
{
    // Coordinates must be exactly equal to count as an overlap. Duplicates are checked before the
    // count, so a triangle with two coincident corners gets the overlap message.
    for (std::size_t i = 0; i < corners.size(); ++i)
        for (std::size_t j = i + 1; j < corners.size(); ++j)
            if (corners[i].x == corners[j].x && corners[i].y == corners[j].y &&
                corners[i].z == corners[j].z)
                return "The snap to grid options causes grid nodes\nto overlap. Please select a "
                       "smaller grid size.";
    if (corners.size() < 3)
        return "The specified radius causes too many grid nodes to be\noutside the current "
               "surface. Please select a smaller radius.";
    return nullptr;
}

bool CanSplitByPolygon(const C3dView& view)
{
    // Exactly two picked nodes are required here; after ShowSplitPolygon the picked nodes hold the
    // polygon's corners instead.
    return view.m_selection.m_pickedNodes.size() == 2 && view.m_selection.m_surface >= 0;
}

std::optional<CEditResult> CutByPolygon(C3dView& view)
{
    // The corners checked are the picked nodes that ShowSplitPolygon stored.
    if (!InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) ||
        SplitPolygonRefusal(view.m_selection.m_pickedNodes) != nullptr)
        return std::nullopt;
    std::optional<CEditResult> result = CutSurfaceInTwo(view, DocumentSplitSwitches(view));
    if (result) {
        // The current sector is added to the sectors CutSurfaceInTwo returned, and the grid goes
        // off and the views update.
        result->Add(CEditResult::OfSector(view.m_selection.m_sector));
        result->m_gridOff = true;
        result->m_updateViews = true;
    }
    return result;
}
