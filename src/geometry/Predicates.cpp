/*
 * Measures and tests on a level's geometry: world-vertex positions, surface normals and planes,
 * point distances and projections, and line or segment hits on boxes, polygons, surfaces and
 * sectors. Forms taking the level and an index give a no-hit answer for an index the level does
 * not hold. CalcSurfacePlane stores a surface's m_normal and m_plane from its corners. The
 * distance, sector, projection and hit tests read those stored values, so they see the corners as
 * they stood at its last call. A missing world vertex counts as the origin.
 */
#include "geometry/Predicates.h"

#include "framework/Indices.h"
#include "geometry/Corners.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Component k of v: 0 is x, 1 is y, else z.
float Axis(const CVector3& v, int k)
{
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

const CQzlSurface* SurfaceAt(const CQzlSections& level, int surface)
{
    return ElementOrNull(level.m_surfaces, surface);
}

const CQzlSector* SectorAt(const CQzlSections& level, int sector)
{
    return ElementOrNull(level.m_sectors, sector);
}

// The edge-side test shared by the three polygon tests: false as soon as an edge rejects.
template <typename Reject>
bool LinePassesPolygon(std::span<const CVector3> corners, const CVector3& p, const CVector3& q,
                       Reject reject)
{
    // t is the triple product of the line's direction with the corners' offsets from p, so its
    // sign tells on which side of the plane through p, vi and vj the line runs. The callers' tests
    // never reject zero, and with no corners nothing is rejected. Example: the square
    // (0,0,0),(1,0,0),(1,1,0),(0,1,0) with p=(0.5,0.5,1) and q=(0.5,0.5,-1) gives t=-1 on every
    // edge.
    const CVector3 dir = q - p;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CVector3& vi = corners[i];
        const CVector3& vj = corners[(i + 1) % n];
        const float t = Dot(dir, VectorCross(p - vi, p - vj));
        if (reject(t))
            return false;
    }
    return true;
}

// WorldPosition in the world-vertex list of count entries at world.
CVector3 PositionIn(const CWorldVertex* world, std::size_t count, std::int32_t worldVertex)
{
    // An index below zero or past the list's end gives the origin.
    if (worldVertex < 0 || static_cast<std::size_t>(worldVertex) >= count)
        return {};
    const CWorldVertex& w = world[static_cast<std::size_t>(worldVertex)];
    return {w.x, w.y, w.z};
}

// Whether d is more than twice distance long on one axis, so that its length is more than
// distance however the length rounds. Below kLeastForTheAxes the squares of the length can
// underflow: the length alone decides there.
bool ApartOnAnAxis(const CVector3& d, float distance)
{
    // The length is at least the largest axis part, so one axis over twice distance proves the
    // length over distance despite rounding: distance 1 with d=(3,0,0) is apart at once. A tiny,
    // zero, negative or NaN distance gives false, which leaves the decision to the length.
    constexpr float kLeastForTheAxes = 1e-18f;
    const float apart = 2.0f * distance;
    return distance >= kLeastForTheAxes &&
           (std::fabs(d.x) > apart || std::fabs(d.y) > apart || std::fabs(d.z) > apart);
}

}  // namespace

CVector3 WorldPosition(const CQzlSections& level, int worldVertex)
{
    return PositionIn(level.m_worldVertices.data(), level.m_worldVertices.size(), worldVertex);
}

// Distance itself counts: (0,0,0) and (1,0,0) at distance 1 give true here and false from
// CloserThan.
bool WithinDistance(const CVector3& a, const CVector3& b, float distance)
{
    const CVector3 d = a - b;
    return !ApartOnAnAxis(d, distance) && VectorLength(d) <= distance;
}

bool CloserThan(const CVector3& a, const CVector3& b, float distance)
{
    const CVector3 d = a - b;
    return !ApartOnAnAxis(d, distance) && VectorLength(d) < distance;
}

std::span<const CVector3> CCornerPositionBuffer::Gather(const CQzlSections& level,
                                                        const CQzlSurface& surface)
{
    // The span points into this buffer and holds only until the next Gather or the buffer's end.
    const std::size_t n = surface.m_vertices.size();
    CVector3* out = m_few.data();
    if (n > kOnStack) {
        m_many.resize(n);
        out = m_many.data();
    }
    // The list's start and size read once.
    const CWorldVertex* world = level.m_worldVertices.data();
    const std::size_t count = level.m_worldVertices.size();
    const CQzlVertex* corner = surface.m_vertices.data();
    for (std::size_t i = 0; i < n; ++i)
        out[i] = PositionIn(world, count, corner[i].m_worldVertex);
    return {out, n};
}

