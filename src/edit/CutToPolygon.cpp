#include "edit/CutToPolygon.h"

#include "edit/FlagScope.h"
#include "edit/LevelCurrent.h"
#include "edit/SplitRollback.h"
#include "edit/SplitSurface.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "framework/Indices.h"
#include "geometry/Corners.h"
#include "geometry/Predicates.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

// The groups of the cutting order, first cut first.
enum class EEdgeKind {
    Along,
    Across,
    Diagonal,
    Other
};

EEdgeKind Classify(const CVector3& e, const CVector3& d, const CVector3& p)
{
    if (std::fabs(Dot(e, p)) < 0.1f)
        return EEdgeKind::Along;
    if (std::fabs(Dot(e, d)) < 0.1f)
        return EEdgeKind::Across;
    if (std::fabs(Dot(e, d + p)) < 0.1f || std::fabs(Dot(e, d - p)) < 0.1f)
        return EEdgeKind::Diagonal;
    return EEdgeKind::Other;
}

// The corners of the polygon's bounding rectangle on the plane a, b, c, d, in the two axes other
// than its normal's strictly largest one; none when no component is strictly largest.
std::vector<CVector3> BoundingRectangle(const float plane[4], const CVector3& lo,
                                        const CVector3& hi)
{
    const float a = plane[0];
    const float b = plane[1];
    const float c = plane[2];
    const float d = plane[3];
    const float ax = std::fabs(a);
    const float ay = std::fabs(b);
    const float az = std::fabs(c);
    if (ax > ay && ax > az) {
        const auto at = [&](float y, float z) { return CVector3(-(b * y + c * z + d) / a, y, z); };
        return {at(lo.y, lo.z), at(hi.y, lo.z), at(hi.y, hi.z), at(lo.y, hi.z)};
    }
    if (ay > ax && ay > az) {
        const auto at = [&](float x, float z) { return CVector3(x, -(a * x + c * z + d) / b, z); };
        return {at(lo.x, lo.z), at(lo.x, hi.z), at(hi.x, hi.z), at(hi.x, lo.z)};
    }
    if (az > ax && az > ay) {
        const auto at = [&](float x, float y) { return CVector3(x, y, -(a * x + b * y + d) / c); };
        return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
    }
    return {};
}

// Whether both points lie within 0.001 of one edge of the surface.
bool HasEdge(const CQzlSections& level, const CQzlSurface& surface, const CVector3& q0,
             const CVector3& q1)
{
    const std::size_t n = surface.m_vertices.size();
    for (std::size_t k = 0; k < n; ++k) {
        const CVector3 a = CornerPosition(level, surface, k);
        const CVector3 b = CornerPosition(level, surface, (k + 1) % n);
        if (PointLineDistance(a, b, q0) < 0.001f && PointLineDistance(a, b, q1) < 0.001f)
            return true;
    }
    return false;
}

// How near a point of the polygon may come to the surface's outline, to another point or to the
// line between its neighbours before it counts as lying on it: the cuts would otherwise leave
// slivers thinner than their own tolerances.
constexpr float kOnOutline = 0.001f;

// Puts each point of the polygon within kOnOutline of the surface's outline onto it: onto the
// outline's corner when it is that near one, else onto the nearest point of the edge.
void PutOntoOutline(const CQzlSections& level, const CQzlSurface& surface,
                    std::vector<CVector3>& polygon)
{
    const std::size_t n = surface.m_vertices.size();
    for (CVector3& q : polygon) {
        float nearest = kOnOutline;
        CVector3 onto = q;
        for (std::size_t k = 0; k < n; ++k) {
            const CVector3 a = CornerPosition(level, surface, k);
            const CVector3 b = CornerPosition(level, surface, (k + 1) % n);
            if (VectorLength(q - a) < kOnOutline) {
                onto = a;
                break;
            }
            // Beyond the edge's ends the distance is that of an end, which is not this near.
            CVector3 foot;
            const float distance = PointLineDistance(a, b, q, &foot);
            if (distance < nearest) {
                nearest = distance;
                onto = foot;
            }
        }
        if (VectorLength(onto - q) > kTolerance)
            q = onto;
    }
}

