#include "tools/Layer.h"

#include "commands/EditResult.h"
#include "edit/LevelCurrent.h"
#include "edit/Link.h"
#include "edit/SelectionDelete.h"
#include "edit/SplitSector.h"
#include "edit/SplitSurface.h"
#include "edit/SurfaceCorners.h"
#include "edit/SurfaceLook.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/GridPoints.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/CFormat.h"
#include "framework/Indices.h"
#include "framework/Workers.h"
#include "geometry/Corners.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "geometry/Tolerances.h"
#include "level/DeleteRenumber.h"
#include "level/QzlSections.h"
#include "level/TextureFit.h"
#include "tools/BuiltShape.h"
#include "tools/FinishBuild.h"
#include "tools/LevelRollback.h"
#include "tools/NestedEdit.h"
#include "tools/NewSector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// More wall cuts than this for one layer mean the cuts go round in circles.
constexpr int kMostWallCuts = 10000;

CVector3 Unit(const CVector3& v)
{
    const float length = VectorLength(v);
    return length > 0.0f ? v / length : v;
}

// A new corner at p: its world vertex added or reused, counted for this corner.
CQzlVertex NewCorner(CQzlSections& level, const CVector3& p)
{
    CQzlVertex corner;
    corner.m_worldVertex = level.AddVertexXYZ(p.x, p.y, p.z);
    return corner;
}

std::int32_t AppendSurface(CQzlSections& level, std::unique_ptr<CQzlSurface> surface)
{
    level.m_surfaces.push_back(std::move(surface));
    return static_cast<std::int32_t>(level.m_surfaces.size()) - 1;
}

// A plane through a point: the points x with Dot(m_normal, x) = m_offset.
struct CRadialPlane {
    CVector3 m_normal;
    float m_offset = 0.0f;
    [[nodiscard]] float Side(const CVector3& p) const { return Dot(m_normal, p) - m_offset; }
};

// The planes through centre and each polygon corner that contain axis, each normal turned
// towards the next corner: corner k's plane has corner k + 1 on its positive side.
std::vector<CRadialPlane> RadialPlanes(std::span<const CVector3> polygon, const CVector3& centre,
                                       const CVector3& axis)
{
    std::vector<CRadialPlane> planes;
    const std::size_t count = polygon.size();
    float turn = 0.0f;
    for (std::size_t k = 0; k < count; ++k) {
        const CVector3 m = Unit(VectorCross(axis, polygon[k] - centre));
        planes.push_back({m, Dot(m, polygon[k])});
        turn += Dot(m, polygon[(k + 1) % count] - centre);
    }
    if (turn < 0.0f)
        for (CRadialPlane& plane : planes) {
            plane.m_normal = NegateVector(plane.m_normal);
            plane.m_offset = -plane.m_offset;
        }
    return planes;
}

// Whether an edge of the surface runs from a to b, either way round, each end within
// kCoincidentDistance; corners is the caller's room for the corners' positions.
bool HasEdge(std::span<const CVector3> at, const CVector3& a, const CVector3& b)
{
    const std::size_t n = at.size();
    for (std::size_t k = 0; k < n; ++k) {
        const CVector3& from = at[k];
        const CVector3& to = at[(k + 1) % n];
        if ((WithinDistance(from, a, kCoincidentDistance) &&
             WithinDistance(to, b, kCoincidentDistance)) ||
            (WithinDistance(from, b, kCoincidentDistance) &&
             WithinDistance(to, a, kCoincidentDistance)))
            return true;
    }
    return false;
}

// The same for a surface of the level; corners is the caller's room for the corners' positions.
bool HasEdge(const CQzlSections& level, const CQzlSurface& surface, const CVector3& a,
             const CVector3& b, CCornerPositionBuffer& corners)
{
    return HasEdge(corners.Gather(level, surface), a, b);
}

bool HasEdge(const CQzlSections& level, const CQzlSurface& surface, const CVector3& a,
             const CVector3& b)
{
    CCornerPositionBuffer corners;
    return HasEdge(level, surface, a, b, corners);
}

// A large level's sectors are searched in runs on several threads; the first run that finds
// one holds the first in level order.
constexpr std::size_t kSectorsForEdgeThreads = 4096;
constexpr std::size_t kSectorsPerEdgeRun = 1024;
constexpr std::size_t kMaxEdgeThreads = 8;

