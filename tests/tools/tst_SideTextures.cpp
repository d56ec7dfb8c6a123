// The surfaces along a surface's edges, kept edge by edge, and the fitting of a new sector's
// faces to them: end faces from a surface of their own direction, side faces from the wall they
// continue, and in a second pass from a side face already fitted.

#include "tools/SideTextures.h"

#include "GridLevel.h"
#include "geometry/Predicates.h"
#include "level/QzlSections.h"
#include "support/FixtureLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

CQzlSurface& SurfaceOf(CQzlSections& level, int surface)
{
    return *level.m_surfaces[static_cast<std::size_t>(surface)];
}

// Room 0 from (0, 0, 0) to (1, 1, 1) and, behind its wall z = 0, room 1 from (0, 0, -1) to
// (1, 1, 0), joined through that wall, as an expansion out of room 0's wall z = 0 leaves them.
// Room 0's floor, ceiling, wall x = 0 and wall x = 1 have materials 1 to 4; room 1 keeps 0.
struct CGrownRoom {
    CGrownRoom() : engine(Make()) {}

    static CQzlSections Make()
    {
        CQzlSections level = MakeEmptyLevel();
        const int room = AddBoxSector(level, {0, 0, 0}, {1, 1, 1});
        const int grown = AddBoxSector(level, {0, 0, -1}, {1, 1, 0});
        const EBoxSide sides[] = {kBoxFloor, kBoxCeiling, kBoxXLow, kBoxXHigh};
        for (int k = 0; k < 4; ++k) {
            const int material = level.FindOrAddMaterial("wall" + std::to_string(k + 1) + ".mat");
            SurfaceOf(level, BoxSurface(level, room, sides[k])).m_material = material;
        }
        JoinSurfaces(level, BoxSurface(level, room, kBoxZLow), BoxSurface(level, grown, kBoxZHigh));
        FinishFixture(level);
        return level;
    }

    int Material(int sector, EBoxSide side)
    {
        return SurfaceOf(engine.m_level, BoxSurface(engine.m_level, sector, side)).m_material;
    }

    int Room(EBoxSide side) const { return BoxSurface(engine.m_level, 0, side); }

    CFixtureEngine engine;
};

// The corners' u and v of every surface, in order.
std::vector<float> AllTextureCoords(const CQzlSections& level)
{
    std::vector<float> coords;
    for (const auto& surface : level.m_surfaces)
        for (const CQzlVertex& corner : surface->m_vertices) {
            coords.push_back(corner.m_u);
            coords.push_back(corner.m_v);
        }
    return coords;
}

TEST(FindEdgeNeighbours, KeepsEachEdgesNeighboursInItsOwnEntry)
{
    // The box room's floor: its wall x = 0 is taken out of the sector's list, so that edge has no
    // neighbour; a second surface stands along the edge x = 1 beside the wall x = 1.
    CQzlSections level = MakeBoxRoom();
    const int floor = BoxSurface(level, 0, kBoxFloor);
    const int xHigh = BoxSurface(level, 0, kBoxXHigh);
    const int zLow = BoxSurface(level, 0, kBoxZLow);
    const int zHigh = BoxSurface(level, 0, kBoxZHigh);
    std::vector<std::int32_t>& list = level.m_sectors[0]->m_surfaces;
    list.erase(list.begin() + kBoxXLow);
    const int strip = AddFacingSurface(level, 0, {0.5f, 0.5f, 0.5f},
                                       {{1, 0, 0}, {1, 0.5f, 0}, {1, 0.5f, 1}, {1, 0, 1}});
    FinishFixture(level);

    const CEdgeNeighbours neighbours = FindEdgeNeighbours(level, floor);
    const CQzlSurface& f = SurfaceOf(level, floor);
    ASSERT_EQ(neighbours.size(), f.m_vertices.size());
    for (std::size_t i = 0; i < neighbours.size(); ++i) {
        const CVector3 a = WorldPosition(level, f.m_vertices[i].m_worldVertex);
        const CVector3 b =
            WorldPosition(level, f.m_vertices[(i + 1) % f.m_vertices.size()].m_worldVertex);
        const CVector3 middle = (a + b) * 0.5f;
        std::vector<int> expected;
        if (middle.x == 0.0f)
            expected = {};
        else if (middle.x == 1.0f)
            expected = {xHigh, strip};
        else if (middle.z == 0.0f)
            expected = {zLow};
        else
            expected = {zHigh};
        EXPECT_EQ(neighbours[i], expected) << "edge " << i;
    }
    EXPECT_EQ(FlattenNeighbours(neighbours).size(), 4u);
    EXPECT_TRUE(FindEdgeNeighbours(level, 99).empty());
}

