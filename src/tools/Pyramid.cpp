#include "tools/Pyramid.h"

#include "commands/EditResult.h"
#include "edit/Carve.h"
#include "edit/LevelCurrent.h"
#include "edit/Link.h"
#include "edit/SplitSurface.h"
#include "edit/SurfaceLook.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/GridPoints.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/Indices.h"
#include "framework/Workers.h"
#include "geometry/Corners.h"
#include "geometry/FloorFlag.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "geometry/Tolerances.h"
#include "level/DeleteRenumber.h"
#include "level/QzlSections.h"
#include "tools/BuiltShape.h"
#include "tools/LevelRollback.h"
#include "tools/NestedEdit.h"
#include "tools/NewSector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

bool Near(const CVector3& a, const CVector3& b, float tolerance)
{
    return VectorLength(a - b) < tolerance;
}

// The outer edge of a slope: its two corners after the one at the apex (none without one).
struct COuterEdge {
    bool m_found = false;
    CVector3 m_p;
    CVector3 m_q;
};

std::vector<COuterEdge> OuterEdges(const CQzlSections& level,
                                   const std::vector<std::int32_t>& slopes, const CVector3& apex)
{
    std::vector<COuterEdge> edges(slopes.size());
    for (std::size_t w = 0; w < slopes.size(); ++w) {
        const CQzlSurface& face = *At(level.m_surfaces, slopes[w]);
        const std::size_t count = face.m_vertices.size();
        std::size_t top = count;
        for (std::size_t k = 0; k < count && top == count; ++k)
            if (Near(CornerPosition(level, face, k), apex, kSamePointDistance))
                top = k;
        if (top == count)
            continue;
        edges[w] = {true, CornerPosition(level, face, (top + 1) % count),
                    CornerPosition(level, face, (top + 2) % count)};
    }
    return edges;
}

// Whether an edge of outer lies along p-q (EdgesOverlap within the segment, walked backwards).
bool MeetsEdge(const CQzlSections& level, const CQzlSurface& outer, const CVector3& p,
               const CVector3& q)
{
    const std::size_t m = outer.m_vertices.size();
    for (std::size_t k = 0; k < m; ++k) {
        float t0 = 0.0f;
        float t1 = 0.0f;
        if (EdgesOverlap(CornerPosition(level, outer, (k + 1) % m), CornerPosition(level, outer, k),
                         p, q, t0, t1, true))
            return true;
    }
    return false;
}

// The box of a surface's corners, for passing over the surfaces that no outer edge can meet.
// EdgesOverlap takes a point for one on an edge of the surface when PointOnLineParam does: along
// an axis the edge runs by more than the tolerance, the point's parameter stays within the
// tolerance of one in [0, 1], so the point lies within the tolerance times the edge's run of the
// edge's extent; along an axis it runs by less, within the tolerance of the edge's start. Along
// an axis where the edge runs by exactly the tolerance, or by no finite amount, PointOnLineParam
// sets no bound: the box then bounds nothing.
struct CCornerBox {
    static constexpr float CVector3::*kAxes[] = {&CVector3::x, &CVector3::y, &CVector3::z};
    CVector3 m_low;
    CVector3 m_high;
    bool m_bounds = false;

    CCornerBox(const CQzlSections& level, const CQzlSurface& surface)
    {
        const std::size_t count = surface.m_vertices.size();
        if (count == 0)
            return;
        CVector3 before = CornerPosition(level, surface, count - 1);
        m_low = m_high = before;
        m_bounds = true;
        for (std::size_t k = 0; k < count; ++k) {
            const CVector3 corner = CornerPosition(level, surface, k);
            for (const auto axis : kAxes) {
                const float run = corner.*axis - before.*axis;
                m_bounds = m_bounds && std::isfinite(run) && std::fabs(run) != kTolerance;
            }
            m_low = {std::min(m_low.x, corner.x), std::min(m_low.y, corner.y),
                     std::min(m_low.z, corner.z)};
            m_high = {std::max(m_high.x, corner.x), std::max(m_high.y, corner.y),
                      std::max(m_high.z, corner.z)};
            before = corner;
        }
    }

