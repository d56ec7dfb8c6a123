#include "geometry/SectorBounds.h"

#include "GridLevel.h"
#include "engine/SelectionTests.h"
#include "geometry/CollideBox.h"
#include "geometry/Corners.h"
#include "geometry/Predicates.h"
#include "level/LevelValidator.h"
#include "support/FixtureLevels.h"
#include "support/PassValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// A level with one sector made of one surface through the given corners (each its own world
// vertex), for the corner-list tests.
CQzlSections OneSurfaceSector(const std::vector<CVector3>& corners)
{
    CQzlSections level = MakeEmptyLevel();
    auto surface = std::make_unique<CQzlSurface>();
    for (const CVector3& p : corners) {
        CQzlVertex v;
        v.m_worldVertex = level.AddVertexXYZ(p.x, p.y, p.z);
        surface->m_vertices.push_back(v);
    }
    level.m_surfaces.push_back(std::move(surface));
    auto sector = std::make_unique<CQzlSector>();
    sector->m_surfaces.push_back(0);
    level.m_sectors.push_back(std::move(sector));
    return level;
}

// Every value the bounds pass writes: each surface's normal, plane and box, each sector's bounding
// box, centre, radius and collide box, and the sector flags (the collide-box flag). A missing
// surface record has none.
std::vector<float> BoundsValues(const CQzlSections& level)
{
    std::vector<float> values;
    const auto add = [&values](const CVector3& v) { values.insert(values.end(), {v.x, v.y, v.z}); };
    for (const auto& surface : level.m_surfaces) {
        if (surface == nullptr)
            continue;
        add(surface->m_normal);
        values.insert(values.end(), std::begin(surface->m_plane), std::end(surface->m_plane));
        add(surface->m_box.min);
        add(surface->m_box.max);
    }
    for (const auto& sector : level.m_sectors) {
        add(sector->m_boundBox.min);
        add(sector->m_boundBox.max);
        add(sector->m_center);
        values.push_back(sector->m_radius);
        add(sector->m_collideBox.min);
        add(sector->m_collideBox.max);
        values.push_back(static_cast<float>(sector->m_flags));
    }
    return values;
}

// Overwrites every value the bounds pass recomputes.
void SpoilBounds(CQzlSections& level)
{
    for (auto& surface : level.m_surfaces) {
        surface->m_normal = {0, 0, 0};
        std::fill(std::begin(surface->m_plane), std::end(surface->m_plane), 9.0f);
        surface->m_box = {{1, 2, 3}, {0, 0, 0}};
    }
    for (auto& sector : level.m_sectors) {
        sector->m_boundBox = {};
        sector->m_center = {7, 7, 7};
        sector->m_radius = -1.0f;
        sector->m_collideBox = {};
    }
}

TEST(SectorBounds, ALargeLevelEndsAsPassesOverFewSectorsLeaveIt)
{
    // A large level is recomputed on several threads; each sector's values come from its own
    // list alone, so passes over a few of its sectors at a time (each small enough for one
    // thread) must leave every value as the pass over all of them does. The case with a surface
    // two sectors list comes last: it keeps the extra entry. (The collide boxes are computed in
    // the same per-sector step; a large level's cost too much time under the sanitizers.)
    constexpr int kSectors = 5000;
    constexpr std::size_t kFew = 700;
    struct {
        const char* name;
        bool withCollideBoxes;
        bool listedTwice;
    } const cases[] = {
        {"bounds", false, false},
        {"a surface two sectors list", false, true},
    };
    CQzlSections whole;
    GenerateGridLevel(whole, kSectors);
    CQzlSections pieces;
    GenerateGridLevel(pieces, kSectors);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (CQzlSections* level : {&whole, &pieces}) {
            SpoilBounds(*level);
            if (k.listedTwice)
                level->m_sectors[4321]->m_surfaces.push_back(level->m_sectors[5]->m_surfaces[2]);
        }
        UpdateSectorBounds(whole, k.withCollideBoxes);

        std::vector<std::unique_ptr<CQzlSector>> all = std::move(pieces.m_sectors);
        for (std::size_t first = 0; first < all.size(); first += kFew) {
            const std::size_t end = std::min(all.size(), first + kFew);
            pieces.m_sectors.clear();
            for (std::size_t s = first; s < end; ++s)
                pieces.m_sectors.push_back(std::move(all[s]));
            UpdateSectorBounds(pieces, k.withCollideBoxes);
            for (std::size_t s = first; s < end; ++s)
                all[s] = std::move(pieces.m_sectors[s - first]);
        }
        pieces.m_sectors = std::move(all);

        const std::vector<float> expected = BoundsValues(pieces);
        const std::vector<float> found = BoundsValues(whole);
        ASSERT_EQ(found.size(), expected.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < found.size(); ++i)
            differing += std::memcmp(&found[i], &expected[i], sizeof(float)) != 0 ? 1 : 0;
        EXPECT_EQ(differing, 0u);
        // The pass did write: no value is left as spoiled.
        EXPECT_EQ(whole.m_sectors[4999]->m_radius, pieces.m_sectors[4999]->m_radius);
        EXPECT_GT(whole.m_sectors[4999]->m_radius, 0.0f);
    }
}

