/*
 * Builds small levels for tests by hand. MakeEmptyLevel gives a header, one material and one
 * colormap. AddEmptySector adds sectors, and AddFacingSurface adds each surface with its normal
 * turned towards a given inside point. AddBoxSector and AddPrism combine these into closed
 * sectors, and JoinSurfaces turns two surfaces into a portal pair. FinishFixture must come after
 * all geometry, because it computes bounds, copies them to the collide boxes and links the
 * adjoins. The Make functions follow that order, and CFixtureEngine owns a level and builds a view
 * over it.
 */
#include "support/FixtureLevels.h"

#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <utility>

CQzlSections MakeEmptyLevel()
{
    CQzlSections level;
    level.m_gameTag = "QZ";
    level.m_header.m_version = 1;
    level.m_header.m_worldGravity = 4.0f;
    level.m_header.m_horizonDistance = 200.0f;
    // Index 0 of the materials and colormaps is what AddFacingSurface and AddEmptySector give each
    // new surface and sector.
    level.m_materials.push_back(std::make_unique<CQzlMaterial>("dflt.mat"));
    level.m_colormaps = {"dflt.cmp"};
    return level;
}

int AddBoxSector(CQzlSections& level, const CVector3& lo, const CVector3& hi)
{
    // Corner k of the box: bit 0 picks x, bit 1 y, bit 2 z (0 = lo, 1 = hi).
    const auto corner = [&](int k) {
        // For k = 5 (bits 0 and 2), the corner is (hi.x, lo.y, hi.z).
        return CVector3{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
    };
    // Each side's four corners around its rim.
    constexpr std::array<std::array<int, 4>, 6> sides{{
        {0, 1, 5, 4},  // floor y = lo
        {2, 3, 7, 6},  // ceiling y = hi
        {0, 2, 6, 4},  // x = lo
        {1, 3, 7, 5},  // x = hi
        {0, 1, 3, 2},  // z = lo
        {4, 5, 7, 6},  // z = hi
    }};
    const int sector = AddEmptySector(level);
    // The new sector's list starts empty, so the sides land at positions 0 to 5 in this order.
    // BoxSurface relies on that order for EBoxSide.
    for (const auto& side : sides)
        AddFacingSurface(level, sector, (lo + hi) * 0.5f,
                         {corner(side[0]), corner(side[1]), corner(side[2]), corner(side[3])});
    return sector;
}

int AddEmptySector(CQzlSections& level)
{
    auto sector = std::make_unique<CQzlSector>();
    // The sector's number is its position in the list.
    sector->m_number = static_cast<std::int32_t>(level.m_sectors.size());
    sector->m_colormap = 0;
    sector->m_ambientLight = 0.5f;
    level.m_sectors.push_back(std::move(sector));
    return static_cast<int>(level.m_sectors.size()) - 1;
}

int AddFacingSurface(CQzlSections& level, int sector, const CVector3& inside,
                     const std::vector<CVector3>& corners)
{
    auto surface = std::make_unique<CQzlSurface>();
    surface->m_material = 0;
    surface->m_geo = 4;
    surface->m_light = 3;
    surface->m_tex = 1;
    for (const CVector3& p : corners) {
        CQzlVertex v;
        v.m_worldVertex = level.AddVertexXYZ(p.x, p.y, p.z);
        surface->m_vertices.push_back(v);
    }
    CalcSurfacePlane(level, *surface);
    const CVector3 first = WorldPosition(level, surface->m_vertices[0].m_worldVertex);
    const CVector3 in = inside - first;
    // If the normal points away from the inside point, reversing the corners flips it, and the
    // plane is computed again. A floor at y = 0 with the inside point (0.5,0.5,0.5) thus ends up
    // with a normal whose y is positive.
    if (surface->m_normal.x * in.x + surface->m_normal.y * in.y + surface->m_normal.z * in.z <
        0.0f) {
        std::reverse(surface->m_vertices.begin(), surface->m_vertices.end());
        CalcSurfacePlane(level, *surface);
    }
    // The returned index is the surface's position in m_surfaces, which is also what the sector's
    // list records.
    const auto index = static_cast<std::int32_t>(level.m_surfaces.size());
    level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces.push_back(index);
    level.m_surfaces.push_back(std::move(surface));
    return index;
}

int AddPrism(CQzlSections& level, const std::vector<CVector3>& base,
             const std::vector<CVector3>& top)
{
    CVector3 inside;
    for (std::size_t k = 0; k < base.size(); ++k)
        inside = inside + base[k] + top[k];
    // The inside point is the mean of all base and top corners; top must have as many corners as
    // base.
    inside = inside / static_cast<float>(2 * base.size());
    const int s = AddEmptySector(level);
    AddFacingSurface(level, s, inside, base);
    AddFacingSurface(level, s, inside, top);
    for (std::size_t k = 0; k < base.size(); ++k) {
        const std::size_t next = (k + 1) % base.size();
        // Each side joins edge k of the base with the same edge of the top, and the last one wraps
        // to corner 0.
        AddFacingSurface(level, s, inside, {base[k], base[next], top[next], top[k]});
    }
    return s;
}

int AddPrismSector(CQzlSections& level, int corners, const CVector3& centre, float radius,
                   float bottom, float top)
{
    std::vector<CVector3> low;
    std::vector<CVector3> high;
    for (int k = 0; k < corners; ++k) {
        // The corners lie evenly on a circle in the xz plane. Four corners of radius 1 around
        // (1,0,1) fall at about (2,0,1), (1,0,2), (0,0,1) and (1,0,0).
        const double angle =
            2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(corners);
        const float x = centre.x + radius * static_cast<float>(std::cos(angle));
        const float z = centre.z + radius * static_cast<float>(std::sin(angle));
        low.push_back({x, bottom, z});
        high.push_back({x, top, z});
    }
    return AddPrism(level, low, high);
}

int BoxSurface(const CQzlSections& level, int sector, EBoxSide side)
{
    return level.m_sectors[static_cast<std::size_t>(sector)]
        ->m_surfaces[static_cast<std::size_t>(side)];
}

int JoinSurfaces(CQzlSections& level, int surfaceA, int surfaceB)
{
    const auto a = static_cast<std::int32_t>(level.m_adjoins.size());
    for (int k = 0; k < 2; ++k) {
        auto adjoin = std::make_unique<CQzlAdjoin>();
        // The two new adjoins point at each other. On an empty list, surface A gets adjoin 0 with
        // mirror 1, and surface B gets adjoin 1 with mirror 0.
        adjoin->m_mirror = a + 1 - k;
        level.m_adjoins.push_back(std::move(adjoin));
        CQzlSurface& s = *level.m_surfaces[static_cast<std::size_t>(k == 0 ? surfaceA : surfaceB)];
        s.m_adjoin = a + k;
        // Both surfaces lose their material (-1) and take geo 0.
        s.m_material = -1;
        s.m_geo = 0;
    }
    return a;
}

int AddCrate(CQzlSections& level, int sector, const CVector3& position)
{
    auto thing = std::make_unique<CQzlThing>();
    thing->m_template = "crate";
    thing->m_name = "crate";
    thing->m_sector = sector;
    thing->m_position = position;
    level.m_things.push_back(std::move(thing));
    return static_cast<int>(level.m_things.size()) - 1;
}

void AddLevelFile(CQzlSections& level, const std::string& name, std::string_view text)
{
    int position = 0;
    // Find's result is ignored; the new entry goes in at whatever position Find leaves.
    level.m_levelFiles.Find(name, position);
    level.m_levelFiles.m_entries.insert(
        level.m_levelFiles.m_entries.begin() + position,
        std::make_unique<CTreeObject>(name, std::vector<std::uint8_t>(text.begin(), text.end()),
                                      0));
}

std::vector<std::uint8_t> MakeTestColorMap(std::size_t size)
{
    // The buffer is always built at its fixed full size and then cut or zero-padded to size, so
    // tests can ask for short or long buffers with the same content up front.
    std::vector<std::uint8_t> bytes(17216);
    for (std::size_t k = 832; k < bytes.size(); ++k)
        bytes[k] = static_cast<std::uint8_t>(k % 256);
    for (std::size_t i = 0; i < 256; ++i) {
        bytes[64 + 3 * i] = static_cast<std::uint8_t>(i);
        bytes[65 + 3 * i] = static_cast<std::uint8_t>(255 - i);
        bytes[66 + 3 * i] = static_cast<std::uint8_t>(i / 2);
    }
    bytes.resize(size);
    return bytes;
}

void AddCog(CQzlSections& level, const std::string& script, std::vector<std::string> values)
{
    auto cog = std::make_unique<CQzlCog>(script);
    cog->m_values = std::move(values);
    level.m_cogs.push_back(std::move(cog));
}

void FinishFixture(CQzlSections& level)
{
    // Bounds come first because the collide boxes copy them; the adjoins are linked last.
    UpdateSectorBounds(level);
    for (auto& sector : level.m_sectors)
        sector->m_collideBox = sector->m_boundBox;
    level.LinkAdjoins();
}

CQzlSections MakeBoxRoom()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {1, 1, 1});
    FinishFixture(level);
    return level;
}