// The search as a plain pass over the whole level, edge by edge: every surface of every sector
// in order, leaving out the surface itself, adjoined ones, indices past the surface list and
// surfaces with a corner naming no world vertex (nothing for a surface with such a corner). The
// search proper tests only the surfaces near the surface and must give exactly this.
CEdgeNeighbours EveryEdgeNeighbour(const CQzlSections& level, int surface)
{
    const auto named = [&level](const CQzlSurface& s) {
        return std::all_of(s.m_vertices.begin(), s.m_vertices.end(), [&](const CQzlVertex& c) {
            return c.m_worldVertex >= 0 &&
                   static_cast<std::size_t>(c.m_worldVertex) < level.m_worldVertices.size();
        });
    };
    const CQzlSurface& f = SurfaceOf(const_cast<CQzlSections&>(level), surface);
    if (!named(f))
        return {};
    const std::size_t n = f.m_vertices.size();
    const auto at = [&level](const CQzlSurface& s, std::size_t i) {
        return WorldPosition(level, s.m_vertices[i].m_worldVertex);
    };
    CEdgeNeighbours neighbours(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CVector3 a = at(f, i);
        const CVector3 b = at(f, (i + 1) % n);
        for (const auto& sector : level.m_sectors)
            for (const std::int32_t s : sector->m_surfaces) {
                if (s < 0 || static_cast<std::size_t>(s) >= level.m_surfaces.size())
                    continue;
                const CQzlSurface& other = *level.m_surfaces[static_cast<std::size_t>(s)];
                if (s == surface || other.m_adjoin >= 0 || !named(other))
                    continue;
                const std::size_t m = other.m_vertices.size();
                for (std::size_t j = 0; j < m; ++j) {
                    const CVector3 c = at(other, j);
                    const CVector3 d = at(other, j == 0 ? m - 1 : j - 1);
                    float t0 = 0.0f;
                    float t1 = 0.0f;
                    if ((EdgesOverlap(c, d, a, b, t0, t1, false) ||
                         EdgesOverlap(a, b, c, d, t0, t1, false)) &&
                        t0 > -0.001f && t0 < 1.001f && t1 > -0.001f && t1 < 1.001f) {
                        neighbours[i].push_back(s);
                        break;
                    }
                }
            }
    }
    return neighbours;
}

// A surface with exactly these corners (world vertices of their own, not merged with nearby
// ones), appended to sector's list.
int AddExactSurface(CQzlSections& level, int sector, const std::vector<CVector3>& corners)
{
    auto surface = std::make_unique<CQzlSurface>();
    for (const CVector3& p : corners) {
        CWorldVertex w;
        w.x = p.x;
        w.y = p.y;
        w.z = p.z;
        CQzlVertex corner;
        corner.m_worldVertex = static_cast<std::int32_t>(level.m_worldVertices.size());
        level.m_worldVertices.push_back(w);
        level.m_useCounts.push_back(1);
        surface->m_vertices.push_back(corner);
    }
    const auto index = static_cast<std::int32_t>(level.m_surfaces.size());
    level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces.push_back(index);
    level.m_surfaces.push_back(std::move(surface));
    return index;
}