// The first surface of the sectors first to end, in order (then in list order), base and side
// left out, that has a material and an edge from a to b (either way round); -1 when none has.
std::int32_t FirstWithEdgeIn(const CQzlSections& level, std::size_t first, std::size_t end,
                             std::int32_t base, std::int32_t side, const CVector3& a,
                             const CVector3& b)
{
    CCornerPositionBuffer corners;
    for (std::size_t s = first; s < end; ++s)
        for (const std::int32_t g : level.m_sectors[s]->m_surfaces) {
            const CQzlSurface& source = *level.m_surfaces[g];
            if (g != base && g != side && source.m_material >= 0 &&
                HasEdge(level, source, a, b, corners))
                return g;
        }
    return -1;
}

// The same over the whole level.
std::int32_t FirstSurfaceWithEdge(const CQzlSections& level, std::int32_t base, std::int32_t side,
                                  const CVector3& a, const CVector3& b)
{
    const auto search = [&](std::size_t first, std::size_t end) {
        return FirstWithEdgeIn(level, first, end, base, side, a, b);
    };
    return FirstFound(level.m_sectors.size(), kSectorsForEdgeThreads, kSectorsPerEdgeRun,
                      kMaxEdgeThreads, search, [](std::int32_t g) { return g >= 0; });
}

// The first surface in level order with each base edge, base and the wedge's side left out, for
// the wedges of one layer, which look for it one after another (FirstSurfaceWithEdge). The
// wedges change only the slab's list and the sectors and surfaces they append: every other sector
// made before them is searched once, for all edges together, when the first wedge asks; the
// slab and the wedges made so far are searched when asked, as they then stand.
class CEdgeSources {
public:
    CEdgeSources(const CQzlSections& level, std::int32_t slab, std::int32_t base,
                 std::span<const CVector3> corners)
        : m_level(level), m_slab(slab), m_base(base), m_corners(corners),
          m_sectorsBefore(level.m_sectors.size())
    {}

    // FirstSurfaceWithEdge(level, base, side, corner i, corner i + 1), side made after this.
    // Under QZ_CHECK_LEVEL_CURRENT (set in every test run) it is compared with that search.
    std::int32_t First(std::size_t i, std::int32_t side)
    {
        const CVector3& a = m_corners[i];
        const CVector3& b = m_corners[(i + 1) % m_corners.size()];
        const std::int32_t found = Find(i, side, a, b);
        if (CheckingLevelCurrent() && found != FirstSurfaceWithEdge(m_level, m_base, side, a, b))
            LevelCurrentCheckFailed("a layer's wedge found surface " + std::to_string(found) +
                                    " along base edge " + std::to_string(i) +
                                    ", but the search of the whole level finds another");
        return found;
    }

private:
    std::int32_t Find(std::size_t i, std::int32_t side, const CVector3& a, const CVector3& b)
    {
        if (m_before.empty())
            SearchLeftAlone();
        const auto slab = static_cast<std::size_t>(m_slab);
        if (m_before[i] >= 0)
            return m_before[i];
        if (const std::int32_t g = FirstWithEdgeIn(m_level, slab, slab + 1, m_base, side, a, b);
            g >= 0)
            return g;
        if (m_after[i] >= 0)
            return m_after[i];
        return FirstWithEdgeIn(m_level, m_sectorsBefore, m_level.m_sectors.size(), m_base, side, a,
                               b);
    }

    // The first surface with each edge before the slab (m_before) and after it (m_after), in
    // runs of sectors on several threads on a large level, each run's finds joined in order.
    void SearchLeftAlone()
    {
        const std::size_t edges = m_corners.size();
        const std::size_t count = m_sectorsBefore;
        const std::size_t runs =
            std::max<std::size_t>(1, (count + kSectorsPerEdgeRun - 1) / kSectorsPerEdgeRun);
        // Per run, the first find of each edge before the slab, then of each edge after it.
        std::vector<std::vector<std::int32_t>> found(runs,
                                                     std::vector<std::int32_t>(2 * edges, -1));
        // A surface with no corner near the base's box has none of its edges: an end of an edge
        // within kCoincidentDistance is no more than twice that apart on any axis
        // (WithinDistance), and a corner beyond the box by more is as far from every base corner.
        CVector3 low = m_corners[0];
        CVector3 high = m_corners[0];
        for (const CVector3& p : m_corners) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        const float reach = 2.0f * kCoincidentDistance;
        const auto nearBase = [&](std::span<const CVector3> at) {
            return std::ranges::any_of(at, [&](const CVector3& p) {
                return !(p.x - low.x < -reach || p.y - low.y < -reach || p.z - low.z < -reach ||
                         p.x - high.x > reach || p.y - high.y > reach || p.z - high.z > reach);
            });
        };
        SpreadRunsFrom(
            count, kSectorsForEdgeThreads, kSectorsPerEdgeRun, kMaxEdgeThreads,
            [&](std::size_t first, std::size_t end) {
                std::vector<std::int32_t>& finds = found[first / kSectorsPerEdgeRun];
                CCornerPositionBuffer buffer;
                for (std::size_t s = first; s < end; ++s) {
                    if (s == static_cast<std::size_t>(m_slab))
                        continue;
                    std::int32_t* firsts =
                        finds.data() + (s < static_cast<std::size_t>(m_slab) ? 0 : edges);
                    for (const std::int32_t g : m_level.m_sectors[s]->m_surfaces) {
                        const CQzlSurface& source = *m_level.m_surfaces[g];
                        if (g == m_base || source.m_material < 0)
                            continue;
                        if (std::all_of(firsts, firsts + edges,
                                        [](std::int32_t f) { return f >= 0; }))
                            break;
                        const std::span<const CVector3> at = buffer.Gather(m_level, source);
                        if (!nearBase(at))
                            continue;
                        for (std::size_t e = 0; e < edges; ++e)
                            if (firsts[e] < 0 &&
                                HasEdge(at, m_corners[e], m_corners[(e + 1) % edges]))
                                firsts[e] = g;
                    }
                }
            });
        m_before.assign(edges, -1);
        m_after.assign(edges, -1);
        for (const std::vector<std::int32_t>& finds : found)
            for (std::size_t e = 0; e < edges; ++e) {
                if (m_before[e] < 0)
                    m_before[e] = finds[e];
                if (m_after[e] < 0)
                    m_after[e] = finds[edges + e];
            }
    }