// The bounds pass as it is defined, one corner position at a time: the reference the pass is
// compared with, value by value and bit by bit.
void ReferencePlaneFromNormal(const CQzlSections& level, CQzlSurface& surface);

// Where a corner naming world vertex w is: the origin when the level holds no such vertex.
CVector3 ReferencePosition(const CQzlSections& level, std::int32_t w)
{
    if (w < 0 || static_cast<std::size_t>(w) >= level.m_worldVertices.size())
        return {};
    const CWorldVertex& v = level.m_worldVertices[static_cast<std::size_t>(w)];
    return {v.x, v.y, v.z};
}

void ReferencePlane(const CQzlSections& level, CQzlSurface& surface)
{
    const std::size_t n = surface.m_vertices.size();
    const auto at = [&](std::size_t i) {
        return ReferencePosition(level, surface.m_vertices[i].m_worldVertex);
    };
    double nx = 0.0;
    double ny = 0.0;
    double nz = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const CVector3 pi = at(i);
        const CVector3 pj = at((i + 1) % n);
        nx += (static_cast<double>(pj.y) - static_cast<double>(pi.y)) *
              (static_cast<double>(pi.z) + static_cast<double>(pj.z));
        ny += (static_cast<double>(pj.z) - static_cast<double>(pi.z)) *
              (static_cast<double>(pi.x) + static_cast<double>(pj.x));
        nz += (static_cast<double>(pj.x) - static_cast<double>(pi.x)) *
              (static_cast<double>(pi.y) + static_cast<double>(pj.y));
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0.0) {
        nx /= length;
        ny /= length;
        nz /= length;
    }
    const auto truncate6 = [](double v) {
        return static_cast<float>(std::trunc(v * 1000000.0) / 1000000.0);
    };
    surface.m_normal = {truncate6(nx), truncate6(ny), truncate6(nz)};
    ReferencePlaneFromNormal(level, surface);
}

void ReferencePlaneFromNormal(const CQzlSections& level, CQzlSurface& surface)
{
    const std::size_t n = surface.m_vertices.size();
    const auto at = [&](std::size_t i) {
        return ReferencePosition(level, surface.m_vertices[i].m_worldVertex);
    };
    surface.m_plane[0] = -surface.m_normal.x;
    surface.m_plane[1] = -surface.m_normal.y;
    surface.m_plane[2] = -surface.m_normal.z;
    float d = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
        d += Dot(surface.m_normal, at(i));
    surface.m_plane[3] = n > 0 ? d / static_cast<float>(n) : 0.0f;
}

