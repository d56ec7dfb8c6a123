#include "edit/SplitSurface.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "edit/CutToPolygon.h"
#include "edit/FlagScope.h"
#include "edit/LevelCurrent.h"
#include "edit/SplitRollback.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/GridPoints.h"
#include "engine/RenderData.h"
#include "framework/DocumentState.h"
#include "framework/Indices.h"
#include "geometry/Corners.h"
#include "geometry/EdgeCrossing.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "math/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A corner this near the split line lies on it.
constexpr float kOnSplitLine = 0.0001f;
// A crossing this near an end of its edge, as a part of the edge, is that corner.
constexpr float kAtCrossingEnd = 0.0001f;

bool RunsAlongEdge(const CVector3& p0, const CVector3& p1, const CVector3& a, const CVector3& b)
{
    float t0 = 0.0f;
    float t1 = 0.0f;
    return EdgesOverlap(p0, p1, a, b, t0, t1, true) || EdgesOverlap(p1, p0, a, b, t0, t1, true) ||
           EdgesOverlap(a, b, p0, p1, t0, t1, true) || EdgesOverlap(b, a, p0, p1, t0, t1, true);
}

// The corner inserted where the line crosses edge a-b (corners ca and cb) at t, on world vertex w.
CQzlVertex CrossingCorner(const CQzlVertex& ca, const CQzlVertex& cb, float t, std::int32_t w)
{
    CQzlVertex corner;
    corner.m_worldVertex = w;
    corner.m_textureVertex = ca.m_textureVertex;
    corner.m_u = ca.m_u + t * (cb.m_u - ca.m_u);
    corner.m_v = ca.m_v + t * (cb.m_v - ca.m_v);
    RoundToThousandth(corner.m_u, corner.m_v);
    for (int k = 0; k < 4; ++k)
        corner.m_intensity[k] = ca.m_intensity[k] + t * (cb.m_intensity[k] - ca.m_intensity[k]);
    corner.m_spareIndex = -1;
    corner.m_marked = 1;
    return corner;
}

// Marks the corners of the surface where the line through p0 and p1 (in the surface's plane)
// crosses its edges, inserting a corner where it crosses inside an edge. False, with nothing
// changed, when the line runs along an edge over one of the two or has no direction across the
// surface. snapped tells whether a crossing within kSamePointDistance of a corner (but farther
// than the edge's part kAtCrossingEnd) went onto it.
bool MarkCrossings(CQzlSections& level, CQzlSurface& surface, const CVector3& p0,
                   const CVector3& p1, bool& snapped)
{
    snapped = false;
    std::vector<CQzlVertex>& corners = surface.m_vertices;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (RunsAlongEdge(p0, p1, CornerPosition(level, surface, i),
                          CornerPosition(level, surface, (i + 1) % corners.size())))
            return false;
    }
    // The normal of the cutting plane: it holds the line and stands upright on the surface.
    CVector3 n = VectorCross(surface.m_normal, p1 - p0);
    const float length = VectorLength(n);
    if (!(length > 0.0f))
        return false;
    n = n / length;
    // An edge whose two ends both lie within kOnSplitLine of the line runs along it, however
    // slightly the two lines part in float arithmetic: where they would cross is no more than
    // rounding, and a corner inserted there leaves a piece of no area.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const CVector3 a = CornerPosition(level, surface, i);
        const CVector3 b = CornerPosition(level, surface, (i + 1) % corners.size());
        if (std::fabs(Dot(a - p0, n)) < kOnSplitLine && std::fabs(Dot(b - p0, n)) < kOnSplitLine)
            return false;
    }

    // The count grows as corners go in; an inserted corner's edge to the next is not examined.
    const std::optional<CCornerPlane> plane = CornerPlane(level, surface);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const std::size_t j = (i + 1) % corners.size();
        const CVector3 a = CornerPosition(level, surface, i);
        const CVector3 b = CornerPosition(level, surface, j);
        const float sA = Dot(a - p0, n);
        const float dAB = Dot(b - a, n);
        if (dAB == 0.0f)
            continue;
        const float t = -sA / dAB;
        if (!(t >= -0.00001f && t <= 1.00001f))
            continue;
        // A crossing nearer an end than kSamePointDistance goes onto that corner: a corner put in
        // there would leave an edge shorter than the builders tell points apart by, between
        // pieces too thin to lie flat.
        const float endPart = std::max(kAtCrossingEnd, kSamePointDistance / VectorLength(b - a));
        if (std::fabs(t) < endPart && t <= 0.5f) {
            corners[i].m_marked = 1;
            snapped = snapped || !(std::fabs(t) < kAtCrossingEnd);
            continue;
        }
        if (std::fabs(t - 1.0f) < endPart) {
            corners[j].m_marked = 1;
            snapped = snapped || !(std::fabs(t - 1.0f) < kAtCrossingEnd);
            continue;
        }
        // The corner goes where the grid holds a point nearest the surface's plane: the pieces'
        // planes are those of their corners.
        float at = t;
        const CVector3 x = StoredCrossing(a, b, at, endPart, [&](const CVector3& p) {
            return plane ? std::fabs(plane->Offset(p)) : 0.0;
        });
        CWorldVertex w = level.m_worldVertices[static_cast<std::size_t>(corners[i].m_worldVertex)];
        w.x = x.x;
        w.y = x.y;
        w.z = x.z;
        const std::int32_t index = level.AddVertex(w);
        // A crossing within 0.0001 of an end of a short edge is that corner: a second corner on
        // the same world vertex would make an edge of length 0.
        if (index == corners[i].m_worldVertex || index == corners[j].m_worldVertex) {
            --level.m_useCounts[static_cast<std::size_t>(index)];
            corners[index == corners[i].m_worldVertex ? i : j].m_marked = 1;
            continue;
        }
        CQzlVertex corner = CrossingCorner(corners[i], corners[j], at, index);
        corners.insert(corners.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(corner));
        ++i;
    }
    return true;
}