    // Whether no edge of the surface can hold p: p lies beyond the box along an axis by far more
    // than the tolerance times (1 + the box's extent) and the rounding of the numbers involved.
    bool Excludes(const CVector3& p) const
    {
        constexpr float kMargin = 1e-3f;
        if (!m_bounds)
            return false;
        for (const auto axis : kAxes) {
            const float low = m_low.*axis;
            const float high = m_high.*axis;
            const float v = p.*axis;
            const float margin = kMargin * (1.0f + (high - low) + std::fabs(v));
            if (v < low - margin || v > high + margin)
                return true;
        }
        return false;
    }
};

// A large level's surfaces are gone through in runs on several threads; the runs' finds joined
// in run order are in level order.
constexpr std::size_t kSurfacesForMeetThreads = 16384;
constexpr std::size_t kSurfacesPerMeetRun = 4096;
constexpr std::size_t kMaxMeetThreads = 8;

// For each slope with an outer edge, the surfaces of the level (the slope itself left out, in
// index order) that hold no adjoin and have an edge along it.
std::vector<std::vector<std::size_t>> SurfacesMeetingEdges(const CQzlSections& level,
                                                           const std::vector<std::int32_t>& slopes,
                                                           const std::vector<COuterEdge>& edges)
{
    using CMeet = std::pair<std::size_t, std::size_t>;  // surface, slope
    const auto collect = [&](std::size_t first, std::size_t end, std::vector<CMeet>& found) {
        for (std::size_t u = first; u < end; ++u) {
            // Taking a look changes no adjoin: one held now is held when the look is taken.
            const CQzlSurface& outer = *level.m_surfaces[u];
            if (outer.m_adjoin >= 0)
                continue;
            const CCornerBox box(level, outer);
            for (std::size_t w = 0; w < slopes.size(); ++w)
                if (edges[w].m_found && static_cast<std::int32_t>(u) != slopes[w] &&
                    !box.Excludes(edges[w].m_p) &&
                    MeetsEdge(level, outer, edges[w].m_p, edges[w].m_q))
                    found.emplace_back(u, w);
        }
    };
    std::vector<std::vector<std::size_t>> meeting(slopes.size());
    for (const auto& [u, w] :
         CollectInOrder<CMeet>(level.m_surfaces.size(), kSurfacesForMeetThreads,
                               kSurfacesPerMeetRun, kMaxMeetThreads, collect))
        meeting[w].push_back(u);
    return meeting;
}

// Appends the surfaces sector lists to surfaces (none for a sector out of range).
void AppendSurfacesOf(const CQzlSections& level, int sector, std::vector<std::int32_t>& surfaces)
{
    if (!InRange(level.m_sectors, sector))
        return;
    const std::vector<std::int32_t>& list = At(level.m_sectors, sector)->m_surfaces;
    surfaces.insert(surfaces.end(), list.begin(), list.end());
}

// One corner of a fan triangle or a slicing surface.
struct CNewCorner {
    CVector3 m_position;
    float m_u = 0.0f;
    float m_v = 0.0f;
};

// A new corner record at position (its world vertex added or reused) with u and v; intensities
// 1.0.
CQzlVertex MakeCorner(CQzlSections& level, const CNewCorner& wanted)
{
    CQzlVertex corner;
    const CVector3 p = OnStoredGrid(wanted.m_position);
    CWorldVertex vertex;
    vertex.x = p.x;
    vertex.y = p.y;
    vertex.z = p.z;
    corner.m_worldVertex = level.AddVertex(vertex);
    corner.m_u = wanted.m_u;
    corner.m_v = wanted.m_v;
    return corner;
}

// The surfaces of one wedge before it becomes a sector: its base triangle (the sloping face to
// be), the wall on its footprint edge and the top triangle above, plus the outlines of its two
// slicing surfaces.
struct CWedgeParts {
    std::int32_t m_base = -1;
    std::int32_t m_wall = -1;
    std::int32_t m_top = -1;
    std::vector<CVector3> m_e;  // (centre, top centre, top corner above v(i+1), v(i+1))
    std::vector<CVector3> m_f;  // (v(i), top corner above v(i), top centre, centre)
};

