#include "tools/SideTextures.h"

#include "edit/SurfaceLook.h"
#include "engine/C3dView.h"
#include "framework/Indices.h"
#include "geometry/Corners.h"
#include "geometry/Predicates.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "level/TextureFit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Scale of the texture coordinates a face takes when it has nothing to continue.
constexpr float kDefaultTextureScale = 320.0f;

bool CornersInRange(const CQzlSections& level, const CQzlSurface& surface)
{
    for (const CQzlVertex& corner : surface.m_vertices)
        if (!InRange(level.m_worldVertices, corner.m_worldVertex))
            return false;
    return true;
}

// Whether one of s's edges, walked backwards (corner j to corner j - 1), lies on the line of a-b
// running the same way (EdgesOverlap without bounds, s's edge first and, only when that fails,
// a-b first), with accept(t0, t1) true of the two parameters of that test.
template <class Accept>
bool HasEdgeAlong(const CQzlSections& level, const CQzlSurface& s, const CVector3& a,
                  const CVector3& b, Accept accept)
{
    const std::size_t m = s.m_vertices.size();
    for (std::size_t j = 0; j < m; ++j) {
        const CVector3 c = CornerPosition(level, s, j);
        const CVector3 d = CornerPosition(level, s, j == 0 ? m - 1 : j - 1);
        float t0 = 0.0f;
        float t1 = 0.0f;
        if ((EdgesOverlap(c, d, a, b, t0, t1, false) || EdgesOverlap(a, b, c, d, t0, t1, false)) &&
            accept(t0, t1))
            return true;
    }
    return false;
}

bool WithinNeighbourRange(float t0, float t1)
{
    return t0 > kAlongEdgeLow && t0 < kAlongEdgeHigh && t1 > kAlongEdgeLow && t1 < kAlongEdgeHigh;
}

// Whether a segment whose ends lie at t0 and t1 along another on the same line shares a piece of
// it longer than a point: a surface that merely stands on the line of an edge further along
// shares no edge with it.
bool SharesALength(float t0, float t1)
{
    return std::max(t0, t1) > kSharedEdgePart && std::min(t0, t1) < 1.0f - kSharedEdgePart;
}

// The smallest box around the corners of a surface.
struct CCornerBox {
    CVector3 low;
    CVector3 high;
};

CCornerBox CornerBox(const CQzlSections& level, const CQzlSurface& s)
{
    CCornerBox box{CornerPosition(level, s, 0), CornerPosition(level, s, 0)};
    for (std::size_t j = 1; j < s.m_vertices.size(); ++j) {
        const CVector3 p = CornerPosition(level, s, j);
        box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
        box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y),
                    std::max(box.high.z, p.z)};
    }
    return box;
}