    const CQzlSections& m_level;
    std::int32_t m_slab;
    std::int32_t m_base;
    std::span<const CVector3> m_corners;
    std::size_t m_sectorsBefore;
    // Empty until the first wedge asks (a base has three corners or more).
    std::vector<std::int32_t> m_before;
    std::vector<std::int32_t> m_after;
};

bool Lists(const CQzlSector& sector, std::int32_t surface)
{
    return std::find(sector.m_surfaces.begin(), sector.m_surfaces.end(), surface) !=
           sector.m_surfaces.end();
}

// Clears the engine's unlink look (material -1) when the builder returns, whichever way.
class CUnlinkLookScope {
public:
    CUnlinkLookScope(C3dView& view, const CCarveLook& look) : m_view(view)
    {
        m_view.m_unlink = {look.m_material, look.m_textureWidth, look.m_textureHeight, look.m_xTile,
                           look.m_yTile};
    }
    ~CUnlinkLookScope() { m_view.m_unlink.m_material = -1; }
    CUnlinkLookScope(const CUnlinkLookScope&) = delete;
    CUnlinkLookScope& operator=(const CUnlinkLookScope&) = delete;

private:
    C3dView& m_view;
};

// Cuts the walls of sector (all its surfaces but base) along the half of each radial plane
// that lies beyond its base corner, seen from the base edge that follows that corner. False when
// a cut refuses.
bool CutWallsAlongRadialPlanes(C3dView& view, int sector, int base,
                               std::span<const CVector3> corners,
                               const std::vector<CRadialPlane>& planes, const CVector3& centre)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    const std::size_t count = corners.size();
    int cuts = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t next = (i + 1) % count;
        const CVector3 mid = (corners[i] + corners[next]) * 0.5f - centre;
        bool again = true;
        while (again) {
            again = false;
            const std::vector<std::int32_t> surfaces = level.m_sectors[sector]->m_surfaces;
            for (auto g = surfaces.rbegin(); g != surfaces.rend() && !again; ++g) {
                if (*g == base)
                    continue;
                const CQzlSurface& wall = *level.m_surfaces[*g];
                for (const std::size_t p : {i, next}) {
                    const CRadialPlane& plane = planes[p];
                    const CVector3 along = Unit(VectorCross(plane.m_normal, wall.m_normal));
                    const int size = static_cast<int>(wall.m_vertices.size());
                    for (int j = size - 1; j >= 0 && !again; --j) {
                        const CVector3 a = CornerPosition(level, wall, static_cast<std::size_t>(j));
                        const CVector3 b = CornerPosition(
                            level, wall, static_cast<std::size_t>(j == 0 ? size - 1 : j - 1));
                        // A crossing on the line from the corner along the normal lies on the
                        // border of the half plane: rounding must not drop it, or the wedge
                        // beside a wall that meets the base at a slant is left open.
                        CVector3 x;
                        float t = 0.0f;
                        if (!IntersectSegmentPlane(plane.m_normal.x, plane.m_normal.y,
                                                   plane.m_normal.z, -plane.m_offset, a, b, x, t) ||
                            VectorLength(x - a) <= kAtEdgeEndDistance ||
                            VectorLength(x - b) <= kAtEdgeEndDistance ||
                            Dot(x - corners[i], Unit(mid)) < -kOnCutPlaneDistance)
                            continue;
                        if (++cuts > kMostWallCuts)
                            return false;
                        selection.m_pickedNodes = {x, x - along};
                        const std::optional<CEditResult> split =
                            SplitSurfaceAt(view, sector, *g, kSplitAlongNodes);
                        if (!split)
                            return false;
                        // The next crossings are found along the pieces' normals.
                        RebuildNow(view, *split);
                        again = true;  // the surface list changed: start this edge again
                    }
                    if (again)
                        break;
                }
            }
        }
    }
    return true;
}