void ReferenceSectorBounds(CQzlSections& level, std::size_t s)
{
    const CBoundingBox empty{{kFarDistance, kFarDistance, kFarDistance},
                             {-kFarDistance, -kFarDistance, -kFarDistance}};
    CQzlSector& sector = *level.m_sectors[s];
    CBoundingBox box = empty;
    for (const std::int32_t f : sector.m_surfaces) {
        if (f < 0 || static_cast<std::size_t>(f) >= level.m_surfaces.size())
            continue;
        CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(f)];
        ReferencePlane(level, surface);
        CBoundingBox surfaceBox = empty;
        for (const CQzlVertex& corner : surface.m_vertices) {
            const CVector3 p = ReferencePosition(level, corner.m_worldVertex);
            surfaceBox.min = VectorMin(surfaceBox.min, p);
            surfaceBox.max = VectorMax(surfaceBox.max, p);
        }
        surface.m_box = surfaceBox;
        box.min = VectorMin(box.min, surfaceBox.min);
        box.max = VectorMax(box.max, surfaceBox.max);
    }
    sector.m_boundBox = box;
    sector.m_center = BoxCentre(box);
    sector.m_radius = BoxRadius(box);
}

// The reference of UpdateSectorBoundsOf: every sector whose list names one of surfaces, in order.
void ReferenceBoundsOf(CQzlSections& level, std::span<const std::int32_t> surfaces)
{
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        const std::vector<std::int32_t>& list = level.m_sectors[s]->m_surfaces;
        if (std::any_of(list.begin(), list.end(), [&](std::int32_t f) {
                return f >= 0 && static_cast<std::size_t>(f) < level.m_surfaces.size() &&
                       std::find(surfaces.begin(), surfaces.end(), f) != surfaces.end();
            }))
            ReferenceSectorBounds(level, s);
    }
}

// How many of the values differ in their bits (a NaN equals only the same NaN).
std::size_t DifferingBits(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differing += std::memcmp(&a[i], &b[i], sizeof(float)) != 0 ? 1 : 0;
    return differing;
}

