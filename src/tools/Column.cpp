#include "tools/Column.h"

#include "commands/EditResult.h"
#include "edit/LevelCurrent.h"
#include "edit/SelectionDelete.h"
#include "edit/SplitSector.h"
#include "edit/SplitSurface.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/Indices.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "geometry/SectorSoundness.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "tools/Footprint.h"
#include "tools/LevelRollback.h"
#include "tools/NestedEdit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The surface of sector the segment crosses first inside its outline; -1 for none.
int Crossed(const CQzlSections& level, int sector, const CVector3& p0, const CVector3& p1,
            bool allSurfaces)
{
    CVector3 hit;
    int surface = -1;
    if (!IntersectSegmentSector(level, sector, p0, p1, hit, surface, true, allSurfaces))
        return -1;
    return surface;
}

// A face of the column: the surface across the portal that the footprint edge's piece has
// there, and its sector.
struct CFace {
    std::int32_t m_surface;
    std::int32_t m_sector;
};

// The shape the builders get from a dialog's values and axes.
CRaisedShape ShapeOf(const CRaisedValues& values, const CVector3& base, const CVector3& second,
                     const CFootprintAxes& axes)
{
    CRaisedShape shape;
    shape.m_base = base;
    shape.m_second = second;
    shape.m_height = values.m_height;
    shape.m_normal = axes.m_normal;
    shape.m_depthAxis = axes.m_depthAxis;
    shape.m_widthAxis = axes.m_widthAxis;
    shape.m_upDown = values.m_upDown;
    shape.m_leftRight = values.m_leftRight;
    shape.m_look = values.m_look;
    return shape;
}

// The refusal of the values every raised shape's dialog takes, in the order of its fields.
std::optional<std::string> ShapeValuesRefusal(float height, float upDown, float leftRight)
{
    return FirstRefusal({RangeRefusal(upDown, kShapeAngleRange),
                         RangeRefusal(leftRight, kShapeAngleRange),
                         RangeRefusal(height, kShapeSizeRange)});
}

}  // namespace

CVector3 ShapeLean(const CRaisedShape& shape)
{
    return LeanOffset(shape.m_depthAxis, shape.m_widthAxis, shape.m_upDown, shape.m_leftRight) *
           shape.m_height;
}

std::optional<std::string> RaisedShapeRefusal(const CRaisedShape& shape)
{
    return ShapeValuesRefusal(shape.m_height, shape.m_upDown, shape.m_leftRight);
}

