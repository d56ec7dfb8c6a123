#include "engine/ClipPortal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr double kClipTolerance = 1e-5;

// The clipping runs in double so that long chains of clipped portals keep their shape.
using CPoint = CDVector3;

// Two doubles worked on side by side (one instruction for both where the processor can); each lane
// is rounded as the same operation on one double is.
using CLanes = double __attribute__((vector_size(2 * sizeof(double))));

// Polygons of up to twice this many corners (a box's walls have four, a wall that meets two
// others five or six) take the quick paths, their corners in pairs of lanes.
constexpr std::size_t kQuickPairs = 4;

// The room for the parts of a portal as the planes cut it, kept by each thread; larger parts go on
// in the thread's scratch (CClipScratch).
constexpr std::size_t kQuickRoom = 32;

CPoint Minus(const CPoint& a, const CPoint& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double Dot(const CPoint& a, const CPoint& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

CPoint Cross(const CPoint& a, const CPoint& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// What ClipByPlane answers when the plane leaves the whole polygon.
constexpr std::size_t kWhollyInside = static_cast<std::size_t>(-1);

// Cuts poly by the plane whose signed distances of its corners are distance, where some corners
// lie inside (distance >= -tolerance) and some do not: the part inside is kept, and the cut points
// lie on the plane. result has room for twice the corners of poly (each edge keeps at most its
// start and one cut point). Returns the corners of the part.
std::size_t CutByPlane(const CPoint* poly, std::size_t count, const double* distance,
                       CPoint* result)
{
    // Cuts through a corner repeat it; the repeats add nothing. Each point made is kept unless it
    // repeats the last one kept, and the last unless it repeats the first.
    std::size_t kept = 0;
    const auto keep = [&](const CPoint& point) {
        if (kept > 0) {
            const CPoint d = Minus(point, result[kept - 1]);
            if (!(Dot(d, d) > 1e-18))
                return;
        }
        result[kept++] = point;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t j = i + 1 == count ? 0 : i + 1;
        const CPoint& p = poly[i];
        const CPoint& q = poly[j];
        const double dp = distance[i];
        const double dq = distance[j];
        const bool pIn = dp >= -kClipTolerance;
        const bool qIn = dq >= -kClipTolerance;
        if (pIn)
            keep(p);
        if (pIn != qIn) {
            const double t = std::clamp(dp / (dp - dq), 0.0, 1.0);
            keep({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t});
        }
    }
    if (kept > 1) {
        const CPoint d = Minus(result[kept - 1], result[0]);
        if (Dot(d, d) <= 1e-18)
            --kept;
    }
    return kept;
}

// Keeps the part of poly where normal . (p - eye) >= -tolerance, each corner's distance computed
// once; as CutByPlane, but returns kWhollyInside when poly lies wholly inside (result is then not
// written and poly is the part) and 0 when it lies wholly outside. distance has room for the
// corners of poly.
std::size_t ClipByPlane(const CPoint* poly, std::size_t count, const CPoint& normal,
                        const CPoint& eye, CPoint* result, double* distance)
{
    std::size_t inside = 0;
    for (std::size_t i = 0; i < count; ++i) {
        distance[i] = Dot(normal, Minus(poly[i], eye));
        inside += distance[i] >= -kClipTolerance ? 1 : 0;
    }
    if (inside == count)
        return kWhollyInside;
    // Wholly outside: no corner is kept and no edge crosses the plane.
    if (inside == 0)
        return 0;
    return CutByPlane(poly, count, distance, result);
}

// What CutByView answers when a part would not fit in the room given.
constexpr std::size_t kOutOfRoom = static_cast<std::size_t>(-2);

// Cuts poly (of count corners) by the planes of view from plane on, the parts written to a and b
// in turn, each of room points (distance too). Returns the corners of what is left (poly then
// points to it; 0 when less than a polygon is left), or kOutOfRoom when the next cut might not
// fit: poly, count and plane then say where to go on from.
std::size_t CutByView(const CClipView& view, std::size_t& plane, const CPoint*& poly,
                      std::size_t& count, CPoint* a, CPoint* b, double* distance, std::size_t room)
{
    for (; plane < view.m_normals.size(); ++plane) {
        // A polygon that is not convex may grow past the room made for it.
        if (2 * count > room)
            return kOutOfRoom;
        CPoint* next = poly == a ? b : a;
        const std::size_t kept =
            ClipByPlane(poly, count, view.m_normals[plane], view.m_eye, next, distance);
        if (kept == kWhollyInside)
            continue;
        if (kept < 3)
            return 0;
        poly = next;
        count = kept;
    }
    return count;
}

// True when the polygon is wider than the tolerance: its area over its longest edge. newell is
// the polygon's Newell sum, set when the polygon has an edge.
bool HasWidth(const CPoint* poly, std::size_t count, CPoint& newell)
{
    if (count < 3)
        return false;
    // The longest edge and Newell's sum in one pass over the edges.
    double longest = 0.0;  // squared
    CPoint n;
    for (std::size_t i = 0; i < count; ++i) {
        const CPoint& a = poly[i];
        const CPoint& b = poly[i + 1 == count ? 0 : i + 1];
        const CPoint d = Minus(b, a);
        longest = std::max(longest, Dot(d, d));
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    if (!(longest > 0.0))
        return false;
    newell = n;
    // (area / longest edge)^2 > tolerance^2, with area = |newell| / 2.
    return Dot(newell, newell) * 0.25 > kClipTolerance * kClipTolerance * longest;
}

// The walk calls the clip very often; the scratch of each thread keeps its storage between calls,
// for the parts of portals with many corners.
struct CClipScratch {
    std::vector<CPoint> poly;
    std::vector<CPoint> next;
    std::vector<double> distance;

    // Room for a polygon of count corners and the part of it one plane leaves.
    void Fit(std::size_t count)
    {
        if (next.size() < 2 * count) {
            poly.resize(2 * count);
            next.resize(2 * count);
            distance.resize(2 * count);
        }
    }
};

}  // namespace

void MakeClipView(std::span<const CDVector3> clip, const CDVector3& eye, CClipView& view)
{
    view.m_eye = eye;
    view.m_normals.clear();
    view.m_clipped = !clip.empty();
    view.m_seesThrough = clip.empty();
    if (clip.empty() || clip.size() < 3)
        return;
    if (view.m_normals.capacity() < clip.size())
        view.m_normals.reserve(clip.size());
    const CPoint& e = eye;
    CPoint centre;
    for (const CPoint& p : clip) {
        centre.x += p.x;
        centre.y += p.y;
        centre.z += p.z;
    }
    const auto n = static_cast<double>(clip.size());
    centre = {centre.x / n, centre.y / n, centre.z / n};

    // Each corner from the eye, and the middle, once: an edge's end is the next edge's start.
    const CPoint towardCentre = Minus(centre, e);
    const auto addPlane = [&](CPoint normal, double side) {
        if (side < 0.0) {
            normal = {-normal.x, -normal.y, -normal.z};
            side = -side;
        }
        // The middle of clip lies on this plane: clip is seen edge-on from the eye (the eye is in
        // its plane), or it is too thin to see through.
        if (!(side > kClipTolerance)) {
            view.m_normals.clear();
            return false;
        }
        view.m_normals.push_back(normal);
        return true;
    };
    // A repeated corner gives no edge and no plane.
    const auto hasPlane = [](double length) { return length > 1e-12; };
    const std::size_t corners = clip.size();
    if (corners == 4) {
        // The four planes of a quadrilateral (a box's walls), two edges side by side: edges 0
        // and 1, then 2 and 3, each step as below.
        const CPoint from[5] = {Minus(clip[0], e), Minus(clip[1], e), Minus(clip[2], e),
                                Minus(clip[3], e), Minus(clip[0], e)};
        for (std::size_t i = 0; i < 4; i += 2) {
            const CLanes ax{from[i].x, from[i + 1].x};
            const CLanes ay{from[i].y, from[i + 1].y};
            const CLanes az{from[i].z, from[i + 1].z};
            const CLanes bx{from[i + 1].x, from[i + 2].x};
            const CLanes by{from[i + 1].y, from[i + 2].y};
            const CLanes bz{from[i + 1].z, from[i + 2].z};
            CLanes nx = ay * bz - az * by;
            CLanes ny = az * bx - ax * bz;
            CLanes nz = ax * by - ay * bx;
            const CLanes square = nx * nx + ny * ny + nz * nz;
            const double length[2] = {std::sqrt(square[0]), std::sqrt(square[1])};
            const CLanes divisor{hasPlane(length[0]) ? length[0] : 1.0,
                                 hasPlane(length[1]) ? length[1] : 1.0};
            nx /= divisor;
            ny /= divisor;
            nz /= divisor;
            const CLanes side = nx * towardCentre.x + ny * towardCentre.y + nz * towardCentre.z;
            for (std::size_t k = 0; k < 2; ++k)
                if (hasPlane(length[k]) && !addPlane({nx[k], ny[k], nz[k]}, side[k]))
                    return;
        }
    } else {
        const CPoint first = Minus(clip[0], e);
        CPoint a = first;
        for (std::size_t i = 0; i < corners; ++i) {
            const CPoint b = i + 1 == corners ? first : Minus(clip[i + 1], e);
            CPoint normal = Cross(a, b);
            a = b;
            const double length = std::sqrt(Dot(normal, normal));
            if (!hasPlane(length))
                continue;
            normal = {normal.x / length, normal.y / length, normal.z / length};
            if (!addPlane(normal, Dot(normal, towardCentre)))
                return;
        }
    }
    // No plane at all: every corner of clip is the same point.
    view.m_seesThrough = !view.m_normals.empty();
}

bool ClipPortal(const CClipView& view, std::span<const CDVector3> portal,
                std::vector<CDVector3>& out)
{
    out.clear();
    if (portal.size() < 3 || !view.m_seesThrough)
        return false;

    // The portal itself until a plane cuts it; then the part, in one of the two buffers in turn.
    const CPoint* poly = portal.data();
    std::size_t count = portal.size();
    std::size_t plane = 0;
    const CPoint& e = view.m_eye;
    // The room for the parts, kept by the thread (its points are made once, not at each call).
    thread_local CPoint quick[2][kQuickRoom];
    CPoint* const a = quick[0];
    CPoint* const b = quick[1];
    double distance[kQuickRoom];
    if (count <= 2 * kQuickPairs) {
        // Most planes leave a portal whole. Until one cuts it, the distances are those of the
        // portal's own corners, two side by side, each taken from the eye once for all planes
        // (an odd corner is paired with the first, whose answer it repeats).
        const std::size_t pairs = (count + 1) / 2;
        CLanes x[kQuickPairs];
        CLanes y[kQuickPairs];
        CLanes z[kQuickPairs];
        for (std::size_t k = 0; k < pairs; ++k) {
            const CPoint& p = poly[2 * k];
            const CPoint& q = poly[2 * k + 1 < count ? 2 * k + 1 : 0];
            x[k] = CLanes{p.x, q.x} - e.x;
            y[k] = CLanes{p.y, q.y} - e.y;
            z[k] = CLanes{p.z, q.z} - e.z;
        }
        const CLanes least{-kClipTolerance, -kClipTolerance};
        for (; plane < view.m_normals.size(); ++plane) {
            const CPoint& normal = view.m_normals[plane];
            CLanes d[kQuickPairs];
            d[0] = normal.x * x[0] + normal.y * y[0] + normal.z * z[0];
            auto all = d[0] >= least;
            auto any = all;
            for (std::size_t k = 1; k < pairs; ++k) {
                d[k] = normal.x * x[k] + normal.y * y[k] + normal.z * z[k];
                const auto in = d[k] >= least;
                all &= in;
                any |= in;
            }
            if ((all[0] & all[1]) != 0)
                continue;
            if ((any[0] | any[1]) == 0)
                return false;
            for (std::size_t k = 0; k < pairs; ++k) {
                distance[2 * k] = d[k][0];
                distance[2 * k + 1] = d[k][1];
            }
            count = CutByPlane(poly, count, distance, a);
            if (count < 3)
                return false;
            poly = a;
            ++plane;
            break;
        }
    }
    std::size_t left = CutByView(view, plane, poly, count, a, b, distance, kQuickRoom);
    if (left == kOutOfRoom) {
        // A part too large for that room goes on in the thread's scratch, which grows as it must.
        thread_local CClipScratch scratch;
        CClipScratch& s = scratch;
        do {
            std::vector<CPoint> keep(poly, poly + count);
            s.Fit(count);
            std::copy(keep.begin(), keep.end(), s.poly.begin());
            poly = s.poly.data();
            left = CutByView(view, plane, poly, count, s.poly.data(), s.next.data(),
                             s.distance.data(), s.next.size());
        } while (left == kOutOfRoom);
    }
    if (left == 0)
        return false;
    count = left;

    CPoint newell;
    if (!HasWidth(poly, count, newell))
        return false;
    // A part seen edge-on (the eye in its plane) shows nothing. Before any clipping the portal
    // counts whole, as it stands.
    if (view.m_clipped) {
        const CPoint& normal = newell;
        const double side = Dot(normal, Minus(poly[0], e));
        if (side * side <= kClipTolerance * kClipTolerance * Dot(normal, normal))
            return false;
    }
    // Rounded to float, as the float form gives the part.
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = ToDoubles({static_cast<float>(poly[i].x), static_cast<float>(poly[i].y),
                            static_cast<float>(poly[i].z)});
    return true;
}

void MakeClipView(std::span<const CVector3> clip, const CVector3& eye, CClipView& view)
{
    std::vector<CPoint> points(clip.size());
    std::transform(clip.begin(), clip.end(), points.begin(), ToDoubles);
    MakeClipView(points, ToDoubles(eye), view);
}

bool ClipPortal(const CClipView& view, std::span<const CVector3> portal, std::vector<CVector3>& out)
{
    std::vector<CPoint> points(portal.size());
    std::transform(portal.begin(), portal.end(), points.begin(), ToDoubles);
    std::vector<CPoint> part;
    const bool seen = ClipPortal(view, points, part);
    out.resize(part.size());
    for (std::size_t i = 0; i < part.size(); ++i)
        out[i] = {static_cast<float>(part[i].x), static_cast<float>(part[i].y),
                  static_cast<float>(part[i].z)};
    return seen;
}

bool ClipPortal(std::span<const CVector3> clip, std::span<const CVector3> portal,
                const CVector3& eye, std::vector<CVector3>& out)
{
    CClipView view;
    MakeClipView(clip, eye, view);
    return ClipPortal(view, portal, out);
}