void CalcSurfacePlane(const CQzlSections& level, CQzlSurface& surface)
{
    CCornerPositionBuffer buffer;
    CalcSurfacePlane(buffer.Gather(level, surface), surface);
}

void CalcSurfacePlane(std::span<const CVector3> corners, CQzlSurface& surface)
{
    const std::size_t n = corners.size();
    // The normal is Newell's sum, twice the area vector, signed so that corners running
    // counterclockwise seen from +z give -z: the square (0,0,0),(1,0,0),(1,1,0),(0,1,0) sums to
    // (0,0,-2) and becomes (0,0,-1).
    double nx = 0.0;
    double ny = 0.0;
    double nz = 0.0;
    // Each edge from its corner to the next, the last back to the first; each corner is
    // widened to double once.
    if (n > 0) {
        const double fx = corners[0].x;
        const double fy = corners[0].y;
        const double fz = corners[0].z;
        double px = fx;
        double py = fy;
        double pz = fz;
        const auto add = [&](double qx, double qy, double qz) {
            nx += (qy - py) * (pz + qz);
            ny += (qz - pz) * (px + qx);
            nz += (qx - px) * (py + qy);
            px = qx;
            py = qy;
            pz = qz;
        };
        for (std::size_t i = 1; i < n; ++i)
            add(corners[i].x, corners[i].y, corners[i].z);
        add(fx, fy, fz);
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0.0) {
        nx /= length;
        ny /= length;
        nz /= length;
    }
    // Each component is cut toward zero at six decimals, so -0.7071067 becomes -0.707106.
    const auto truncate6 = [](double v) {
        return static_cast<float>(std::trunc(v * 1000000.0) / 1000000.0);
    };
    surface.m_normal = {truncate6(nx), truncate6(ny), truncate6(nz)};
    SetPlaneFromNormal(corners, surface);
}

void SetPlaneFromNormal(const CQzlSections& level, CQzlSurface& surface)
{
    CCornerPositionBuffer buffer;
    SetPlaneFromNormal(buffer.Gather(level, surface), surface);
}

void SetPlaneFromNormal(std::span<const CVector3> corners, CQzlSurface& surface)
{
    const std::size_t n = corners.size();
    // The plane is stored as -normal and the mean of normal·corner, so its value at p is that mean
    // minus normal·p. For example, normal (0,0,-1) with corners at z=2 gives (0,0,1,-2), and a
    // point at z=5 gives 3.
    surface.m_plane[0] = -surface.m_normal.x;
    surface.m_plane[1] = -surface.m_normal.y;
    surface.m_plane[2] = -surface.m_normal.z;

    float d = 0.0f;
    for (const CVector3& p : corners)
        d += Dot(surface.m_normal, p);
    // A surface without corners has no plane.
    surface.m_plane[3] = n > 0 ? d / static_cast<float>(n) : 0.0f;
}

double CCornerPlane::Offset(const CVector3& p) const
{
    return DotProduct(normal, CDVector3(static_cast<double>(p.x) - middle.x,
                                        static_cast<double>(p.y) - middle.y,
                                        static_cast<double>(p.z) - middle.z));
}

std::optional<CCornerPlane> CornerPlane(const CQzlSections& level, const CQzlSurface& surface)
{
    // Works in double from the corners as they are now, with CalcSurfacePlane's sum and sign, and
    // neither truncates the normal nor reads the stored one.
    const std::size_t n = surface.m_vertices.size();
    std::vector<CDVector3> corners;
    corners.reserve(n);
    CDVector3 mean;
    for (std::size_t i = 0; i < n; ++i) {
        const CVector3 p = CornerPosition(level, surface, i);
        const CDVector3& q = corners.emplace_back(p.x, p.y, p.z);
        mean = {mean.x + q.x, mean.y + q.y, mean.z + q.z};
    }
    CDVector3 normal;
    for (std::size_t i = 0; i < n; ++i) {
        const CDVector3& p = corners[i];
        const CDVector3& q = corners[(i + 1) % n];
        normal.x += (q.y - p.y) * (p.z + q.z);
        normal.y += (q.z - p.z) * (p.x + q.x);
        normal.z += (q.x - p.x) * (p.y + q.y);
    }
    const double length = std::sqrt(DotProduct(normal, normal));
    // No corners, or a zero or overflowing sum, gives no plane, so count is never zero below.
    if (!(length > 0.0) || !std::isfinite(length))
        return std::nullopt;
    const double count = static_cast<double>(n);
    return CCornerPlane{{normal.x / length, normal.y / length, normal.z / length},
                        {mean.x / count, mean.y / count, mean.z / count}};
}