CQzlSections MakeTwoJoinedRooms()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {1, 1, 1});
    AddBoxSector(level, {1, 0, 0}, {2, 1, 1});
    // Sector 0's wall at x = 1 is joined with sector 1's wall at x = 1.
    JoinSurfaces(level, BoxSurface(level, 0, kBoxXHigh), BoxSurface(level, 1, kBoxXLow));
    FinishFixture(level);
    return level;
}

CQzlSections MakeLCorridor()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {1, 1, 1});
    AddBoxSector(level, {1, 0, 0}, {2, 1, 1});
    AddBoxSector(level, {1, 0, 1}, {2, 1, 2});
    JoinSurfaces(level, BoxSurface(level, 0, kBoxXHigh), BoxSurface(level, 1, kBoxXLow));
    // The second join is between sector 1's wall at z = 1 and sector 2's wall at z = 1, which
    // turns the corridor.
    JoinSurfaces(level, BoxSurface(level, 1, kBoxZHigh), BoxSurface(level, 2, kBoxZLow));
    FinishFixture(level);
    return level;
}

CQzlSections MakeRoomAboveRoom()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {1, 1, 1});
    AddBoxSector(level, {0, 1, 0}, {1, 2, 1});
    // Sector 0's ceiling is joined with sector 1's floor at y = 1.
    JoinSurfaces(level, BoxSurface(level, 0, kBoxCeiling), BoxSurface(level, 1, kBoxFloor));
    FinishFixture(level);
    return level;
}

