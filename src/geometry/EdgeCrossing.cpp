#include "geometry/EdgeCrossing.h"

#include "geometry/Tolerances.h"
#include "level/WorldVertex.h"

#include <cmath>
#include <tuple>

CVector3 StoredCrossing(const CVector3& a, const CVector3& b, float& t, float endPart,
                        const std::function<double(const CVector3&)>& off)
{
    // The edge taken from its lower end (by x, then y, then z) and the places on a fixed ladder
    // along it: the two surfaces that share the edge, and a twin, cut it from either end and
    // come to the same grid point.
    const bool flip = std::tie(b.x, b.y, b.z) < std::tie(a.x, a.y, a.z);
    const CVector3& from = flip ? b : a;
    const CVector3& to = flip ? a : b;
    const float s = flip ? 1.0f - t : t;
    const auto rounded = [&](float at) {
        CWorldVertex w;
        PlaceOnStoredGrid(w, from + (to - from) * at);
        return CVector3{w.x, w.y, w.z};
    };
    CVector3 best = rounded(s);
    double bestOff = off(best);
    const float length = VectorLength(to - from);
    if (!(length > 0.0f) || bestOff <= kCrossingOnGrid)
        return best;
    const float step = kCrossingSlideStep / length;
    const int steps = static_cast<int>(kCrossingSlide / kCrossingSlideStep);
    const auto rung = static_cast<long long>(std::floor(s / step));
    for (int k = 0; k < steps && bestOff > kCrossingOnGrid; ++k) {
        for (const long long r : {rung - k, rung + 1 + k}) {
            const float at = static_cast<float>(r) * step;
            if (!(at >= endPart && at <= 1.0f - endPart))
                continue;
            const CVector3 p = rounded(at);
            const double d = off(p);
            if (d < bestOff) {
                best = p;
                bestOff = d;
                t = flip ? 1.0f - at : at;
            }
        }
    }
    return best;
}