TEST(FindEdgeNeighbours, FindsWhatAPassOverTheWholeLevelFinds)
{
    // Surfaces that lie along an edge only within the search's slack, each both ways round, in
    // sectors of their own and far enough from the surface for a box around it to miss them
    // unless grown by that slack.
    CQzlSections level = MakeEmptyLevel();
    const int home = AddEmptySector(level);
    // A floor at height 50; its edge z = 0 runs from x = 0 to x = 1.
    const int floor =
        AddExactSurface(level, home, {{0, 50, 0}, {1, 50, 0}, {1, 50, 1}, {0, 50, 1}});
    // A triangle with a short edge x = 10 to 10.0005 on the line y = z = 0.
    const int shortEdge = AddExactSurface(level, home, {{10, 0, 0}, {10.0005f, 0, 0}, {10, 0, 1}});
    // A triangle whose edge from (0, 0, 5) rises by kTolerance exactly while it runs 1 along x:
    // the search cannot tell how far off the line y stands.
    const int risingEdge =
        AddExactSurface(level, home, {{0, 0, 5}, {1, kTolerance, 5}, {0.5f, 0, 6}});
    // The same along the other axes: an edge along x off by kTolerance in z (the edge from the
    // last corner back to the first), one along z off by kTolerance in x.
    const int risingInZ =
        AddExactSurface(level, home, {{1, 7, kTolerance}, {0.5f, 8, 0.5f}, {0, 7, 0}});
    const int risingInX =
        AddExactSurface(level, home, {{0, 9, 0}, {kTolerance, 9, 1}, {0, 10, 0.5f}});

    struct {
        const char* name;
        CVector3 c;
        CVector3 d;
        int along;
    } const cases[] = {
        {"the floor's edge itself", {0, 50, 0}, {1, 50, 0}, floor},
        {"a long wall past both ends", {-3, 50, 0}, {4, 50, 0}, floor},
        {"a wall a rounding off the floor's height",
         {0, 50.0000076f, 0},
         {1, 50.0000076f, 0},
         floor},
        {"a wall ending just before a short edge", {0, 0, 0}, {9.9996f, 0, 0}, shortEdge},
        {"a wall whose edge rises by the tolerance exactly",
         {-0.5f, 0, 0},
         {1.5f, kTolerance, 0},
         floor},
        {"a wall far above an edge that rises by the tolerance",
         {0.25f, 80, 5},
         {0.75f, 80, 5},
         risingEdge},
        {"a wall far off an edge that runs off by the tolerance in z",
         {0.25f, 7, 80},
         {0.75f, 7, 80},
         risingInZ},
        {"a wall far off an edge that runs off by the tolerance in x",
         {80, 9, 0.25f},
         {80, 9, 0.75f},
         risingInX},
        {"a wall well off the floor", {0, 50.01f, 0}, {1, 50.01f, 0}, -1},
    };
    // Of each pair, the wall running the same way as the edge.
    std::vector<std::pair<int, std::pair<int, int>>> expected;
    for (const auto& k : cases) {
        // Away from the edge across it, so that the triangle's other edges lie elsewhere.
        const CVector3 away = (k.c + k.d) * 0.5f + CVector3(0, 0.5f, -2);
        const int sector = AddEmptySector(level);
        const int one = AddExactSurface(level, sector, {k.c, k.d, away});
        const int other = AddExactSurface(level, sector, {k.d, k.c, away});
        if (k.along >= 0)
            expected.push_back({k.along, {one, other}});
    }
    // A surface listed by two sectors is found twice; an adjoined one not at all.
    const int twice = AddExactSurface(level, home, {{1, 50, 0}, {0, 50, 0}, {0.5f, 49, 0}});
    level.m_sectors.back()->m_surfaces.push_back(twice);
    const int joined = AddExactSurface(level, home, {{1, 50, 0}, {0, 50, 0}, {0.5f, 51, 0}});
    level.m_surfaces[static_cast<std::size_t>(joined)]->m_adjoin = 0;
    level.m_adjoins.push_back(std::make_unique<CQzlAdjoin>());

    for (std::size_t s = 0; s < level.m_surfaces.size(); ++s) {
        const auto surface = static_cast<int>(s);
        EXPECT_EQ(FindEdgeNeighbours(level, surface), EveryEdgeNeighbour(level, surface))
            << "surface " << s;
    }
    // The cases hold what they say: one wall of each pair is found by the whole pass.
    for (const auto& [along, pair] : expected) {
        const std::vector<int> found = FlattenNeighbours(EveryEdgeNeighbour(level, along));
        const auto has = [&found](int s) {
            return std::find(found.begin(), found.end(), s) != found.end();
        };
        EXPECT_TRUE(has(pair.first) || has(pair.second))
            << "surfaces " << pair.first << " and " << pair.second << " along " << along;
    }
    const std::vector<int> found = FlattenNeighbours(EveryEdgeNeighbour(level, floor));
    EXPECT_EQ(std::count(found.begin(), found.end(), twice), 2);
    EXPECT_EQ(std::count(found.begin(), found.end(), joined), 0);
}