// A grid of sectors with every damage the pass must read through as its definition does: corners
// naming no world vertex, world vertices that are not finite numbers or lie far out, surfaces of
// zero, one and two corners and of more corners than a buffer keeps at hand, a surface with all
// its corners in one point, list entries naming no surface, a surface listed twice in one list and
// one listed by two sectors, and a sector with an empty list. The values the pass writes are
// spoiled first.
CQzlSections DamagedGrid(int sectors)
{
    CQzlSections level;
    GenerateGridLevel(level, sectors);
    const auto surface = [&level](std::size_t s, std::size_t k) -> CQzlSurface& {
        return *level.m_surfaces[static_cast<std::size_t>(level.m_sectors[s]->m_surfaces[k])];
    };
    const auto vertex = [&level](float x, float y, float z) {
        level.m_worldVertices.push_back({x, y, z});
        level.m_useCounts.push_back(1);
        return static_cast<std::int32_t>(level.m_worldVertices.size() - 1);
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    surface(0, 0).m_vertices[1].m_worldVertex = -3;
    surface(0, 1).m_vertices[3].m_worldVertex = 1 << 30;
    surface(1, 0).m_vertices[0].m_worldVertex = vertex(kNaN, 0.0f, 1.0f);
    surface(1, 2).m_vertices[2].m_worldVertex = vertex(kInf, -kInf, 2.0f);
    surface(2, 1).m_vertices[1].m_worldVertex = vertex(3e38f, -3e38f, 3e38f);
    surface(2, 3).m_vertices[0].m_worldVertex = vertex(-0.0f, 0.5f, -0.0f);
    surface(3, 0).m_vertices.clear();
    surface(3, 1).m_vertices.resize(1);
    surface(3, 2).m_vertices.resize(2);
    CQzlSurface& many = surface(4, 0);
    many.m_vertices.clear();
    for (int i = 0; i < 23; ++i) {
        CQzlVertex corner;
        const float angle = 0.27f * static_cast<float>(i);
        corner.m_worldVertex = vertex(std::cos(angle) + 8.0f, 0.125f * std::sin(angle), 1.0f);
        many.m_vertices.push_back(corner);
    }
    for (CQzlVertex& corner : surface(4, 1).m_vertices)
        corner.m_worldVertex = surface(4, 1).m_vertices[0].m_worldVertex;
    level.m_sectors[5]->m_surfaces.push_back(-1);
    level.m_sectors[5]->m_surfaces.push_back(static_cast<std::int32_t>(level.m_surfaces.size()));
    level.m_sectors[6]->m_surfaces.push_back(level.m_sectors[6]->m_surfaces[2]);
    level.m_sectors[7]->m_surfaces.push_back(level.m_sectors[1]->m_surfaces[2]);
    level.m_sectors[8]->m_surfaces.clear();
    SpoilBounds(level);
    return level;
}

TEST(SectorBounds, PassesGiveTheBitsOfTheDefinitionOnDamagedLevels)
{
    // Levels of a few sectors (one thread) and of enough for several threads (which a surface
    // listed by two sectors keeps on one). Each pass is compared with the reference computed the
    // way the pass is defined.
    for (const int sectors : {12, 4500}) {
        SCOPED_TRACE(sectors);
        CQzlSections level = DamagedGrid(sectors);
        CQzlSections reference = DamagedGrid(sectors);
        UpdateSectorBounds(level);
        for (std::size_t s = 0; s < reference.m_sectors.size(); ++s)
            ReferenceSectorBounds(reference, s);
        EXPECT_EQ(DifferingBits(BoundsValues(level), BoundsValues(reference)), 0u);
        // The damage reached the values: a NaN and an infinite coordinate are in them.
        EXPECT_FALSE(IsFinite(level.m_surfaces[6]->m_normal));
        EXPECT_FALSE(IsFinite(level.m_sectors[1]->m_boundBox));

        // The planes of single surfaces.
        for (std::size_t f = 0; f<level.m_surfaces.size(); f += sectors> 100 ? 97 : 1) {
            CQzlSurface& surface = *level.m_surfaces[f];
            CQzlSurface& expected = *reference.m_surfaces[f];
            for (CQzlSurface* each : {&surface, &expected}) {
                each->m_normal = {5, 5, 5};
                std::fill(std::begin(each->m_plane), std::end(each->m_plane), 5.0f);
            }
            CalcSurfacePlane(level, surface);
            ReferencePlane(reference, expected);
            EXPECT_EQ(std::memcmp(&surface.m_normal, &expected.m_normal, sizeof(CVector3)), 0)
                << "surface " << f;
            EXPECT_EQ(std::memcmp(surface.m_plane, expected.m_plane, sizeof(surface.m_plane)), 0)
                << "surface " << f;
            // From the normal it holds.
            surface.m_normal = expected.m_normal = {0.6f, -0.8f, 0.1f};
            SetPlaneFromNormal(level, surface);
            ReferencePlaneFromNormal(reference, expected);
            EXPECT_EQ(std::memcmp(surface.m_plane, expected.m_plane, sizeof(surface.m_plane)), 0)
                << "surface " << f;
        }
    }
}

TEST(PassesChangeNothing, FindsALevelCurrentAndLeavesEveryOtherAsItWas)
{
    // Each case changes one value of a level the passes made current (or none); the damaged grid
    // is current with values that are not finite numbers, which are still the passes' own.
    struct Case {
        const char* name;
        bool damaged;
        std::function<void(CQzlSections&)> change;
        bool current;
    };
    const auto flip = [](float& value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        bits ^= 1u;
        std::memcpy(&value, &bits, sizeof bits);
    };
    const Case cases[] = {
        {"current", false, [](CQzlSections&) {}, true},
        {"current with numbers that are not finite", true, [](CQzlSections&) {}, true},
        {"a sector's box", false,
         [&](CQzlSections& level) { flip(level.m_sectors[9]->m_boundBox.max.y); }, false},
        {"a sector's radius", true,
         [&](CQzlSections& level) { flip(level.m_sectors.back()->m_radius); }, false},
        {"a surface's plane", false,
         [&](CQzlSections& level) { flip(level.m_surfaces[40]->m_plane[3]); }, false},
        {"a surface's normal, not a number", true,
         [](CQzlSections& level) {
             level.m_surfaces[5]->m_normal.x = std::numeric_limits<float>::quiet_NaN();
         },
         false},
        {"an adjoin's link", false,
         [](CQzlSections& level) { level.m_adjoins[3]->m_otherSurface += 1; }, false},
        {"a missing surface record", false,
         [](CQzlSections& level) { level.m_surfaces[7].reset(); }, false},
        {"a link and every bound", true,
         [](CQzlSections& level) {
             level.m_adjoins.back()->m_otherSector = -1;
             SpoilBounds(level);
         },
         false},
    };
    for (const int sectors : {12, 4500}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(sectors) + " sectors");
            CQzlSections level;
            if (c.damaged)
                level = DamagedGrid(sectors);
            else
                GenerateGridLevel(level, sectors);
            UpdateSectorBounds(level);
            level.LinkAdjoins();
            c.change(level);
            const std::vector<float> bounds = BoundsValues(level);
            const std::vector<std::int32_t> links = AdjoinLinks(level);
            EXPECT_EQ(PassesChangeNothing(level), c.current);
            EXPECT_EQ(DifferingBits(BoundsValues(level), bounds), 0u);
            EXPECT_EQ(AdjoinLinks(level), links);
        }
    }
}

