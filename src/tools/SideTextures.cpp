#include "tools/SideTextures.h"

#include "edit/SurfaceLook.h"
#include "engine/C3dView.h"
#include "framework/Indices.h"
#include "framework/Workers.h"
#include "geometry/Corners.h"
#include "geometry/Predicates.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "level/TextureFit.h"
#include "level/WorldVertex.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace {

// Parameters of a neighbour's edge along an edge: strictly inside this range.
constexpr float kNeighbourLow = -0.001f;
constexpr float kNeighbourHigh = 1.001f;

// Part of an edge's length that two edges on one line must share to be found on each other.
constexpr float kSharedLength = 0.001f;

// Scale of the texture coordinates a face takes when it has nothing to continue.
constexpr float kDefaultTextureScale = 320.0f;

// The search for the neighbours of a surface goes through the sectors of a level of this many
// sectors or more on up to kMaxSearchThreads threads, kSectorsPerSearchRun sectors at a time.
constexpr std::size_t kSectorsForSearchThreads = 4096;
constexpr std::size_t kSectorsPerSearchRun = 1024;
constexpr std::size_t kMaxSearchThreads = 8;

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
    return t0 > kNeighbourLow && t0 < kNeighbourHigh && t1 > kNeighbourLow && t1 < kNeighbourHigh;
}

// Whether a segment whose ends lie at t0 and t1 along another on the same line shares a piece of
// it longer than a point: a surface that merely stands on the line of an edge further along
// shares no edge with it.
bool SharesALength(float t0, float t1)
{
    return std::max(t0, t1) > kSharedLength && std::min(t0, t1) < 1.0f - kSharedLength;
}

bool IsEndNormal(const CVector3& normal, const CVector3& v)
{
    return VectorLength(normal - v) < kSameNormal || VectorLength(normal + v) < kSameNormal;
}

// The box, in double, holding every point the neighbour test can find on the line of one of a
// surface's edges: the box of its corners grown on each axis by what the test lets a point stray
// beyond an edge's ends (the parameter's slack past 0 and 1 and the tolerance the parameters of
// two axes may differ by, both times the edge's extent on that axis, which the box's own extent
// bounds), by the tolerance of an axis the edge does not cross, and by a rounding allowance.
struct CEdgeReach {
    CDVector3 min;
    CDVector3 max;
};

// How far past its ends the neighbour test can still accept a point, per unit of an edge's extent
// on an axis: kNeighbourHigh - 1 and kTolerance, with room to spare.
constexpr double kReachPerExtent = 0.002;
// Off an axis the edge does not cross, a point may stray by kTolerance; with room to spare.
constexpr double kReachOffAxis = 4.0 * static_cast<double>(kTolerance);
// The float arithmetic of the test, per unit of the largest coordinate; with room to spare.
constexpr double kReachRounding = 1e-5;

// The reach on one axis of a surface whose corners span lo to hi on it.
void GrowReach(float lo, float hi, double& outLow, double& outHigh)
{
    const double l = lo;
    const double h = hi;
    const double margin = kReachPerExtent * (h - l) + kReachOffAxis +
                          kReachRounding * std::max(std::fabs(l), std::fabs(h));
    outLow = l - margin;
    outHigh = h + margin;
}

// The box of a surface's corners, and whether the neighbour test is bounded by it: it is not
// when the test could accept a point anywhere on some axis, for a surface without corners, with a
// corner off the float range, or with an edge whose extent on an axis is kTolerance exactly
// (PointOnLineParam checks that axis neither as crossed nor as not crossed). Such a surface is
// tested whatever its place.
struct CCornerBox {
    CVector3 low;
    CVector3 high;
    bool bounded = false;

    // The reach of the box; only when bounded.
    [[nodiscard]] CEdgeReach Reach() const
    {
        CEdgeReach reach;
        GrowReach(low.x, high.x, reach.min.x, reach.max.x);
        GrowReach(low.y, high.y, reach.min.y, reach.max.y);
        GrowReach(low.z, high.z, reach.min.z, reach.max.z);
        return reach;
    }

    // Whether the reach of the box meets other; only when bounded. The axes are grown one at a
    // time, up to the first that keeps the two apart.
    [[nodiscard]] bool Meets(const CEdgeReach& other) const
    {
        const auto axisMeets = [](float lo, float hi, double otherLow, double otherHigh) {
            double reachLow = 0.0;
            double reachHigh = 0.0;
            GrowReach(lo, hi, reachLow, reachHigh);
            return otherLow <= reachHigh && reachLow <= otherHigh;
        };
        return axisMeets(low.x, high.x, other.min.x, other.max.x) &&
               axisMeets(low.y, high.y, other.min.y, other.max.y) &&
               axisMeets(low.z, high.z, other.min.z, other.max.z);
    }
};