TEST(FindEdgeNeighbours, ADamagedLevelFindsWhatAPassOverTheWholeLevelFinds)
{
    // Surfaces along the floor's edge z = 0 (its first two corners that edge walked backwards)
    // with a third corner that is damaged, each in a sector of its own; a surface far away with
    // such a corner; sector lists naming surfaces that are not there.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kHuge = 3e38f;
    CQzlSections level = MakeEmptyLevel();
    const int home = AddEmptySector(level);
    const int floor =
        AddExactSurface(level, home, {{0, 50, 0}, {1, 50, 0}, {1, 50, 1}, {0, 50, 1}});
    const CVector3 a{1, 50, 0};
    const CVector3 b{0, 50, 0};
    struct {
        const char* name;
        std::vector<CVector3> corners;
        // Then the world vertex of this corner is set to that index (when corner >= 0).
        int corner;
        std::int32_t vertex;
        bool found;
    } const cases[] = {
        {"a corner that is NaN", {a, b, {kNaN, kNaN, kNaN}}, -1, 0, true},
        {"a corner NaN in x", {a, b, {kNaN, 51, 0}}, -1, 0, true},
        {"a corner NaN in y", {a, b, {0.5f, kNaN, 0}}, -1, 0, true},
        {"a corner NaN in z", {a, b, {0.5f, 51, kNaN}}, -1, 0, true},
        {"a NaN first corner", {{kNaN, 51, 0}, a, b}, -1, 0, true},
        {"an infinite corner", {a, b, {kInf, 50, 0}}, -1, 0, true},
        {"infinities both ways", {a, b, {kInf, 50, 0}, {-kInf, 49, 0}}, -1, 0, true},
        {"corners whose sum overflows", {a, b, {-kHuge, kHuge, 0}, {kHuge, kHuge, 0}}, -1, 0, true},
        {"two corners", {a, b}, -1, 0, true},
        {"one corner", {b}, -1, 0, false},
        {"no corner", {}, -1, 0, false},
        {"a corner past the vertex list", {a, b, {0.5f, 49, 0}}, 2, 1 << 20, false},
        {"a corner with a negative vertex", {a, b, {0.5f, 49, 0}}, 2, -3, false},
        {"far off with a NaN corner", {{5, 0, 5}, {6, 0, 5}, {kNaN, 0, 6}}, -1, 0, false},
        {"far off with huge corners",
         {{kHuge, kHuge, 0}, {kHuge, kHuge, kHuge}, {kHuge, 0, 0}},
         -1,
         0,
         false},
    };
    std::vector<std::pair<const char*, int>> made;
    for (const auto& k : cases) {
        const int s = AddExactSurface(level, AddEmptySector(level), k.corners);
        if (k.corner >= 0)
            SurfaceOf(level, s).m_vertices[static_cast<std::size_t>(k.corner)].m_worldVertex =
                k.vertex;
        made.emplace_back(k.name, s);
    }
    level.m_sectors[static_cast<std::size_t>(home)]->m_surfaces.push_back(-1);
    level.m_sectors.back()->m_surfaces.push_back(1 << 20);

    for (std::size_t s = 0; s < level.m_surfaces.size(); ++s) {
        const auto surface = static_cast<int>(s);
        EXPECT_EQ(FindEdgeNeighbours(level, surface), EveryEdgeNeighbour(level, surface))
            << "surface " << s;
    }
    // The cases hold what they say.
    const std::vector<int> found = FlattenNeighbours(EveryEdgeNeighbour(level, floor));
    for (std::size_t k = 0; k < made.size(); ++k)
        EXPECT_EQ(std::count(found.begin(), found.end(), made[k].second), cases[k].found ? 1 : 0)
            << made[k].first;
}

TEST(FindEdgeNeighbours, ALargeLevelFindsWhatAPassOverTheWholeLevelFinds)
{
    // The sectors of a large level are searched in runs on several threads: neighbours from
    // sectors of different runs, and a surface two far-apart sectors list, come out as the pass
    // in level order finds them. The grid has 71 columns: sector 1023's floor has the floors of
    // sectors 952, 1022, 1024 and 1094 along its edges.
    CQzlSections level;
    GenerateGridLevel(level, 5000);
    const auto floorOf = [](int sector) { return 6 * sector; };
    const int twice = floorOf(1024);
    level.m_sectors[4000]->m_surfaces.push_back(twice);
    // A copy of that floor in a sector of a later run: one edge of sector 1023's floor has
    // neighbours of two runs.
    std::vector<CVector3> corners;
    for (const CQzlVertex& corner : level.m_surfaces[static_cast<std::size_t>(twice)]->m_vertices)
        corners.push_back(WorldPosition(level, corner.m_worldVertex));
    const int copy = AddExactSurface(level, 4000, corners);
    for (const int surface : {floorOf(0), floorOf(1023), floorOf(1024), floorOf(2048) + 1,
                              floorOf(4999), floorOf(71) + 4}) {
        SCOPED_TRACE(surface);
        EXPECT_EQ(FindEdgeNeighbours(level, surface), EveryEdgeNeighbour(level, surface));
    }
    // The cases hold what they say.
    std::vector<int> found = FlattenNeighbours(EveryEdgeNeighbour(level, floorOf(1023)));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int>{floorOf(952), floorOf(1022), floorOf(1024), floorOf(1024),
                                       floorOf(1094), copy}))
        << ::testing::PrintToString(found);
}

