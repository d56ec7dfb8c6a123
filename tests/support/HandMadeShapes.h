#pragma once
// Hand-made levels of the shapes the cutting and small builders meet beyond boxes: prisms of
// many corners, sloped floors and ceilings, and rooms joined through faces that are no
// rectangles. Each passes the level oracle as made (planes, bounds and adjoins as
// FinishFixture leaves them, tests/support/FixtureLevels.h). Every sector lists its surfaces
// floor (or base) first, then its top, then its walls.

#include "level/QzlSections.h"

// The prism over the regular octagon of radius 1 around (1, y, 1), y from 0 to 1.
CQzlSections MakeOctagonalPrism();
// The same over 22 corners: a floor and a ceiling of 22 corners, 22 narrow walls.
CQzlSections MakeTwentyTwoCornerPrism();
// A box over (0..1, 0..1) in x and z whose floor rises along both axes (y = 0.1 x + 0.15 z) and
// whose ceiling falls along z and rises along x (y = 1 + 0.2 x - 0.1 z): no surface of it but
// the walls stands square on an axis.
CQzlSections MakeSlopedBox();
// Two prisms over the regular 12-gon of MakePrismRoom(12), y from 0 to 1 (sector 0) and 1 to 2
// (sector 1), joined through their 12-corner faces at y = 1: sector 0's ceiling (surface 1,
// adjoin 0) and sector 1's floor (surface 14, adjoin 1).
CQzlSections MakeStackedTwelveSidedPrisms();
// A prism over the triangle (0, 0), (1, 0), (0.5, 0.866) in x and z, y from 0 to 1 (sector 0),
// under a tetrahedron on its top triangle with its apex at (0.5, 1.8, 0.3) (sector 1), joined
// through the triangle.
CQzlSections MakeSteepTetrahedronOnPrism();
// MakeHexRoom's hexagon (sector 0) and a box 1 deep (sector 1) standing against its wall at
// z = 1 + sin 60 (x from 0.5 to 1.5), joined through that wall.
CQzlSections MakeHexRoomJoinedToBox();
// Four wedges in a row along z, each over z from k to k + 1: a floor y = 0 from x = 0 to 1, an
// upright wall at x = 0 up to y = 0.6 and a roof sloping from there down to the floor's far edge.
// Each lists its triangular end at z = k, then the one at z = k + 1 (joined to the next wedge's
// first), then the floor, the roof and the wall.
CQzlSections MakeWedgesInARow();