std::optional<CEditResult> BuildColumn(C3dView& view, const CRaisedShape& shape)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    const std::vector<CVector3> footprint = selection.m_pickedNodes;
    const int start = selection.m_sector;
    if (!InRange(level.m_sectors, start) || !InRange(level.m_surfaces, selection.m_surface) ||
        footprint.size() < 3)
        return std::nullopt;
    // Nothing is changed before this point: the undo step's snapshot is the level's state.
    CLevelRollback rollback(view, kColumnFailedText, CLevelRollback::EFrom::kStepStart);
    const CSoundnessCheck soundness(level, start);
    const CVector3& n = shape.m_normal;
    // The cuts below go on from the planes, boxes and links the first one made current: between
    // them the column only rebuilds sectors.
    const CKeepLevelCurrent keepCurrent(view.m_split, rollback.FromCurrentLevel());

    // The surface cut to the footprint; the piece inside becomes current. The wall cut reads its
    // planes.
    const std::optional<CEditResult> cut = CutSurfaceInTwo(view, kSplitAlongNodes);
    if (!cut) {
        rollback.Refuse();
        return std::nullopt;
    }
    RebuildNow(view, *cut);
    CEditResult result = *cut;

    // The walls, cut along the piece's outline; the piece on the footprint becomes current.
    selection.m_pickedNodes = {shape.m_base, shape.m_second};
    const std::optional<CCarveResult> walls =
        CutPieceByPlanes(view, false, n, shape.m_depthAxis, shape.m_widthAxis, shape.m_upDown,
                         shape.m_leftRight, shape.m_look, false);
    if (!walls) {
        rollback.Refuse();
        return std::nullopt;
    }
    // The faces and the walls' look below read the cut sectors, the cap test the cut sector's
    // planes.
    RebuildAndAdd(view, result, walls->m_edit);
    RebuildSector(view, selection.m_sector);

    // The cap, only when the whole top lies inside the piece.
    const CVector3 lean = ShapeLean(shape);
    const CVector3 q = shape.m_base + lean + n * shape.m_height;
    selection.m_pickedNodes = {q, q + shape.m_depthAxis, q + shape.m_widthAxis};
    const bool topInside = std::all_of(footprint.begin(), footprint.end(), [&](const CVector3& p) {
        return PointInSector(level, selection.m_sector, p + lean + n * shape.m_height,
                             -kCapOutsideSlack);
    });
    // A cap the split cannot make (it says why) leaves the column open at the top.
    const bool capped = topInside && CutSectorInTwo(view, true).has_value();

    // The column's piece holds the floor piece at the base point, textured or not; else the cap
    // split moved it to the newest sector.
    int piece = selection.m_sector;
    if (capped && Crossed(level, piece, shape.m_base + n * kProbeOffset,
                          shape.m_base - n * kProbeOffset, true) < 0)
        piece = static_cast<std::int32_t>(level.m_sectors.size()) - 1;
    // The faces are found through the piece's planes.
    RebuildSector(view, piece);

    // The faces: across each footprint edge, the surface behind the piece's portal there.
    level.LinkAdjoins();
    std::vector<CFace> faces;
    for (std::size_t i = 0; i < footprint.size(); ++i) {
        const CVector3& a = footprint[i];
        const CVector3& b = footprint[(i + 1) % footprint.size()];
        const CVector3 m = FootprintEdgeNormal(n, a, b);
        const CVector3 middle = (a + b) * 0.5f + n * kProbeOffset;
        const CVector3 outer = middle + m * kProbeOffset;
        const CVector3 inner = middle - m * kProbeOffset;
        int met = Crossed(level, piece, outer, inner, true);
        if (met < 0)
            met = Crossed(level, piece, inner, outer, true);
        if (met < 0)
            continue;
        const std::int32_t adjoin = At(level.m_surfaces, met)->m_adjoin;
        if (!InRange(level.m_adjoins, adjoin))
            continue;
        const CQzlAdjoin& across = *At(level.m_adjoins, adjoin);
        if (InRange(level.m_surfaces, across.m_otherSurface) &&
            InRange(level.m_sectors, across.m_otherSector))
            faces.push_back({across.m_otherSurface, across.m_otherSector});
    }

    // The piece goes; the faces that looked into it become solid. Their records move down with
    // the piece's sector and surfaces.
    std::vector<std::int32_t> deleted = At(level.m_sectors, piece)->m_surfaces;
    std::sort(deleted.begin(), deleted.end());
    const std::optional<CEditResult> removed = RemoveSector(view, piece);
    LevelMayNotBeCurrent(view.m_split);
    if (!removed) {
        rollback.Refuse();
        return std::nullopt;
    }
    // The piece was current: the column leaves no sector, surface or vertex current.
    selection.m_sector = selection.m_surface = -1;
    selection.m_vertex = selection.m_vertexSurface = -1;
    // The faces' look below reads the sectors the delete changed.
    RebuildAndAdd(view, result, *removed);
    // The column leaves the grid on and the split-sector switch off, not the grid off of its
    // cuts and its delete (their edit mode 0 stands).
    result.SwitchGrid(true);
    result.m_sectorModeOff = true;
    std::vector<std::int32_t> faceSurfaces;
    for (CFace& face : faces) {
        face.m_sector -= face.m_sector > piece ? 1 : 0;
        face.m_surface = SurfaceAfterDeletes(face.m_surface, deleted);
        faceSurfaces.push_back(face.m_surface);
    }
    ProcessSectors(view);
    DressCarvedWalls(view, faceSurfaces, shape.m_look);
    for (const CFace& face : faces)
        result.AddSector(face.m_sector);
    if (InRange(level.m_sectors, start))
        result.AddSector(start);
    if (!soundness.Holds(level, SectorsAndNeighbours(level, result.m_sectors))) {
        rollback.Refuse(kColumnShapeText);
        return std::nullopt;
    }
    result.m_updateViews = true;
    return result;
}