TEST(SectorBoundsOf, UpdatesTheSectorsThatListTheSurfacesAsTheDefinitionDoes)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> surfaces;  // kLast: the last surface of the level
    };
    constexpr std::int32_t kLast = -1000;
    const Case cases[] = {
        {"none", {}},
        {"none in range", {-1, -7, 1 << 30, std::numeric_limits<std::int32_t>::min()}},
        {"one", {14}},
        {"the first and the last", {0, kLast}},
        {"named twice, out of order", {40, 13, 40, 2}},
        {"listed twice in one list", {38}},
        {"listed by two sectors", {8}},
        {"with damaged corners", {0, 1, 6, 8, 13, 15, 18, 19, 20, 24, 25, -4}},
        {"listed by no sector", {50}},
        {"a range with gaps", {60, 3, 71, -2, 30}},
    };
    for (const int sectors : {12, 4500}) {
        CQzlSections level = DamagedGrid(sectors);
        CQzlSections reference = DamagedGrid(sectors);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(sectors));
            SpoilBounds(level);
            SpoilBounds(reference);
            std::vector<std::int32_t> surfaces = c.surfaces;
            for (std::int32_t& f : surfaces)
                if (f == kLast)
                    f = static_cast<std::int32_t>(level.m_surfaces.size() - 1);
            UpdateSectorBoundsOf(level, surfaces);
            ReferenceBoundsOf(reference, surfaces);
            EXPECT_EQ(DifferingBits(BoundsValues(level), BoundsValues(reference)), 0u);
        }
    }
    // A sector was updated at all: the one that lists surface 14 (sector 2) is no longer spoiled.
    CQzlSections level = DamagedGrid(12);
    const std::int32_t named[] = {14};
    UpdateSectorBoundsOf(level, named);
    EXPECT_NE(level.m_sectors[2]->m_radius, -1.0f);
    EXPECT_EQ(level.m_sectors[3]->m_radius, -1.0f);
}

TEST(SectorBounds, FixtureLevelsAreValid)
{
    struct Case {
        const char* name;
        std::function<CQzlSections()> make;
        std::size_t sectors;
        std::size_t adjoins;
    };
    const Case cases[] = {
        {"box room", MakeBoxRoom, 1, 0},
        {"two joined rooms", MakeTwoJoinedRooms, 2, 2},
        {"L corridor", MakeLCorridor, 3, 4},
        {"room above a room", MakeRoomAboveRoom, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CQzlSections level = c.make();
        CLevelValidation options;
        options.checkUseCounts = true;
        EXPECT_EQ(ValidateLevel(level, options), std::vector<std::string>{});
        EXPECT_EQ(level.m_sectors.size(), c.sectors);
        EXPECT_EQ(level.m_adjoins.size(), c.adjoins);
        // Every normal points into its sector: the sector's centre lies inside every face.
        for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
            EXPECT_TRUE(
                PointInSector(level, static_cast<int>(s), level.m_sectors[s]->m_center, 0.25f));
            for (const std::int32_t f : level.m_sectors[s]->m_surfaces) {
                const std::int32_t a = level.m_surfaces[static_cast<std::size_t>(f)]->m_adjoin;
                if (a < 0)
                    continue;
                const std::int32_t m = level.m_adjoins[static_cast<std::size_t>(a)]->m_mirror;
                // The mirror knows this side.
                EXPECT_EQ(level.m_adjoins[static_cast<std::size_t>(m)]->m_otherSector,
                          static_cast<int>(s));
                EXPECT_EQ(level.m_adjoins[static_cast<std::size_t>(m)]->m_otherSurface, f);
            }
        }
    }
}

