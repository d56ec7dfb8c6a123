// The orientation search: for facing and up along the axes and a slanted pair the angles found
// turn the thing's axes onto the directions asked for, the first triple in loop order wins a tie,
// and a triple with half turns on angles 1 and 3 is given as the same rotation with those at 0.
// The search works its sines, cosines and roundings out in its own way for speed; for every pair
// of directions it must give what the plain search (one rotation and six calls to round per
// triple, kept below) gives, to the bit.

#include "tools/FitThingOrientation.h"

#include "math/Matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct SFitCase {
    const char* name;
    CVector3 facing;
    CVector3 up;
    std::array<float, 3> angles;  // the expected result
};

constexpr float kRad = 0.017453292f;

TEST(FitThingOrientation, FindsTheAnglesThatTurnTheAxesOntoFacingAndUp)
{
    const float h = std::sqrt(0.5f);
    const SFitCase cases[] = {
        // Identity: the first exact fit in loop order is (-180, -180, -180), the same rotation
        // as (0, 0, 0).
        {"identity", {0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
        // Turns about the second axis are found as (+-180, x, +-180) first and folded.
        {"facing +x", {1, 0, 0}, {0, 1, 0}, {0, -90, 0}},
        {"facing -x", {-1, 0, 0}, {0, 1, 0}, {0, 90, 0}},
        {"facing -z", {0, 0, -1}, {0, 1, 0}, {0, 180, 0}},
        {"facing +x, slanted", {h, 0, h}, {0, 1, 0}, {0, -45, 0}},
        // Up along z: no fold.
        {"up +z facing -y", {0, -1, 0}, {0, 0, 1}, {-180, -180, 90}},
    };
    for (const SFitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<float, 3> a = FitThingOrientation(c.facing, c.up);
        const D3DMATRIX m = MatrixRotateXYZ(-a[0] * kRad, -a[1] * kRad, -a[2] * kRad);
        EXPECT_NEAR(m.m[0][1], c.up.x, 0.02f);
        EXPECT_NEAR(m.m[1][1], c.up.y, 0.02f);
        EXPECT_NEAR(m.m[2][1], c.up.z, 0.02f);
        EXPECT_NEAR(m.m[0][2], c.facing.x, 0.02f);
        EXPECT_NEAR(m.m[1][2], c.facing.y, 0.02f);
        EXPECT_NEAR(m.m[2][2], c.facing.z, 0.02f);
        EXPECT_EQ(a, c.angles);
    }
}

// Why the half turns on angles 1 and 3 fold to (0, 180 - b, 0): that triple turns the axes as
// (+-180, b, +-180) does, whereas (0, b, 0) would give the thing the opposite facing (for b = -180
// it faces -z where (-180, -180, -180) faces +z).
TEST(FitThingOrientation, TheFoldKeepsTheRotation)
{
    const auto axes = [](float a1, float a2, float a3) {
        const D3DMATRIX m = MatrixRotateXYZ(-a1 * kRad, -a2 * kRad, -a3 * kRad);
        return std::array<float, 6>{m.m[0][1], m.m[1][1], m.m[2][1],
                                    m.m[0][2], m.m[1][2], m.m[2][2]};
    };
    const auto near = [](const std::array<float, 6>& a, const std::array<float, 6>& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::fabs(a[i] - b[i]) > 1e-4f)
                return false;
        return true;
    };
    for (const float b : {-180.0f, -135.0f, -90.0f, -30.0f, 0.0f, 45.0f, 120.0f, 180.0f}) {
        SCOPED_TRACE(b);
        const float folded = 180.0f - b > 180.0f ? -180.0f - b : 180.0f - b;
        for (const float a1 : {-180.0f, 180.0f})
            for (const float a3 : {-180.0f, 180.0f})
                EXPECT_TRUE(near(axes(a1, b, a3), axes(0.0f, folded, 0.0f)));
        if (std::fabs(b) != 90.0f) {  // only a quarter turn looks the same either way
            EXPECT_FALSE(near(axes(-180.0f, b, -180.0f), axes(0.0f, b, 0.0f)));
        }
    }
}

// The search as written first: every triple builds the rotation from its own sines and cosines
// and rounds the six entries it uses with round.
std::array<float, 3> PlainFit(const CVector3& facing, const CVector3& up)
{
    const auto error = [&](float a1, float a2, float a3) {
        const float a = -a1 * kRad, b = -a2 * kRad, c = -a3 * kRad;
        const float ca = std::cos(a), sa = std::sin(a);
        const float cb = std::cos(b), sb = std::sin(b);
        const float cc = std::cos(c), sc = std::sin(c);
        const float column1[3] = {sc * sb * ca - cc * sa, sc * sb * sa + cc * ca, sc * cb};
        const float column2[3] = {cc * sb * ca + sc * sa, cc * sb * sa - sc * ca, cc * cb};
        const float upAxis[3] = {up.x, up.y, up.z};
        const float facingAxis[3] = {facing.x, facing.y, facing.z};
        float sum = 0.0f;
        for (int row = 0; row < 3; ++row) {
            const float du = upAxis[row] - std::round(column1[row] * 100.0f) / 100.0f;
            const float df = facingAxis[row] - std::round(column2[row] * 100.0f) / 100.0f;
            sum += du * du + df * df;
        }
        return sum;
    };
    constexpr float kSteps[3] = {10.0f, 5.0f, 1.0f};
    std::array<float, 3> best{};
    std::array<float, 3> low{-180.0f, -180.0f, -180.0f};
    std::array<float, 3> high{180.0f, 180.0f, 180.0f};
    float bestError = 1e11f;
    for (const float step : kSteps) {
        for (float a1 = low[0]; a1 <= high[0]; a1 += step)
            for (float a2 = low[1]; a2 <= high[1]; a2 += step)
                for (float a3 = low[2]; a3 <= high[2]; a3 += step) {
                    const float e = error(a1, a2, a3);
                    if (e < bestError) {
                        bestError = e;
                        best = {a1, a2, a3};
                    }
                }
        for (int i = 0; i < 3; ++i) {
            low[i] = best[i] - step;
            high[i] = best[i] + step;
        }
    }
    const auto halfTurn = [](float a) { return a == -180.0f || a == 180.0f; };
    if (halfTurn(best[0]) && halfTurn(best[2])) {
        best[0] = 0.0f;
        best[2] = 0.0f;
        best[1] = 180.0f - best[1];
        if (best[1] > 180.0f)
            best[1] -= 360.0f;
    }
    return best;
}

struct SDirectionPair {
    std::string name;
    CVector3 facing;
    CVector3 up;
};

CVector3 Normalised(const CVector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return v / length;
}

std::vector<SDirectionPair> PairsToCompare()
{
    std::vector<SDirectionPair> pairs;
    // The six axis directions in every combination, parallel and opposite ones included.
    const CVector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f)
        for (int u = 0; u < 6; ++u)
            pairs.push_back(
                {"axes " + std::to_string(f) + "," + std::to_string(u), axes[f], axes[u]});
    // Directions halfway between two axes, each with the axes and halfway directions square to it.
    std::vector<CVector3> slanted;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            for (const float si : {1.0f, -1.0f})
                for (const float sj : {1.0f, -1.0f}) {
                    float v[3] = {0, 0, 0};
                    v[i] = si;
                    v[j] = sj;
                    slanted.push_back(Normalised({v[0], v[1], v[2]}));
                }
    const auto square = [](const CVector3& a, const CVector3& b) {
        return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z) < 1e-6f;
    };
    for (std::size_t f = 0; f < slanted.size(); ++f) {
        for (int u = 0; u < 6; ++u)
            if (square(slanted[f], axes[u]))
                pairs.push_back({"slanted " + std::to_string(f) + " axis " + std::to_string(u),
                                 slanted[f], axes[u]});
        for (std::size_t u = 0; u < slanted.size(); ++u)
            if (square(slanted[f], slanted[u]))
                pairs.push_back({"slanted " + std::to_string(f) + "," + std::to_string(u),
                                 slanted[f], slanted[u]});
    }
    // Random unit directions from a fixed seed: square pairs, as the builders give, and free ones.
    std::mt19937 random(4517);
    const auto direction = [&random] {
        for (;;) {
            const auto coordinate = [&random] {
                return static_cast<float>(random() % 20001u) / 10000.0f - 1.0f;
            };
            const CVector3 v(coordinate(), coordinate(), coordinate());
            const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            if (length > 0.1f && length <= 1.0f)
                return v / length;
        }
    };
    for (int i = 0; i < 200; ++i) {
        const CVector3 facing = direction();
        CVector3 up = direction();
        if (i % 2 == 0) {
            const float along = facing.x * up.x + facing.y * up.y + facing.z * up.z;
            up = Normalised(up - facing * along);
        }
        pairs.push_back({"random " + std::to_string(i), facing, up});
    }
    // Nearly degenerate and hostile pairs: nearly parallel and nearly opposite directions, axes a
    // hair off, entries on a rounding half, zero, negative zero, infinite and not-a-number ones.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float h = std::sqrt(0.5f);
    const SDirectionPair odd[] = {
        {"nearly parallel", Normalised({0.001f, 1, 0}), {0, 1, 0}},
        {"nearly opposite", Normalised({0, -1, 0.0001f}), {0, 1, 0}},
        {"axes a hair off", Normalised({1e-7f, -1e-7f, 1}), Normalised({-1e-7f, 1, 1e-7f})},
        {"halves", {0.005f, 0.995f, -0.015f}, {0.125f, -0.005f, 0.985f}},
        {"45 degrees off by a unit in the last place",
         {std::nextafter(h, 1.0f), 0, std::nextafter(h, 0.0f)},
         {0, 1, 0}},
        {"zero facing", {0, 0, 0}, {0, 1, 0}},
        {"both zero", {0, 0, 0}, {0, 0, 0}},
        {"negative zeros", {-0.0f, -0.0f, 1}, {-0.0f, 1, -0.0f}},
        // The axes of the rotations of (-172, -107, -108) and (-163, -119, -60), one of whose
        // entries times 100 lies exactly on a half: rounding that half to even instead of away
        // from zero gives another triple.
        {"entry on a half, -172 -107 -108",
         {0x1.b33334p-2f, 0x1.cd250ap-1f, 0x1.72109p-4f},
         {-0x1.b71cd2p-1f, 0x1.baf84p-2f, -0x1.1cbc4ep-2f}},
        {"entry on a half, -163 -119 -60",
         {-0x1.51eb84p-3f, 0x1.e97e4p-1f, -0x1.f071e8p-3f},
         {-0x1.bdb664p-1f, -0x1.06dbacp-2f, -0x1.adef1ap-2f}},
        {"not a number", {nan, 0, 1}, {0, 1, 0}},
        {"infinite", {0, 0, inf}, {0, -inf, 0}},
        {"longer than one", {0, 0, 3}, {0, 2, 2}},
    };
    pairs.insert(pairs.end(), std::begin(odd), std::end(odd));
    return pairs;
}

std::array<std::uint32_t, 3> Bits(const std::array<float, 3>& angles)
{
    return {std::bit_cast<std::uint32_t>(angles[0]), std::bit_cast<std::uint32_t>(angles[1]),
            std::bit_cast<std::uint32_t>(angles[2])};
}

TEST(FitThingOrientation, GivesThePlainSearchsAnglesToTheBit)
{
    const std::vector<SDirectionPair> pairs = PairsToCompare();
    ASSERT_GT(pairs.size(), 250u);
    for (const SDirectionPair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const std::array<float, 3> expected = PlainFit(pair.facing, pair.up);
        const std::array<float, 3> found = FitThingOrientation(pair.facing, pair.up);
        EXPECT_EQ(Bits(found), Bits(expected))
            << found[0] << " " << found[1] << " " << found[2] << " instead of " << expected[0]
            << " " << expected[1] << " " << expected[2];
    }
}

}  // namespace