// Passes over the points that do not make a corner of the convex outline the polygon runs
// round (seen along normal): a point less than kOnOutline off the line between its neighbours
// (a point that near the one before it is one), or dented in, one after another until every
// point left turns the outline the same way. Snapping the corners to the grid or clipping them
// to the surface leaves such points.
void KeepConvexCorners(std::vector<CVector3>& polygon, const CVector3& normal)
{
    float turning = 0.0f;  // twice the area, signed by the way the polygon runs
    for (std::size_t i = 0; i < polygon.size(); ++i)
        turning += Dot(VectorCross(polygon[i], polygon[(i + 1) % polygon.size()]), normal);
    const float way = turning < 0.0f ? -1.0f : 1.0f;
    for (bool passedOver = true; passedOver && polygon.size() >= 3;) {
        passedOver = false;
        for (std::size_t i = 0; i < polygon.size() && polygon.size() >= 3;) {
            const std::size_t count = polygon.size();
            const CVector3& before = polygon[(i + count - 1) % count];
            const CVector3& after = polygon[(i + 1) % count];
            const CVector3& p = polygon[i];
            const float chord = VectorLength(after - before);
            const float turn = Dot(VectorCross(p - before, after - p), normal) * way;
            // turn / chord: how far p stands out of the line between its neighbours.
            if (!(turn >= kOnOutline * chord)) {
                polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(i));
                passedOver = true;
            } else {
                ++i;
            }
        }
    }
}

}  // namespace

std::vector<CPolygonCut> OrderPolygonCuts(std::span<const CVector3> polygon, const CVector3& d,
                                          const CVector3& normal)
{
    const CVector3 p = VectorCross(normal, d);
    std::vector<CPolygonCut> cuts;
    std::vector<EEdgeKind> kinds;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CPolygonCut cut{polygon[i], polygon[(i + 1) % n]};
        const EEdgeKind kind = Classify(cut.m_to - cut.m_from, d, p);
        // Before the first edge of the same group or a later one.
        const auto place = std::find_if(kinds.begin(), kinds.end(),
                                        [kind](EEdgeKind other) { return other >= kind; });
        const auto at = place - kinds.begin();
        kinds.insert(place, kind);
        cuts.insert(cuts.begin() + at, cut);
    }
    return cuts;
}

bool CutSurfaceToPolygon(C3dView& view, int sector, int surface, std::vector<CVector3> polygon,
                         CVector3 d)
{
    return CutSurfaceToOutline(view, sector, surface, std::move(polygon), d).has_value();
}

std::optional<CEditResult> CutSurfaceToOutline(C3dView& view, int sector, int surface,
                                               std::vector<CVector3> polygon, CVector3 d)
{
    std::optional<COutlineCut> cut = CutOutOutline(view, sector, surface, std::move(polygon), d);
    if (!cut) {
        if (view.m_split.m_leftUnsound)
            view.GetHost().ShowMessage(kSplitLeavesUnsoundText);
        return std::nullopt;
    }
    // The piece ends current.
    view.m_selection.m_surface = cut->m_piece;
    return std::move(cut->m_edit);
}

