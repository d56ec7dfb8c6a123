#pragma once
// Hand-made levels of the shapes the builders meet beyond boxes, for the sweeps that run every
// builder on every surface and for the tests of what they found: prisms of many corners, sloped
// floors and ceilings, rooms joined through faces that are no rectangles, rooms in a row. Each
// passes the level oracle as made (planes, bounds and adjoins as FinishFixture leaves them,
// tests/support/FixtureLevels.h). Where two forms of a shape find different faults (another
// slope, another apex), the shape's builder takes the form, and each form has its name.

#include "level/QzlSections.h"
#include "math/Vector3.h"

#include <array>
#include <functional>
#include <vector>

// The prism over the regular octagon of MakePrismRoom(8) (tests/support/FixtureLevels.h).
CQzlSections MakeOctagonalPrism();
// The same over 22 corners: a floor and a ceiling of 22 corners, 22 narrow walls.
CQzlSections MakeTwentyTwoCornerPrism();

// The plane y = m_at + m_alongX x + m_alongZ z.
struct CHeightPlane {
    float m_at = 0.0f;
    float m_alongX = 0.0f;
    float m_alongZ = 0.0f;
};
struct CSlopes {
    CHeightPlane m_floor;
    CHeightPlane m_ceiling;
};
// A box over (0..1, 0..1) in x and z between the floor and the ceiling planes of slopes.
// Surfaces: floor, ceiling, walls x = 0, x = 1, z = 0, z = 1 (EBoxSide), each wall a
// quadrilateral of its own.
CQzlSections MakeSlopedBox(const CSlopes& slopes);
// The floor rises along x (y = 0.3 x), the ceiling along z (y = 1.2 + 0.3 z).
inline constexpr CSlopes kSlopedAlongTheAxes{{0.0f, 0.3f, 0.0f}, {1.2f, 0.0f, 0.3f}};
// The floor rises along both axes (y = 0.1 x + 0.15 z), the ceiling falls along z and rises along
// x (y = 1 + 0.2 x - 0.1 z): no surface of it but the walls stands square on an axis.
inline constexpr CSlopes kSlopedAslant{{0.0f, 0.1f, 0.15f}, {1.0f, 0.2f, -0.1f}};

// Two prisms over the regular 12-gon of MakePrismRoom(12), y from 0 to 1 (sector 0) and 1 to 2
// (sector 1), joined through their 12-corner faces at y = 1: sector 0's ceiling (surface 1,
// adjoin 0) and sector 1's floor (surface 14, adjoin 1).
CQzlSections MakeStackedTwelveSidedPrisms();

// A prism over a triangle in x and z from y = 0 to 1 (sector 0: floor, ceiling, three walls, wall
// k from corner k to corner k + 1) under a tetrahedron on its ceiling (sector 1: base, three faces,
// face k over the edge from corner k to corner k + 1), joined through the prism's ceiling and the
// tetrahedron's base.
struct CTetrahedronOnPrism {
    std::array<CVector3, 3> m_triangle;  // y = 0
    CVector3 m_apex;
};
CQzlSections MakeTetrahedronOnPrism(const CTetrahedronOnPrism& shape);
// A triangle of side 1 under an apex 0.8 above it, near its centroid: steep faces.
inline constexpr CTetrahedronOnPrism kSteepTetrahedron{
    {{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.866f}}}, {0.5f, 1.8f, 0.3f}};
// A triangle 2 wide and 1.6 deep under an apex 1.2 above it.
inline constexpr CTetrahedronOnPrism kWideTetrahedron{
    {{{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.6f}}}, {1.0f, 2.2f, 0.5f}};

// MakeHexRoom's hexagon (sector 0) and a box 1 deep (sector 1, EBoxSide order) standing against
// its wall 1 (surface 3, from the corner at 60 degrees to the one at 120, at z = 1 + sin 60 from
// x = 0.5 to 1.5), joined through that wall and the box's wall z low (surface 12).
CQzlSections MakeHexRoomJoinedToBox();

// Four rooms in a row, room k the prism between section(k) and section(k + 1) (as many corners
// each, corner i of the one facing corner i of the other), joined to room k + 1 through
// section(k + 1). Each lists the end at section(k), then the one at section(k + 1), then the
// walls, wall i from corner i to corner i + 1.
CQzlSections MakeRoomsInARow(const std::function<std::vector<CVector3>(int)>& section);
// Wedges along z, each over z from k to k + 1: a floor y = 0 from x = 0 to 1, an upright wall at
// x = 0 up to y = 0.6 and a roof sloping from there down to the floor's far edge. Walls: floor,
// roof, upright wall.
CQzlSections MakeWedgesInARow();
// Rooms along x, each one wide (z 0..1) with a floor and a ceiling sloping along x, the floor
// heights at x = 0..4 being 0, 0.3, 0.1, 0.4, 0.2 and the ceiling heights 1.2, 1.5, 1.3, 1.6,
// 1.4: every wall a different quadrilateral. Walls: z = 0, ceiling, z = 1, floor.
CQzlSections MakeSlopedRoomsInARow();