TEST(SectorBounds, UnitCubeBoundsAndPlanes)
{
    CQzlSections level = MakeBoxRoom();
    // Spoil what the pass recomputes.
    CQzlSector& sector = *level.m_sectors[0];
    sector.m_boundBox = {};
    sector.m_center = {};
    sector.m_radius = 0.0f;
    const CBoundingBox collide{{0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}};
    sector.m_collideBox = collide;
    for (auto& surface : level.m_surfaces) {
        surface->m_normal = {};
        surface->m_plane[3] = 9.0f;
        surface->m_box = {};
    }

    UpdateSectorBounds(level);

    EXPECT_EQ(sector.m_boundBox, (CBoundingBox{{0, 0, 0}, {1, 1, 1}}));
    EXPECT_EQ(sector.m_center, CVector3(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(sector.m_radius, std::sqrt(3.0f) / 2.0f);
    EXPECT_EQ(sector.m_collideBox, collide);
    const CQzlSurface& floor =
        *level.m_surfaces[static_cast<std::size_t>(BoxSurface(level, 0, kBoxFloor))];
    EXPECT_EQ(floor.m_normal, CVector3(0, 1, 0));
    EXPECT_EQ(floor.m_plane[3], 0.0f);
    EXPECT_EQ(floor.m_box, (CBoundingBox{{0, 0, 0}, {1, 0, 1}}));
    const CQzlSurface& ceiling =
        *level.m_surfaces[static_cast<std::size_t>(BoxSurface(level, 0, kBoxCeiling))];
    EXPECT_EQ(ceiling.m_normal, CVector3(0, -1, 0));
    EXPECT_EQ(ceiling.m_plane[3], -1.0f);

    // A sector without surfaces keeps the empty box.
    level.m_sectors.push_back(std::make_unique<CQzlSector>());
    UpdateSectorBounds(level);
    EXPECT_EQ(level.m_sectors[1]->m_boundBox.min.x, kFarDistance);
    EXPECT_EQ(level.m_sectors[1]->m_boundBox.max.x, -kFarDistance);
}

TEST(SectorBounds, WithCollideBoxesEverySectorGetsItsBox)
{
    // Sector 0 a closed room whose ceiling went up from 1 to 3 after its collide box was made;
    // sector 1 a room that lost its floor (5 surfaces: no box can be made).
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {2, 1, 2});
    AddBoxSector(level, {5, 0, 0}, {6, 1, 1});
    FinishFixture(level);
    for (std::size_t w = 0; w < 8; ++w)  // the first box's corners
        if (level.m_worldVertices[w].y == 1.0f)
            level.m_worldVertices[w].y = 3.0f;
    std::erase(level.m_sectors[1]->m_surfaces, BoxSurface(level, 1, kBoxFloor));
    for (auto& sector : level.m_sectors)
        sector->m_flags = kSectorHasCollideBox | 0x4;
    const CBoundingBox stale = level.m_sectors[0]->m_collideBox;
    ASSERT_EQ(stale.max.y, 1.0f);

    // Without the collide boxes they stay as they were.
    UpdateSectorBounds(level);
    EXPECT_EQ(level.m_sectors[0]->m_collideBox, stale);
    EXPECT_EQ(level.m_sectors[1]->m_flags, kSectorHasCollideBox | 0x4);

    UpdateSectorBounds(level, true);
    const CQzlSector& raised = *level.m_sectors[0];
    EXPECT_EQ(raised.m_boundBox, (CBoundingBox{{0, 0, 0}, {2, 3, 2}}));
    EXPECT_NEAR(raised.m_collideBox.max.y, 3.0f, 1e-4f);
    EXPECT_NEAR(raised.m_collideBox.min.x, 0.0f, 1e-4f);
    EXPECT_NEAR(raised.m_collideBox.max.z, 2.0f, 1e-4f);
    EXPECT_EQ(raised.m_flags, kSectorHasCollideBox | 0x4);
    const CQzlSector& open = *level.m_sectors[1];
    EXPECT_EQ(open.m_flags, 0x4u);
    EXPECT_EQ(open.m_collideBox, open.m_boundBox);
}

TEST(SectorBounds, CornersOffStraightEdges)
{
    // A square with an extra corner in the middle of its third edge.
    const CQzlSections level =
        OneSurfaceSector({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0.5f, 0}, {1, 0, 0}});
    std::vector<int> corners{42};
    GetSurfaceCorners(level, 0, corners);
    EXPECT_EQ(corners, (std::vector<int>{0, 1, 2, 4}));
    std::vector<CVector3> polygon;
    GetSurfaceCornerPolygon(level, 0, polygon);
    EXPECT_EQ(polygon, (std::vector<CVector3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}));

    EXPECT_TRUE(FindCollinearVertex(level, 3));   // the middle corner
    EXPECT_FALSE(FindCollinearVertex(level, 2));  // a real corner
    EXPECT_TRUE(FindCollinearVertex(level, 99));  // used by no corner

    GetSurfaceCorners(level, 5, corners);
    EXPECT_TRUE(corners.empty());
}

