#include "math/Rounding.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

// Truncates dt + 0.5 (dt >= 0) or dt - 0.5 (dt < 0) toward zero into n. The half is added in
// double, so that a float just below a half does not round up. Returns false when the result does
// not fit an int32 (or t is NaN); n is then untouched.
bool RoundHalfAway(double dt, std::int32_t& n)
{
    const double r = dt >= 0.0 ? dt + 0.5 : dt - 0.5;
    // Truncation toward zero fits int32 exactly when -2^31 - 1 < r < 2^31; NaN fails both tests.
    if (!(r > -2147483649.0 && r < 2147483648.0))
        return false;
    n = static_cast<std::int32_t>(r);
    return true;
}

void RoundOneToThousandth(float& x)
{
    const float t = x * 1000.0f;  // stored as float first
    std::int32_t n = 0;
    if (!RoundHalfAway(static_cast<double>(t), n))
        return;  // out of int32 range: left unchanged (already on the 0.001 grid)
    // In double, n / 1000 narrows to the correctly rounded float of the decimal value.
    const float r = static_cast<float>(static_cast<double>(n) / 1000.0);
    x = (r < 0.001f && r > -0.001f) ? 0.0f : r;
}

}  // namespace

void RoundToThousandth(float& u, float& v)
{
    RoundOneToThousandth(u);
    RoundOneToThousandth(v);
}

float RoundToStep(float v, float s)
{
    const double ds = static_cast<double>(s);
    // A value that already is the float of a multiple of the step stays as it is.
    std::int32_t n = 0;
    if (!RoundHalfAway(static_cast<double>(v) * ds, n))
        return v;  // out of int32 range (or NaN): left unchanged
    if (static_cast<float>(static_cast<double>(n) / ds) == v)
        return v;
    // Otherwise the product as float, as the stored values have always been rounded: it takes a
    // decimal half typed as text (0.255 at 0.01) to the half it stands for.
    if (!RoundHalfAway(static_cast<double>(v * s), n))
        return v;
    return static_cast<float>(static_cast<double>(n) / ds);
}

double WholeSizeShift(float minimum, float size, bool down)
{
    if (!(size > 0.0f) || !std::isfinite(size) || !std::isfinite(minimum))
        return 0.0;
    const double m = static_cast<double>(minimum);
    const double s = static_cast<double>(size);
    double shift = 0.0;
    if (m < 0.0)
        shift = std::ceil(-m / s) * s;
    else if (down && m >= s)
        shift = -std::floor(m / s) * s;
    else
        return 0.0;
    // In double the quotient of two finite floats stays finite. The division may land one size
    // off; one step each way sets it right (a loop could run for ever where subtracting a size too
    // small for the shift changes nothing).
    if (m + shift < 0.0)
        shift += s;
    else if (m + shift >= s)
        shift -= s;
    return shift;
}

double RoundToPrecisionOf(double length, double scale)
{
    if (!std::isfinite(length) || !std::isfinite(scale) || !(scale > 0.0))
        return length;
    const double step =
        std::pow(10.0, std::ceil(std::log10(4.0 * scale * static_cast<double>(FLT_EPSILON))));
    return std::round(length / step) * step;
}
