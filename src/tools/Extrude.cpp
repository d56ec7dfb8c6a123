#include "tools/Extrude.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "commands/Undo.h"
#include "edit/CutToPolygon.h"
#include "edit/Link.h"
#include "edit/SurfaceLook.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/GridPoints.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/DocumentState.h"
#include "framework/Indices.h"
#include "geometry/Corners.h"
#include "geometry/FloorFlag.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "level/VertexUses.h"
#include "math/Rounding.h"
#include "tools/BuiltShape.h"
#include "tools/ExtrudeChoices.h"
#include "tools/ExtrudeEndPolygon.h"
#include "tools/LevelRollback.h"
#include "tools/NestedEdit.h"
#include "tools/NewSector.h"
#include "tools/SideTextures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

// How far along -n a corner may be carried to the plane of three chosen far points.
constexpr float kPlaneReach = 1000.0f;
// Points closer than this are one point to the opposite-surface matching.

float TanDegrees(float degrees)
{
    return std::tan(degrees * std::numbers::pi_v<float> / 180.0f);
}

bool UsesTypeOfNewSector(EExtrudeType type)
{
    return type == EExtrudeType::NewSector || type == EExtrudeType::NewSectorHidden;
}

// The world vertex copied from source's, at position (rounded), appended with a use count of 1.
std::int32_t AppendWorldVertex(CQzlSections& level, std::int32_t source, const CVector3& position)
{
    CWorldVertex v = At(level.m_worldVertices, source);
    PlaceOnStoredGrid(v, position);
    level.m_worldVertices.push_back(v);
    level.m_useCounts.push_back(1);
    return static_cast<std::int32_t>(level.m_worldVertices.size()) - 1;
}

// A new corner made from source (its world and texture vertex, light and u, v), unmarked.
CQzlVertex CornerFrom(const CQzlVertex& source, std::int32_t worldVertex)
{
    CQzlVertex corner(source);
    corner.m_worldVertex = worldVertex;
    return corner;
}

bool Refuse(C3dView& view, std::string_view text)
{
    view.GetHost().ShowMessage(text);
    return false;
}

CDVector3 Wide(const CVector3& p)
{
    return {p.x, p.y, p.z};
}