TEST(FindEdgeNeighbours, FindsSurfacesWithinTheToleranceOfTheEdgesLine)
{
    // Walls along the floor's edge x = 1 of the box room: one a little short of its ends
    // (within a thousandth of its length), one standing off its line by less than the
    // tolerance; short slivers on the line past its ends are no neighbours, nor is a wall off
    // the line by more.
    CQzlSections level = MakeBoxRoom();
    const int floor = BoxSurface(level, 0, kBoxFloor);
    const int xHigh = BoxSurface(level, 0, kBoxXHigh);
    const auto wall = [&](float x, float z0, float z1) {
        return AddFacingSurface(level, 0, {0.5f, 0.5f, 0.5f},
                                {{x, 0, z0}, {x, 0.5f, z0}, {x, 0.5f, z1}, {x, 0, z1}});
    };
    // Made apart from the room's corners (which a new corner within 0.0001 would share), then
    // moved to their places.
    const auto offLine = [&](float x) {
        const int s = wall(2.0f, 0.0f, 1.0f);
        for (const CQzlVertex& corner : SurfaceOf(level, s).m_vertices)
            level.m_worldVertices[static_cast<std::size_t>(corner.m_worldVertex)].x = x;
        return s;
    };
    const int shorter = wall(1.0f, 0.0004f, 0.9996f);
    const int off = offLine(1.0f + 0.5f * kTolerance);
    wall(1.0f, 1.0002f, 1.0008f);
    wall(1.0f, -0.0008f, -0.0002f);
    offLine(1.0f + 4.0f * kTolerance);
    FinishFixture(level);

    const CEdgeNeighbours neighbours = FindEdgeNeighbours(level, floor);
    const CQzlSurface& f = SurfaceOf(level, floor);
    int edges = 0;
    for (std::size_t i = 0; i < neighbours.size(); ++i) {
        const CVector3 a = WorldPosition(level, f.m_vertices[i].m_worldVertex);
        const CVector3 b =
            WorldPosition(level, f.m_vertices[(i + 1) % f.m_vertices.size()].m_worldVertex);
        if (a.x == 1.0f && b.x == 1.0f) {
            ++edges;
            EXPECT_EQ(neighbours[i], (std::vector<int>{xHigh, shorter, off}));
        }
    }
    EXPECT_EQ(edges, 1);
}

TEST(FindSurfaceOnSegment, NeedsAnEdgeSharedOverALength)
{
    CGrownRoom room;
    const CQzlSections& level = room.engine.m_level;
    const int wall = room.Room(kBoxXLow);
    const CQzlSurface& w = SurfaceOf(room.engine.m_level, wall);
    // The wall's edge on the floor, as the search walks it: corner i back to corner i - 1.
    const std::size_t n = w.m_vertices.size();
    CVector3 c;
    CVector3 d;
    for (std::size_t i = 0; i < n; ++i) {
        c = WorldPosition(level, w.m_vertices[i].m_worldVertex);
        d = WorldPosition(level, w.m_vertices[(i + n - 1) % n].m_worldVertex);
        if (c.y == 0.0f && d.y == 0.0f)
            break;
    }
    const std::vector<int> list{wall};
    const CVector3 step = d - c;
    struct {
        const char* name;
        CVector3 p;
        CVector3 q;
        int found;
    } const cases[] = {
        {"the edge itself", c, d, wall},
        {"the other way", d, c, -1},
        {"half of it", c + step * 0.5f, d + step * 0.5f, wall},
        {"on its line just past its end", d, d + step, -1},
        {"on its line far off", c + step * 3.0f, d + step * 3.0f, -1},
        {"a piece inside it", c + step * 0.25f, c + step * 0.75f, wall},
    };
    for (const auto& k : cases)
        EXPECT_EQ(FindSurfaceOnSegment(level, list, k.p, k.q), k.found) << k.name;
}

