// Vector and matrix math, boxes, lit vertices and snapping.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "math/BoundingBox.h"
#include "math/LitVertex.h"
#include "math/Matrix.h"
#include "math/Rounding.h"
#include "math/Vector3.h"

namespace {

// Compares all sixteen entries one by one within tol and names the failing index in the message;
// the 1e-5 default fits single rotations, while the inversion tests pass a looser tol.
void ExpectMatrixNear(const D3DMATRIX& a, const D3DMATRIX& b, float tol = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "at [" << i << "][" << j << "]";
}

// Checks each coordinate on its own within tol, for points run through a rotation where the float
// sine and cosine rule out exact equality.
void ExpectVectorNear(const CVector3& a, const CVector3& b, float tol = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

// ---- Vectors ----

TEST(Vector3, Operators)
{
    // The values are chosen so that every result below is exact in float (halves and small
    // integers), which is why plain EXPECT_EQ is used and not a near comparison.
    const CVector3 a(1.0f, 2.0f, 3.0f);
    const CVector3 b(4.0f, -5.0f, 0.5f);
    EXPECT_EQ(a + b, CVector3(5.0f, -3.0f, 3.5f));
    EXPECT_EQ(a - b, CVector3(-3.0f, 7.0f, 2.5f));
    EXPECT_EQ(a * 2.0f, CVector3(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(a / 2.0f, CVector3(0.5f, 1.0f, 1.5f));
    EXPECT_EQ(NegateVector(a), CVector3(-1.0f, -2.0f, -3.0f));
    EXPECT_FLOAT_EQ(LengthSquared(a), 14.0f);
    EXPECT_FLOAT_EQ(VectorLength(CVector3(3.0f, 4.0f, 0.0f)), 5.0f);
    // Min and max work per component and mix the two inputs: min takes x from a (1) but y and z
    // from b (-5, 0.5).
    EXPECT_EQ(VectorMin(a, b), CVector3(1.0f, -5.0f, 0.5f));
    EXPECT_EQ(VectorMax(a, b), CVector3(4.0f, 2.0f, 3.0f));
    CVector3 v;
    SetVec3(v, 7.0f, 8.0f, 9.0f);
    EXPECT_EQ(v, CVector3(7.0f, 8.0f, 9.0f));
}

TEST(Vector3, DoubleVector)
{
    // NormalizeVector takes a float vector and returns a double one: (0, 3, 4) has length 5, so it
    // gives 0.6 and 0.8, and the dot product with itself is 1.
    const CDVector3 n = NormalizeVector(CVector3(0.0f, 3.0f, 4.0f));
    EXPECT_DOUBLE_EQ(n.x, 0.0);
    EXPECT_DOUBLE_EQ(n.y, 0.6);
    EXPECT_DOUBLE_EQ(n.z, 0.8);
    EXPECT_DOUBLE_EQ(DotProduct(n, n), 1.0);
    // 1*4 + 2*5 + 3*6 = 32.
    EXPECT_DOUBLE_EQ(DotProduct(CDVector3(1.0, 2.0, 3.0), CDVector3(4.0, 5.0, 6.0)), 32.0);
}

// ---- Snapping ----

struct RoundCase {
    // Label printed with each failure so a broken row of the table can be found.
    const char* what;
    float in;
    float scale;  // 0 = RoundToThousandth, else RoundToStep with this scale
    float out;
};

TEST(Rounding, Table)
{
    // Thousandth rounding takes halves away from zero (0.0005 gives 0.001, -0.0005 gives -0.001),
    // and a negative that rounds to zero gives +0. A step case multiplies by scale, rounds and
    // divides back: 0.123456 * 100000 = 12345.6, which gives 12346 and so 0.12346.
    const RoundCase cases[] = {
        {"thousandth 0.0004", 0.0004f, 0.0f, 0.0f},
        {"thousandth -0.0004 gives +0", -0.0004f, 0.0f, 0.0f},
        {"thousandth 0.0005", 0.0005f, 0.0f, 0.001f},
        {"thousandth -0.0005", -0.0005f, 0.0f, -0.001f},
        {"thousandth 1.23449", 1.23449f, 0.0f, 1.234f},
        {"thousandth 1.2345", 1.2345f, 0.0f, 1.235f},
        {"thousandth -7.77777", -7.77777f, 0.0f, -7.778f},
        {"thousandth 0", 0.0f, 0.0f, 0.0f},
        {"thousandth -0", -0.0f, 0.0f, 0.0f},
        {"step 2.5 scale 1", 2.5f, 1.0f, 3.0f},
        {"step -2.5 scale 1", -2.5f, 1.0f, -3.0f},
        {"step 2.4999 scale 1", 2.4999f, 1.0f, 2.0f},
        {"step 0.123456 scale 100000", 0.123456f, 100000.0f, 0.12346f},
        {"step -0.123454 scale 100000", -0.123454f, 100000.0f, -0.12345f},
        {"step 1.234567 scale 10000", 1.234567f, 10000.0f, 1.2346f},
        {"step -3.14159 scale 10000", -3.14159f, 10000.0f, -3.1416f},
        {"step 0.456 scale 100", 0.456f, 100.0f, 0.46f},
    };
    for (const RoundCase& c : cases) {
        float got = 0.0f;
        // RoundToThousandth rounds two floats in place; giving it the same value in both slots
        // also checks that both slots round alike.
        if (c.scale == 0.0f) {
            float u = c.in;
            float v = c.in;
            RoundToThousandth(u, v);
            EXPECT_EQ(u, v) << c.what;
            got = u;
        } else {
            got = RoundToStep(c.in, c.scale);
        }
        EXPECT_EQ(got, c.out) << c.what;
        // EXPECT_EQ counts -0 and +0 as equal, so the sign of a zero result is checked apart with
        // signbit.
        EXPECT_EQ(std::signbit(got), std::signbit(c.out)) << c.what << ": sign of zero";
    }
}

// A length between float points keeps the decimals their coordinates hold and drops the digits
// their rounding makes; a length or scale it cannot judge is left as it is.
TEST(Rounding, LengthToThePrecisionOfItsPoints)
{
    const struct {
        const char* what;
        double length;
        double scale;
        double out;
    } cases[] = {
        {"2.3 - 2.2 in floats", static_cast<double>(2.3f - 2.2f), 2.3, 0.1},
        {"1000.3 - 1000.2 in floats", static_cast<double>(1000.3f - 1000.2f), 1000.3, 0.1},
        {"a small length near the origin", 0.0001234, 0.5, 0.000123},
        {"digits the coordinates hold stay", 1.06554, 2.3, 1.06554},
        {"scale 0", 0.0999999, 0.0, 0.0999999},
        {"negative scale", 0.0999999, -1.0, 0.0999999},
    };
    // Compared within 1e-12 because decimals such as 0.1 have no exact double.
    for (const auto& c : cases)
        EXPECT_NEAR(RoundToPrecisionOf(c.length, c.scale), c.out, 1e-12) << c.what;
    // A NaN length passes through as NaN, and an infinite scale leaves the length as it is.
    EXPECT_TRUE(std::isnan(RoundToPrecisionOf(std::nan(""), 1.0)));
    EXPECT_EQ(RoundToPrecisionOf(0.5, std::numeric_limits<double>::infinity()), 0.5);
}

TEST(Rounding, TwoValuesIndependently)
{
    // Each argument is rounded by itself: 0.1234 goes to 0.123, and -0.0004 goes to +0, not -0.
    float u = 0.1234f;
    float v = -0.0004f;
    RoundToThousandth(u, v);
    EXPECT_EQ(u, 0.123f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(std::signbit(v));
}

TEST(Rounding, JustBelowHalfDoesNotRoundUp)
{
    // 0.49999997f + 0.5f rounds up to 1.0f in float; the half is added in double.
    EXPECT_EQ(RoundToStep(0.49999997f, 1.0f), 0.0f);
    // The same holds for the negative side: no step down to -1.
    EXPECT_EQ(RoundToStep(-0.49999997f, 1.0f), 0.0f);
}

// A value already on the grid stays where it is: every rebuild rounds the stored corners again,
// so a rounding that moved a rounded value would walk a vertex by one step at every build. With
// the product taken in float, about one value in ten thousand between 32 and 256 moved.
TEST(Rounding, RoundingAgainChangesNothing)
{
    // Each scale is checked over the same 600001 values.
    const float scales[] = {100000.0f, 10000.0f, 100.0f};
    for (const float scale : scales) {
        int moved = 0;
        float first = 0.0f;
        for (int i = -300000; i <= 300000; ++i) {
            // Spread over every binade from 1e-3 to a few hundred, both signs.
            const float v = static_cast<float>(i) * 0.0009765625f *
                            (1.0f + std::abs(static_cast<float>(i)) / 1000.0f);
            const float once = RoundToStep(v, scale);
            // A value counts as moved when a second rounding changes it; moved++ == 0 is true only
            // the first time, so first keeps the first moved value for the message.
            if (RoundToStep(once, scale) != once && moved++ == 0)
                first = once;
        }
        // The message gives the scale and the first value that moved, enough to repeat a failure
        // by hand.
        EXPECT_EQ(moved, 0) << "scale " << scale << ", first at " << first;
    }
}

TEST(Rounding, WholeSizeShiftBringsTheMinimumWithinOneSize)
{
    // Infinity and the smallest denormal mark the edge cases at the end of the table.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    // shift is the expected amount added to the minimum, held as a double so values such as 1e9
    // stay exact.
    struct Case {
        float minimum, size;
        bool down;
        double shift;
    };
    // The shift is a whole number of sizes: -300 by 64 gets 320 (five sizes) and lands at 20,
    // inside 0 to 64. With down set, a minimum at or above one size is moved back as well: 64 gets
    // -64 and 130 by 128 gets -128, leaving 2; without down, 130 stays.
    const Case cases[] = {
        {-300.0f, 64.0f, false, 320.0},
        {-300.0f, 64.0f, true, 320.0},
        {-64.0f, 64.0f, true, 64.0},
        {0.0f, 64.0f, true, 0.0},
        {63.9f, 64.0f, true, 0.0},
        {64.0f, 64.0f, true, -64.0},
        {130.0f, 128.0f, true, -128.0},
        {130.0f, 128.0f, false, 0.0},
        {-1.0e9f, 1.0f, false, 1.0e9},
        // A size far too small to step by: one move all the same.
        {-3.0e38f, kTiny, true, static_cast<double>(3.0e38f)},
        // Nothing to move by: no size, or no number.
        {-5.0f, 0.0f, true, 0.0},
        {5.0f, 0.0f, true, 0.0},
        {-5.0f, kInf, true, 0.0},
        {-kInf, 64.0f, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.minimum << " by " << c.size << (c.down ? " down" : ""));
        // Exact comparison: the shift must be a whole multiple of the size with no rounding left.
        EXPECT_EQ(WholeSizeShift(c.minimum, c.size, c.down), c.shift);
    }
}

TEST(Rounding, OutOfInt32RangeLeavesValueUnchanged)
{
    // 3e6 * 1000 does not fit int32: the value is left as it is.
    float u = 3.0e6f;
    // 3e6 * 1000 = 3e9 is already beyond the int32 limit of about 2.147e9; -1e30 is further out
    // still.
    float v = -1.0e30f;
    RoundToThousandth(u, v);
    EXPECT_EQ(u, 3.0e6f);
    EXPECT_EQ(v, -1.0e30f);

    float inf = std::numeric_limits<float>::infinity();
    float nan = std::numeric_limits<float>::quiet_NaN();
    // Infinity and NaN also fall outside the range and come back as they went in.
    RoundToThousandth(inf, nan);
    EXPECT_EQ(inf, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(nan));

    // 1e6 * 1e5 = 1e11 and -3e9 * 1 both overflow int32, so RoundToStep returns its input.
    EXPECT_EQ(RoundToStep(1.0e6f, 1.0e5f), 1.0e6f);
    EXPECT_EQ(RoundToStep(-3.0e9f, 1.0f), -3.0e9f);
    EXPECT_TRUE(std::isnan(RoundToStep(std::numeric_limits<float>::quiet_NaN(), 100.0f)));

    // Just inside the range still rounds.
    EXPECT_EQ(RoundToStep(2147483.0f, 1000.0f), 2147483.0f);
    float w = -2147483.0f;
    // 2147.4836 * 1000 = 2147483.6, which rounds to 2147484 and gives 2147.484.
    float z = 2147.4836f;
    RoundToThousandth(w, z);
    EXPECT_EQ(w, -2147483.0f);
    EXPECT_EQ(z, 2147.484f);
}

// ---- Boxes ----

TEST(BoundingBox, PointInBoxSlack)
{
    // Box from (0, 0, 0) to (1, 2, 3); the checks below probe each face from both sides.
    const CBoundingBox box{CVector3(0.0f, 0.0f, 0.0f), CVector3(1.0f, 2.0f, 3.0f)};
    EXPECT_TRUE(PointInBox(box, CVector3(0.5f, 1.0f, 1.5f)));
    // On a face: inside.
    EXPECT_TRUE(PointInBox(box, CVector3(1.0f, 1.0f, 1.5f)));
    EXPECT_TRUE(PointInBox(box, CVector3(0.5f, 0.0f, 1.5f)));
    EXPECT_TRUE(PointInBox(box, CVector3(0.0f, 2.0f, 3.0f)));
    // 0.000005 outside: accepted.
    EXPECT_TRUE(PointInBox(box, CVector3(1.000005f, 1.0f, 1.5f)));
    EXPECT_TRUE(PointInBox(box, CVector3(0.5f, -0.000005f, 1.5f)));
    EXPECT_TRUE(PointInBox(box, CVector3(0.5f, 1.0f, 3.000005f)));
    // 0.0001 outside: refused.
    EXPECT_FALSE(PointInBox(box, CVector3(1.0001f, 1.0f, 1.5f)));
    EXPECT_FALSE(PointInBox(box, CVector3(0.5f, -0.0001f, 1.5f)));
    EXPECT_FALSE(PointInBox(box, CVector3(0.5f, 1.0f, 3.0001f)));
    EXPECT_FALSE(PointInBox(box, CVector3(-0.0001f, 1.0f, 1.5f)));
}

TEST(BoundingBox, RadiusAndVolume)
{
    const CBoundingBox box{CVector3(-1.0f, 0.0f, 2.0f), CVector3(1.0f, 4.0f, 6.0f)};
    // The diagonal is (2, 4, 4) with length 6, so the radius is 3; the volume is 2 * 4 * 4 = 32.
    EXPECT_FLOAT_EQ(BoxRadius(box), 3.0f);  // half of sqrt(4 + 16 + 16)
    EXPECT_FLOAT_EQ(BoxVolume(box), 32.0f);

    // Maximum y below minimum y makes the volume signed: 2 * -2 * 5 = -20. The radius squares each
    // extent, so the sign has no effect on it.
    const CBoundingBox flipped{CVector3(0.0f, 3.0f, 0.0f), CVector3(2.0f, 1.0f, 5.0f)};
    EXPECT_FLOAT_EQ(BoxVolume(flipped), -20.0f);
    EXPECT_FLOAT_EQ(BoxRadius(flipped), std::sqrt(4.0f + 4.0f + 25.0f) / 2.0f);
}

// ---- ParamAlongSegment ----

TEST(ParamAlongSegment, DominantAxis)
{
    // x dominates; the other coordinates of p are not looked at.
    EXPECT_FLOAT_EQ(ParamAlongSegment(CVector3(0, 0, 0), CVector3(4, 2, 0), CVector3(1, 5, 0)),
                    0.25f);
    // Here y dominates (d = (1, -4, 0)): (0 - 1) / -4 = 0.25. In the next case z dominates: (1 -
    // 2) / -4 = 0.25.
    EXPECT_FLOAT_EQ(ParamAlongSegment(CVector3(0, 1, 0), CVector3(1, -3, 0), CVector3(9, 0, 9)),
                    0.25f);
    EXPECT_FLOAT_EQ(ParamAlongSegment(CVector3(0, 0, 2), CVector3(1, 1, -2), CVector3(9, 9, 1)),
                    0.25f);
}

// On ties the axis choice falls to the z rule, which measures on z even when z is the smaller
// extent, and gives 0 when z does not change.
TEST(ParamAlongSegment, Degenerate)
{
    // Both ends equal: 0.
    EXPECT_EQ(ParamAlongSegment(CVector3(1, 2, 3), CVector3(1, 2, 3), CVector3(5, 5, 5)), 0.0f);
    // |d.x| == |d.y| > |d.z| = 0: falls through to the z rule, which gives 0.
    EXPECT_EQ(ParamAlongSegment(CVector3(0, 0, 0), CVector3(2, 2, 0), CVector3(1, 1, 0)), 0.0f);
    // |d.x| == |d.y| with a smaller but non-zero z: measured on z.
    EXPECT_FLOAT_EQ(ParamAlongSegment(CVector3(0, 0, 0), CVector3(2, -2, 1), CVector3(0, 0, 0.5f)),
                    0.5f);
    // |d.y| == |d.z| > |d.x|: z rule.
    EXPECT_FLOAT_EQ(ParamAlongSegment(CVector3(0, 0, 0), CVector3(1, 4, 4), CVector3(0, 0, 1)),
                    0.25f);
    // All three equal: z rule.
    EXPECT_FLOAT_EQ(ParamAlongSegment(CVector3(0, 0, 0), CVector3(2, 2, 2), CVector3(0, 0, 1)),
                    0.5f);
}

// ---- Matrices ----

TEST(Matrix, IdentityZeroTranslationScale)
{
    // Identity has ones only on the diagonal, and zero has no non-zero entry at all.
    const D3DMATRIX id = MatrixIdentity();
    const D3DMATRIX zero = MatrixZero();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(id.m[i][j], i == j ? 1.0f : 0.0f);
            EXPECT_EQ(zero.m[i][j], 0.0f);
        }
    }
    // The translation sits in row 3, so points are row vectors multiplied on the left of the
    // matrix.
    const D3DMATRIX t = MatrixTranslation(CVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(t.m[3][0], 1.0f);
    EXPECT_EQ(t.m[3][1], 2.0f);
    EXPECT_EQ(t.m[3][2], 3.0f);
    EXPECT_EQ(t.m[3][3], 1.0f);
    EXPECT_EQ(t.m[0][3], 0.0f);
    const D3DMATRIX s = MatrixScale(2.0f, 3.0f, 4.0f);
    // Scale puts its factors on the diagonal, so (1, 1, 1) comes out as the three factors.
    EXPECT_EQ(TransformPoint(CVector3(1.0f, 1.0f, 1.0f), s), CVector3(2.0f, 3.0f, 4.0f));
}

TEST(Matrix, TransformPointOfOriginByTranslation)
{
    const CVector3 t(1.5f, -2.0f, 7.25f);
    // The origin picks up row 3 alone, so it maps to t exactly.
    EXPECT_EQ(TransformPoint(CVector3(0.0f, 0.0f, 0.0f), MatrixTranslation(t)), t);
}

TEST(Matrix, SingleAxisRotationsSigns)
{
    const float a = 0.7f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // With row vectors, a point (0, 1, 0) comes out as row 1 of the matrix, (0, c, -s). The Y and
    // Z checks below read rows 2 and 0 the same way.
    ExpectVectorNear(TransformPoint(CVector3(0, 1, 0), MatrixRotateX(a)), CVector3(0, c, -s));
    const D3DMATRIX rx = MatrixRotateX(a);
    EXPECT_EQ(rx.m[1][1], c);
    EXPECT_EQ(rx.m[1][2], -s);
    EXPECT_EQ(rx.m[2][1], s);
    EXPECT_EQ(rx.m[2][2], c);
    const D3DMATRIX ry = MatrixRotateY(a);
    EXPECT_EQ(ry.m[0][0], c);
    EXPECT_EQ(ry.m[0][2], s);
    EXPECT_EQ(ry.m[2][0], -s);
    EXPECT_EQ(ry.m[2][2], c);
    ExpectVectorNear(TransformPoint(CVector3(0, 0, 1), ry), CVector3(-s, 0, c));
    const D3DMATRIX rz = MatrixRotateZ(a);
    EXPECT_EQ(rz.m[0][0], c);
    EXPECT_EQ(rz.m[0][1], -s);
    EXPECT_EQ(rz.m[1][0], s);
    EXPECT_EQ(rz.m[1][1], c);
    ExpectVectorNear(TransformPoint(CVector3(1, 0, 0), rz), CVector3(c, -s, 0));
}

TEST(Matrix, RotateXYZEqualsProduct)
{
    // The angle order is not the axis order: a goes to Z, b to Y and c to X. Since a product
    // applies its left factor first, Z turns first.
    const float a = 0.3f, b = -1.1f, c = 2.4f;
    const D3DMATRIX product =
        MatrixMultiply(MatrixMultiply(MatrixRotateZ(a), MatrixRotateY(b)), MatrixRotateX(c));
    ExpectMatrixNear(MatrixRotateXYZ(a, b, c), product);
}

// The rotation built from sines and cosines worked out beforehand is the same function: callers of
// either form get the same bits as the expressions written out on the three angles.
TEST(Matrix, RotateXYZFromCosSinKeepsTheBitsOfTheWrittenOutRotation)
{
    const float angles[][3] = {{0.0f, 0.0f, 0.0f},
                               {0.3f, -1.1f, 2.4f},
                               {-3.1415927f, 1.5707964f, 3.1415927f},
                               {1e-7f, -2.0f, 0.017453292f},
                               {-0.5f, 0.25f, -6.0f}};
    for (const auto& angle : angles) {
        const float a = angle[0], b = angle[1], c = angle[2];
        const float ca = std::cos(a), sa = std::sin(a);
        const float cb = std::cos(b), sb = std::sin(b);
        const float cc = std::cos(c), sc = std::sin(c);
        // Rows 0 to 2 of the rotation are written out in float with the same expressions; row 3
        // and column 3 keep the identity.
        D3DMATRIX expected = MatrixIdentity();
        expected.m[0][0] = cb * ca;
        expected.m[0][1] = sc * sb * ca - cc * sa;
        expected.m[0][2] = cc * sb * ca + sc * sa;
        expected.m[1][0] = cb * sa;
        expected.m[1][1] = sc * sb * sa + cc * ca;
        expected.m[1][2] = cc * sb * sa - sc * ca;
        expected.m[2][0] = -sb;
        expected.m[2][1] = sc * cb;
        expected.m[2][2] = cc * cb;
        // Comparing raw 32-bit words catches a difference in the last bit or in the sign of a
        // zero, which a float comparison could miss.
        const auto bits = [](const D3DMATRIX& m) {
            return std::bit_cast<std::array<std::uint32_t, 16>>(m);
        };
        EXPECT_EQ(bits(MatrixRotateXYZ(a, b, c)), bits(expected)) << a << " " << b << " " << c;
        EXPECT_EQ(bits(MatrixRotateXYZFromCosSin(ca, sa, cb, sb, cc, sc)), bits(expected));
    }
}

// RotationMatrix uses yet another order, Z by c, then X by a, then Y by b, unlike MatrixRotateXYZ
// above.
TEST(Matrix, RotationMatrixEqualsProduct)
{
    const float a = 0.3f, b = -1.1f, c = 2.4f;
    const D3DMATRIX product =
        MatrixMultiply(MatrixMultiply(MatrixRotateZ(c), MatrixRotateX(a)), MatrixRotateY(b));
    ExpectMatrixNear(RotationMatrix(a, b, c), product);
}

TEST(Matrix, Projection)
{
    // A field angle of pi/3 has a half angle of pi/6, whose cotangent h is sqrt(3).
    const float f = std::numbers::pi_v<float> / 3.0f;
    const float aspect = 4.0f / 3.0f;
    const float n = 0.05f, r = 10.0f;
    const D3DMATRIX p = MatrixProjection(f, aspect, n, r);
    // h is multiplied by aspect in m[0][0], not divided. q and -q*n map depth n to 0 and depth r
    // to q(r - n)/r = 1.
    const float h = std::cos(f / 2.0f) / std::sin(f / 2.0f);
    const float q = r / (r - n);
    EXPECT_FLOAT_EQ(p.m[0][0], aspect * h);
    EXPECT_FLOAT_EQ(p.m[1][1], h);
    EXPECT_NEAR(h, std::sqrt(3.0f), 1e-5f);
    EXPECT_FLOAT_EQ(p.m[2][2], q);
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(p.m[3][2], -q * n);
    EXPECT_EQ(p.m[3][3], 0.0f);
    // Apart from the three diagonal entries and m[2][3] and m[3][2], every entry must be exactly
    // zero.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(i == j && i < 3) && !(i == 2 && j == 3) && !(i == 3 && j == 2)) {
                EXPECT_EQ(p.m[i][j], 0.0f) << i << "," << j;
            }
}

TEST(Matrix, MultiplyOrderAppliesAThenB)
{
    const D3DMATRIX a = MatrixScale(2.0f, 2.0f, 2.0f);
    const D3DMATRIX b = MatrixTranslation(CVector3(1.0f, 0.0f, 0.0f));
    // (1, 1, 1) scaled to (2, 2, 2) and then moved by +1 in x gives (3, 2, 2); in the other order
    // it is moved to (2, 1, 1) and then scaled to (4, 2, 2).
    EXPECT_EQ(TransformPoint(CVector3(1.0f, 1.0f, 1.0f), MatrixMultiply(a, b)),
              CVector3(3.0f, 2.0f, 2.0f));
    EXPECT_EQ(TransformPoint(CVector3(1.0f, 1.0f, 1.0f), MatrixMultiply(b, a)),
              CVector3(4.0f, 2.0f, 2.0f));
}

TEST(Matrix, InvertTranslation)
{
    const CVector3 t(3.0f, -4.5f, 12.0f);
    // Undoing a translation is translating by -t.
    ExpectMatrixNear(MatrixInvert(MatrixTranslation(t)), MatrixTranslation(NegateVector(t)));
}

TEST(Matrix, InvertRotation)
{
    // Undoing a rotation about Z by a is rotating by -a, including a = 0.
    for (float a : {0.0f, 0.5f, 1.2f, -2.0f, 3.0f})
        ExpectMatrixNear(MatrixInvert(MatrixRotateZ(a)), MatrixRotateZ(-a));
}

TEST(Matrix, InvertGeneralAffine)
{
    // Scale, rotation and translation together: the inverse must undo them from either side.
    const D3DMATRIX m = MatrixMultiply(
        MatrixMultiply(MatrixScale(2.0f, 0.5f, 3.0f), MatrixRotateXYZ(0.4f, -0.9f, 1.3f)),
        MatrixTranslation(CVector3(5.0f, -2.0f, 7.0f)));
    const D3DMATRIX inv = MatrixInvert(m);
    ExpectMatrixNear(MatrixMultiply(m, inv), MatrixIdentity(), 1e-5f);
    ExpectMatrixNear(MatrixMultiply(inv, m), MatrixIdentity(), 1e-5f);
}

TEST(Matrix, InvertProjectionAndPermutation)
{
    // A projection needs row swaps (zero on the diagonal at m[3][3]).
    const D3DMATRIX p = MatrixProjection(std::numbers::pi_v<float> / 3.0f, 1.5f, 0.05f, 10.0f);
    // The tolerance is looser here because projection entries differ widely in size.
    ExpectMatrixNear(MatrixMultiply(p, MatrixInvert(p)), MatrixIdentity(), 1e-4f);

    // Each row holds one 1 in a different column and every diagonal entry is 0, so inversion
    // cannot proceed without row swaps.
    D3DMATRIX perm = MatrixZero();
    perm.m[0][2] = 1.0f;
    perm.m[1][0] = 1.0f;
    perm.m[2][3] = 1.0f;
    perm.m[3][1] = 1.0f;
    ExpectMatrixNear(MatrixMultiply(perm, MatrixInvert(perm)), MatrixIdentity());
}

TEST(Matrix, LuDecomposeSignAndSingularFlag)
{
    // The identity needs no interchange: the sign d stays 1 and indx keeps rows 0 to 3 in place.
    D3DMATRIX a = MatrixIdentity();
    std::array<int, 4> indx{};
    float d = 0.0f;
    ASSERT_TRUE(LuDecompose(a, indx, d));
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(indx, (std::array<int, 4>{0, 1, 2, 3}));

    // With rows 0 and 1 swapped, one interchange is needed, so d turns to -1 and indx[0] records
    // row 1.
    D3DMATRIX swap = MatrixIdentity();
    swap.m[0][0] = 0.0f;
    swap.m[0][1] = 1.0f;
    swap.m[1][0] = 1.0f;
    swap.m[1][1] = 0.0f;
    ASSERT_TRUE(LuDecompose(swap, indx, d));
    EXPECT_EQ(d, -1.0f);
    EXPECT_EQ(indx[0], 1);

    // Row 2 and column 2 are then all zero, so no pivot exists and LuDecompose reports failure.
    D3DMATRIX zeroRow = MatrixIdentity();
    zeroRow.m[2][2] = 0.0f;
    EXPECT_FALSE(LuDecompose(zeroRow, indx, d));
}

TEST(Matrix, NearlySingularInvertsToFiniteValues)
{
    // Row 1 is nearly twice row 0.
    D3DMATRIX m = MatrixIdentity();
    // The upper-left block has determinant 4.001 - 4 = 0.001, small but not zero, so the inverse
    // has entries in the thousands. The product is checked only to 1e-2 because of float
    // cancellation.
    m.m[0][0] = 1.0f;
    m.m[0][1] = 2.0f;
    m.m[1][0] = 2.0f;
    m.m[1][1] = 4.001f;
    const D3DMATRIX inv = MatrixInvert(m);
    for (const auto& row : inv.m)
        for (float e : row)
            EXPECT_TRUE(std::isfinite(e)) << e;
    ExpectMatrixNear(MatrixMultiply(m, inv), MatrixIdentity(), 1e-2f);

    // Exactly twice: the zero pivot becomes 1e-20 and the inverse overflows; the caller gets the
    // identity, never infinities or NaN.
    m.m[1][1] = 4.0f;
    // Each entry is checked with isfinite, so both infinities and NaN fail it.
    const D3DMATRIX singular = MatrixInvert(m);
    for (const auto& row : singular.m)
        for (float e : row)
            EXPECT_TRUE(std::isfinite(e)) << e;
}

TEST(Matrix, ZeroRowInvertGivesIdentity)
{
    // One zeroed row makes the matrix singular; the result must equal the identity exactly, as it
    // must for the all-zero matrix.
    D3DMATRIX m = MatrixRotateXYZ(0.1f, 0.2f, 0.3f);
    for (float& e : m.m[1])
        e = 0.0f;
    EXPECT_EQ(MatrixInvert(m), MatrixIdentity());
    EXPECT_EQ(MatrixInvert(MatrixZero()), MatrixIdentity());
}

// ---- Lit vertices ----

TEST(LitVertex, LayoutAndConstructor)
{
    // Checked at compile time, and again at run time so the size also shows in the test results:
    // eight 4-byte fields, x, y, z, reserved, color, specular, tu and tv.
    static_assert(sizeof(D3DLVERTEX) == 32);
    EXPECT_EQ(sizeof(D3DLVERTEX), 32u);
    const D3DLVERTEX v =
        MakeLitVertex(CVector3(1.0f, 2.0f, 3.0f), 0xFF112233u, 0x80445566u, 0.25f, 0.75f);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    // The constructor takes no reserved argument and sets that field to zero.
    EXPECT_EQ(v.reserved, 0u);
    EXPECT_EQ(v.color, 0xFF112233u);
    EXPECT_EQ(v.specular, 0x80445566u);
    EXPECT_EQ(v.tu, 0.25f);
    EXPECT_EQ(v.tv, 0.75f);
}

TEST(LitVertex, CubeCornersOrder)
{
    // The first four corners have y = -1 and the last four y = +1. Each group of four runs through
    // x, z in the same order: (-1, -1), (-1, 1), (1, 1), (1, -1).
    const float expected[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1},
                                  {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},  {1, 1, -1}};
    const auto& corners = CubeCorners();
    ASSERT_EQ(corners.size(), 8u);
    // Two calls give the same address, so CubeCorners returns a reference to one shared table.
    EXPECT_EQ(&corners, &CubeCorners());
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(corners[i].x, expected[i][0]) << i;
        EXPECT_EQ(corners[i].y, expected[i][1]) << i;
        EXPECT_EQ(corners[i].z, expected[i][2]) << i;
        // Only the position is set; colour, specular and texture coordinates stay zero.
        EXPECT_EQ(corners[i].reserved, 0u);
        EXPECT_EQ(corners[i].color, 0u);
        EXPECT_EQ(corners[i].specular, 0u);
        EXPECT_EQ(corners[i].tu, 0.0f);
        EXPECT_EQ(corners[i].tv, 0.0f);
    }
}