// Marks the corners of the twin of a split surface at the surface's split points p0 and p1: a
// corner within kOnSplitLine of a point is marked; else a corner on the point's world vertex goes
// into the edge that passes within kSamePointDistance of it. The twin's pieces then have the very
// corners of the surface's (a line through the points, met at a slant by an edge the cut ran
// beside, would cross that edge far from where the surface's cut did). False, with nothing
// changed, when a point is on no corner or edge of the twin, or both are on one corner.
bool MarkSplitPoints(CQzlSections& level, CQzlSurface& twin, const CVector3& p0, const CVector3& p1)
{
    std::vector<CQzlVertex>& corners = twin.m_vertices;
    const std::size_t n = corners.size();
    struct CPlace {
        std::size_t corner;  // the corner marked, or the one before the corner inserted
        bool insert;
        float t;
    };
    std::vector<CPlace> places;
    for (const CVector3& p : {p0, p1}) {
        std::optional<CPlace> place;
        float nearest = kSamePointDistance;
        for (std::size_t i = 0; i < n && !(place && !place->insert); ++i) {
            const CVector3 a = CornerPosition(level, twin, i);
            const CVector3 b = CornerPosition(level, twin, (i + 1) % n);
            if (VectorLength(p - a) < kOnSplitLine) {
                place = CPlace{i, false, 0.0f};
                continue;
            }
            const float length2 = LengthSquared(b - a);
            const float t = length2 > 0.0f ? Dot(p - a, b - a) / length2 : 0.0f;
            const float distance = VectorLength(a + (b - a) * t - p);
            if (t > 0.0f && t < 1.0f && distance < nearest) {
                nearest = distance;
                place = CPlace{i, true, t};
            }
        }
        if (!place)
            return false;
        places.push_back(*place);
    }
    if (!places[0].insert && !places[1].insert && places[0].corner == places[1].corner)
        return false;
    // The later place first, so that the earlier one's index still holds.
    const bool laterFirst = places[0].corner < places[1].corner ||
                            (places[0].corner == places[1].corner && places[0].t < places[1].t);
    for (std::size_t k = 0; k < 2; ++k) {
        const CPlace& place = places[laterFirst ? 1 - k : k];
        const CVector3& p = (laterFirst ? 1 - k : k) == 0 ? p0 : p1;
        if (!place.insert) {
            corners[place.corner].m_marked = 1;
            continue;
        }
        CWorldVertex w =
            level.m_worldVertices[static_cast<std::size_t>(corners[place.corner].m_worldVertex)];
        w.x = p.x;
        w.y = p.y;
        w.z = p.z;
        const std::size_t next = (place.corner + 1) % n;
        CQzlVertex corner =
            CrossingCorner(corners[place.corner], corners[next], place.t, level.AddVertex(w));
        corners.insert(corners.begin() + static_cast<std::ptrdiff_t>(place.corner + 1),
                       std::move(corner));
    }
    return true;
}