// Finds the parts of the wedge on the footprint edge a-b among the prism's surfaces: the wall
// runs b-a along its bottom and its two corners after that edge are the top corners; the base
// triangle runs a-b; the top triangle runs from the top corner above b to the one above a.
// Empty parts when one of the three is missing.
CWedgeParts FindWedge(const CQzlSections& level, const CQzlSector& prism, const CVector3& va,
                      const CVector3& vb, const CVector3& centre, const CVector3& topCentre)
{
    CWedgeParts parts;
    CVector3 ta;
    CVector3 tb;
    CVector3 wallA;
    CVector3 wallB;
    for (const std::int32_t index : prism.m_surfaces) {
        const CQzlSurface& surface = *At(level.m_surfaces, index);
        const std::size_t n = surface.m_vertices.size();
        for (std::size_t k = 0; k < n; ++k) {
            const CVector3 a = CornerPosition(level, surface, k);
            const CVector3 b = CornerPosition(level, surface, (k + 1) % n);
            if (parts.m_wall < 0 && n >= 4 && Near(b, va, kSamePointDistance) &&
                Near(a, vb, kSamePointDistance)) {
                parts.m_wall = index;
                wallA = a;
                wallB = b;
                ta = CornerPosition(level, surface, (k + 2) % n);
                tb = CornerPosition(level, surface, (k + 3) % n);
            } else if (parts.m_base < 0 && Near(a, va, kSamePointDistance) &&
                       Near(b, vb, kSamePointDistance)) {
                parts.m_base = index;
            }
        }
    }
    if (parts.m_wall < 0 || parts.m_base < 0)
        return {};
    for (const std::int32_t index : prism.m_surfaces) {
        const CQzlSurface& surface = *At(level.m_surfaces, index);
        const std::size_t n = surface.m_vertices.size();
        for (std::size_t k = 0; k < n && parts.m_top < 0; ++k)
            if (Near(CornerPosition(level, surface, (k + 1) % n), ta, kSamePointDistance) &&
                Near(CornerPosition(level, surface, k), tb, kSamePointDistance))
                parts.m_top = index;
        if (parts.m_top >= 0)
            break;
    }
    if (parts.m_top < 0)
        return {};
    parts.m_e = {centre, topCentre, tb, wallA};
    parts.m_f = {wallB, ta, topCentre, centre};
    return parts;
}

// A slicing surface of a wedge: the base surface's look with no adjoin (the link gives it one),
// its corners outline in reverse order. Appended to the level's surface list; its index.
std::int32_t AddSlicingSurface(CQzlSections& level, const CQzlSurface& base,
                               const std::vector<CVector3>& outline)
{
    auto surface = std::make_unique<CQzlSurface>(base, false, false);
    surface->m_adjoin = -1;
    for (auto p = outline.rbegin(); p != outline.rend(); ++p)
        surface->m_vertices.push_back(MakeCorner(level, {*p}));
    level.m_surfaces.push_back(std::move(surface));
    return static_cast<std::int32_t>(level.m_surfaces.size()) - 1;
}

// The apex: the centre lifted by the shape's lean and height, kept as a world vertex keeps it.
CVector3 Apex(const CRaisedShape& shape, const CVector3& centre)
{
    return OnStoredGrid(centre + ShapeLean(shape) + shape.m_normal * shape.m_height);
}

// The surface of the sector that the way from p + lift along direction first crosses, -1 when
// none.
int FirstCrossed(const CQzlSections& level, int sector, const CVector3& p, const CVector3& lift,
                 const CVector3& direction)
{
    constexpr float kReach = 1000.0f;
    CVector3 hit;
    int crossed = -1;
    if (!IntersectSegmentSector(level, sector, p + lift, p + lift + direction * kReach, hit,
                                crossed, true, true))
        return -1;
    return crossed;
}

// True when the pyramid's walls, leaning from the base's corners, run into another surface of the
// sector than the same walls standing upright: the prism above the base then cannot be sliced
// into its wedges because of the lean alone.
bool WallsLeanOut(const CQzlSections& level, int sector, int base, const CRaisedShape& shape,
                  const CVector3& lift)
{
    if (!(shape.m_height > 0.0f))
        return false;
    const CVector3 lean = ShapeLean(shape);
    if (lean == CVector3{})
        return false;
    const CVector3 leaning = shape.m_normal + lean / shape.m_height;
    std::vector<CVector3> corners;
    GetSurfaceCornerPolygon(level, base, corners);
    return std::any_of(corners.begin(), corners.end(), [&](const CVector3& corner) {
        return FirstCrossed(level, sector, corner, lift, leaning) !=
               FirstCrossed(level, sector, corner, lift, shape.m_normal);
    });
}

}  // namespace