CDVector3 Minus(const CDVector3& a, const CDVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

CDVector3 Cross(const CDVector3& a, const CDVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Kept with the sector, the surface moves to the far corners and the sector grows by the volume
// it sweeps; the sector stays convex only when every far corner lies inside or on the plane of
// each of its other surfaces (on it: within kSamePointDistance, which the rounding of the stored
// corners of a narrow surface can tilt its plane by). A surface that shares its plane with another
// of the sector (one piece of a split wall), or whose neighbours lean out over it, would leave a
// dent.
bool KeptSectorStaysConvex(const CQzlSections& level, int sector, int surface,
                           const std::vector<CVector3>& far)
{
    for (const std::int32_t other : At(level.m_sectors, sector)->m_surfaces) {
        if (other == surface || !InRange(level.m_surfaces, other))
            continue;
        const CQzlSurface& s = *At(level.m_surfaces, other);
        if (s.m_vertices.empty())
            continue;
        CDVector3 middle{0.0, 0.0, 0.0};
        for (std::size_t i = 0; i < s.m_vertices.size(); ++i) {
            const CDVector3 p = Wide(CornerPosition(level, s, i));
            middle = {middle.x + p.x, middle.y + p.y, middle.z + p.z};
        }
        const auto count = static_cast<double>(s.m_vertices.size());
        middle = {middle.x / count, middle.y / count, middle.z / count};
        const CDVector3 normal = Wide(s.m_normal);
        for (const CVector3& w : far) {
            const CDVector3 off = Minus(Wide(w), middle);
            if (normal.x * off.x + normal.y * off.y + normal.z * off.z <
                -static_cast<double>(kSamePointDistance))
                return false;
        }
    }
    return true;
}

// The depth of every corner when three corners are chosen: a chosen one its own depth, every
// other one its distance along -n to the plane through the three far points. A chosen depth of 0
// or below puts that far point on its corner or in front of the surface: the plane runs through
// it all the same, and the depth is that corner's distance to the plane too. touching marks the
// corners at distance 0, whose far point is the corner itself. centroidDepth is the distance of
// the centroid likewise. The refusal's message, or nothing.
std::optional<std::string_view> ChosenDepths(const std::vector<CVector3>& v, const CVector3& n,
                                             const CVector3& centroid, const CExtrudeParams& params,
                                             std::vector<float>& depths,
                                             std::vector<bool>& touching, double& centroidDepth)
{
    const int k = static_cast<int>(v.size());
    const int chosen[] = {params.m_vertex1, params.m_vertex2, params.m_vertex3};
    for (const int c : chosen)
        if (c < 0 || c >= k)
            return kExtrudeVerticesText;
    if (chosen[0] == chosen[1] || chosen[0] == chosen[2] || chosen[1] == chosen[2])
        return kExtrudeVerticesText;
    const float given[] = {params.m_depth, params.m_depth2, params.m_depth3};
    const auto tolerance = static_cast<double>(kTolerance);
    const auto reach = static_cast<double>(kPlaneReach);
    const auto apart = static_cast<double>(kSamePointDistance);

    // The three far points and their plane m . x = offset, in double: a corner that lies on it
    // comes out at distance 0, not a rounding error away.
    std::vector<std::optional<float>> own(v.size());
    std::vector<CDVector3> q;
    for (int i = 0; i < k; ++i)
        for (int c = 0; c < 3; ++c)
            if (chosen[c] == i) {
                own[static_cast<std::size_t>(i)] = given[c];
                q.push_back(Wide(v[static_cast<std::size_t>(i)] - n * given[c]));
            }
    const CDVector3 cross = Cross(Minus(q[1], q[0]), Minus(q[2], q[0]));
    const double length = std::sqrt(DotProduct(cross, cross));
    if (!(length > tolerance))
        return kExtrudePlaneText;
    const CDVector3 m(cross.x / length, cross.y / length, cross.z / length);
    const double offset = DotProduct(m, q[0]);
    const double along = DotProduct(m, Wide(n));
    if (!(std::fabs(along) * reach > tolerance))
        return kExtrudePlaneText;

    centroidDepth = (DotProduct(m, Wide(centroid)) - offset) / along;
    depths.assign(v.size(), 0.0f);
    touching.assign(v.size(), false);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Where V(i) - s n meets the plane; a chosen corner's far point lies on its own line.
        const double s =
            own[i] ? static_cast<double>(*own[i]) : (DotProduct(m, Wide(v[i])) - offset) / along;
        if (std::fabs(s) <= tolerance) {
            touching[i] = true;
        } else if (own[i] ? !(s > 0.0) : !(s > apart && s <= reach)) {
            // In front of the surface; for another corner also out of reach, or too close to
            // its corner to tell the two apart.
            return kExtrudePlaneText;
        } else {
            depths[i] = static_cast<float>(s);
        }
    }
    if (std::all_of(touching.begin(), touching.end(), [](bool t) { return t; }))
        return kExtrudePlaneText;
    return std::nullopt;
}

// The largest distance of a corner from the centroid.
float Reach(const std::vector<CVector3>& v, const CVector3& centroid)
{
    float reach = 0.0f;
    for (const CVector3& corner : v)
        reach = std::max(reach, VectorLength(corner - centroid));
    return reach;
}

// The far corner of V moved by the indent (see CExtrudeParams::m_indentAcross and
// m_indentTowardsNodes; node0 is grid node 0, or the centroid without two nodes). The pull towards
// the centroid scales the end surface about it, the corner farthest from it (reach away) moving
// by the indent: pulled each by the indent, the corners of a surface that is no regular polygon
// would bend the side surfaces.
CVector3 Indented(CVector3 w, const CVector3& v, const CVector3& centroid, float reach,
                  const CExtrudeParams& params, const std::optional<CVector3>& g, const CVector3& n,
                  const CVector3& node0)
{
    const float indent = params.m_indent;
    if (params.m_indentAcross && params.m_indentAlong) {
        if (reach > indent)
            w = w + (centroid - v) * (indent / reach);
        return w;
    }
    if ((!params.m_indentAcross && !params.m_indentAlong) || !g)
        return w;
    const CVector3 u = params.m_indentAcross ? VectorCross(*g, n) : *g;
    const CVector3 r =
        v - (params.m_indentAcross && params.m_indentTowardsNodes ? node0 : centroid);
    const float s = Dot(u, r);
    if (s > 0.0f && Dot(u, r - u * indent) > 0.0f)
        w = w - u * indent;
    else if (s < 0.0f && Dot(u, r + u * indent) < 0.0f)
        w = w + u * indent;
    return w;
}

// Gives surface G of the opposite sector a corner at each point of p that its outline lacks:
// walking G's edges c to c + 1, the point p[m] whose successor is at corner c and which lies
// inside the edge goes in after corner c (u, v and light interpolated).
void MatchOppositeCorners(CQzlSections& level, CQzlSurface& g, const std::vector<CVector3>& p)
{
    const std::size_t k = p.size();
    for (std::size_t c = 0; c < g.m_vertices.size(); ++c) {
        const std::size_t count = g.m_vertices.size();
        const std::size_t next = (c + 1) % count;
        const CVector3 a = CornerPosition(level, g, c);
        const CVector3 b = CornerPosition(level, g, next);
        for (std::size_t m = k; m-- > 0;) {
            if (!(VectorLength(p[(m + 1) % k] - a) < kSamePointDistance) ||
                !(VectorLength(p[m] - b) > kSamePointDistance))
                continue;
            // Only a point on the edge itself makes a corner of it.
            const float length = VectorLength(b - a);
            CVector3 foot;
            if (!(length > 0.0f) || PointLineDistance(a, b, p[m], &foot) >= kSamePointDistance)
                break;
            const float t = Dot(p[m] - a, (b - a) / length) / length;
            if (!(t > 0.0f && t < 1.0f))
                break;
            const CQzlVertex& ca = g.m_vertices[c];
            const CQzlVertex& cb = g.m_vertices[next];
            CQzlVertex corner = CornerFrom(ca, AppendWorldVertex(level, ca.m_worldVertex, p[m]));
            corner.m_u = ca.m_u + t * (cb.m_u - ca.m_u);
            corner.m_v = ca.m_v + t * (cb.m_v - ca.m_v);
            RoundToThousandth(corner.m_u, corner.m_v);
            for (int i = 0; i < 4; ++i)
                corner.m_intensity[i] =
                    ca.m_intensity[i] + t * (cb.m_intensity[i] - ca.m_intensity[i]);
            const std::size_t at = (c + 1) % count;
            g.m_vertices.insert(g.m_vertices.begin() + static_cast<std::ptrdiff_t>(at),
                                std::move(corner));
            break;
        }
    }
}

// Whether G can take the far corners: it has a corner for each point of p, and its outline (the
// corners not on a straight edge) is made of points of p, every point of p that is no straight
// corner of p's own being one of them.
bool PieceMatches(const CQzlSections& level, int g, const std::vector<CVector3>& p)
{
    const CQzlSurface& piece = *At(level.m_surfaces, g);
    if (piece.m_vertices.size() < p.size())
        return false;
    std::vector<CVector3> outline;
    GetSurfaceCornerPolygon(level, g, outline);
    const auto near = [](const CVector3& a, const CVector3& b) {
        return VectorLength(a - b) < kSamePointDistance;
    };
    for (const CVector3& corner : outline)
        if (std::none_of(p.begin(), p.end(), [&](const CVector3& q) { return near(q, corner); }))
            return false;
    for (const CVector3& point : p) {
        bool found = false;
        for (std::size_t c = 0; c < piece.m_vertices.size() && !found; ++c)
            found = near(CornerPosition(level, piece, c), point);
        if (!found)
            return false;
    }
    return true;
}

// Whether the indent draws the far corners in towards the centroid (both switches; a surface
// reaching no farther from its centroid than the indent is left as it is).
bool IndentsTowardsCentroid(const CExtrudeParams& params, float reach)
{
    return params.m_indentAcross && params.m_indentAlong && params.m_indent != 0.0f &&
           reach > params.m_indent;
}

// The far corner of corner V (depth d) with three corners chosen and the indent towards the
// centroid C: the side edges run from the corners towards one apex, A = C + (dC / s) D, where s is
// the indent over the reach, dC the depth at the centroid and D the sweep of one unit of depth
// (-n, leaned by the angles); each ends where it meets the end surface the chosen depths give.
// So the side surfaces are flat (each through its edge and A), and with one depth d for every
// corner each far corner is where the indent alone puts it, V + s (C - V) + d D. None when the
// end surface does not cut the edge on the corner's side of A.
std::optional<CVector3> ChosenDepthIndented(const CVector3& v, float depth,
                                            const CVector3& centroid, double centroidDepth,
                                            double s, const CVector3& sweep)
{
    const double d = depth;
    const double denominator = centroidDepth * (1.0 - s) + s * d;
    if (!(centroidDepth > 0.0) || !(denominator > 0.0))
        return std::nullopt;
    const double t = s * d / denominator;
    const CDVector3 p = Wide(v);
    const CDVector3 c = Wide(centroid);
    const CDVector3 e = Wide(sweep);
    const double lift = t * centroidDepth / s;
    return CVector3{static_cast<float>(p.x + t * (c.x - p.x) + lift * e.x),
                    static_cast<float>(p.y + t * (c.y - p.y) + lift * e.y),
                    static_cast<float>(p.z + t * (c.z - p.z) + lift * e.z)};
}

// The end surface turned: it lies in the mirror image of F's plane about a plane square to the
// sweep (D, -n leaned by the angles, without the indent) and runs through the far corner that
// lies farthest from the centroid, which keeps its place; each side edge (from V(i) through W(i))
// ends where it meets it. With parallel side edges this is F mirrored about the plane square to
// them through M, the middle of the side edge of that corner, so that each side edge ends as far
// from M as it starts; with edges drawn in by an indent the end surface is turned as the lean
// alone turns it, and stays flat. A corner whose far point is its corner stays. False when an
// edge runs along that plane.
bool TurnEndSurface(const std::vector<CVector3>& v, std::vector<CVector3>& w,
                    const CVector3& centroid, const CVector3& n, const CVector3& sweep)
{
    const std::size_t k = v.size();
    float farthest = 0.0f;
    std::size_t pick = 0;
    for (std::size_t i = 0; i < k; ++i) {
        const float distance = VectorLength(w[i] - centroid);
        if (distance > farthest) {
            farthest = distance;
            pick = i;
        }
    }
    const CDVector3 end = Wide(w[pick]);
    const CDVector3 d = NormalizeVector(sweep);
    const CDVector3 normal = Wide(n);
    const double along = DotProduct(normal, d);
    const CDVector3 mirrored(normal.x - 2.0 * along * d.x, normal.y - 2.0 * along * d.y,
                             normal.z - 2.0 * along * d.z);
    for (std::size_t i = 0; i < k; ++i) {
        const CDVector3 start = Wide(v[i]);
        const CDVector3 side = Minus(Wide(w[i]), start);
        if (side == CDVector3{})
            continue;
        const double across = DotProduct(mirrored, side);
        if (!(std::fabs(across) >
              static_cast<double>(kTolerance) * std::sqrt(DotProduct(side, side))))
            return false;
        const double t = DotProduct(mirrored, Minus(end, start)) / across;
        w[i] = {static_cast<float>(start.x + t * side.x), static_cast<float>(start.y + t * side.y),
                static_cast<float>(start.z + t * side.z)};
    }
    return true;
}

// The surfaces of the new sector with the far corners w (as they will be stored): the back
// surface (F reversed), a side surface per edge and the end surface, without the far corners on
// their corner (onCorner).
std::vector<std::vector<CVector3>> NewSectorFaces(const std::vector<CVector3>& v,
                                                  const std::vector<CVector3>& w,
                                                  const std::vector<bool>& onCorner)
{
    const std::size_t k = v.size();
    std::vector<std::vector<CVector3>> faces;
    faces.emplace_back(v.rbegin(), v.rend());
    std::vector<CVector3> end;
    for (std::size_t i = 0; i < k; ++i)
        end.push_back(onCorner[i] ? v[i] : OnStoredGrid(w[i]));
    for (std::size_t i = 0; i < k; ++i) {
        const std::size_t next = (i + 1) % k;
        if (onCorner[i] && onCorner[next])
            continue;
        std::vector<CVector3> side{v[i], v[next]};
        if (!onCorner[next])
            side.push_back(end[next]);
        if (!onCorner[i])
            side.push_back(end[i]);
        faces.push_back(std::move(side));
    }
    faces.push_back(std::move(end));
    return faces;
}

// The side of the new volume along edge i of F: F's corners i, i + 1, T's corners i + 1, i.
std::unique_ptr<CQzlSurface> SideSurface(const CQzlSections& level, const CQzlSurface& f,
                                         const CQzlSurface& t, std::size_t i)
{
    const std::size_t k = f.m_vertices.size();
    const std::size_t next = (i + 1) % k;
    auto q = std::make_unique<CQzlSurface>(f, false, false);
    const CQzlVertex& from = f.m_vertices[i];
    // A far corner on its own corner (the end surface touching the surface there) is no corner
    // of its own: the side narrows to a triangle.
    for (const std::int32_t w : {f.m_vertices[i].m_worldVertex, f.m_vertices[next].m_worldVertex,
                                 t.m_vertices[next].m_worldVertex, t.m_vertices[i].m_worldVertex})
        if (std::none_of(q->m_vertices.begin(), q->m_vertices.end(),
                         [w](const CQzlVertex& c) { return c.m_worldVertex == w; }))
            q->m_vertices.push_back(CornerFrom(from, w));
    CalcSurfacePlane(level, *q);
    UpdateFloorFlag(*q);
    return q;
}

void GivePortalLook(CQzlSurface& surface)
{
    surface.m_material = -1;
    surface.m_surfaceFlags = 0;
    surface.m_faceFlags = 0;
    surface.m_geo = 0;
}

std::int32_t AppendSurface(CQzlSections& level, std::unique_ptr<CQzlSurface> surface,
                           CQzlSector& owner)
{
    level.m_surfaces.push_back(std::move(surface));
    const auto index = static_cast<std::int32_t>(level.m_surfaces.size()) - 1;
    owner.m_surfaces.push_back(index);
    return index;
}

}  // namespace