// Cuts the surface at its first two marked corners: it keeps the corners from the second on,
// wrapping round to the first, and a new surface of the sector, a copy of its fields, takes the
// corners from the first to the second; the two world vertices at the cut serve both. Every
// marked corner's world vertex goes into splitList, in corner order, and every mark is cleared.
// False when fewer than two corners are marked or a piece would have fewer than 3 corners.
bool SplitOffSurfacePart(CQzlSections& level, std::int32_t sector, std::int32_t surface,
                         std::vector<std::int32_t>& splitList)
{
    CQzlSurface& f = *level.m_surfaces[static_cast<std::size_t>(surface)];
    std::vector<CQzlVertex>& corners = f.m_vertices;
    const std::size_t n = corners.size();
    std::size_t first = n;
    std::size_t second = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (corners[i].m_marked == 0)
            continue;
        if (first == n)
            first = i;
        else if (second == n)
            second = i;
        splitList.push_back(corners[i].m_worldVertex);
        corners[i].m_marked = 0;
    }
    if (second == n || second - first + 1 < 3 || n - second + first + 1 < 3)
        return false;

    auto piece = std::make_unique<CQzlSurface>(f, false, false);
    for (std::size_t i = first; i <= second; ++i)
        piece->m_vertices.push_back(corners[i]);
    for (const std::size_t end : {first, second}) {
        const auto w = static_cast<std::size_t>(corners[end].m_worldVertex);
        if (w < level.m_useCounts.size())
            ++level.m_useCounts[w];
    }
    corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(first + 1),
                  corners.begin() + static_cast<std::ptrdiff_t>(second));

    level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces.push_back(
        static_cast<std::int32_t>(level.m_surfaces.size()));
    level.m_surfaces.push_back(std::move(piece));
    return true;
}

// The sectors a split of surface of sector changed: sector and, when the surface has an adjoin,
// the sector on its other side (listed first).
CEditResult SplitSectors(const C3dView& view, std::int32_t sector, std::int32_t surface)
{
    const CQzlSections& level = view.GetLevel();
    const std::int32_t adjoin = level.m_surfaces[static_cast<std::size_t>(surface)]->m_adjoin;
    CEditResult result;
    if (InRange(level.m_adjoins, adjoin))
        result.AddSector(level.m_adjoins[static_cast<std::size_t>(adjoin)]->m_otherSector);
    result.AddSector(sector);
    return result;
}

// Splits the twin of the surface (split already, with piece the new piece) along the split points
// and pairs the four pieces: each piece of the surface with the twin's piece over it. False, with
// the twin as it was, when the twin cannot be split so.
bool SplitTwin(C3dView& view, std::int32_t surface, std::int32_t piece,
               const std::vector<std::int32_t>& splitList, CSplitSwitches switches)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    const CQzlAdjoin& adjoin = *level.m_adjoins[static_cast<std::size_t>(
        level.m_surfaces[static_cast<std::size_t>(surface)]->m_adjoin)];
    const std::int32_t twinSector = adjoin.m_otherSector;
    const std::int32_t twin = adjoin.m_otherSurface;
    if (!InRange(level.m_sectors, twinSector) || !InRange(level.m_surfaces, twin) ||
        twin == surface || twin == piece)
        return false;

    const std::vector<CVector3> nodes = selection.m_pickedNodes;
    selection.m_pickedNodes.clear();
    for (const std::int32_t w : splitList)
        selection.m_pickedNodes.push_back(WorldPosition(level, w));
    const CSplitRollback rollback(level, {twin}, {twinSector});
    bool split = false;
    {
        CFlagScope flag(view.m_split.m_twin);
        split = SplitSurfaceAt(view, twinSector, twin, switches).has_value();
    }
    if (!split) {
        selection.m_pickedNodes = nodes;
        return false;
    }

    // The pieces are paired by the side of the split line each lies on: the twin's piece on the
    // surface's side lies over the surface. (Whether a piece's centroid lies in the surface
    // cannot tell a sliver thinner than the test's slack from the surface beside it; it only
    // confirms the pairing.)
    const auto twinPiece = static_cast<std::int32_t>(level.m_surfaces.size() - 1);
    const CVector3 from = WorldPosition(level, splitList[0]);
    const CVector3 across =
        VectorCross(level.m_surfaces[static_cast<std::size_t>(surface)]->m_normal,
                    WorldPosition(level, splitList[1]) - from);
    const auto side = [&](std::int32_t f) { return Dot(SurfaceCentroid(level, f) - from, across); };
    const float surfaceSide = side(surface);
    const float twinSide = side(twin);
    const float twinPieceSide = side(twinPiece);
    const bool twinOverSurface = (twinSide > 0.0f) == (surfaceSide > 0.0f);
    // Each of the twin's pieces must lie over the surface's piece it is paired with.
    int edge = 0;
    const bool overTheirPieces =
        PointSurfaceDistance(level, surface,
                             SurfaceCentroid(level, twinOverSurface ? twin : twinPiece), edge) &&
        PointSurfaceDistance(level, piece,
                             SurfaceCentroid(level, twinOverSurface ? twinPiece : twin), edge);
    if (surfaceSide == 0.0f || twinSide == 0.0f || twinPieceSide == 0.0f ||
        (twinSide > 0.0f) == (twinPieceSide > 0.0f) || !overTheirPieces) {
        rollback.Restore(level);
        selection.m_pickedNodes = nodes;
        return false;
    }
    const auto m = static_cast<std::int32_t>(level.m_adjoins.size());
    for (const std::int32_t mirror : {m + 1, m}) {
        auto record = std::make_unique<CQzlAdjoin>();
        record->m_mirror = mirror;
        level.m_adjoins.push_back(std::move(record));
    }
    CQzlSurface& f2 = *level.m_surfaces[static_cast<std::size_t>(piece)];
    CQzlSurface& t = *level.m_surfaces[static_cast<std::size_t>(twin)];
    CQzlSurface& t2 = *level.m_surfaces[static_cast<std::size_t>(twinPiece)];
    if (twinOverSurface) {
        // The surface and its twin keep their pair; the new pieces take the new one.
        f2.m_adjoin = m;
        t2.m_adjoin = m + 1;
    } else {
        // The surface stays paired with the twin's new piece, the twin with the surface's.
        t2.m_adjoin = t.m_adjoin;
        t.m_adjoin = m + 1;
        f2.m_adjoin = m;
    }
    level.LinkAdjoins();
    return true;
}

}  // namespace