// What one wedge left: its sector (-1 when not made) and its two radial faces (-1 when dropped).
struct CWedge {
    std::int32_t m_sector = -1;
    std::int32_t m_faceA = -1;
    std::int32_t m_faceB = -1;
};

// A radial face of a wedge on plane, facing into the wedge along normal.
std::unique_ptr<CQzlSurface> RadialFace(const CVector3& normal, const CVector3& through)
{
    auto face = std::make_unique<CQzlSurface>();
    face->m_normal = normal;
    face->m_plane[0] = -normal.x;
    face->m_plane[1] = -normal.y;
    face->m_plane[2] = -normal.z;
    face->m_plane[3] = Dot(normal, through);
    return face;
}

// Appends face to wedge when it has an area, else takes it out of the level again. Its index or
// -1.
std::int32_t KeepFace(C3dView& view, CQzlSector& wedge, std::unique_ptr<CQzlSurface> face)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t index = AppendSurface(level, std::move(face));
    if (SurfaceArea(view, index) <= kNoAreaSize) {
        DeleteSurface(level, view.GetGame(), index);
        return -1;
    }
    CalcSurfacePlane(level, index);
    wedge.m_surfaces.push_back(index);
    return index;
}

// Builds the wedge of base edge i (corners p(i), p(i + 1), top corners q(i), q(i + 1)) out of the
// slab sector: see BuildLayer.
CWedge BuildWedge(C3dView& view, int slab, int base, std::size_t i,
                  std::span<const CVector3> corners, std::span<const CVector3> top,
                  const std::vector<CRadialPlane>& planes, const CVector3& centre,
                  const CVector3& normal, CEdgeSources& sources)
{
    CQzlSections& level = view.GetLevel();
    const std::size_t next = (i + 1) % corners.size();
    const CRadialPlane& planeA = planes[i];
    const CRadialPlane& planeB = planes[next];
    CQzlSector& slabSector = *level.m_sectors[slab];
    auto wedge = NewSectorLike(slabSector);
    auto faceA = RadialFace(planeA.m_normal, corners[i]);
    auto faceB = RadialFace(NegateVector(planeB.m_normal), corners[next]);

    // The slab's surfaces between the two radial planes move to the wedge; their corners on the
    // planes outline the radial faces.
    const std::vector<std::int32_t> surfaces = slabSector.m_surfaces;
    for (auto g = surfaces.rbegin(); g != surfaces.rend(); ++g) {
        if (*g == base)
            continue;
        const CVector3 middle = SurfaceCentroid(level, *g) - centre;
        if (Dot(middle, planeA.m_normal) < 0.0f || Dot(middle, planeB.m_normal) > 0.0f)
            continue;
        for (const CQzlVertex& corner : level.m_surfaces[*g]->m_vertices) {
            const CVector3 v = WorldPosition(level, corner.m_worldVertex);
            if (std::fabs(planeA.Side(v)) <= kOnCutPlaneDistance)
                InsertVertexCopy(level, *faceA, corner);
            if (std::fabs(planeB.Side(v)) <= kOnCutPlaneDistance)
                InsertVertexCopy(level, *faceB, corner);
        }
        std::erase(slabSector.m_surfaces, *g);
        wedge->m_surfaces.push_back(*g);
    }

    // The sloping platform side, under the ring piece above this edge.
    std::int32_t side = -1;
    for (const std::int32_t g : wedge->m_surfaces) {
        const CQzlSurface& surface = *level.m_surfaces[g];
        if (VectorLength(normal + surface.m_normal) > kSameNormal ||
            !HasEdge(level, surface, top[i], top[next]))
            continue;
        auto slope = std::make_unique<CQzlSurface>(*level.m_surfaces[base], false, false);
        slope->m_adjoin = -1;
        for (const CVector3& p : {corners[next], top[next], top[i], corners[i]})
            slope->m_vertices.push_back(NewCorner(level, p));
        side = AppendSurface(level, std::move(slope));
        CalcSurfacePlane(level, side);
        wedge->m_surfaces.push_back(side);
        break;
    }

    InsertSurfaceVertex(level, *faceA, NewCorner(level, corners[i]));
    InsertSurfaceVertex(level, *faceA, NewCorner(level, top[i]));
    InsertSurfaceVertex(level, *faceB, NewCorner(level, corners[next]));
    InsertSurfaceVertex(level, *faceB, NewCorner(level, top[next]));
    CWedge made;
    made.m_faceA = KeepFace(view, *wedge, std::move(faceA));
    made.m_faceB = KeepFace(view, *wedge, std::move(faceB));

    if (wedge->m_surfaces.size() < 4) {
        // No sector of so few surfaces: what it collected stays with the slab, which goes.
        for (const std::int32_t g : wedge->m_surfaces)
            slabSector.m_surfaces.push_back(g);
        return {};
    }
    level.m_sectors.push_back(std::move(wedge));
    made.m_sector = static_cast<std::int32_t>(level.m_sectors.size()) - 1;
    level.m_sectors.back()->m_number = made.m_sector;

    if (side >= 0) {
        const std::int32_t source = sources.First(i, side);
        if (source >= 0)
            CopySurfaceAttributes(view, made.m_sector, *level.m_surfaces[side],
                                  *level.m_surfaces[source]);
    }
    return made;
}