CSurfaceBend SurfaceBend(const CQzlSections& level, const CQzlSurface& surface)
{
    // A later corner wins only when it is farther by more than kEquallyFar: offsets 0.3, 0.3, 0.5
    // pick corner 2, and 0.3 followed by 0.3 plus 1e-12 keeps corner 0.
    constexpr double kEquallyFar = 1e-9;
    CSurfaceBend bend;
    const std::optional<CCornerPlane> plane = CornerPlane(level, surface);
    if (!plane)
        return bend;
    for (std::size_t i = 0; i < surface.m_vertices.size(); ++i) {
        const double off = std::fabs(plane->Offset(CornerPosition(level, surface, i)));
        // The first of the corners equally far (those of a bent quad all are).
        if (bend.corner < 0 || off > bend.distance + kEquallyFar)
            bend = {static_cast<int>(i), off};
    }
    return bend;
}

void CalcSurfacePlane(CQzlSections& level, int surface)
{
    if (surface < 0 || static_cast<std::size_t>(surface) >= level.m_surfaces.size())
        return;
    CalcSurfacePlane(level, *level.m_surfaces[static_cast<std::size_t>(surface)]);
}

bool PointOnLineParam(const CVector3& a, const CVector3& b, const CVector3& p, float& t,
                      float tolerance)
{
    const CVector3 d = b - a;
    const CVector3 w = p - a;
    bool has[3] = {false, false, false};
    float param[3] = {0.0f, 0.0f, 0.0f};
    // Where the edge hardly moves on an axis, p must stay within tolerance of a there. Where it
    // moves more, p gives a parameter w/d, and these parameters must agree within tolerance. A
    // component exactly at tolerance does neither.
    for (int k = 0; k < 3; ++k) {
        const float dk = Axis(d, k);
        const float wk = Axis(w, k);
        if (std::fabs(dk) < tolerance) {
            if (std::fabs(wk) > tolerance)
                return false;
        }
        if (std::fabs(dk) > tolerance) {
            has[k] = true;
            param[k] = wk / dk;
        }
    }
    // x with y, x with z, z with y.
    constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {2, 1}};
    for (const auto& pair : pairs) {
        if (has[pair[0]] && has[pair[1]] && std::fabs(param[pair[0]] - param[pair[1]]) > tolerance)
            return false;
    }
    // t comes from x, else y, else z, and a and b within tolerance on every axis give 0. Example:
    // a=(0,0,0), b=(2,0,0), tolerance 0.001: p=(1,0,0) gives 0.5, while p=(1,0.01,0) fails on y. A
    // false result leaves t unwritten.
    t = has[0] ? param[0] : (has[1] ? param[1] : (has[2] ? param[2] : 0.0f));
    return true;
}

bool EdgesOverlap(const CVector3& a0, const CVector3& a1, const CVector3& b0, const CVector3& b1,
                  float& t0, float& t1, bool within)
{
    // t0 and t1 place b0 and b1 along a, and they stay written when a later test fails.
    if (!PointOnLineParam(a0, a1, b0, t0, kTolerance))
        return false;
    if (!PointOnLineParam(a0, a1, b1, t1, kTolerance))
        return false;
    // A zero-length edge has no direction and overlaps nothing.
    if (LengthSquared(a1 - a0) == 0.0f || LengthSquared(b0 - b1) == 0.0f)
        return false;
    // b0−b1 is set against a1−a0, so only a b running the same way as a passes. For a from (0,0,0)
    // to (4,0,0), b from (1,0,0) to (3,0,0) gives 0.25, 0.75 and true, while b reversed gives
    // false.
    const double dot = DotProduct(NormalizeVector(a1 - a0), NormalizeVector(b0 - b1));
    if (!(dot < 0.0))
        return false;
    // Otherwise b's ends need only lie on a's line, which includes points past a's ends.
    if (within && (t0 < 0.0f || t0 > 1.0f || t1 < 0.0f || t1 > 1.0f))
        return false;
    return true;
}