// False only when no edge of a surface whose corners lie in box can be found along the segment
// a-b by HasEdgeAlong with WithinNeighbourRange: a quick test that spares the full one for the
// surfaces far from the segment. An edge c-d passes only when a and b lie on its line at
// parameters between -0.001 and 1.001 (up to the tolerance of PointOnLineParam), or c and d lie
// so on the line of a-b: then along every axis the two boxes are apart by at most 0.001 of the
// longer one's extent and the tolerance. The gap allowed is ten times that, so rounding cannot
// turn a surface away; nor does a number that is not finite.
bool MayHaveEdgeAlong(const CCornerBox& box, const CVector3& a, const CVector3& b)
{
    const CVector3 low{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const CVector3 high{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    const float extent =
        std::max({box.high.x - box.low.x, box.high.y - box.low.y, box.high.z - box.low.z,
                  high.x - low.x, high.y - low.y, high.z - low.z});
    const float slack = 0.01f * extent + 100.0f * kTolerance;
    // Not finite when any number is (or their sum is beyond a float): then nothing is left out.
    const float sum = box.low.x + box.low.y + box.low.z + box.high.x + box.high.y + box.high.z +
                      low.x + low.y + low.z + high.x + high.y + high.z;
    if (!std::isfinite(sum + slack))
        return true;
    const auto apart = [slack](float boxLow, float boxHigh, float segmentLow, float segmentHigh) {
        return boxLow - segmentHigh > slack || segmentLow - boxHigh > slack;
    };
    return !(apart(box.low.x, box.high.x, low.x, high.x) ||
             apart(box.low.y, box.high.y, low.y, high.y) ||
             apart(box.low.z, box.high.z, low.z, high.z));
}

bool IsEndNormal(const CVector3& normal, const CVector3& v)
{
    return VectorLength(normal - v) < kSameNormal || VectorLength(normal + v) < kSameNormal;
}

}  // namespace

CEdgeNeighbours FindEdgeNeighbours(const CQzlSections& level, int surface)
{
    CEdgeNeighbours neighbours;
    if (!InRange(level.m_surfaces, surface))
        return neighbours;
    const CQzlSurface& f = *At(level.m_surfaces, surface);
    if (!CornersInRange(level, f))
        return neighbours;
    const std::size_t n = f.m_vertices.size();
    neighbours.resize(n);
    std::vector<CVector3> ends(n);
    for (std::size_t i = 0; i < n; ++i)
        ends[i] = CornerPosition(level, f, i);
    // Each surface is taken once for all the edges: every edge's entry still lists its
    // neighbours in level order.
    for (const auto& sector : level.m_sectors) {
        for (const std::int32_t s : sector->m_surfaces) {
            if (s == surface || !InRange(level.m_surfaces, s))
                continue;
            const CQzlSurface& other = *At(level.m_surfaces, s);
            if (other.m_adjoin >= 0 || other.m_vertices.empty() || !CornersInRange(level, other))
                continue;
            const CCornerBox box = CornerBox(level, other);
            for (std::size_t i = 0; i < n; ++i) {
                const CVector3& a = ends[i];
                const CVector3& b = ends[(i + 1) % n];
                if (MayHaveEdgeAlong(box, a, b) &&
                    HasEdgeAlong(level, other, a, b, WithinNeighbourRange))
                    neighbours[i].push_back(s);
            }
        }
    }
    return neighbours;
}

std::vector<int> FlattenNeighbours(const CEdgeNeighbours& neighbours)
{
    std::vector<int> list;
    for (const std::vector<int>& edge : neighbours)
        list.insert(list.end(), edge.begin(), edge.end());
    return list;
}

int FindSurfaceOnSegment(const CQzlSections& level, std::span<const int> list, const CVector3& p,
                         const CVector3& q)
{
    for (const int s : list) {
        if (!InRange(level.m_surfaces, s))
            continue;
        const CQzlSurface& surface = *At(level.m_surfaces, s);
        if (!CornersInRange(level, surface))
            continue;
        if (HasEdgeAlong(level, surface, p, q, SharesALength))
            return s;
    }
    return -1;
}

int FindSurfaceByNormal(const CQzlSections& level, std::span<const int> list, const CVector3& v)
{
    for (const int s : list)
        if (InRange(level.m_surfaces, s) &&
            VectorLength(At(level.m_surfaces, s)->m_normal - v) < kSameNormal)
            return s;
    return -1;
}

void GiveDefaultTextureCoords(CQzlSections& level, int surface)
{
    ComputeTextureCoords(level, surface, 0, 0.0f, kDefaultTextureScale, kDefaultTextureScale, 0.0f,
                         0.0f, 0);
}

void FitSurfaceTo(C3dView& view, int target, int source)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_surfaces, target) || !InRange(level.m_surfaces, source))
        return;
    CQzlSurface& to = *At(level.m_surfaces, target);
    const CQzlSurface& from = *At(level.m_surfaces, source);
    AlignTextureToSurface(view, to, from);
    to.m_material = from.m_material;
}

void FitSideTextures(C3dView& view, int sector, std::span<const int> list, const CVector3& v)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, sector))
        return;
    // The sector's surface list is not changed here; a copy keeps the walk independent of it.
    const std::vector<std::int32_t> surfaces = At(level.m_sectors, sector)->m_surfaces;
    std::vector<int> fitted;

    // Each edge of s (corner i to i + 1) in turn.
    const auto forEachEdge = [&level](int s, const auto& visit) {
        const CQzlSurface& surface = *At(level.m_surfaces, s);
        if (!CornersInRange(level, surface))
            return;
        const std::size_t n = surface.m_vertices.size();
        for (std::size_t i = 0; i < n; ++i)
            visit(CornerPosition(level, surface, i), CornerPosition(level, surface, (i + 1) % n));
    };

    for (const std::int32_t s : surfaces) {
        if (!InRange(level.m_surfaces, s))
            continue;
        const CVector3 normal = At(level.m_surfaces, s)->m_normal;
        if (IsEndNormal(normal, v)) {
            const int f = FindSurfaceByNormal(level, list, normal);
            if (f >= 0) {
                GiveDefaultTextureCoords(level, s);
                FitSurfaceTo(view, s, f);
            }
            continue;
        }
        forEachEdge(s, [&](const CVector3& a, const CVector3& b) {
            const int f = FindSurfaceOnSegment(level, list, a, b);
            if (f < 0 || IsEndNormal(At(level.m_surfaces, f)->m_normal, v))
                return;
            FitSurfaceTo(view, s, f);
            fitted.push_back(s);
        });
    }

    // The second pass is for the side faces the first could not fit: a face fitted to the wall it
    // continues keeps that look rather than taking the one of the side face beside it.
    const std::vector<int> fittedFirst = fitted;
    for (const std::int32_t s : surfaces) {
        if (!InRange(level.m_surfaces, s) || IsEndNormal(At(level.m_surfaces, s)->m_normal, v) ||
            std::find(fittedFirst.begin(), fittedFirst.end(), s) != fittedFirst.end())
            continue;
        forEachEdge(s, [&](const CVector3& a, const CVector3& b) {
            const int f = FindSurfaceOnSegment(level, fitted, a, b);
            if (f < 0 || f == s)
                return;
            FitSurfaceTo(view, s, f);
            fitted.push_back(s);
        });
    }
}