TEST(FitSideTextures, SideFacesContinueTheWallsTheyGrowOutOf)
{
    CGrownRoom room;
    const std::vector<int> list =
        FlattenNeighbours(FindEdgeNeighbours(room.engine.m_level, room.Room(kBoxZLow)));
    ASSERT_EQ(list.size(), 4u);
    const CQzlSurface& back =
        SurfaceOf(room.engine.m_level, BoxSurface(room.engine.m_level, 1, kBoxZLow));
    FitSideTextures(room.engine.m_view, 1, list, back.m_normal);

    EXPECT_EQ(room.Material(1, kBoxFloor), 1);
    EXPECT_EQ(room.Material(1, kBoxCeiling), 2);
    EXPECT_EQ(room.Material(1, kBoxXLow), 3);
    EXPECT_EQ(room.Material(1, kBoxXHigh), 4);
    // No surface of the list faces along z: both end faces keep their look.
    EXPECT_EQ(room.Material(1, kBoxZLow), 0);
    EXPECT_EQ(room.Material(1, kBoxZHigh), -1);

    // The new floor's corners on the shared edge take the room floor's u and v there.
    CQzlSections& level = room.engine.m_level;
    const CQzlSurface& from = SurfaceOf(level, room.Room(kBoxFloor));
    const CQzlSurface& to = SurfaceOf(level, BoxSurface(level, 1, kBoxFloor));
    int shared = 0;
    for (const CQzlVertex& c : to.m_vertices)
        for (const CQzlVertex& d : from.m_vertices)
            if (c.m_worldVertex == d.m_worldVertex) {
                EXPECT_NEAR(std::fmod(c.m_u - d.m_u + 7680.0f, 768.0f), 0.0f, 0.01f);
                EXPECT_NEAR(std::fmod(c.m_v - d.m_v + 7680.0f, 768.0f), 0.0f, 0.01f);
                ++shared;
            }
    EXPECT_EQ(shared, 2);
}

TEST(FitSideTextures, EndFacesFollowASurfaceOfTheirDirection)
{
    // With the sweep taken along x the room's walls x = 0 and x = 1 face the two ends.
    CGrownRoom room;
    const std::vector<int> list =
        FlattenNeighbours(FindEdgeNeighbours(room.engine.m_level, room.Room(kBoxZLow)));
    FitSideTextures(room.engine.m_view, 1, list, {1, 0, 0});
    EXPECT_EQ(room.Material(1, kBoxXLow), 3);
    EXPECT_EQ(room.Material(1, kBoxXHigh), 4);
    EXPECT_EQ(room.Material(1, kBoxFloor), 1);
    EXPECT_EQ(room.Material(1, kBoxCeiling), 2);
}

TEST(FitSideTextures, ASideFaceBesideOnlyAnEndFacingSurfaceIsFittedInTheSecondPass)
{
    // The list holds the room's ceiling and the wall the room grew through, which faces the
    // ends. The new walls x = 0 and x = 1 touch only that wall: the second pass fits them to
    // the new ceiling. The new floor touches nothing fitted before it and keeps its look.
    CGrownRoom room;
    const std::vector<int> list{room.Room(kBoxCeiling), room.Room(kBoxZLow)};
    const CVector3 v = SurfaceOf(room.engine.m_level, room.Room(kBoxZLow)).m_normal;
    FitSideTextures(room.engine.m_view, 1, list, v);
    EXPECT_EQ(room.Material(1, kBoxCeiling), 2);
    EXPECT_EQ(room.Material(1, kBoxXLow), 2);
    EXPECT_EQ(room.Material(1, kBoxXHigh), 2);
    EXPECT_EQ(room.Material(1, kBoxFloor), 0);
}

TEST(FitSideTextures, AnEmptyListFitsNothing)
{
    CGrownRoom room;
    const std::vector<float> before = AllTextureCoords(room.engine.m_level);
    FitSideTextures(room.engine.m_view, 1, {}, {0, 0, 1});
    EXPECT_EQ(AllTextureCoords(room.engine.m_level), before);
    for (const EBoxSide side : {kBoxFloor, kBoxCeiling, kBoxXLow, kBoxXHigh, kBoxZLow})
        EXPECT_EQ(room.Material(1, side), 0);
    FitSideTextures(room.engine.m_view, 7, std::vector<int>{room.Room(kBoxFloor)}, {0, 0, 1});
    EXPECT_EQ(AllTextureCoords(room.engine.m_level), before);
}

}  // namespace