std::optional<CEditResult> BuildExtrusion(C3dView& view, const CExtrudeParams& params)
{
    CSelection& selection = view.m_selection;
    const std::optional<CExtrusion> done =
        ExtrudeSurface(view, selection.m_sector, selection.m_surface, params);
    if (!done)
        return std::nullopt;
    CEditResult edit = done->m_edit;
    EndWithExtrusion(view, *done, params.m_type, edit);
    return edit;
}

void MakeExtrusionCurrent(C3dView& view, const CExtrusion& done, EExtrudeType type)
{
    CSelection& selection = view.m_selection;
    if (type != EExtrudeType::KeepWithSector)
        selection.m_vertex = -1;
    if (done.m_newSector >= 0) {
        selection.m_sector = done.m_newSector;
        selection.m_surface = done.m_endSurface;
    }
}

void EndWithExtrusion(C3dView& view, const CExtrusion& done, EExtrudeType type, CEditResult& edit)
{
    MakeExtrusionCurrent(view, done, type);
    // The markers go to the corners of the new sector's last surface; the end surface is current
    // afterwards.
    if (done.m_newSector >= 0) {
        view.m_selection.m_surface = done.m_lastSurface;
        edit.m_surfaceAfter = done.m_endSurface;
    }
}

std::optional<CExtrusion> ExtrudeSurface(C3dView& view, int sector, int surface,
                                         const CExtrudeParams& params)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    if (!InRange(level.m_sectors, sector) || !InRange(level.m_surfaces, surface))
        return std::nullopt;
    for (const float value : {params.m_depth, params.m_indent, params.m_upDownAngle,
                              params.m_leftRightAngle, params.m_depth2, params.m_depth3})
        if (!std::isfinite(value))
            return std::nullopt;
    const EExtrudeType type = params.m_type;
    if (static_cast<int>(type) < 0 || static_cast<int>(type) > 3)
        return std::nullopt;
    CQzlSurface& f = *At(level.m_surfaces, surface);
    const std::size_t k = f.m_vertices.size();
    if (k < 3)
        return std::nullopt;
    for (const CQzlVertex& corner : f.m_vertices)
        if (!InRange(level.m_worldVertices, corner.m_worldVertex))
            return std::nullopt;
    // A refusal with its message.
    const auto refuse = [&view](std::string_view text) -> std::optional<CExtrusion> {
        Refuse(view, text);
        return std::nullopt;
    };
    // The old pair would no longer match once F takes the new adjoin, and every copy of F would
    // carry the old one.
    if (f.m_adjoin >= 0)
        return refuse(kExtrudeAdjoinedText);
    if (level.m_useCounts.size() != level.m_worldVertices.size())
        CountVertexUses(level);

    const CVector3 n = f.m_normal;
    std::vector<CVector3> v;
    for (std::size_t i = 0; i < k; ++i)
        v.push_back(CornerPosition(level, f, i));
    const CVector3 centroid = SurfaceCentroid(level, surface);
    const float reach = Reach(v, centroid);
    const std::vector<CVector3>& nodes = selection.m_pickedNodes;
    std::optional<CVector3> g;
    if (nodes.size() >= 2) {
        const float length = VectorLength(nodes[1] - nodes[0]);
        if (length > 0.0f)
            g = (nodes[1] - nodes[0]) / length;
    }
    const bool twoNodes = nodes.size() == 2 && g.has_value();

    // Every check before the first change.
    std::vector<float> depths(k, params.m_depth);
    std::vector<bool> onCorner(k, false);
    const bool chosenDepths = UsesTypeOfNewSector(type) && params.m_vertex1 >= 0;
    double centroidDepth = params.m_depth;
    if (chosenDepths)
        if (const auto refusal =
                ChosenDepths(v, n, centroid, params, depths, onCorner, centroidDepth))
            return refuse(*refusal);
    // The new sector is checked before it is made, unless the surface is out of true already (a
    // build is not refused for a fault it found).
    const bool check = SurfaceBend(level, f).distance <= kFlatness;

    if (type == EExtrudeType::KeepWithSector) {
        std::vector<CVector3> far(k);
        for (std::size_t i = 0; i < k; ++i)
            far[i] = v[i] - n * depths[i];
        if (!KeptSectorStaysConvex(level, sector, surface, far))
            return refuse(kExtrudeKeptConcaveText);
    }

    const CEdgeNeighbours neighbours = FindEdgeNeighbours(level, surface);
    std::vector<CVector3> p;
    int opposite = -1;
    int oppositeSurface = -1;
    std::optional<CLevelRollback> rollback;
    int g2 = -1;
    if (type == EExtrudeType::ConnectOpposite) {
        if (!g ||
            !CalcExtrudeEndPolygon(level, surface, *g, params.m_upDownAngle,
                                   params.m_leftRightAngle, p, opposite, oppositeSurface, true) ||
            At(level.m_surfaces, oppositeSurface)->m_adjoin >= 0)
            return refuse(kExtrudeNoOppositeText);
        std::size_t touching = 0;
        for (std::size_t i = 0; i < k; ++i)
            touching += VectorLength(p[i] - v[i]) < kSamePointDistance ? 1 : 0;
        if (touching != 0 && touching != k)
            return refuse(kExtrudeNoOppositeText);
        if (touching == 0 && check && !FacesMakeASoundSector(NewSectorFaces(v, p, onCorner)))
            return refuse(kExtrudeShapeText);

        rollback.emplace(view, kExtrudeNoOppositeText);
        const auto giveUp = [&]() -> std::optional<CExtrusion> {
            rollback->Refuse(kExtrudeNoOppositeText);
            return std::nullopt;
        };
        // The cut's splits drop the current vertex; it stays what it was.
        const int keptVertex = selection.m_vertex;
        const int keptVertexSurface = selection.m_vertexSurface;
        const std::optional<COutlineCut> cut =
            CutOutOutline(view, opposite, oppositeSurface, p, *g);
        if (!cut)
            return giveUp();
        g2 = cut->m_piece;
        selection.m_vertex = keptVertex;
        selection.m_vertexSurface = keptVertexSurface;
        if (!InRange(level.m_surfaces, g2))
            return giveUp();
        CQzlSurface& piece = *At(level.m_surfaces, g2);
        MatchOppositeCorners(level, piece, p);

        // Already touching: the piece lies in F's plane facing it and is linked to F. The
        // visibility pass reads the rebuilt sectors.
        if (touching == k && VectorLength(piece.m_normal + n) < kFacingNormals) {
            std::optional<CEditResult> linked = JoinToTwin(view, sector, surface);
            if (!linked)
                return giveUp();
            linked->Add(CEditResult::OfSectors(std::vector<int>{opposite, sector}));
            RebuildNow(view, *linked);
            ProcessSectors(view);
            return CExtrusion{WithGridAndModeOff(std::move(*linked))};
        }
        if (touching != 0 || !PieceMatches(level, g2, p))
            return giveUp();
    }

    // The end surface, a copy of the surface's look; for a new sector also the sector record
    // and the back surface, which closes the new sector against the surface.
    auto t = std::make_unique<CQzlSurface>(f, false, false);
    const bool newSector = type != EExtrudeType::KeepWithSector;
    std::unique_ptr<CQzlSector> ns;
    std::unique_ptr<CQzlSurface> back;
    if (newSector) {
        ns = NewSectorLike(*At(level.m_sectors, sector));
        back = std::make_unique<CQzlSurface>(f, false, false);
    }

    // Where each corner goes: back along the normal by its depth, for a new sector drawn in by
    // the indent and leaned by the two angles along the picked nodes; when connecting to the
    // opposite surface, the matching corner of the piece cut out of it.
    std::vector<CVector3> w(k);
    const CVector3 lean = twoNodes ? *g * TanDegrees(params.m_upDownAngle) -
                                         VectorCross(n, *g) * TanDegrees(params.m_leftRightAngle)
                                   : CVector3{};
    const bool towardsApex = chosenDepths && IndentsTowardsCentroid(params, reach);
    for (std::size_t i = 0; i < k; ++i) {
        if (type == EExtrudeType::ConnectOpposite) {
            w[i] = p[i];
            continue;
        }
        w[i] = v[i] - n * depths[i];
        if (towardsApex) {
            const std::optional<CVector3> indented =
                ChosenDepthIndented(v[i], depths[i], centroid, centroidDepth,
                                    static_cast<double>(params.m_indent / reach), lean - n);
            if (!indented)
                return refuse(kExtrudeShapeText);
            w[i] = *indented;
        } else if (UsesTypeOfNewSector(type)) {
            w[i] = Indented(w[i], v[i], centroid, reach, params, g, n, g ? nodes[0] : centroid);
            w[i] = w[i] + lean * depths[i];
        }
    }

    // The second shape of a new sector: the end surface turned by the lean, through the far
    // corner that lies farthest from the centroid.
    if (params.m_shape == 1 && UsesTypeOfNewSector(type) &&
        !TurnEndSurface(v, w, centroid, n, lean - n))
        return refuse(kExtrudeShapeText);

    for (std::size_t i = 0; i < k; ++i)
        onCorner[i] = onCorner[i] && VectorLength(w[i] - v[i]) <= kTolerance;
    if (UsesTypeOfNewSector(type) && check &&
        !FacesMakeASoundSector(NewSectorFaces(v, w, onCorner)))
        return refuse(kExtrudeShapeText);

    // The far corners as new world vertices; a corner whose far point is the corner itself (the
    // end surface touching the surface there) keeps its own.
    for (std::size_t i = 0; i < k; ++i) {
        const CQzlVertex& corner = f.m_vertices[i];
        if (type == EExtrudeType::ConnectOpposite) {
            const CQzlVertex& from = At(level.m_surfaces, g2)->m_vertices[i];
            t->m_vertices.push_back(
                CornerFrom(from, AppendWorldVertex(level, from.m_worldVertex, w[i])));
        } else if (onCorner[i]) {
            t->m_vertices.push_back(CornerFrom(corner, corner.m_worldVertex));
            ++At(level.m_useCounts, corner.m_worldVertex);
        } else {
            t->m_vertices.push_back(
                CornerFrom(corner, AppendWorldVertex(level, corner.m_worldVertex, w[i])));
        }
        if (newSector) {
            back->m_vertices.insert(back->m_vertices.begin(),
                                    CornerFrom(corner, corner.m_worldVertex));
            ++At(level.m_useCounts, corner.m_worldVertex);
        } else {
            --At(level.m_useCounts, corner.m_worldVertex);
        }
    }

    // The back surface, then the end surface, into the new sector.
    CQzlSurface* end = t.get();
    std::int32_t backIndex = -1;
    std::int32_t endIndex = -1;
    if (newSector) {
        back->m_normal = NegateVector(n);
        backIndex = AppendSurface(level, std::move(back), *ns);
        endIndex = AppendSurface(level, std::move(t), *ns);
    }

    // The side surfaces, one along each edge of the surface, textured to continue the surface
    // beyond that edge (the default texture where there is none). Along an edge whose both corners
    // the end surface touches there is none.
    CQzlSector& owner = newSector ? *ns : *At(level.m_sectors, sector);
    for (std::size_t i = 0; i < k; ++i) {
        if (onCorner[i] && onCorner[(i + 1) % k])
            continue;
        const std::int32_t side = AppendSurface(level, SideSurface(level, f, *end, i), owner);
        CQzlSurface& q = *At(level.m_surfaces, side);
        for (const CQzlVertex& corner : q.m_vertices)
            ++At(level.m_useCounts, corner.m_worldVertex);
        if (!neighbours[i].empty()) {
            const CQzlSurface& along = *At(level.m_surfaces, neighbours[i].front());
            AlignTextureToSurface(view, q, along);
            if (along.m_material >= 0)
                q.m_material = along.m_material;
        } else {
            GiveDefaultTextureCoords(level, side);
        }
    }

    // Kept with the sector: the surface takes the end surface's corners and the sector is rebuilt.
    // A new sector: the portal between the two sectors (two mirrored adjoins), the new sector in
    // the level and in the visible sets of both; then both are rebuilt with the end surface
    // current.
    if (!newSector) {
        for (std::size_t i = 0; i < k; ++i)
            f.m_vertices[i].m_worldVertex = end->m_vertices[i].m_worldVertex;
        t.reset();
        ProcessSectors(view);
        return CExtrusion{WithGridAndModeOff(CEditResult::OfSector(sector))};
    }

    const auto a2 = static_cast<std::int32_t>(level.m_adjoins.size());
    const std::int32_t a1 = a2 + 1;
    level.m_adjoins.push_back(std::make_unique<CQzlAdjoin>());
    level.m_adjoins.push_back(std::make_unique<CQzlAdjoin>());
    CQzlSurface& backSurface = *At(level.m_surfaces, backIndex);
    backSurface.m_adjoin = a2;
    f.m_adjoin = a1;
    At(level.m_adjoins, a2)->m_mirror = a1;
    At(level.m_adjoins, a1)->m_mirror = a2;
    GivePortalLook(backSurface);
    if (type != EExtrudeType::NewSectorHidden)
        GivePortalLook(f);
    level.m_sectors.push_back(std::move(ns));
    const auto newIndex = static_cast<std::int32_t>(level.m_sectors.size()) - 1;
    CQzlSector& created = *At(level.m_sectors, newIndex);
    created.m_number = newIndex;
    At(level.m_sectors, sector)->InsertSortedIndex(newIndex);
    created.InsertSortedIndex(sector);
    created.InsertSortedIndex(newIndex);
    level.LinkAdjoins();

    // Both sectors are built again by the finish, which measures the new adjoins' distances from
    // the rebuilt centres.
    CExtrusion done{WithGridAndModeOff(CEditResult::OfSectors(std::vector<int>{sector}, newIndex)),
                    newIndex, endIndex, static_cast<std::int32_t>(level.m_surfaces.size()) - 1};
    if (type == EExtrudeType::ConnectOpposite) {
        // The link matches the piece against the new sector's end surface by its plane; the
        // visibility pass reads the sectors it rebuilt.
        RebuildSector(view, newIndex);
        const std::optional<CEditResult> linked = JoinToTwin(view, opposite, g2);
        if (!linked) {
            rollback->Refuse(kExtrudeNoOppositeText);
            return std::nullopt;
        }
        RebuildAndAdd(view, done.m_edit, *linked);
    }

    ProcessSectors(view);
    return done;
}

bool CanExtrudeSurface(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    return InRange(level.m_sectors, view.m_selection.m_sector) &&
           InRange(level.m_surfaces, view.m_selection.m_surface);
}
