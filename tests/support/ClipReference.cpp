/*
 * Clips a portal polygon, in doubles, to the view through a clip polygon seen from the eye.
 * ReferenceMakeView makes one plane through the eye and each clip edge, with its unit normal
 * turned towards clip's centre. ReferenceClip cuts the portal by each plane in turn with
 * KeepInside. It gives up when fewer than three corners are left, when Wide finds the result too
 * thin, or, for a clipped view, when the eye lies in the result's plane. ReferenceClipPortal runs
 * both steps for one portal, and the scratch vectors are thread_local, so they are reused between
 * calls on one thread.
 */
#include "support/ClipReference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// A point up to this far behind a plane still counts as inside; the same bound sets how thin a
// result may be and how near its plane the eye may be.
constexpr double kTolerance = 1e-5;

using CPoint = CDVector3;

CPoint ToDouble(const CVector3& v)
{
    return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

CPoint Sub(const CPoint& a, const CPoint& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double DotOf(const CPoint& a, const CPoint& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// For a planar polygon, the length of the sum is twice its area. For the square (0,0,0), (1,0,0),
// (1,1,0), (0,1,0), only the edge from corner 2 adds to z: (1-0)*(1+1) = 2.
CPoint Newell(const std::vector<CPoint>& poly)
{
    CPoint n;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const CPoint& a = poly[i];
        const CPoint& b = poly[(i + 1) % poly.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// The part of poly on the inner side of the plane through eye with the normal.
void KeepInside(const std::vector<CPoint>& poly, const CPoint& normal, const CPoint& eye,
                std::vector<CPoint>& kept)
{
    const auto inside = [&](const CPoint& p) { return DotOf(normal, Sub(p, eye)) >= -kTolerance; };
    kept.clear();
    // When every corner is inside, the polygon is kept as it is, with no new corners.
    if (std::all_of(poly.begin(), poly.end(), inside)) {
        kept = poly;
        return;
    }
    thread_local std::vector<CPoint> result;
    result.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const CPoint& p = poly[i];
        const CPoint& q = poly[(i + 1) % poly.size()];
        const double dp = DotOf(normal, Sub(p, eye));
        const double dq = DotOf(normal, Sub(q, eye));
        if (inside(p))
            result.push_back(p);
        // The inside test has a tolerance, so a crossing can be found where dp and dq have the
        // same sign. For dp = -0.5e-5 and dq = -1, t is about -5e-6 and is clamped to 0, which
        // repeats p; the pass below drops that repeat.
        if (inside(p) != inside(q)) {
            const double t = std::clamp(dp / (dp - dq), 0.0, 1.0);
            result.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t});
        }
    }
    // A cut through a corner repeats it.
    for (const CPoint& p : result) {
        // The first point is always kept; each later one is dropped when it lies within 1e-9 of
        // the last kept point.
        const CPoint d = Sub(p, kept.empty() ? result.back() : kept.back());
        if (kept.empty() || DotOf(d, d) > 1e-18)
            kept.push_back(p);
    }
    // The polygon is closed, so a last point equal to the first is also a repeat.
    if (kept.size() > 1) {
        const CPoint d = Sub(kept.back(), kept.front());
        if (DotOf(d, d) <= 1e-18)
            kept.pop_back();
    }
}

bool Wide(const std::vector<CPoint>& poly)
{
    if (poly.size() < 3)
        return false;
    double longest = 0.0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const CPoint d = Sub(poly[(i + 1) % poly.size()], poly[i]);
        longest = std::max(longest, DotOf(d, d));
    }
    if (!(longest > 0.0))
        return false;
    const CPoint n = Newell(poly);
    // Here DotOf(n, n) * 0.25 is the area squared and longest is the squared length of the longest
    // edge. The test therefore asks whether the area divided by the longest edge exceeds
    // kTolerance.
    return DotOf(n, n) * 0.25 > kTolerance * kTolerance * longest;
}

}  // namespace

void ReferenceMakeView(std::span<const CVector3> clip, const CVector3& eye, CReferenceView& view)
{
    // An empty clip means nothing is clipped yet, so every portal is seen. A clip with one or two
    // corners leaves clipped true and seesThrough false, so nothing is seen.
    view.clipped = !clip.empty();
    view.seesThrough = clip.empty();
    view.eye = ToDouble(eye);
    view.normals.clear();
    if (clip.size() < 3)
        return;
    const CPoint& e = view.eye;
    CPoint centre;
    for (const CVector3& v : clip) {
        const CPoint p = ToDouble(v);
        centre.x += p.x;
        centre.y += p.y;
        centre.z += p.z;
    }
    const auto n = static_cast<double>(clip.size());
    centre = {centre.x / n, centre.y / n, centre.z / n};
    // Each plane faces the middle of clip; one through the middle sees nothing.
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const CPoint a = Sub(ToDouble(clip[i]), e);
        const CPoint b = Sub(ToDouble(clip[(i + 1) % clip.size()]), e);
        // This is the normal of the plane through the eye, clip[i] and clip[i + 1].
        CPoint normal{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        const double length = std::sqrt(DotOf(normal, normal));
        // When an edge lies in line with the eye, it gives no plane and is skipped.
        if (!(length > 1e-12))
            continue;
        normal = {normal.x / length, normal.y / length, normal.z / length};
        double side = DotOf(normal, Sub(centre, e));
        if (side < 0.0) {
            normal = {-normal.x, -normal.y, -normal.z};
            side = -side;
        }
        // When the centre is within kTolerance of a plane, clip is seen edge-on. The planes are
        // dropped and seesThrough stays false, so every portal is refused.
        if (!(side > kTolerance)) {
            view.normals.clear();
            return;
        }
        view.normals.push_back(normal);
    }
    // When every edge was skipped, no plane is left and the view sees nothing.
    view.seesThrough = !view.normals.empty();
}

bool ReferenceClip(const CReferenceView& view, std::span<const CVector3> portal,
                   std::vector<CVector3>& out)
{
    out.clear();
    if (portal.size() < 3 || !view.seesThrough)
        return false;
    const CPoint& e = view.eye;
    thread_local std::vector<CPoint> poly;
    thread_local std::vector<CPoint> next;
    poly.clear();
    for (const CVector3& v : portal)
        poly.push_back(ToDouble(v));
    for (const CPoint& normal : view.normals) {
        KeepInside(poly, normal, e, next);
        poly.swap(next);
        // Once a cut leaves fewer than three corners, no later plane can bring the portal back.
        if (poly.size() < 3)
            return false;
    }
    if (!Wide(poly))
        return false;
    if (view.clipped) {
        const CPoint n = Newell(poly);
        const double side = DotOf(n, Sub(poly.front(), e));
        // The eye's distance from the polygon's plane is |side| / |n|; this compares its square
        // with kTolerance squared without a square root.
        if (side * side <= kTolerance * kTolerance * DotOf(n, n))
            return false;
    }
    for (const CPoint& p : poly)
        out.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    return true;
}

bool ReferenceClipPortal(std::span<const CVector3> clip, std::span<const CVector3> portal,
                         const CVector3& eye, std::vector<CVector3>& out)
{
    CReferenceView view;
    ReferenceMakeView(clip, eye, view);
    return ReferenceClip(view, portal, out);
}