std::vector<std::int32_t> SurfacesAtVertices(const CQzlSections& level,
                                             std::vector<std::int32_t> vertices)
{
    std::ranges::sort(vertices);
    return CollectInOrder<std::int32_t>(
        level.m_surfaces.size(), kSurfacesForMeetThreads, kSurfacesPerMeetRun, kMaxMeetThreads,
        [&level, &vertices](std::size_t first, std::size_t end, std::vector<std::int32_t>& found) {
            for (std::size_t f = first; f < end; ++f)
                for (const CQzlVertex& corner : level.m_surfaces[f]->m_vertices)
                    if (std::ranges::binary_search(vertices, corner.m_worldVertex)) {
                        found.push_back(static_cast<std::int32_t>(f));
                        break;
                    }
        });
}

std::optional<CPyramidResult> RaisePyramid(C3dView& view, const CRaisedShape& shape)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    if (!InRange(level.m_sectors, selection.m_sector) ||
        !InRange(level.m_surfaces, selection.m_surface) || selection.m_pickedNodes.size() < 3)
        return std::nullopt;
    // The base's fan would be lifted on both sides of a portal: the sector behind would get a
    // pocket.
    if (At(level.m_surfaces, selection.m_surface)->m_adjoin >= 0) {
        view.GetHost().ShowMessage(kPyramidOnPortalText);
        return std::nullopt;
    }
    // Nothing is changed before this point: the undo step's snapshot is the level's state.
    CLevelRollback rollback(view, kPyramidFailedText, CLevelRollback::EFrom::kStepStart);
    const CSoundnessCheck soundness(level, selection.m_sector);
    // The wall cut goes on from the planes, boxes and links the base's cut made current.
    const CKeepLevelCurrent keepCurrent(view.m_split, rollback.FromCurrentLevel());

    // The surface cut to the base polygon; the piece inside becomes current. The tests of the
    // apex read its planes.
    const std::optional<CEditResult> cut = CutSurfaceInTwo(view, kSplitAlongNodes);
    if (!cut) {
        rollback.Refuse();
        return std::nullopt;
    }
    RebuildNow(view, *cut);

    // The apex is tested where BuildPyramid will put it: above the centroid of the piece. Any
    // surface of the sector in the way, portal or not, would leave the apex outside the prism.
    const CVector3 centre = SurfaceCentroid(level, selection.m_surface);
    const CVector3 lift = shape.m_normal * kCastStartOffset;
    CVector3 hit;
    int crossed = -1;
    // When only the lean carries the apex or the walls out of the sector, the lean is refused.
    const auto crosses = [&](const CVector3& apex) {
        return IntersectSegmentSector(level, selection.m_sector, centre + lift, apex + lift, hit,
                                      crossed, true, true);
    };
    if (crosses(Apex(shape, centre))) {
        const bool upright = crosses(OnStoredGrid(centre + shape.m_normal * shape.m_height));
        rollback.Refuse(upright ? kPyramidTooHigh : kPyramidLeansOut);
        return std::nullopt;
    }
    if (WallsLeanOut(level, selection.m_sector, selection.m_surface, shape, lift)) {
        rollback.Refuse(kPyramidLeansOut);
        return std::nullopt;
    }

    CPyramidOptions options;
    options.m_enclosed = true;
    std::optional<CPyramidResult> pyramid = BuildPyramid(view, shape, options);
    if (!pyramid) {
        rollback.Refuse();
        return std::nullopt;
    }
    // Every sector the pyramid cut or made, and those joined to them, closed, convex and flat.
    std::vector<std::int32_t> made(cut->m_sectors.begin(), cut->m_sectors.end());
    made.insert(made.end(), pyramid->m_edit.m_sectors.begin(), pyramid->m_edit.m_sectors.end());
    if (!soundness.Holds(level, SectorsAndNeighbours(level, made))) {
        rollback.Refuse(kPyramidShapeText);
        return std::nullopt;
    }
    // The surface cut comes first in the pyramid's edit, which leaves the split-sector switch off.
    CEditResult edit = *cut;
    edit.Add(pyramid->m_edit);
    edit.m_sectorModeOff = true;
    pyramid->m_edit = std::move(edit);
    ProcessSectors(view);
    return pyramid;
}