// Joins wedge from's face B to wedge to's face A by a new adjoin pair.
void JoinWedges(C3dView& view, const CWedge& from, const CWedge& to)
{
    CQzlSections& level = view.GetLevel();
    const auto first = static_cast<std::int32_t>(level.m_adjoins.size());
    for (const CWedge* side : {&to, &from}) {
        const CWedge& far = side == &to ? from : to;
        const std::int32_t farFace = side == &to ? from.m_faceB : to.m_faceA;
        auto adjoin = std::make_unique<CQzlAdjoin>();
        adjoin->m_flags = 7;
        adjoin->m_mirror = side == &to ? first + 1 : first;
        adjoin->m_otherSector = far.m_sector;
        adjoin->m_otherSurface = farFace;
        CVector3 projected;
        float distance = 0.0f;
        ProjectPointOnSurfacePlane(level, farFace, level.m_sectors[far.m_sector]->m_center,
                                   projected, distance);
        adjoin->m_dist = distance;
        level.m_adjoins.push_back(std::move(adjoin));
        CQzlSurface& face = *level.m_surfaces[side == &to ? to.m_faceA : from.m_faceB];
        face.m_adjoin = static_cast<std::int32_t>(level.m_adjoins.size()) - 1;
        face.m_material = -1;
        face.m_surfaceFlags = 0;
        face.m_faceFlags = 0;
        face.m_geo = 0;
    }
}

}  // namespace

std::string LayerTooHighText(float allowable)
{
    return FormatC("Cannot create Layer.\n\nThe specified height exceeds the current sector\n"
                   "which has an allowable height of %.5f.",
                   static_cast<double>(allowable));
}

std::optional<float> LayerAllowableHeight(const CQzlSections& level, int sector, int surface,
                                          float height)
{
    if (!InRange(level.m_sectors, sector) || !InRange(level.m_surfaces, surface))
        return std::nullopt;
    // Whether the surface's texture is loaded (which takes the game's archive) plays no part:
    // a surface with a material is solid.
    const CVector3 normal = level.m_surfaces[static_cast<std::size_t>(surface)]->m_normal;
    const CVector3 centre = SurfaceCentroid(level, surface);
    CVector3 hit;
    int crossed = -1;
    if (!IntersectSegmentSector(level, sector, centre + normal * kCastStartOffset,
                                centre + normal * (height + kClearanceReach), hit, crossed, true,
                                true) ||
        crossed < 0 || level.m_surfaces[static_cast<std::size_t>(crossed)]->m_material < 0)
        return std::nullopt;
    // The distance to the crossing is taken along the normal to the crossed surface's plane,
    // not from the crossing point the segment gave: that one moves with the segment's length,
    // and the height the message offers would then be refused when entered.
    const float* plane = level.m_surfaces[static_cast<std::size_t>(crossed)]->m_plane;
    const auto wide = [](float v) { return static_cast<double>(v); };
    const double across = wide(plane[0]) * wide(normal.x) + wide(plane[1]) * wide(normal.y) +
                          wide(plane[2]) * wide(normal.z);
    if (across == 0.0)
        return VectorLength(centre - hit) - kLayerTopClearance;
    const double at = wide(plane[0]) * wide(centre.x) + wide(plane[1]) * wide(centre.y) +
                      wide(plane[2]) * wide(centre.z) + wide(plane[3]);
    return static_cast<float>(-at / across * wide(VectorLength(normal))) - kLayerTopClearance;
}