CQzlSections MakeTwoSquareFloor(const CTwoSquareFloor& shape)
{
    CQzlSections level = MakeEmptyLevel();
    const int s = AddEmptySector(level);
    const CVector3 in{1, 0.5f, 0.5f};
    // The second floor square starts at x = 1 + gap, so a gap of 0 makes the two squares meet at x
    // = 1.
    const float x = 1 + shape.gap;
    AddFacingSurface(level, s, in, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    AddFacingSurface(level, s, in, {{x, 0, 0}, {2, 0, 0}, {2, 0, 1}, {x, 0, 1}});
    AddFacingSurface(level, s, in, {{0, 1, 0}, {2, 1, 0}, {2, 1, 1}, {0, 1, 1}});
    AddFacingSurface(level, s, in, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}});
    AddFacingSurface(level, s, in, {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}});
    for (const float z : {0.0f, 1.0f}) {
        // A split wall is two surfaces meeting at x = 1 instead of one surface across the room; z
        // = 0 is the near wall and z = 1 the far one.
        if (z == 0.0f ? shape.splitNearWall : shape.splitFarWall) {
            AddFacingSurface(level, s, in, {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}});
            AddFacingSurface(level, s, in, {{1, 0, z}, {2, 0, z}, {2, 1, z}, {1, 1, z}});
        } else {
            AddFacingSurface(level, s, in, {{0, 0, z}, {2, 0, z}, {2, 1, z}, {0, 1, z}});
        }
    }
    FinishFixture(level);
    return level;
}