// A world vertex's x, y and z and the number after them, worked on side by side (one instruction
// for all four where the processor can); each lane is rounded as the same operation on one float
// is. The fourth lane is read along and left out of every answer.
using CFloatLanes = float __attribute__((vector_size(4 * sizeof(float))));
// Per lane, all bits set for true and none for false, as the lanes' comparisons give them.
using CMaskLanes = std::int32_t __attribute__((vector_size(4 * sizeof(std::int32_t))));

CFloatLanes LoadLanes(const CWorldVertex& v)
{
    static_assert(offsetof(CWorldVertex, x) + sizeof(CFloatLanes) <= sizeof(CWorldVertex));
    CFloatLanes lanes;
    std::memcpy(&lanes, &v.x, sizeof lanes);
    return lanes;
}

// The lanes where an edge's extent d is kTolerance or -kTolerance exactly: where the bits of its
// size are those of kTolerance (a NaN has other bits).
CMaskLanes ToleranceExtent(CFloatLanes d)
{
    const CMaskLanes sign = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    const auto tolerance = std::bit_cast<std::int32_t>(kTolerance);
    const CMaskLanes toleranceBits = {tolerance, tolerance, tolerance, tolerance};
    return (reinterpret_cast<CMaskLanes>(d) & ~sign) == toleranceBits;
}

// The box of surface's corners, read straight from the level's world vertices in one pass;
// false when a corner names no world vertex of the level.
bool GatherCornerBox(const CQzlSections& level, const CQzlSurface& surface, CCornerBox& box)
{
    const std::vector<CQzlVertex>& corners = surface.m_vertices;
    const CWorldVertex* const vertices = level.m_worldVertices.data();
    const std::size_t count = level.m_worldVertices.size();
    box.bounded = false;
    if (corners.empty())
        return true;
    // A negative index turns into one past any list.
    const auto index = [](const CQzlVertex& corner) {
        return static_cast<std::size_t>(corner.m_worldVertex);
    };
    if (index(corners[0]) >= count)
        return false;
    const CFloatLanes first = LoadLanes(vertices[index(corners[0])]);
    CFloatLanes low = first;
    CFloatLanes high = first;
    CFloatLanes last = first;
    // Once infinite or NaN a lane of the sum never turns finite again: where it ends finite, every
    // corner is.
    CFloatLanes sum = first;
    CMaskLanes toleranceExtent = {};
    for (std::size_t j = 1; j < corners.size(); ++j) {
        if (index(corners[j]) >= count)
            return false;
        const CFloatLanes c = LoadLanes(vertices[index(corners[j])]);
        toleranceExtent |= ToleranceExtent(c - last);
        // As VectorMin and VectorMax.
        low = low < c ? low : c;
        high = high > c ? high : c;
        sum += c;
        last = c;
    }
    toleranceExtent |= ToleranceExtent(first - last);
    box.low = {low[0], low[1], low[2]};
    box.high = {high[0], high[1], high[2]};
    if ((toleranceExtent[0] | toleranceExtent[1] | toleranceExtent[2]) != 0)
        return true;
    // A sum of large finite numbers may overflow; then the corners themselves tell.
    box.bounded = IsFinite(CVector3{sum[0], sum[1], sum[2]}) ||
                  std::all_of(corners.begin(), corners.end(), [&](const CQzlVertex& corner) {
                      const CWorldVertex& v = vertices[index(corner)];
                      return IsFinite(CVector3{v.x, v.y, v.z});
                  });
    return true;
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

    // A neighbour along an edge has an edge on the edge's line within the test's slack, so its
    // reach meets the surface's; the exact test runs only on those, still in level order (a
    // surface listed twice is tested twice).
    CCornerBox own;
    GatherCornerBox(level, f, own);
    const std::optional<CEdgeReach> reach =
        own.bounded ? std::optional<CEdgeReach>(own.Reach()) : std::nullopt;
    const auto collect = [&](std::size_t first, std::size_t end, std::vector<int>& found) {
        for (std::size_t i = first; i < end; ++i) {
            for (const std::int32_t s : level.m_sectors[i]->m_surfaces) {
                if (s == surface || !InRange(level.m_surfaces, s))
                    continue;
                const CQzlSurface& other = *At(level.m_surfaces, s);
                CCornerBox box;
                if (other.m_adjoin >= 0 || !GatherCornerBox(level, other, box))
                    continue;
                if (reach && box.bounded && !box.Meets(*reach))
                    continue;
                found.push_back(s);
            }
        }
    };
    // The sectors of a large level are gone through in runs on several threads, each run finding
    // its own candidates; the runs' lists joined in run order are the list one pass finds.
    const std::vector<int> candidates =
        CollectInOrder<int>(level.m_sectors.size(), kSectorsForSearchThreads, kSectorsPerSearchRun,
                            kMaxSearchThreads, collect);
    for (std::size_t i = 0; i < n; ++i) {
        const CVector3 a = CornerPosition(level, f, i);
        const CVector3 b = CornerPosition(level, f, (i + 1) % n);
        for (const int s : candidates)
            if (HasEdgeAlong(level, *At(level.m_surfaces, s), a, b, WithinNeighbourRange))
                neighbours[i].push_back(s);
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