void SplitLayerSurfaces(C3dView& view, std::int32_t sector, std::int32_t g,
                        std::span<const CVector3> polygon, const CVector3& centre, bool relink,
                        ESectorBoxes boxes)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, sector) || !InRange(level.m_surfaces, g) || polygon.size() < 3)
        return;
    // The surface behind the adjoin is the one its link names. Taking an adjoin pair away leaves
    // every other link as it was, so the far side's split finds its links current too.
    CheckLinksCurrent(level, "a layer's cap");
    const std::int32_t adjoin = level.m_surfaces[g]->m_adjoin;
    const bool adjoined = InRange(level.m_adjoins, adjoin);
    // The sectors whose boxes the cut may leave without some of their corners: those listing the
    // surface or the one behind it, whose corners it changes (the pieces go to their lists).
    std::vector<int> cutSides;
    if (adjoined) {
        const CQzlAdjoin& record = *level.m_adjoins[adjoin];
        const std::int32_t farSector = record.m_otherSector;
        const std::int32_t farSurface = record.m_otherSurface;
        if (boxes != ESectorBoxes::kAnyState)
            cutSides = SectorsListing(level, {g, farSurface});
        DeleteAdjoin(level, adjoin);
        const std::vector<CVector3> reversed(polygon.rbegin(), polygon.rend());
        SplitLayerSurfaces(view, farSector, farSurface, reversed, centre, relink);
    }
    // The pieces of the surface, each with its sector; the surface itself is the first.
    std::vector<std::int32_t> pieceSectors{sector};
    std::vector<std::int32_t> pieces{g};

    CQzlSurface& surface = *level.m_surfaces[g];
    const std::vector<CRadialPlane> planes = RadialPlanes(polygon, centre, surface.m_normal);
    const std::size_t count = polygon.size();

    // A corner wherever an edge crosses the half of a radial plane beyond its polygon corner.
    for (std::size_t k = 0; k < count; ++k) {
        const CRadialPlane& plane = planes[k];
        for (int j = static_cast<int>(surface.m_vertices.size()) - 1; j >= 0; --j) {
            const auto uj = static_cast<std::size_t>(j);
            const std::size_t before = j == 0 ? surface.m_vertices.size() - 1 : uj - 1;
            const CVector3 a = CornerPosition(level, surface, uj);
            const CVector3 b = CornerPosition(level, surface, before);
            CVector3 x;
            float t = 0.0f;
            if (!IntersectSegmentPlane(plane.m_normal.x, plane.m_normal.y, plane.m_normal.z,
                                       -plane.m_offset, a, b, x, t) ||
                VectorLength(x - a) <= kAtEdgeEndDistance ||
                VectorLength(x - b) <= kAtEdgeEndDistance ||
                Dot(polygon[k] - centre, x - centre) <= 0.0f ||
                VectorLength(x - polygon[k]) <= kCoincidentDistance)
                continue;
            CQzlVertex corner = surface.m_vertices[uj];
            corner.m_worldVertex = level.AddVertexXYZ(x.x, x.y, x.z);
            corner.m_u = (surface.m_vertices[before].m_u - surface.m_vertices[uj].m_u) * t +
                         surface.m_vertices[uj].m_u;
            corner.m_v = (surface.m_vertices[before].m_v - surface.m_vertices[uj].m_v) * t +
                         surface.m_vertices[uj].m_v;
            surface.m_vertices.insert(surface.m_vertices.begin() + j, std::move(corner));
        }
    }

    // One ring piece per polygon edge: the corners between its two radial planes, outside it.
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t next = (k + 1) % count;
        const CVector3 mid = (polygon[k] + polygon[next]) * 0.5f - centre;
        auto piece = std::make_unique<CQzlSurface>(surface, false, false);
        for (const CQzlVertex& corner : surface.m_vertices) {
            const CVector3 v = WorldPosition(level, corner.m_worldVertex);
            if (planes[k].Side(v) >= -kOnCutPlaneDistance &&
                planes[next].Side(v) <= kOnCutPlaneDistance && Dot(v - polygon[k], mid) >= 0.0f)
                InsertVertexCopy(level, *piece, corner);
        }
        InsertSurfaceVertex(level, *piece, NewCorner(level, polygon[k]));
        InsertSurfaceVertex(level, *piece, NewCorner(level, polygon[next]));
        const bool corners = piece->m_vertices.size() >= 3;
        const std::int32_t index = AppendSurface(level, std::move(piece));
        // A piece along an edge where the surface meets the polygon has no area, however many
        // corners a neighbour's split left on that edge.
        if (!corners || SurfaceArea(view, index) <= kNoAreaSize) {
            DeleteSurface(level, view.GetGame(), index);
            continue;
        }
        CalcSurfacePlane(level, index);
        level.m_sectors[sector]->m_surfaces.push_back(index);
        pieces.push_back(index);
        pieceSectors.push_back(sector);
    }

    // The surface itself becomes the inner piece.
    for (auto corner = surface.m_vertices.rbegin(); corner != surface.m_vertices.rend(); ++corner)
        --level.m_useCounts[static_cast<std::size_t>(corner->m_worldVertex)];
    surface.m_vertices.clear();
    for (const CVector3& q : polygon)
        InsertSurfaceVertex(level, surface, NewCorner(level, q));
    CalcSurfacePlane(level, g);

    // A join's rebuilds round the corners of the sectors it changed, moving a corner another
    // sector holds by no more than that rounding: every box still holds its corners as boxes says.
    if (adjoined)
        for (std::size_t e = 0; e < pieces.size(); ++e)
            if (const auto joined = JoinToTwin(view, pieceSectors[e], pieces[e], boxes, cutSides))
                RebuildNow(view, *joined);
    if (relink)
        RebuildSector(view, sector);
}