CQzlSections MakeHexRoom()
{
    return MakePrismRoom(6);
}

CQzlSections MakePrismRoom(int corners)
{
    CQzlSections level = MakeEmptyLevel();
    AddPrismSector(level, corners, {1, 0, 1}, 1.0f, 0.0f, 1.0f);
    FinishFixture(level);
    return level;
}

CQzlSections MakeSlopedCeilingRoom()
{
    CQzlSections level = MakeEmptyLevel();
    const int s = AddEmptySector(level);
    const CVector3 in{0.5f, 0.5f, 0.5f};
    AddFacingSurface(level, s, in, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    // The ceiling rises from y = 1 at x = 0 to y = 1.5 at x = 1, and the side walls follow it.
    AddFacingSurface(level, s, in, {{0, 1, 0}, {1, 1.5f, 0}, {1, 1.5f, 1}, {0, 1, 1}});
    AddFacingSurface(level, s, in, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}});
    AddFacingSurface(level, s, in, {{1, 0, 0}, {1, 1.5f, 0}, {1, 1.5f, 1}, {1, 0, 1}});
    AddFacingSurface(level, s, in, {{0, 0, 0}, {1, 0, 0}, {1, 1.5f, 0}, {0, 1, 0}});
    AddFacingSurface(level, s, in, {{0, 0, 1}, {1, 0, 1}, {1, 1.5f, 1}, {0, 1, 1}});
    FinishFixture(level);
    return level;
}

CQzlSections MakeTiltedColumn()
{
    const CVector3 a{1.62103999f, -3.2601099f, 9.23816013f};
    const CVector3 b{1.69849002f, -3.14690995f, 8.86240959f};
    const CVector3 c{1.36835003f, -2.92105007f, 8.86240959f};
    const CVector3 d{1.29089999f, -3.03426003f, 9.23816013f};
    const CVector3 e{0.825420022f, -4.42305994f, 8.7238102f};
    const CVector3 f{0.902869999f, -4.30986023f, 8.34805965f};
    const CVector3 g{0.572730005f, -4.08401012f, 8.34805965f};
    const CVector3 h{0.495290011f, -4.19720984f, 8.7238102f};
    CQzlSections level = MakeEmptyLevel();
    const int s = AddEmptySector(level);
    // The inside point is the mean of the eight corners. Corners a to d form one end, e to h the
    // other, and the four sides pair them up.
    const CVector3 in = (a + b + c + d + e + f + g + h) / 8.0f;
    AddFacingSurface(level, s, in, {a, b, c, d});
    AddFacingSurface(level, s, in, {f, g, c, b});
    AddFacingSurface(level, s, in, {b, a, e, f});
    AddFacingSurface(level, s, in, {h, g, f, e});
    AddFacingSurface(level, s, in, {g, h, d, c});
    AddFacingSurface(level, s, in, {d, h, e, a});
    FinishFixture(level);
    return level;
}

CQzlSections MakeTwoJoinedRoomsWithOwnCorners()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {1, 1, 1});
    // Built apart, so that it shares no world vertex, and moved into place.
    const std::size_t first = level.m_worldVertices.size();
    AddBoxSector(level, {1, 0, 5}, {2, 1, 6});
    // Every world vertex from first on belongs to the second box. Moving them 5 down in z places
    // it at (1,0,0) to (2,1,1), next to room 0, with corners of its own.
    for (std::size_t v = first; v < level.m_worldVertices.size(); ++v)
        level.m_worldVertices[v].z -= 5.0f;
    JoinSurfaces(level, BoxSurface(level, 0, kBoxXHigh), BoxSurface(level, 1, kBoxXLow));
    FinishFixture(level);
    return level;
}

CFixtureEngine::CFixtureEngine(CQzlSections level, SoundDevice* sound)
    : m_level(std::move(level)),
      m_view(m_level, m_history, m_settings, m_document, m_game, m_host, m_keys, m_clock, m_random,
             C3dView::kDocumentView, nullptr, sound)
{
    // The host is pointed at the engine's own level.
    m_host.m_level = &m_level;
}