std::optional<COutlineCut> CutOutOutline(C3dView& view, int sector, int surface,
                                         std::vector<CVector3> polygon, CVector3 d)
{
    CQzlSections& level = view.GetLevel();
    view.m_split.m_leftUnsound = false;
    if (polygon.size() < 3 || sector < 0 ||
        static_cast<std::size_t>(sector) >= level.m_sectors.size() || surface < 0 ||
        static_cast<std::size_t>(surface) >= level.m_surfaces.size())
        return std::nullopt;

    const CQzlSurface& f = *level.m_surfaces[static_cast<std::size_t>(surface)];
    const CVector3 normal = f.m_normal;
    const float plane[4] = {f.m_plane[0], f.m_plane[1], f.m_plane[2], f.m_plane[3]};
    PutOntoOutline(level, f, polygon);
    KeepConvexCorners(polygon, normal);
    if (polygon.size() < 3)
        return std::nullopt;

    CSelection& selection = view.m_selection;

    CVector3 lo(1e11f, 1e11f, 1e11f);
    CVector3 hi(-1e11f, -1e11f, -1e11f);
    CVector3 centre;
    for (const CVector3& q : polygon) {
        lo = VectorMin(lo, q);
        hi = VectorMax(hi, q);
        centre = centre + q;
    }
    centre = centre / static_cast<float>(polygon.size());
    const CVector3 above = centre + normal * 0.001f;
    const CVector3 below = centre - normal * 0.001f;

    // The piece that holds the polygon's centre, which each cut cuts further.
    int piece = surface;
    const auto findPiece = [&] {
        for (const std::int32_t s : level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces) {
            if (s < 0 || static_cast<std::size_t>(s) >= level.m_surfaces.size())
                continue;
            if (VectorLength(level.m_surfaces[static_cast<std::size_t>(s)]->m_normal - normal) <
                    0.001f &&
                PointInSurface(level, s, above, below)) {
                piece = s;
                return;
            }
        }
    };
    // What the cuts may change: the surfaces of the sector, which the piece search may come to,
    // and their twins. The sectors are looked at once the last cut is made.
    std::vector<std::int32_t> kept = level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces;
    for (const std::int32_t s : level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces) {
        const std::int32_t adjoin =
            InRange(level.m_surfaces, s) ? At(level.m_surfaces, s)->m_adjoin : -1;
        if (InRange(level.m_adjoins, adjoin))
            kept.push_back(At(level.m_adjoins, adjoin)->m_otherSurface);
    }
    const std::vector<std::int32_t> keepSound = SectorsToKeepSound(level, sector, surface);
    const CSelection before = selection;
    const CFlagScope outlineRun(view.m_split.m_outlineRun);

    // Each cut a two-node split along the line, whatever the document's switches say. The run
    // starts from a level whose bounds and links are current (the full passes make them so when
    // it is not known to be), and each cut redoes only what it changes; only a builder that keeps
    // the level current (CKeepLevelCurrent) goes on from that after the run. The rollback keeps
    // what the passes changed rather than every value of the level.
    CCutRun levelCurrent(view.m_split);
    const bool wasCurrent = view.m_split.m_levelCurrent;
    const CSplitRollback rollback = CSplitRollback::ForCurrentRun(level, kept, wasCurrent);
    if (!wasCurrent) {
        FullPassesMadeLevelCurrent(view.m_split);
        view.m_split.m_levelCurrent = true;
    }
    CEditResult result;
    const auto cut = [&](const CVector3& from, const CVector3& to) {
        selection.m_pickedNodes = {from, to};
        if (const std::optional<CEditResult> split =
                SplitSurfaceAt(view, sector, piece, CSplitSwitches{true, false})) {
            result.Add(*split);
            if (!view.m_split.m_twin)
                view.m_split.m_levelCurrent = true;
        }
    };

    const std::vector<CVector3> box = BoundingRectangle(plane, lo, hi);
    if (!box.empty()) {
        constexpr std::size_t kPairs[4][2] = {{0, 1}, {3, 2}, {1, 2}, {0, 3}};
        for (const auto& pair : kPairs) {
            cut(box[pair[0]], box[pair[1]]);
            findPiece();
        }
    }

    for (const CPolygonCut& edge : OrderPolygonCuts(polygon, d, normal)) {
        const CQzlSurface& current = *level.m_surfaces[static_cast<std::size_t>(piece)];
        if (HasEdge(level, current, edge.m_from, edge.m_to))
            continue;
        cut(edge.m_from, edge.m_to);
        selection.m_pickedNodes.clear();
        findPiece();
    }
    if (!AllSound(level, keepSound)) {
        rollback.Restore(level);
        levelCurrent.RolledBack();
        selection.m_pickedNodes = before.m_pickedNodes;
        selection.m_vertex = before.m_vertex;
        selection.m_vertexSurface = before.m_vertexSurface;
        view.m_split.m_leftUnsound = true;
        return std::nullopt;
    }
    return COutlineCut{CEditResult::OfSectors(result.m_sectors, sector), piece};
}

std::optional<CEditResult> CutCurrentSurfaceToPolygon(C3dView& view)
{
    const std::vector<CVector3> polygon = view.m_selection.m_pickedNodes;
    if (polygon.size() < 3)
        return std::nullopt;
    CVector3 d = polygon[1] - polygon[0];
    if (VectorLength(d) > 0.0f)
        d = d / VectorLength(d);
    return CutSurfaceToOutline(view, view.m_selection.m_sector, view.m_selection.m_surface, polygon,
                               d);
}