float ClosestPointOnLine(const CVector3& a, const CVector3& b, const CVector3& p, CVector3* foot)
{
    const CVector3 d = b - a;
    const float length = VectorLength(d);
    CVector3 f = a;
    if (length > 0.0f) {
        const CVector3 u = d / length;
        f = a + u * Dot(u, p - a);
    }
    if (foot != nullptr)
        *foot = f;
    return VectorLength(p - f);
}

float PointLineDistance(const CVector3& a, const CVector3& b, const CVector3& p, CVector3* foot)
{
    const CVector3 v = b - a;
    const CVector3 w = p - a;
    const float c1 = Dot(v, w);
    const float c2 = Dot(v, v);
    // The distance is to the segment but the foot is on the line, even past an end: a=(0,0,0),
    // b=(1,0,0), p=(2,1,0) gives foot (2,0,0) and distance 1.414 to b. A zero-length edge has c1
    // zero and stops here, so c2 below is never zero.
    if (c1 <= 0.0f) {
        if (foot != nullptr)
            *foot = c2 > 0.0f ? a + v * (c1 / c2) : a;
        return VectorLength(w);
    }
    const float t = c1 / c2;
    const CVector3 f = a + v * t;
    if (foot != nullptr)
        *foot = f;
    if (c1 >= c2)
        return VectorLength(p - b);
    return VectorLength(p - f);
}

bool PointSurfaceDistance(const CQzlSections& level, int surface, const CVector3& p, int& edge)
{
    const CQzlSurface* s = SurfaceAt(level, surface);
    if (s == nullptr || s->m_vertices.empty()) {
        edge = -1;
        return false;
    }
    // The test uses the stored normal, not one derived from these positions.
    std::vector<CVector3> polygon;
    polygon.reserve(s->m_vertices.size());
    for (std::size_t i = 0; i < s->m_vertices.size(); ++i)
        polygon.push_back(CornerPosition(level, *s, i));
    return PointPolygonDistance(polygon, s->m_normal, p, edge);
}

bool PointPolygonDistance(std::span<const CVector3> polygon, const CVector3& normal,
                          const CVector3& p, int& edge)
{
    edge = -1;
    if (polygon.empty())
        return false;
    float best = kFarDistance;
    bool inside = true;
    const std::size_t n = polygon.size();
    // p is outside when, on some edge, the edge crossed with p's offset points along normal. For
    // the square (0,0,0),(1,0,0),(1,1,0),(0,1,0) with normal (0,0,-1), p=(0.5,-1,0) gives (0,0,-1)
    // on edge 0, so it is outside, and p=(0.5,0.5,0) gives (0,0,0.5).
    for (std::size_t i = 0; i < n; ++i) {
        const CVector3& vi = polygon[i];
        const CVector3& vj = polygon[(i + 1) % n];
        const CVector3 c = VectorCross(vj - vi, p - vi);
        const float length = VectorLength(c);
        // p on the edge's line gives no side.
        if (length > 0.0f && Dot(c / length, normal) > 0.0f)
            inside = false;
        const float distance = PointLineDistance(vi, vj, p);
        if (distance < best) {
            best = distance;
            edge = static_cast<int>(i);
        }
    }
    // A point outside still passes within 0.001 of its nearest edge segment, and edge is the first
    // nearest.
    return inside || best < 0.001f;
}

bool PointInSector(const CQzlSections& level, int sector, const CVector3& p, float tolerance)
{
    const CQzlSector* s = SectorAt(level, sector);
    if (s == nullptr || !PointInBox(s->m_boundBox, p))
        return false;
    // p is inside only when it lies at least tolerance along every stored normal from that
    // surface's first corner, so the normals must face into the sector. A negative tolerance lets
    // p lie that far outside.
    for (const std::int32_t f : s->m_surfaces) {
        const CQzlSurface* surface = SurfaceAt(level, f);
        if (surface == nullptr || surface->m_vertices.empty())
            continue;
        const CVector3 v = CornerPosition(level, *surface, 0);
        if (Dot(p - v, surface->m_normal) < tolerance)
            return false;
    }
    return true;
}

