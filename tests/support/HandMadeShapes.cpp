#include "support/HandMadeShapes.h"

#include "geometry/Predicates.h"
#include "support/FixtureLevels.h"

#include <cstddef>
#include <vector>

namespace {

struct CPrism {
    int sector = -1;
    int base = -1;
    int top = -1;
};

// A sector between base and top (the same number of corners, corner k of top above corner k of
// base), its walls the quadrilaterals between them.
CPrism AddPrism(CQzlSections& level, const std::vector<CVector3>& base,
                const std::vector<CVector3>& top)
{
    CVector3 inside;
    for (std::size_t k = 0; k < base.size(); ++k)
        inside = inside + base[k] + top[k];
    inside = inside * (0.5f / static_cast<float>(base.size()));
    CPrism prism;
    prism.sector = AddEmptySector(level);
    prism.base = AddFacingSurface(level, prism.sector, inside, base);
    prism.top = AddFacingSurface(level, prism.sector, inside, top);
    for (std::size_t k = 0; k < base.size(); ++k) {
        const std::size_t next = (k + 1) % base.size();
        AddFacingSurface(level, prism.sector, inside, {base[k], base[next], top[next], top[k]});
    }
    return prism;
}

// The positions of the surface's corners, each moved by shift.
std::vector<CVector3> CornersOf(const CQzlSections& level, int surface, const CVector3& shift = {})
{
    std::vector<CVector3> corners;
    for (const CQzlVertex& corner : level.m_surfaces[static_cast<std::size_t>(surface)]->m_vertices)
        corners.push_back(WorldPosition(level, corner.m_worldVertex) + shift);
    return corners;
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

CQzlSections MakeSlopedBox()
{
    CQzlSections level = MakeEmptyLevel();
    const auto floor = [](float x, float z) { return CVector3{x, 0.1f * x + 0.15f * z, z}; };
    const auto ceiling = [](float x, float z) {
        return CVector3{x, 1.0f + 0.2f * x - 0.1f * z, z};
    };
    AddPrism(level, {floor(0, 0), floor(1, 0), floor(1, 1), floor(0, 1)},
             {ceiling(0, 0), ceiling(1, 0), ceiling(1, 1), ceiling(0, 1)});
    FinishFixture(level);
    return level;
}

CQzlSections MakeStackedTwelveSidedPrisms()
{
    CQzlSections level = MakePrismRoom(12);
    constexpr int kCeiling = 1;
    const CPrism high =
        AddPrism(level, CornersOf(level, kCeiling), CornersOf(level, kCeiling, {0, 1, 0}));
    JoinSurfaces(level, kCeiling, high.base);
    FinishFixture(level);
    return level;
}

CQzlSections MakeSteepTetrahedronOnPrism()
{
    CQzlSections level = MakeEmptyLevel();
    const std::vector<CVector3> triangle{{0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0.866f}};
    std::vector<CVector3> top = triangle;
    for (CVector3& p : top)
        p.y = 1.0f;
    const CPrism prism = AddPrism(level, triangle, top);
    const CVector3 apex{0.5f, 1.8f, 0.3f};
    const CVector3 inside = (top[0] + top[1] + top[2] + apex) * 0.25f;
    const int tetrahedron = AddEmptySector(level);
    const int base = AddFacingSurface(level, tetrahedron, inside, top);
    for (std::size_t k = 0; k < top.size(); ++k)
        AddFacingSurface(level, tetrahedron, inside, {top[k], top[(k + 1) % top.size()], apex});
    JoinSurfaces(level, prism.top, base);
    FinishFixture(level);
    return level;
}

CQzlSections MakeHexRoomJoinedToBox()
{
    CQzlSections level = MakeHexRoom();
    // The wall from corner 1 to corner 2 of the hexagon: its fourth surface. The box's first wall
    // stands on its base's first edge, the wall's lower edge.
    constexpr int kWall = 3;
    std::vector<CVector3> base;
    for (const CVector3& p : CornersOf(level, kWall))
        if (p.y == 0.0f)
            base.push_back(p);
    const CVector3 depth{0, 0, 1};
    base.push_back(base[1] + depth);
    base.push_back(base[0] + depth);
    std::vector<CVector3> top = base;
    for (CVector3& p : top)
        p.y = 1.0f;
    const CPrism box = AddPrism(level, base, top);
    JoinSurfaces(level, kWall, box.top + 1);
    FinishFixture(level);
    return level;
}

CQzlSections MakeWedgesInARow()
{
    CQzlSections level = MakeEmptyLevel();
    const auto end = [](float z) {
        return std::vector<CVector3>{{0, 0, z}, {1, 0, z}, {0, 0.6f, z}};
    };
    int before = -1;
    for (int k = 0; k < 4; ++k) {
        const CPrism wedge =
            AddPrism(level, end(static_cast<float>(k)), end(static_cast<float>(k + 1)));
        if (before >= 0)
            JoinSurfaces(level, before, wedge.base);
        before = wedge.top;
    }
    FinishFixture(level);
    return level;
}