std::optional<CEditResult> EditOf(const std::optional<CPyramidResult>& pyramid)
{
    return pyramid ? std::optional(pyramid->m_edit) : std::nullopt;
}

std::optional<CPyramidResult> BuildPyramid(C3dView& view, const CRaisedShape& shape,
                                           const CPyramidOptions& options)
{
    return BuildPyramid(view, view.m_selection.m_sector, view.m_selection.m_surface, shape,
                        options);
}

std::optional<CPyramidResult> BuildPyramid(C3dView& view, int start, int base,
                                           const CRaisedShape& shape,
                                           const CPyramidOptions& options)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    if (!InRange(level.m_sectors, start) || !InRange(level.m_surfaces, base))
        return std::nullopt;
    CLevelRollback rollback(view, kPyramidFailedText,
                            options.m_enclosed ? CLevelRollback::EFrom::kEnclosing
                                               : CLevelRollback::EFrom::kLevel);
    const auto refuse = [&](bool ownReason) -> std::optional<CPyramidResult> {
        if (ownReason)
            rollback.Refuse(kPyramidNoWedges);
        else
            rollback.Refuse();
        return std::nullopt;
    };
    const CVector3& n = shape.m_normal;
    const CVector3 centre = SurfaceCentroid(level, base);
    const CVector3 apex = Apex(shape, centre);

    // The footprint: the base's outline, also the outline the walls are cut along.
    GetSurfaceCornerPolygon(level, base, selection.m_pickedNodes);
    const std::vector<CVector3> footprint = selection.m_pickedNodes;
    const std::size_t sectorsBefore = level.m_sectors.size();
    if (footprint.size() < 3)
        return refuse(true);
    CPyramidResult pyramid;
    // The prism stands on the base: the sector itself, or the piece the wall cut leaves current.
    int prism = start;
    if (options.m_cutWalls) {
        const std::optional<CCarveResult> walls =
            CarveByPlanesOf(view, start, base, false, n, shape.m_depthAxis, shape.m_widthAxis,
                            shape.m_upDown, shape.m_leftRight, shape.m_look, false);
        if (!walls)
            return refuse(false);
        // The prism's surfaces are found and fanned on the cut sectors.
        RebuildNow(view, walls->m_edit);
        pyramid.m_edit = walls->m_edit;
        prism = walls->m_piece;
    }
    // The slicing leaves the grid off.
    pyramid.m_edit.m_gridOff = true;

    // The prism's opposite surface faces most against the normal. (A refusal takes the level back
    // and counts it as not current.)
    if (!InRange(level.m_sectors, prism))
        return refuse(true);
    const std::vector<std::int32_t>& prismSurfaces = At(level.m_sectors, prism)->m_surfaces;
    if (std::find(prismSurfaces.begin(), prismSurfaces.end(), base) == prismSurfaces.end())
        return refuse(true);
    int opposite = -1;
    float most = 0.0f;
    for (const std::int32_t index : prismSurfaces) {
        const float facing = Dot(At(level.m_surfaces, index)->m_normal, n);
        if (facing < most) {
            most = facing;
            opposite = index;
        }
    }
    if (opposite < 0)
        return refuse(true);
    // The wedges are made by hand below, their bounds and links by whole passes. When the level
    // is current here (a builder's wall cut left it so) and neither end has a twin to fan, the
    // fans change the prism alone; unless their rebuild rounds a vertex another sector may hold
    // (which leaves the level stale), the first bounds pass then needs to look at the prism's
    // sectors alone.
    const bool endsWithoutTwins =
        At(level.m_surfaces, base)->m_adjoin < 0 && At(level.m_surfaces, opposite)->m_adjoin < 0;
    const bool currentBefore = view.m_split.m_levelCurrent && !view.m_split.m_levelStale &&
                               view.m_split.m_runs == 0 && endsWithoutTwins;
    if (!currentBefore)
        LevelMayNotBeCurrent(view.m_split);
    const std::size_t surfacesAtFans = level.m_surfaces.size();
    const std::size_t sectorsAtFans = level.m_sectors.size();
    const std::size_t verticesAtFans = level.m_worldVertices.size();

    // Both ends become fans: the base around its centroid, the opposite surface around its own.
    const CMadePieces baseFan = FanTriangulateSurface(view, prism, base, centre);
    const std::optional<std::int32_t> centreVertex =
        baseFan.m_surfaces.empty() ? std::nullopt
                                   : std::optional(At(level.m_surfaces, baseFan.m_surfaces.front())
                                                       ->m_vertices.front()
                                                       .m_worldVertex);
    const CVector3 topCentre = SurfaceCentroid(level, opposite);
    FanTriangulateSurface(view, prism, opposite, topCentre);
    const bool fansKeptCurrent = currentBefore && !view.m_split.m_levelStale;
    LevelMayNotBeCurrent(view.m_split);

    // One wedge per footprint edge. Every edge must find its parts: a wedge left out would leave
    // its surfaces in no sector, and the last one would leave the whole prism overlapping the
    // others.
    CMadePieces slopes;
    std::vector<CWedgeParts> wedges;
    for (std::size_t i = 0; i < footprint.size(); ++i) {
        CWedgeParts parts = FindWedge(level, *At(level.m_sectors, prism), footprint[i],
                                      footprint[(i + 1) % footprint.size()], centre, topCentre);
        if (parts.m_base < 0)
            return refuse(true);
        wedges.push_back(std::move(parts));
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> slices;  // wedge sector, its E surface
    for (std::size_t i = 0; i < wedges.size(); ++i) {
        const CWedgeParts& parts = wedges[i];
        const CQzlSurface& look = *At(level.m_surfaces, parts.m_base);
        const std::int32_t e = AddSlicingSurface(level, look, parts.m_e);
        const std::int32_t f = AddSlicingSurface(level, look, parts.m_f);
        std::vector<std::int32_t> surfaces{parts.m_base, parts.m_wall, parts.m_top, e, f};
        std::int32_t sector = prism;
        if (i + 1 == wedges.size()) {
            At(level.m_sectors, prism)->m_surfaces = std::move(surfaces);
        } else {
            auto wedge = NewSectorLike(*At(level.m_sectors, prism));
            sector = static_cast<std::int32_t>(level.m_sectors.size());
            wedge->m_number = sector;
            wedge->m_surfaces = std::move(surfaces);
            level.m_sectors.push_back(std::move(wedge));
        }
        slices.emplace_back(sector, e);
        slopes.m_sectors.push_back(sector);
        slopes.m_surfaces.push_back(parts.m_base);
    }
    if (fansKeptCurrent) {
        // What changed since the level was current: the prism's list and the wedges' (their
        // surfaces), the two ends' corners and the surfaces the fans and slices appended. The
        // sectors listing any of them are those whose values the full pass would change.
        std::vector<std::int32_t> changed{base, opposite};
        for (std::size_t f = surfacesAtFans; f < level.m_surfaces.size(); ++f)
            changed.push_back(static_cast<std::int32_t>(f));
        for (std::size_t w = sectorsAtFans; w < level.m_sectors.size(); ++w)
            AppendSurfacesOf(level, static_cast<int>(w), changed);
        AppendSurfacesOf(level, prism, changed);
        UpdateSectorBoundsOf(level, changed);
        CheckBoundsCurrent(level, "a pyramid's wedges");
    } else {
        UpdateSectorBounds(level);
    }

    // Neighbouring wedges share their slicing surfaces; one left unjoined would wall off the
    // space above the slopes.
    const std::vector<std::int32_t>& madeSectors = slopes.m_sectors;
    const std::vector<std::int32_t>& madeSurfaces = slopes.m_surfaces;
    // Every sector's planes and boxes are now those the full pass gives. The joins change the
    // corners of the sectors their edits name, which their rebuilds give those values again,
    // unless a rebuild rounds a vertex another sector may hold or a step says the level may not
    // be current: either marks the level stale (CSplitState::m_staleMarks).
    const std::uint64_t marksBeforeJoins = view.m_split.m_staleMarks;
    std::vector<int> joinedSectors;
    for (const auto& [sector, e] : slices) {
        // Every box is as the wedges' pass left it while no join's rebuild marked the level.
        const std::optional<CEditResult> joined =
            JoinToTwin(view, sector, e,
                       view.m_split.m_staleMarks == marksBeforeJoins ? ESectorBoxes::kCurrent
                                                                     : ESectorBoxes::kAnyState);
        if (!joined)
            return refuse(true);
        joinedSectors.insert(joinedSectors.end(), joined->m_sectors.begin(),
                             joined->m_sectors.end());
        // The slopes' look below reads the joined wedges.
        RebuildAndAdd(view, pyramid.m_edit, *joined);
    }
    const bool boundsAfterJoins = view.m_split.m_staleMarks == marksBeforeJoins;
    // The last wedge (the prism's place) and its slicing surface stay current.
    selection.m_sector = slices.back().first;
    selection.m_surface = slices.back().second;

    // The centre of the base fan goes up to the apex; the slopes' planes follow it, and every
    // sector's planes and boxes are then those the full pass gives.
    const bool apexRaised = centreVertex && InRange(level.m_worldVertices, *centreVertex);
    if (apexRaised) {
        CWorldVertex& vertex = At(level.m_worldVertices, *centreVertex);
        vertex.x = apex.x;
        vertex.y = apex.y;
        vertex.z = apex.z;
        pyramid.m_raised.m_vertices.push_back(*centreVertex);
        const float length = VectorLength(topCentre - apex);
        pyramid.m_raised.m_directions.push_back(length > 0.0f ? (topCentre - apex) / length
                                                              : CVector3{});
        if (boundsAfterJoins) {
            // Only the sectors listing a surface with a corner at the apex, and those the joins
            // changed, can differ from what the full pass gives. An apex that the base's fan
            // added (its first corner still names it), with no twin of either end fanned around
            // it, is held only by the two ends, the surfaces made since and those whose corners a
            // join moved onto it, whose sectors the joins name; else every surface is looked at.
            const std::vector<CQzlVertex>& fanFirst =
                At(level.m_surfaces, baseFan.m_surfaces.front())->m_vertices;
            const bool apexMadeHere =
                endsWithoutTwins && static_cast<std::size_t>(*centreVertex) >= verticesAtFans &&
                !fanFirst.empty() && fanFirst.front().m_worldVertex == *centreVertex;
            std::vector<std::int32_t> changed;
            if (apexMadeHere) {
                changed = {base, opposite};
                for (std::size_t f = surfacesAtFans; f < level.m_surfaces.size(); ++f)
                    changed.push_back(static_cast<std::int32_t>(f));
            } else {
                changed = SurfacesAtVertices(level, {*centreVertex});
            }
            for (const int sector : joinedSectors)
                AppendSurfacesOf(level, sector, changed);
            UpdateSectorBoundsOf(level, changed);
            CheckBoundsCurrent(level, "a pyramid's apex");
        } else {
            UpdateSectorBounds(level);
        }
    }

    // Each slope takes the look of the solid surface that meets its outer edge, then the shape's
    // material and tiling.
    const std::vector<COuterEdge> outerEdges = OuterEdges(level, madeSurfaces, apex);
    const std::vector<std::vector<std::size_t>> meeting =
        SurfacesMeetingEdges(level, madeSurfaces, outerEdges);
    for (std::size_t w = 0; w < madeSurfaces.size(); ++w) {
        CQzlSurface& face = *At(level.m_surfaces, madeSurfaces[w]);
        UpdateFloorFlag(face);
        for (const std::size_t u : meeting[w]) {
            const CQzlSurface& outer = *level.m_surfaces[u];
            if (options.m_copyLook) {
                CopySurfaceAttributes(view, madeSectors[w], face, outer);
                // The flags copied from a floor do not make a steep slope walkable.
                UpdateFloorFlag(face);
            }
            face.m_material =
                InRange(level.m_materials, shape.m_look.m_material) ? shape.m_look.m_material : -1;
            face.m_xTile = shape.m_look.m_xTile;
            face.m_yTile = shape.m_look.m_yTile;
        }
    }

    CEditResult& result = pyramid.m_edit;
    result.AddSector(start);
    for (std::size_t s = sectorsBefore; s < level.m_sectors.size(); ++s)
        result.AddSector(static_cast<int>(s));
    // The links let go of the picked nodes: they hold the base's outline again, and so once the
    // whole pyramid is shown.
    selection.m_pickedNodes = footprint;
    if (options.m_finish) {
        result.m_pickedAfter = footprint;
        result.m_updateViews = true;
    }
    pyramid.m_slopes = std::move(slopes);
    if (options.m_leaveCurrent && apexRaised && view.m_split.m_keepCurrent) {
        // The wedges took surfaces out of the prism's list: the adjoins behind them are linked
        // again.
        level.LinkAdjoins();
        StepLeftLevelCurrent(view.m_split, level, "a pyramid's slicing");
    }
    return pyramid;
}

