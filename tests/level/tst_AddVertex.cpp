// The world-vertex search of AddVertex against a plain loop over every vertex, on points placed
// at the edge of the tolerance, on points that are not numbers or not finite, and on random
// points, at every place of the list (its search goes through the list in groups).

#include "level/QzlSections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// AddVertex as one plain loop: the first vertex closer than 0.0001 in index order gains a use,
// else the point is appended with one.
int ReferenceAddVertex(std::vector<CWorldVertex>& vertices, std::vector<std::int32_t>& useCounts,
                       const CWorldVertex& v)
{
    if (useCounts.size() < vertices.size())
        useCounts.resize(vertices.size(), 0);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const CWorldVertex& w = vertices[i];
        const float dx = w.x - v.x;
        const float dy = w.y - v.y;
        const float dz = w.z - v.z;
        if (std::fabs(dx) >= 0.0002f || std::fabs(dy) >= 0.0002f || std::fabs(dz) >= 0.0002f)
            continue;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.0001f) {
            ++useCounts[i];
            return static_cast<int>(i);
        }
    }
    useCounts.push_back(1);
    vertices.push_back(v);
    return static_cast<int>(vertices.size() - 1);
}

// The same bytes: a vertex that is not a number equals itself here.
bool SameVertices(const std::vector<CWorldVertex>& a, const std::vector<CWorldVertex>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(CWorldVertex)) == 0);
}

// Adds each point to level and to the reference lists, expecting the same index every time and
// the same lists after.
void ExpectSameAdds(CQzlSections& level, const std::vector<CWorldVertex>& points,
                    const std::string& what)
{
    std::vector<CWorldVertex> vertices = level.m_worldVertices;
    std::vector<std::int32_t> useCounts = level.m_useCounts;
    for (std::size_t p = 0; p < points.size(); ++p) {
        const int want = ReferenceAddVertex(vertices, useCounts, points[p]);
        const int got = level.AddVertex(points[p]);
        ASSERT_EQ(got, want) << what << ", point " << p;
    }
    EXPECT_TRUE(SameVertices(level.m_worldVertices, vertices)) << what;
    EXPECT_EQ(level.m_useCounts, useCounts) << what;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();

// A point, and the vertex placed near it, as one case of the tolerance's edge.
struct CEdgeCase {
    const char* name;
    CWorldVertex point;
    CWorldVertex placed;
};

const std::vector<CEdgeCase>& EdgeCases()
{
    const float x = 12.5f;
    const float y = -3.25f;
    const float z = 7.0f;
    static const std::vector<CEdgeCase> cases = {
        {"the same point", CWorldVertex{x, y, z}, CWorldVertex{x, y, z}},
        {"0.0001 apart on x", CWorldVertex{0, 0, 0}, CWorldVertex{0.0001f, 0, 0}},
        {"0.0001 apart on z", CWorldVertex{0, 0, 0}, CWorldVertex{0, 0, -0.0001f}},
        {"just inside 0.0001", CWorldVertex{0, 0, 0}, CWorldVertex{0, 0.0000999f, 0}},
        {"0.0002 apart on y", CWorldVertex{x, y, z}, CWorldVertex{x, y + 0.0002f, z}},
        {"0.0002 apart on x", CWorldVertex{0, 0, 0}, CWorldVertex{-0.0002f, 0, 0}},
        {"0.0002 apart on z", CWorldVertex{0, 0, 0}, CWorldVertex{0, 0, 0.0002f}},
        {"just inside 0.0002 on x, far in all", CWorldVertex{0, 0, 0},
         CWorldVertex{0.000199f, 0.000199f, 0}},
        {"near on three axes", CWorldVertex{x, y, z},
         CWorldVertex{x + 0.00005f, y - 0.00005f, z + 0.00005f}},
        {"near on two axes", CWorldVertex{0, 0, 0}, CWorldVertex{0.00007f, -0.00007f, 0}},
        {"-0 against 0", CWorldVertex{0, 0, 0}, CWorldVertex{-0.0f, -0.0f, -0.0f}},
        {"denormals", CWorldVertex{kDenormal, 0, -kDenormal},
         CWorldVertex{-kDenormal, kDenormal * 3, 0}},
        {"a placed x not a number", CWorldVertex{x, y, z}, CWorldVertex{kNaN, y, z}},
        {"a placed y not a number", CWorldVertex{x, y, z}, CWorldVertex{x, kNaN, z}},
        {"a placed z not a number", CWorldVertex{x, y, z}, CWorldVertex{x, y, kNaN}},
        {"a point not a number", CWorldVertex{kNaN, y, z}, CWorldVertex{kNaN, y, z}},
        {"a point y not a number", CWorldVertex{x, kNaN, z}, CWorldVertex{x, y, z}},
        {"infinities", CWorldVertex{kInf, y, -kInf}, CWorldVertex{kInf, y, -kInf}},
        {"an infinite y", CWorldVertex{x, kInf, z}, CWorldVertex{x, kInf, z}},
        {"an infinite placed y", CWorldVertex{x, y, z}, CWorldVertex{x, -kInf, z}},
        {"a placed x not a number, y far", CWorldVertex{0, 0, 0}, CWorldVertex{kNaN, 1.0f, 0}},
        {"differences past the largest float", CWorldVertex{3.4e38f, 0, 0},
         CWorldVertex{-3.4e38f, 0, 0}},
        {"the largest floats", CWorldVertex{3.4e38f, -3.4e38f, 0},
         CWorldVertex{3.4e38f, -3.4e38f, 0}},
    };
    return cases;
}

// 29 vertices far from every point of the cases: three groups of eight and five more.
CQzlSections FarLevel()
{
    CQzlSections level;
    for (int i = 0; i < 29; ++i)
        level.AddVertex(CWorldVertex{100.0f + static_cast<float>(i), 50.0f, -20.0f});
    return level;
}

}  // namespace