CSplitSwitches DocumentSplitSwitches(const C3dView& view)
{
    const CDocumentState& document = view.GetDocument();
    return {document.m_gridOn != 0, document.m_sectorMode != 0};
}

std::optional<CEditResult> CutSurfaceInTwo(C3dView& view, CSplitSwitches switches)
{
    std::optional<CEditResult> result =
        SplitSurfaceAt(view, view.m_selection.m_sector, view.m_selection.m_surface, switches);
    if (!result && view.m_split.m_leftUnsound)
        view.GetHost().ShowMessage(kSplitLeavesUnsoundText);
    return result;
}

std::optional<CEditResult> SplitSurfaceAt(C3dView& view, int sector, int surface,
                                          CSplitSwitches switches)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    // The twin of an adjoined surface is split along the surface's split points whatever the
    // switches say: the points are the line.
    const bool twinSplit = view.m_split.m_twin;
    // The last look at the sectors is this split's own, unless it is one cut of a run (which
    // takes the look once its last cut is made) or the twin's split (the first surface's split
    // takes it for both).
    const bool ownLook = !twinSplit && !view.m_split.m_outlineRun;
    if (ownLook)
        view.m_split.m_leftUnsound = false;
    if (!InRange(level.m_sectors, sector) || !InRange(level.m_surfaces, surface))
        return std::nullopt;

    if (!twinSplit && switches.m_gridOn && !switches.m_sectorMode &&
        selection.m_pickedNodes.size() > 2 && !view.m_split.m_polygon) {
        {
            CFlagScope flag(view.m_split.m_polygon);
            const std::vector<CVector3> polygon = selection.m_pickedNodes;
            CVector3 d = polygon[1] - polygon[0];
            const float length = VectorLength(d);
            if (length > 0.0f)
                d = d / length;
            // Whatever else the cut refuses, it goes on as cuts that cut nothing; only a cut that
            // would leave a sector out of true refuses the split.
            if (const std::optional<COutlineCut> cut =
                    CutOutOutline(view, sector, surface, polygon, d))
                selection.m_surface = cut->m_piece;
            else if (view.m_split.m_leftUnsound)
                return std::nullopt;
        }
        return SplitSectors(view, sector, surface);
    }

    if (!twinSplit && view.m_split.m_levelCurrent)
        CheckLevelCurrent(level, "a surface's split");
    CQzlSurface& f = *level.m_surfaces[static_cast<std::size_t>(surface)];
    const bool line = twinSplit || switches.m_gridOn;
    if (line) {
        if (selection.m_pickedNodes.size() < 2)
            return std::nullopt;
        // Only the line decides where a twin is split.
        if (twinSplit)
            for (CQzlVertex& corner : f.m_vertices)
                corner.m_marked = 0;
    }
    const std::int32_t twin =
        InRange(level.m_adjoins, f.m_adjoin)
            ? level.m_adjoins[static_cast<std::size_t>(f.m_adjoin)]->m_otherSurface
            : -1;
    // The split appends its piece to the sector's list; the twin's split, below, to its own
    // sector's.
    CSplitRollback rollback(level, {surface, twin}, {sector});
    const std::vector<std::int32_t> keepSound =
        ownLook ? SectorsToKeepSound(level, sector, surface) : std::vector<std::int32_t>{};
    const std::vector<CVector3> nodes = selection.m_pickedNodes;
    // Whether a crossing went onto a corner to leave no sliver: a split that then has no piece
    // to make was refused for leaving one.
    bool snapped = false;
    if (line) {
        const CVector3 p0 = selection.m_pickedNodes[0];
        const CVector3 p1 = selection.m_pickedNodes[1];
        if (!(twinSplit ? MarkSplitPoints(level, f, p0, p1)
                        : MarkCrossings(level, f, p0, p1, snapped)))
            return std::nullopt;
    }
    // The surfaces a split changes: the surface, its twin and the pieces it appends.
    const std::size_t surfacesBefore = level.m_surfaces.size();
    std::vector<std::int32_t> changed{surface};
    std::vector<std::int32_t> splitList;
    if (!SplitOffSurfacePart(level, sector, surface, splitList)) {
        rollback.Restore(level);
        view.m_split.m_leftUnsound = ownLook && snapped;
        return std::nullopt;
    }
    // The piece takes the surface's adjoin: only with one in range does it own an adjoin.
    if (!view.m_split.m_levelCurrent || InRange(level.m_adjoins, f.m_adjoin))
        level.LinkAdjoins();
    const auto piece = static_cast<std::int32_t>(level.m_surfaces.size() - 1);
    if (!twinSplit && InRange(level.m_adjoins, f.m_adjoin)) {
        const CQzlAdjoin& across = *level.m_adjoins[static_cast<std::size_t>(f.m_adjoin)];
        changed.push_back(across.m_otherSurface);
        rollback.KeepList(level, across.m_otherSector);
        if (!SplitTwin(view, surface, piece, splitList, switches)) {
            rollback.Restore(level);
            return std::nullopt;
        }
    }
    if (!AllSound(level, keepSound)) {
        rollback.Restore(level);
        selection.m_pickedNodes = nodes;
        view.m_split.m_leftUnsound = true;
        return std::nullopt;
    }

    selection.m_vertex = -1;
    selection.m_vertexSurface = -1;
    // The split that split the twin recomputes the bounds once both are cut. Corners name world
    // vertices of the level (the loaders refuse a level whose corners do not), so the vertices a
    // split appends move no corner of another surface.
    if (!twinSplit) {
        if (view.m_split.m_levelCurrent) {
            for (std::size_t s = surfacesBefore; s < level.m_surfaces.size(); ++s)
                changed.push_back(static_cast<std::int32_t>(s));
            UpdateSectorBoundsOf(level, changed);
        } else {
            UpdateSectorBounds(level, false);
            FullPassesMadeLevelCurrent(view.m_split);
        }
    }
    CutLeftLevelCurrent(view.m_split);
    return SplitSectors(view, sector, surface);
}