namespace {

// BuildLayer; kept says what the rollback keeps (CLevelRollback), run what a run of layers hands
// on (CLayerRun).
std::optional<CEditResult> LayerOn(C3dView& view, const CLayerParams& params,
                                   CLevelRollback::EFrom kept, CLayerRun* run)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    if (!InRange(level.m_sectors, selection.m_sector) ||
        !InRange(level.m_surfaces, selection.m_surface) || !std::isfinite(params.m_height) ||
        !std::isfinite(params.m_indent))
        return std::nullopt;
    const CWaitCursorScope wait(view.GetHost());
    std::int32_t slab = selection.m_sector;
    const std::int32_t base = selection.m_surface;
    const CVector3 normal = level.m_surfaces[base]->m_normal;
    const CVector3 centre = SurfaceCentroid(level, base);
    const float height = params.m_height;

    const std::optional<float> allowable = LayerAllowableHeight(level, slab, base, height);
    if (allowable && *allowable < height) {
        view.GetHost().ShowMessage(LayerTooHighText(*allowable));
        return std::nullopt;
    }

    const CUnlinkLookScope look(view, params.m_look);
    std::vector<CVector3> corners;
    GetSurfaceCornerPolygon(level, base, corners);
    if (height < 0.01f || corners.size() < 3)
        return std::nullopt;
    const float indent = std::fabs(params.m_indent) < 0.01f ? 0.0f : params.m_indent;
    std::vector<CVector3> top;
    for (const CVector3& p : corners)
        top.push_back(p + normal * height + Unit(centre - p) * indent);
    const std::size_t count = corners.size();
    for (const CVector3& q : top)
        if (!PointInSector(level, slab, q, -kInsideMargin)) {
            view.GetHost().ShowMessage(kLayerTopOutsideText);
            return std::nullopt;
        }
    CLevelRollback rollback(view, kLayerFailedText, kept);
    const CSoundnessCheck soundness(level, slab);
    // From here on a refusal puts the level back, which it takes to be not current.
    const bool fromLayerBefore = run != nullptr && run->m_levelCurrent;
    if (run != nullptr)
        run->m_levelCurrent = false;

    // The cut at the platform's top. The nodes go round against the base's winding, so that the
    // sector keeps the slab that holds the base and the part above is appended.
    const auto upperIndex = static_cast<std::int32_t>(level.m_sectors.size());
    selection.m_pickedNodes = {corners[0] + normal * height, corners[2] + normal * height,
                               corners[1] + normal * height};
    // The split's switches go to the layer's finish. From a level found current (at the step's
    // start, or as the layer before left it) it recomputes and relinks only what it changes; it
    // leaves every link as the full pass gives it, which the cap's cut reads, and the steps after
    // that make their own passes.
    std::optional<CEditResult> split;
    {
        std::optional<CKeepLevelCurrent> keepCurrent;
        if (fromLayerBefore)
            CheckLevelCurrent(level, "a layer after the one before");
        if (rollback.FromCurrentLevel() || fromLayerBefore)
            keepCurrent.emplace(view.m_split, true);
        split = CutSectorInTwo(view, true);
    }
    if (!split) {
        rollback.Refuse();
        return std::nullopt;
    }
    std::int32_t upper = upperIndex;
    if (!Lists(*level.m_sectors[slab], base))
        std::swap(slab, upper);

    // The slab's cap is cut to the platform top and its ring; the inner piece goes from the slab,
    // and the upper sector's piece becomes the platform top.
    const CVector3 topCentre = centre + normal * height;
    CVector3 hit;
    int crossed = -1;
    if (IntersectSegmentSector(level, slab, centre, centre + normal * (height + kFindReach), hit,
                               crossed, true, true) &&
        crossed >= 0) {
        const std::int32_t cap = crossed;
        // The split leaves every box as the bounds pass gives it, but for its rebuilds' rounding.
        SplitLayerSurfaces(view, slab, cap, top, topCentre, true, ESectorBoxes::kHoldCorners);
        if (const auto separated = SeparateFromTwin(view, slab, cap))
            RebuildNow(view, *separated);
        DeleteSurface(level, view.GetGame(), cap);
    }