CCarveLook CurrentSurfaceLook(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    CCarveLook look;
    if (!InRange(level.m_surfaces, view.m_selection.m_surface))
        return look;
    const CQzlSurface& surface = *At(level.m_surfaces, view.m_selection.m_surface);
    look.m_material = surface.m_material;
    look.m_textureWidth = surface.m_textureWidth;
    look.m_textureHeight = surface.m_textureHeight;
    look.m_xTile = surface.m_xTile;
    look.m_yTile = surface.m_yTile;
    return look;
}

std::optional<std::string> RectangleRefusal(const CRectangleValues& values)
{
    return FirstRefusal({RangeRefusal(values.m_width, kShapeSizeRange),
                         RangeRefusal(values.m_depth, kShapeSizeRange),
                         ShapeValuesRefusal(values.m_height, values.m_upDown, values.m_leftRight)});
}

CRaisedShape LayOutRectangle(C3dView& view, const CRectangleValues& values, const CVector3& base,
                             const CVector3& second)
{
    const CFootprintAxes axes = FootprintAxes(view, base, second);
    const std::vector<CVector3>& nodes = view.m_selection.m_pickedNodes;
    LayOutFootprint(view,
                    nodes.size() == 2 ? RectangleCorners(base, values.m_width, values.m_depth,
                                                         axes.m_depthAxis, axes.m_widthAxis)
                                      : nodes,
                    values.m_snap, axes);
    return ShapeOf(values, base, second, axes);
}

void TakeSurfaceOutline(C3dView& view, CCylinderValues& values)
{
    const CQzlSections& level = view.GetLevel();
    std::vector<CVector3>& nodes = view.m_selection.m_pickedNodes;
    if (!nodes.empty() || !InRange(level.m_surfaces, view.m_selection.m_surface))
        return;
    for (const CQzlVertex& corner : At(level.m_surfaces, view.m_selection.m_surface)->m_vertices)
        nodes.insert(nodes.begin(), WorldPosition(level, corner.m_worldVertex));
    values.m_sides = static_cast<int>(nodes.size());
    values.m_fromSurface = true;
}

std::optional<std::string> CylinderRefusal(const CCylinderValues& values)
{
    if (values.m_fromSurface)
        return ShapeValuesRefusal(values.m_height, values.m_upDown, values.m_leftRight);
    return FirstRefusal({RangeRefusal(values.m_sides, kCylinderSidesRange),
                         RangeRefusal(values.m_radius, kCylinderRadiusRange),
                         ShapeValuesRefusal(values.m_height, values.m_upDown, values.m_leftRight)});
}

CRaisedShape LayOutCylinder(C3dView& view, const CCylinderValues& values, const CVector3& base,
                            const CVector3& second)
{
    const CFootprintAxes axes = FootprintAxes(view, base, second);
    if (!values.m_fromSurface && kCylinderSidesRange.Holds(values.m_sides) &&
        kCylinderRadiusRange.Holds(values.m_radius))
        LayOutFootprint(view,
                        CylinderOutline(base, values.m_sides, values.m_radius, axes.m_depthAxis,
                                        axes.m_widthAxis),
                        values.m_snap, axes);
    return ShapeOf(values, base, second, axes);
}
