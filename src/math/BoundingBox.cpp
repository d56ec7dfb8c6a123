/*
 * Finds the centre and the half-diagonal radius of a box in float, and redoes either in double
 * only when the float result overflows for a finite box. BoxRadius measures from BoxCentre's
 * centre. Example: min.x = 2e38 and max.x = 3e38 sum to infinity in float, but their double
 * middle, 2.5e38, fits.
 */
#include "math/BoundingBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double Length(double x, double y, double z)
{
    return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

CVector3 BoxCentre(const CBoundingBox& box)
{
    const CVector3 centre = (box.min + box.max) / 2.0f;
    if (IsFinite(centre) || !IsFinite(box))
        return centre;
    const auto middle = [](float a, float b) {
        return static_cast<float>((static_cast<double>(a) + static_cast<double>(b)) / 2.0);
    };
    return {middle(box.min.x, box.max.x), middle(box.min.y, box.max.y),
            middle(box.min.z, box.max.z)};
}

float BoxRadius(const CBoundingBox& box)
{
    const CVector3 centre = BoxCentre(box);
    const float toMin = VectorLength(centre - box.min);
    const float toMax = VectorLength(box.max - centre);
    const float radius = toMin > toMax ? toMin : toMax;
    // A box with every corner at ±3e38 has a double half-diagonal of about 5.2e38, which is
    // clamped to the largest float.
    if (std::isfinite(radius) || !IsFinite(box))
        return radius;
    const auto distance = [](const CVector3& a, const CVector3& b) {
        return Length(static_cast<double>(a.x) - static_cast<double>(b.x),
                      static_cast<double>(a.y) - static_cast<double>(b.y),
                      static_cast<double>(a.z) - static_cast<double>(b.z));
    };
    const double wide = std::max(distance(centre, box.min), distance(box.max, centre));
    return static_cast<float>(
        std::min(wide, static_cast<double>(std::numeric_limits<float>::max())));
}