namespace {

// FanTriangulateSurface without the rebuild of sector's render data, its triangles into fan (the
// twin's fan is made so: its sector is not rebuilt). False, fan left as it is, for a sector or
// surface out of range; false too for a surface without corners (fan holds it alone).
bool FanWithoutRebuild(C3dView& view, int sector, int surface, const CVector3& centre,
                       CMadePieces& fan)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, sector) || !InRange(level.m_surfaces, surface))
        return false;

    // The twin goes first, around the same centre, once the pair of adjoins between them is gone.
    // A level a builder's cuts keep current has the links a pass gives, and a fan without a twin
    // changes none (its triangles take the surface's adjoin, which names none): no pass then.
    const std::int32_t adjoin = At(level.m_surfaces, surface)->m_adjoin;
    const bool adjoined = InRange(level.m_adjoins, adjoin);
    if (view.m_split.m_levelCurrent && !adjoined)
        CheckLinksCurrent(level, "a fan");
    else
        level.LinkAdjoins();
    if (adjoined) {
        const CQzlAdjoin& across = *At(level.m_adjoins, adjoin);
        const int twinSector = across.m_otherSector;
        const int twinSurface = across.m_otherSurface;
        DeleteAdjoin(level, adjoin);
        CMadePieces twinFan;
        FanWithoutRebuild(view, twinSector, twinSurface, centre, twinFan);
    }
    fan = CMadePieces{{sector}, {surface}};

    // The corners come off the surface; the centre takes their mean u and v.
    CQzlSurface& record = *At(level.m_surfaces, surface);
    std::vector<CNewCorner> corners;
    CNewCorner middle{centre};
    for (const CQzlVertex& corner : record.m_vertices) {
        corners.push_back({WorldPosition(level, corner.m_worldVertex), corner.m_u, corner.m_v});
        middle.m_u += corner.m_u;
        middle.m_v += corner.m_v;
        if (InRange(level.m_useCounts, corner.m_worldVertex))
            --At(level.m_useCounts, corner.m_worldVertex);
    }
    record.m_vertices.clear();
    if (corners.empty())
        return false;
    middle.m_u /= static_cast<float>(corners.size());
    middle.m_v /= static_cast<float>(corners.size());

    // Triangle i: the centre, corner i and the next corner. The first keeps the surface's record.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        std::vector<CQzlVertex> triangle{MakeCorner(level, middle), MakeCorner(level, corners[i]),
                                         MakeCorner(level, corners[(i + 1) % corners.size()])};
        if (i == 0) {
            At(level.m_surfaces, surface)->m_vertices = std::move(triangle);
            continue;
        }
        auto made = std::make_unique<CQzlSurface>(*At(level.m_surfaces, surface), false, false);
        made->m_vertices = std::move(triangle);
        level.m_surfaces.push_back(std::move(made));
        const auto index = static_cast<std::int32_t>(level.m_surfaces.size()) - 1;
        At(level.m_sectors, sector)->m_surfaces.push_back(index);
        fan.m_sectors.push_back(sector);
        fan.m_surfaces.push_back(index);
    }
    for (const std::int32_t made : fan.m_surfaces)
        CalcSurfacePlane(level, made);

    // The twin's triangles lie on the same fan: each triangle finds its partner.
    if (adjoined)
        for (std::size_t i = 0; i < fan.m_surfaces.size(); ++i)
            if (const auto joined = JoinToTwin(view, fan.m_sectors[i], fan.m_surfaces[i]))
                RebuildNow(view, *joined);
    return true;
}

}  // namespace

CMadePieces FanTriangulateSurface(C3dView& view, int sector, int surface, const CVector3& centre)
{
    CMadePieces fan;
    if (FanWithoutRebuild(view, sector, surface, centre, fan))
        RebuildSector(view, sector);
    return fan;
}