bool ProjectPointOnPlane(float a, float b, float c, float d, const CVector3& p, CVector3& out,
                         float& distance)
{
    // s is p's value on a·x+b·y+c·z+d, which is a distance only for a unit normal. A value within
    // kTolerance, or a normal that small, gives false, p and 0. The plane (0,0,1,-2) with
    // p=(3,4,5) gives out (3,4,2) and distance 3.
    const float s = a * p.x + b * p.y + c * p.z + d;
    const float m = a * a + b * b + c * c;
    if (std::fabs(s) <= kTolerance || std::fabs(m) <= kTolerance) {
        out = p;
        distance = 0.0f;
        return false;
    }
    out = p - CVector3(a, b, c) * (s / m);
    distance = VectorLength(p - out);
    if (std::isfinite(distance) && IsFinite(out))
        return true;
    // Far out the float sums overflow: the same in double, the distance limited to the largest
    // float and the foot kept within the float range (a point and a plane that are finite have a
    // finite distance).
    constexpr double kLargest = std::numeric_limits<float>::max();
    const double da = a;
    const double db = b;
    const double dc = c;
    const double ds = da * static_cast<double>(p.x) + db * static_cast<double>(p.y) +
                      dc * static_cast<double>(p.z) + static_cast<double>(d);
    const double dm = da * da + db * db + dc * dc;
    if (!std::isfinite(ds) || !(dm > 0.0))
        return true;  // a point or a plane that is not finite: no better answer
    const double k = ds / dm;
    const auto foot = [&](float v, double n) {
        return static_cast<float>(std::clamp(static_cast<double>(v) - n * k, -kLargest, kLargest));
    };
    out = {foot(p.x, da), foot(p.y, db), foot(p.z, dc)};
    distance = static_cast<float>(std::min(std::fabs(ds) / std::sqrt(dm), kLargest));
    return true;
}

bool ProjectPointOnSurfacePlane(const CQzlSections& level, int surface, const CVector3& p,
                                CVector3& out, float& distance)
{
    const CQzlSurface* s = SurfaceAt(level, surface);
    if (s == nullptr) {
        out = p;
        distance = 0.0f;
        return false;
    }
    return ProjectPointOnPlane(s->m_plane[0], s->m_plane[1], s->m_plane[2], s->m_plane[3], p, out,
                               distance);
}

CVector3 AlongAxisOntoSurfacePlane(const CQzlSections& level, int surface, const CVector3& p)
{
    const CQzlSurface* s = SurfaceAt(level, surface);
    if (s == nullptr)
        return p;
    const float* plane = s->m_plane;
    const float off = plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
    // The axis along which the plane rises least: its normal's largest component.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(plane[k]) > std::fabs(plane[axis]))
            axis = k;
    if (!(std::fabs(plane[axis]) > 0.0f) || !(std::fabs(off) > kTolerance))
        return p;
    CVector3 out = p;
    // Only that one coordinate moves, unlike in ProjectPointOnPlane, and ties keep the earlier
    // axis: (0,0,1,-2) with p=(3,4,5) gives off 3 and (3,4,2).
    float& moved = axis == 0 ? out.x : (axis == 1 ? out.y : out.z);
    moved -= off / plane[axis];
    return out;
}

bool IntersectSegmentPlane(float a, float b, float c, float d, const CVector3& p0,
                           const CVector3& p1, CVector3& out, float& t)
{
    const CVector3 dir = p1 - p0;
    const float num = a * p0.x + b * p0.y + c * p0.z + d;
    const float den = a * dir.x + b * dir.y + c * dir.z;
    // num is p0's value and den its change over the segment. A p0 already within kTolerance of the
    // plane, or a near-parallel segment, gives no hit. out is written only on true.
    if (std::fabs(num) <= kTolerance || std::fabs(den) <= kTolerance)
        return false;
    t = -num / den;
    // A crossing up to kTolerance past either end counts and is not clamped: (0,0,1,-2) from
    // (0,0,5) to (0,0,0) gives t 0.6 and out (0,0,2).
    if (t < -kTolerance || t > 1.0f + kTolerance)
        return false;
    out = p0 + dir * t;
    return true;
}

bool IntersectSegmentSurfacePlane(const CQzlSections& level, int surface, const CVector3& p0,
                                  const CVector3& p1, CVector3& out, float& t)
{
    const CQzlSurface* s = SurfaceAt(level, surface);
    if (s == nullptr)
        return false;
    return IntersectSegmentPlane(s->m_plane[0], s->m_plane[1], s->m_plane[2], s->m_plane[3], p0, p1,
                                 out, t);
}