    const std::vector<CRadialPlane> planes = RadialPlanes(corners, centre, normal);
    if (!CutWallsAlongRadialPlanes(view, slab, base, corners, planes, centre)) {
        rollback.Refuse(kLayerWallCutText);
        return std::nullopt;
    }

    std::vector<CWedge> wedges;
    CEdgeSources sources(level, slab, base, corners);
    for (std::size_t i = 0; i < count; ++i)
        wedges.push_back(
            BuildWedge(view, slab, base, i, corners, top, planes, centre, normal, sources));
    for (std::size_t i = 0; i < count; ++i) {
        const CWedge& from = wedges[i];
        const CWedge& to = wedges[(i + 1) % count];
        if (from.m_sector >= 0 && to.m_sector >= 0 && from.m_faceB >= 0 && to.m_faceA >= 0)
            JoinWedges(view, from, to);
    }
    UpdateSectorBounds(level);
    level.LinkAdjoins();
    const std::uint64_t marksAfterPasses = view.m_split.m_staleMarks;

    // The slab's things stay where a wedge or the upper sector holds them.
    std::vector<std::int32_t> holders{upper};
    for (const CWedge& wedge : wedges)
        if (wedge.m_sector >= 0)
            holders.push_back(wedge.m_sector);
    MoveThingsInto(level, slab, holders);

    // The slab goes with the base and whatever no wedge took.
    const std::optional<CEditResult> removed = RemoveSector(view, slab);
    if (!removed) {
        rollback.Refuse();
        return std::nullopt;
    }
    // The platform top is found through the rebuilt upper sector.
    RebuildNow(view, *removed);
    const auto after = [slab](std::int32_t s) { return s > slab ? s - 1 : s; };
    upper = after(upper);

    crossed = -1;
    std::int32_t platformTop = -1;
    if (IntersectSegmentSector(level, upper, centre + normal * (height + kFindReach), centre, hit,
                               crossed, true, true) &&
        crossed >= 0) {
        platformTop = crossed;
        ComputeTextureCoords(level, platformTop, 0, 0.0f, 320.0f, 320.0f, 0.0f, 0.0f, 0);
    }
    // The layer leaves the upper sector current with its platform top.
    selection.m_sector = upper;
    selection.m_surface = platformTop;
    selection.m_vertex = selection.m_vertexSurface = -1;
    std::vector<std::int32_t> made{upper};
    for (const CWedge& wedge : wedges)
        if (wedge.m_sector >= 0)
            made.push_back(after(wedge.m_sector));
    if (!soundness.Holds(level, SectorsAndNeighbours(level, made))) {
        rollback.Refuse(kLayerShapeText);
        return std::nullopt;
    }
    // The split's and the delete's switches, and the sectors made, numbered after the delete; the
    // layer leaves the split-sector switch off.
    CEditResult result = *split;
    result.Add(*removed);
    result.Add(CEditResult::OfSectors(made));
    result.m_sectorModeOff = true;
    ProcessSectors(view);
    // The passes after the wedges made every plane, box and link current; the slab's delete
    // relinked every adjoin, and nothing since moved a corner unless a rebuild rounded one.
    if (run != nullptr && view.m_split.m_staleMarks == marksAfterPasses) {
        CheckLevelCurrent(level, "a layer's end");
        run->m_levelCurrent = true;
    }
    return result;
}

}  // namespace

std::optional<CEditResult> BuildLayer(C3dView& view, const CLayerParams& params)
{
    // The Create Layer command's build: nothing is changed before its rollback, which keeps the
    // undo step's snapshot.
    return LayerOn(view, params, CLevelRollback::EFrom::kStepStart, nullptr);
}

std::optional<CEditResult> BuildLayer(C3dView& view, const CLayerParams& params, CLayerRun& run)
{
    return LayerOn(view, params, CLevelRollback::EFrom::kStepStart, &run);
}

std::optional<CEditResult> BuildLayerInStep(C3dView& view, const CLayerParams& params,
                                            CLayerRun& run)
{
    return LayerOn(view, params, CLevelRollback::EFrom::kLevel, &run);
}

std::optional<std::string> LayerParamsRefusal(const CLayerParams& params)
{
    return FirstRefusal({RangeRefusal(params.m_height, kLayerHeightRange),
                         RangeRefusal(params.m_indent, kLayerIndentRange)});
}
