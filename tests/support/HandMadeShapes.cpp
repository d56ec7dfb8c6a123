/*
 * Builds the hand-made levels out of the fixture helpers. Each builder starts from MakeEmptyLevel
 * and appends sectors with AddPrismSector, AddPrism, AddBoxSector or AddEmptySector with
 * AddFacingSurface. It then joins faces with JoinSurfaces and calls FinishFixture last, so planes,
 * bounds and adjoin links are computed only once every surface exists. The surfaces to join are
 * read back from a sector's list by position, so the joins rely on the order in which the helpers
 * append surfaces: the base or floor first, then the top or ceiling, then the walls.
 */
#include "support/HandMadeShapes.h"

#include "geometry/Predicates.h"
#include "support/FixtureLevels.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// The index of the k-th surface in sector's list.
int SurfaceOf(const CQzlSections& level, int sector, std::size_t k)
{
    // k is a position in the sector's own list, not a surface index, and is not range-checked.
    return level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces[k];
}

float HeightAt(const CHeightPlane& plane, float x, float z)
{
    // For example, the floor of kSlopedAlongTheAxes at x = 1, z = 0 gives 0 + 0.3 * 1 + 0 = 0.3.
    return plane.m_at + plane.m_alongX * x + plane.m_alongZ * z;
}

}  // namespace

CQzlSections MakeOctagonalPrism()
{
    return MakePrismRoom(8);
}

CQzlSections MakeTwentyTwoCornerPrism()
{
    return MakePrismRoom(22);
}

CQzlSections MakeSlopedBox(const CSlopes& slopes)
{
    CQzlSections level = MakeEmptyLevel();
    // The corners at (0, 0), (1, 0), (1, 1) and (0, 1) in x and z.
    constexpr float xs[4] = {0, 1, 1, 0};
    constexpr float zs[4] = {0, 0, 1, 1};
    std::vector<CVector3> f;
    std::vector<CVector3> c;
    for (std::size_t k = 0; k < 4; ++k) {
        // Corner k of the floor and corner k of the ceiling stand over the same (x, z), which is
        // what lets the walls below pair f[k] with c[k].
        f.push_back({xs[k], HeightAt(slopes.m_floor, xs[k], zs[k]), zs[k]});
        c.push_back({xs[k], HeightAt(slopes.m_ceiling, xs[k], zs[k]), zs[k]});
    }
    // The mean of all eight corners lies inside the box while the floor stays below the ceiling,
    // and AddFacingSurface winds every face so that its normal points towards it.
    CVector3 in;
    for (std::size_t k = 0; k < 4; ++k)
        in = in + f[k] + c[k];
    in = in / 8.0f;
    const int s = AddEmptySector(level);
    AddFacingSurface(level, s, in, f);
    AddFacingSurface(level, s, in, c);
    // Walls x = 0 (corners 0 and 3), x = 1 (1 and 2), z = 0 (0 and 1), z = 1 (3 and 2), in that
    // order after the floor and ceiling, so the surface list matches EBoxSide.
    AddFacingSurface(level, s, in, {f[0], f[3], c[3], c[0]});
    AddFacingSurface(level, s, in, {f[1], f[2], c[2], c[1]});
    AddFacingSurface(level, s, in, {f[0], f[1], c[1], c[0]});
    AddFacingSurface(level, s, in, {f[3], f[2], c[2], c[3]});
    FinishFixture(level);
    return level;
}

CQzlSections MakeStackedTwelveSidedPrisms()
{
    CQzlSections level = MakeEmptyLevel();
    const int lower = AddPrismSector(level, 12, {1, 0, 1}, 1.0f, 0.0f, 1.0f);
    const int upper = AddPrismSector(level, 12, {1, 0, 1}, 1.0f, 1.0f, 2.0f);
    // Surface 1 of the lower prism is its ceiling and surface 0 of the upper one its floor, both
    // 12-corner faces at y = 1.
    JoinSurfaces(level, SurfaceOf(level, lower, 1), SurfaceOf(level, upper, 0));
    FinishFixture(level);
    return level;
}