// Each case's vertex at each place of the list, then its point added: the index is the plain
// loop's, at every place a group of the search can hold it.
TEST(AddVertex, FindsWhatThePlainLoopFindsAtTheToleranceEdge)
{
    for (const CEdgeCase& c : EdgeCases()) {
        for (std::size_t place = 0; place < 29; ++place) {
            CQzlSections level = FarLevel();
            level.m_worldVertices[place] = c.placed;
            ExpectSameAdds(level, {c.point}, std::string(c.name) + ", at " + std::to_string(place));
        }
    }
}

// Two vertices near the point: the first in the list gains the use, whether the later one is
// nearer, the same, in the same group of the search or in a later one.
TEST(AddVertex, TheFirstNearVertexWins)
{
    const CWorldVertex point = CWorldVertex{4.0f, 5.0f, 6.0f};
    const CWorldVertex near = CWorldVertex{4.00008f, 5.0f, 6.0f};
    for (std::size_t first = 0; first < 29; ++first) {
        for (std::size_t later = first + 1; later < 29; ++later) {
            for (const CWorldVertex& second : {point, near}) {
                CQzlSections level = FarLevel();
                level.m_worldVertices[first] = near;
                level.m_worldVertices[later] = second;
                const std::string what = std::to_string(first) + " and " + std::to_string(later);
                ExpectSameAdds(level, {point}, what);
                EXPECT_EQ(level.m_useCounts[first], 2) << what;
                EXPECT_EQ(level.m_useCounts[later], 1) << what;
            }
        }
    }
}

// A list long enough to be searched on several threads: the near vertex (or two of them) at the
// start, either side of where one thread's part may end and another's begin, and at the end; the
// first in the list gains the use however the parts fall, and a point near none is appended.
TEST(AddVertex, TheFirstNearVertexWinsInALongList)
{
    constexpr std::size_t kCount = 40000;
    const CWorldVertex point = CWorldVertex{4.0f, 5.0f, 6.0f};
    const CWorldVertex near = CWorldVertex{4.00008f, 5.0f, 6.0f};
    struct CCase {
        std::vector<std::size_t> placed;  // where near vertices lie, ascending
    };
    const CCase cases[] = {
        {{}},
        {{0}},
        {{kCount - 1}},
        {{1023, 1024}},
        {{4095}},
        {{4096, kCount - 1}},
        {{8191, 8192}},
        {{8192, 16383, 16384}},
        {{16385, 24575}},
        {{32767, 32768, 39999}},
        {{20000, 39998}},
    };
    CQzlSections far;
    far.m_worldVertices.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i)
        far.m_worldVertices.push_back(
            CWorldVertex{static_cast<float>(i % 200), static_cast<float>(i / 200) * 0.5f, -20.0f});
    far.m_useCounts.assign(kCount, 1);
    for (const CCase& c : cases) {
        CQzlSections level;
        level.m_worldVertices = far.m_worldVertices;
        level.m_useCounts = far.m_useCounts;
        std::string what = "near at";
        for (const std::size_t at : c.placed) {
            level.m_worldVertices[at] = near;
            what += ' ';
            what += std::to_string(at);
        }
        ExpectSameAdds(level, {point, near, CWorldVertex{-7.0f, 0.25f, 1.0f}}, what);
        if (!c.placed.empty()) {
            EXPECT_EQ(level.m_useCounts[c.placed.front()], 3) << what;
        }
        EXPECT_EQ(level.m_worldVertices.size(), kCount + (c.placed.empty() ? 2 : 1)) << what;
    }
}

// A level just read has no use counts: the first vertex found gains one, the others get none.
TEST(AddVertex, CountsUsesOnALevelJustRead)
{
    CQzlSections level = FarLevel();
    level.m_useCounts.clear();
    ExpectSameAdds(level, {CWorldVertex{117.0f, 50.0f, -20.0f}, CWorldVertex{1, 2, 3}},
                   "just read");
    EXPECT_EQ(level.m_useCounts[17], 1);
    EXPECT_EQ(level.m_useCounts[16], 0);
}

// Random points on a coarse grid moved by less than 0.00025 on each axis, many of them near
// earlier ones, a few not numbers or infinite: each added point is where the plain loop puts it.
TEST(AddVertex, FindsWhatThePlainLoopFindsOnRandomPoints)
{
    std::mt19937 random(56);
    std::uniform_int_distribution<int> grid(0, 3);
    std::uniform_real_distribution<float> move(-0.00025f, 0.00025f);
    std::uniform_int_distribution<int> odd(0, 99);
    const float unusual[] = {kNaN, kInf, -kInf, -0.0f, kDenormal};
    std::vector<CWorldVertex> points;
    for (int p = 0; p < 3000; ++p) {
        CWorldVertex v;
        v.x = static_cast<float>(grid(random)) + move(random);
        v.y = static_cast<float>(grid(random)) * 0.5f + move(random);
        v.z = static_cast<float>(grid(random)) + move(random);
        const int o = odd(random);
        if (o < 5)
            (o % 3 == 0 ? v.x : o % 3 == 1 ? v.y : v.z) = unusual[o];
        v.extra[0] = static_cast<float>(p);
        points.push_back(v);
    }
    CQzlSections level;
    ExpectSameAdds(level, points, "random");
    // Both ways were taken often: points found and points appended.
    EXPECT_GT(level.m_worldVertices.size(), 500u);
    EXPECT_LT(level.m_worldVertices.size(), 2500u);
}