TEST(SectorBounds, CornersOffStraightEdgesOnALevelSearchedOnSeveralThreads)
{
    // A new vertex in the middle of an edge of a floor in an early sector; then also a corner of
    // a wall of the last sector, where it is off a straight edge.
    CQzlSections level;
    GenerateGridLevel(level, 4500);
    const auto middle = [&level](std::int32_t f, std::size_t i) {
        CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(f)];
        const CVector3 a = CornerPosition(level, surface, i);
        const CVector3 b = CornerPosition(level, surface, (i + 1) % surface.m_vertices.size());
        return (a + b) * 0.5f;
    };
    const CVector3 p = middle(level.m_sectors[10]->m_surfaces[0], 0);
    level.m_worldVertices.push_back({p.x, p.y, p.z});
    level.m_useCounts.push_back(0);
    const auto v = static_cast<std::int32_t>(level.m_worldVertices.size() - 1);
    CQzlSurface& floor =
        *level.m_surfaces[static_cast<std::size_t>(level.m_sectors[10]->m_surfaces[0])];
    CQzlVertex corner = floor.m_vertices[0];
    corner.m_worldVertex = v;
    floor.m_vertices.insert(floor.m_vertices.begin() + 1, corner);
    EXPECT_TRUE(FindCollinearVertex(level, v));
    CQzlSurface& wall =
        *level.m_surfaces[static_cast<std::size_t>(level.m_sectors.back()->m_surfaces[2])];
    wall.m_vertices[1].m_worldVertex = v;
    EXPECT_FALSE(FindCollinearVertex(level, v));
}

TEST(SectorBounds, AdjoinAndSharingTestsOfTheSelection)
{
    CFixtureEngine f(MakeTwoJoinedRooms());
    C3dView& v = f.m_view;
    EXPECT_FALSE(SurfaceHasAdjoin(v));
    EXPECT_FALSE(SectorHasAdjoin(v));
    EXPECT_FALSE(VertexIsShared(v));

    v.m_selection.m_sector = 0;
    v.m_selection.m_surface = BoxSurface(f.m_level, 0, kBoxXHigh);
    EXPECT_TRUE(SurfaceHasAdjoin(v));
    EXPECT_TRUE(SectorHasAdjoin(v));
    v.m_selection.m_surface = BoxSurface(f.m_level, 0, kBoxFloor);
    EXPECT_FALSE(SurfaceHasAdjoin(v));

    // Every corner of a closed box is shared by three surfaces.
    v.m_selection.m_vertexSurface = v.m_selection.m_surface;
    v.m_selection.m_vertex = 0;
    EXPECT_TRUE(VertexIsShared(v));
    v.m_selection.m_vertex = 4;  // beyond the corner list
    EXPECT_FALSE(VertexIsShared(v));

    CFixtureEngine single(OneSurfaceSector({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
    single.m_view.m_selection.m_sector = 0;
    single.m_view.m_selection.m_vertexSurface = 0;
    single.m_view.m_selection.m_vertex = 1;
    EXPECT_FALSE(VertexIsShared(single.m_view));
    EXPECT_FALSE(SectorHasAdjoin(single.m_view));
}

}  // namespace