CQzlSections MakeTetrahedronOnPrism(const CTetrahedronOnPrism& shape)
{
    CQzlSections level = MakeEmptyLevel();
    const std::vector<CVector3> base(shape.m_triangle.begin(), shape.m_triangle.end());
    // The top is the triangle lifted to y = 1, so the prism's ceiling and the tetrahedron's base
    // below have the same corners.
    std::vector<CVector3> top = base;
    for (CVector3& p : top)
        p.y = 1.0f;
    const int prism = AddPrism(level, base, top);
    const int tetrahedron = AddEmptySector(level);
    // The mean of the four corners of a tetrahedron always lies inside it, so it serves as the
    // point every face is wound towards.
    const CVector3 inside = (top[0] + top[1] + top[2] + shape.m_apex) * 0.25f;
    const int floor = AddFacingSurface(level, tetrahedron, inside, top);
    for (std::size_t k = 0; k < top.size(); ++k)
        AddFacingSurface(level, tetrahedron, inside,
                         {top[k], top[(k + 1) % top.size()], shape.m_apex});
    JoinSurfaces(level, SurfaceOf(level, prism, 1), floor);
    FinishFixture(level);
    return level;
}

CQzlSections MakeHexRoomJoinedToBox()
{
    CQzlSections level = MakeEmptyLevel();
    const int hex = AddPrismSector(level, 6, {1, 0, 1}, 1.0f, 0.0f, 1.0f);
    // Wall 1 runs from the corner at 60 degrees to the one at 120 degrees, facing +z.
    const int wall = SurfaceOf(level, hex, 3);
    // lowX starts above and highX below the hexagon's x range of 0 to 2, so the first corner
    // replaces both; z is kept from the last corner because every corner of this wall lies at the
    // same z.
    float lowX = 2.0f;
    float highX = 0.0f;
    float z = 0.0f;
    for (const CQzlVertex& corner : level.m_surfaces[static_cast<std::size_t>(wall)]->m_vertices) {
        const CVector3 p = WorldPosition(level, corner.m_worldVertex);
        lowX = std::min(lowX, p.x);
        highX = std::max(highX, p.x);
        z = p.z;
    }
    // The box's wall z low then lies in the plane of the hexagon wall, spanning exactly its x
    // range.
    const int box = AddBoxSector(level, {lowX, 0, z}, {highX, 1, z + 1});
    JoinSurfaces(level, wall, BoxSurface(level, box, kBoxZLow));
    FinishFixture(level);
    return level;
}

CQzlSections MakeRoomsInARow(const std::function<std::vector<CVector3>(int)>& section)
{
    CQzlSections level = MakeEmptyLevel();
    // -1 marks that room 0 has no room before it to join.
    int before = -1;
    for (int k = 0; k < 4; ++k) {
        // Four rooms call section with k from 0 to 4, so section must give a polygon for five
        // values of k.
        const int room = AddPrism(level, section(k), section(k + 1));
        if (before >= 0)
            JoinSurfaces(level, SurfaceOf(level, before, 1), SurfaceOf(level, room, 0));
        before = room;
    }
    FinishFixture(level);
    return level;
}

CQzlSections MakeWedgesInARow()
{
    return MakeRoomsInARow([](int k) {
        const auto z = static_cast<float>(k);
        // Each section is a triangle: floor edge from x = 0 to 1, upright edge at x = 0 up to 0.6.
        return std::vector<CVector3>{{0, 0, z}, {1, 0, z}, {0, 0.6f, z}};
    });
}

CQzlSections MakeSlopedRoomsInARow()
{
    return MakeRoomsInARow([](int k) {
        // Five heights each, for the five sections k = 0 to 4 that the four rooms use.
        constexpr float floors[] = {0.0f, 0.3f, 0.1f, 0.4f, 0.2f};
        constexpr float ceilings[] = {1.2f, 1.5f, 1.3f, 1.6f, 1.4f};
        const auto x = static_cast<float>(k);
        const auto i = static_cast<std::size_t>(k);
        // Corners go floor at z = 0, ceiling at z = 0, ceiling at z = 1, floor at z = 1, so wall 0
        // lies at z = 0, wall 1 on the ceiling, wall 2 at z = 1 and wall 3 on the floor.
        return std::vector<CVector3>{
            {x, floors[i], 0}, {x, ceilings[i], 0}, {x, ceilings[i], 1}, {x, floors[i], 1}};
    });
}
