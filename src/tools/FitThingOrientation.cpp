#include "tools/FitThingOrientation.h"

#include "math/Matrix.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr float kDegToRad = 0.017453292f;

// The most values one angle takes in a pass: -180 to 180 in steps of 10. The later passes run
// over the previous step on either side of the best value, 5 and 11 values.
constexpr std::size_t kMaxValues = 37;

// The values one angle runs through in a pass, with the cosine and sine of each (negated and in
// radians, as the rotation takes them), so that a pass works them out once per value rather than
// once per triple.
struct CAngleValues {
    float angle[kMaxValues];
    float cosine[kMaxValues];
    float sine[kMaxValues];
    std::size_t count = 0;
};

void FillAngleValues(CAngleValues& values, float low, float high, float step)
{
    values.count = 0;
    for (float a = low; a <= high && values.count < kMaxValues; a += step) {
        const float radians = -a * kDegToRad;
        values.angle[values.count] = a;
        values.cosine[values.count] = std::cos(radians);
        values.sine[values.count] = std::sin(radians);
        ++values.count;
    }
}

// round(value * 100) / 100, halves away from zero, in arithmetic the compiler can run on several
// entries at once: the whole part of the scaled value and the rest it leaves are exact, and twice
// the rest, cut to a whole number, is 1 from 0.5 up, -1 from -0.5 down and 0 between, so their sum
// is what round gives, and the quotient is the same division. Entries are sums of two products of
// sines and cosines, far inside the range of int. Where round gives -0 (a value just below 0)
// this gives +0; the error squares the difference, so it does not tell the two apart.
float RoundToHundredths(float value)
{
    const float scaled = value * 100.0f;
    const float whole = static_cast<float>(static_cast<int>(scaled));
    const float rest = scaled - whole;
    const float rounded = whole + static_cast<float>(static_cast<int>(rest + rest));
    return rounded / 100.0f;
}

float FitError(const CVector3& facing, const CVector3& up, const D3DMATRIX& m)
{
    const float upAxis[3] = {up.x, up.y, up.z};
    const float facingAxis[3] = {facing.x, facing.y, facing.z};
    float error = 0.0f;
    for (int row = 0; row < 3; ++row) {
        const float du = upAxis[row] - RoundToHundredths(m.m[row][1]);
        const float df = facingAxis[row] - RoundToHundredths(m.m[row][2]);
        error += du * du + df * df;
    }
    return error;
}

bool IsHalfTurn(float angle)
{
    return angle == -180.0f || angle == 180.0f;
}

}  // namespace

std::array<float, 3> FitThingOrientation(const CVector3& facing, const CVector3& up)
{
    constexpr float kSteps[3] = {10.0f, 5.0f, 1.0f};
    std::array<float, 3> best{};
    std::array<float, 3> low{-180.0f, -180.0f, -180.0f};
    std::array<float, 3> high{180.0f, 180.0f, 180.0f};
    float bestError = 1e11f;
    CAngleValues values[3];
    for (const float step : kSteps) {
        for (int i = 0; i < 3; ++i) {
            FillAngleValues(values[i], low[i], high[i], step);
        }
        const CAngleValues& v1 = values[0];
        const CAngleValues& v2 = values[1];
        const CAngleValues& v3 = values[2];
        for (std::size_t i1 = 0; i1 < v1.count; ++i1) {
            for (std::size_t i2 = 0; i2 < v2.count; ++i2) {
                // The errors of a whole row of angle 3 first (a loop without branches that the
                // compiler vectorises), then the search for the best in loop order.
                float errors[kMaxValues];
                for (std::size_t i3 = 0; i3 < v3.count; ++i3) {
                    errors[i3] = FitError(facing, up,
                                          MatrixRotateXYZFromCosSin(v1.cosine[i1], v1.sine[i1],
                                                                    v2.cosine[i2], v2.sine[i2],
                                                                    v3.cosine[i3], v3.sine[i3]));
                }
                for (std::size_t i3 = 0; i3 < v3.count; ++i3) {
                    if (errors[i3] < bestError) {
                        bestError = errors[i3];
                        best = {v1.angle[i1], v2.angle[i2], v3.angle[i3]};
                    }
                }
            }
        }
        for (int i = 0; i < 3; ++i) {
            low[i] = best[i] - step;
            high[i] = best[i] + step;
        }
    }
    if (IsHalfTurn(best[0]) && IsHalfTurn(best[2])) {
        // A half turn about the first and the third axis together is a half turn about the
        // second: angle 2 goes to 180 - angle 2, brought back into -180..180.
        best[0] = 0.0f;
        best[2] = 0.0f;
        best[1] = 180.0f - best[1];
        if (best[1] > 180.0f) {
            best[1] -= 360.0f;
        }
    }
    return best;
}