bool PointInSurface(const CQzlSections& level, int surface, const CVector3& p, const CVector3& q)
{
    const CQzlSurface* s = SurfaceAt(level, surface);
    if (s == nullptr)
        return false;
    // p and q give a line, and this rejects the negative sign that PointInPolygon accepts, so a
    // line with t=-1 at every edge, as in LinePassesPolygon's example, fails here.
    std::vector<CVector3> corners;
    corners.reserve(s->m_vertices.size());
    for (std::size_t i = 0; i < s->m_vertices.size(); ++i)
        corners.push_back(CornerPosition(level, *s, i));
    return LinePassesPolygon(corners, p, q, [](float t) { return t < 0.0f; });
}

bool PointInPolygon(std::span<const CVector3> points, const CVector3& p, const CVector3& q)
{
    return LinePassesPolygon(points, p, q, [](float t) { return t > 0.0f; });
}

bool MeshFaceContains(std::span<const D3DLVERTEX> face, const CVector3& p, const CVector3& q,
                      const D3DMATRIX& m)
{
    std::vector<CVector3> corners;
    corners.reserve(face.size());
    for (const D3DLVERTEX& v : face)
        corners.push_back(TransformPoint({v.x, v.y, v.z}, m));
    return LinePassesPolygon(corners, p, q, [](float t) { return t > 0.0f; });
}

bool SegmentHitsBox(const CBoundingBox& box, const CVector3& p0, const CVector3& p1)
{
    // Each axis the segment moves along is cut at the box's two faces, and a cut within the
    // segment whose other coordinates lie in the box, faces included, is a hit. For a box from 0
    // to 1, (-1,0.5,0.5) to (2,0.5,0.5) meets x=0 at t 1/3.
    for (int k = 0; k < 3; ++k) {
        const float a = Axis(p0, k);
        const float b = Axis(p1, k);
        if (a == b)
            continue;
        for (const float face : {Axis(box.min, k), Axis(box.max, k)}) {
            const float t = (face - a) / (b - a);
            if (t < 0.0f || t > 1.0f)
                continue;
            bool inside = true;
            for (int other = 0; other < 3; ++other) {
                if (other == k)
                    continue;
                const float c = Axis(p0, other) + t * (Axis(p1, other) - Axis(p0, other));
                if (c < Axis(box.min, other) || c > Axis(box.max, other))
                    inside = false;
            }
            if (inside)
                return true;
        }
    }
    const auto strictlyInside = [&box](const CVector3& p) {
        for (int k = 0; k < 3; ++k) {
            if (!(Axis(p, k) > Axis(box.min, k) && Axis(p, k) < Axis(box.max, k)))
                return false;
        }
        return true;
    };
    // A segment wholly inside crosses no face, so both ends strictly inside count as a hit, and a
    // single point hits only when strictly inside.
    return strictlyInside(p0) && strictlyInside(p1);
}

bool IntersectSegmentSector(const CQzlSections& level, int sector, const CVector3& p0,
                            const CVector3& p1, CVector3& hit, int& surface, bool checkInside,
                            bool allSurfaces)
{
    const CQzlSector* s = SectorAt(level, sector);
    if (s == nullptr || !SegmentHitsBox(s->m_boundBox, p0, p1))
        return false;
    // A missing sector or a missed box leaves surface and hit as they were; from here on, surface
    // is -1 until a hit.
    surface = -1;
    float best = kFarDistance;
    bool found = false;
    for (const std::int32_t f : s->m_surfaces) {
        const CQzlSurface* candidate = SurfaceAt(level, f);
        if (candidate == nullptr)
            continue;
        if (!allSurfaces && candidate->m_texture == nullptr)
            continue;
        if (!SegmentHitsBox(candidate->m_box, p0, p1))
            continue;
        CVector3 point;
        float t = 0.0f;
        if (!IntersectSegmentSurfacePlane(level, f, p0, p1, point, t))
            continue;
        // Without checkInside the hit can lie on the plane outside the surface's corners.
        if (checkInside && !PointInSurface(level, f, p0, p1))
            continue;
        const float q2 = LengthSquared(point - p0);
        // The hit nearest p0 wins, and the first of equal ones stays.
        if (q2 < best) {
            best = q2;
            hit = point;
            surface = f;
            found = true;
        }
    }
    return found;
}