bool CanSplitSurface(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    if (!InRange(level.m_surfaces, selection.m_surface))
        return false;
    const CDocumentState& document = view.GetDocument();
    if (document.m_gridOn != 0)
        return selection.m_pickedNodes.size() >= 2 && document.m_sectorMode == 0;

    const CQzlSurface& f = *level.m_surfaces[static_cast<std::size_t>(selection.m_surface)];
    const std::size_t n = f.m_vertices.size();
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < n; ++i)
        if (f.m_vertices[i].m_marked != 0)
            marked.push_back(i);
    if (marked.size() != 2)
        return false;
    // Twice the area vectors of the piece between the marks and of the whole polygon.
    const std::size_t m1 = marked[0];
    const std::size_t m2 = marked[1];
    CVector3 piece = VectorCross(CornerPosition(level, f, m2), CornerPosition(level, f, m1));
    for (std::size_t i = m1; i < m2; ++i)
        piece = piece + VectorCross(CornerPosition(level, f, i), CornerPosition(level, f, i + 1));
    CVector3 whole;
    for (std::size_t i = 0; i < n; ++i)
        whole =
            whole + VectorCross(CornerPosition(level, f, i), CornerPosition(level, f, (i + 1) % n));
    return Dot(piece, f.m_normal) != 0.0f && Dot(whole, f.m_normal) != 0.0f;
}
