#include "tools/CreateElevator.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "edit/Carve.h"
#include "edit/CutToPolygon.h"
#include "edit/LevelCurrent.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/GridPoints.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/Indices.h"
#include "geometry/Predicates.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "tools/BuilderSteps.h"
#include "tools/DoorElevatorFit.h"
#include "tools/ElevatorCogs.h"
#include "tools/ExtrudeEndPolygon.h"
#include "tools/FinishBuild.h"
#include "tools/LevelRollback.h"
#include "tools/NestedEdit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The surface the shaft rises from in Up mode: the nearest wall of sector met from just off g0
// out along n (a portal does not count).
int SurfaceFacing(const CQzlSections& level, int sector, const CVector3& g0, const CVector3& n)
{
    CVector3 hit;
    int surface = -1;
    if (!IntersectSegmentSector(level, sector, g0 + n * 0.01f, g0 + n * 1000.0f, hit, surface, true,
                                true) ||
        !InRange(level.m_surfaces, surface))
        return -1;
    const CQzlSurface& met = *At(level.m_surfaces, surface);
    return met.m_texture != nullptr || met.m_material >= 0 ? surface : -1;
}

// The sector whose surface list holds surface; -1 when none does.
int OwnerSector(const CQzlSections& level, int surface)
{
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s)
        for (const std::int32_t f : level.m_sectors[s]->m_surfaces)
            if (f == surface)
                return static_cast<int>(s);
    return -1;
}

// The level's index of a surface record; -1 when it is no longer in the level.
int IndexOf(const CQzlSections& level, const CQzlSurface* surface)
{
    for (std::size_t i = 0; i < level.m_surfaces.size(); ++i)
        if (level.m_surfaces[i].get() == surface)
            return static_cast<int>(i);
    return -1;
}

// The walls facing a carved piece, as records.
std::vector<const CQzlSurface*> CarvedWalls(const C3dView& view,
                                            const std::vector<std::int32_t>& carved)
{
    const CQzlSections& level = view.GetLevel();
    std::vector<const CQzlSurface*> walls;
    for (const std::int32_t wall : carved)
        if (InRange(level.m_surfaces, wall))
            walls.push_back(At(level.m_surfaces, wall).get());
    return walls;
}

std::vector<std::int32_t> CurrentIndices(const CQzlSections& level,
                                         const std::vector<const CQzlSurface*>& surfaces)
{
    std::vector<std::int32_t> indices;
    for (const CQzlSurface* surface : surfaces) {
        const int index = IndexOf(level, surface);
        if (index >= 0)
            indices.push_back(index);
    }
    return indices;
}

std::vector<CVector3> CornerPositions(const CQzlSections& level, int surface)
{
    std::vector<CVector3> corners;
    for (const CQzlVertex& corner : At(level.m_surfaces, surface)->m_vertices)
        corners.push_back(WorldPosition(level, corner.m_worldVertex));
    return corners;
}

// The elevator's steps, finished once with the thing: what they did, the sector and surface the
// next step goes on from (a carve leaves its own in the selection) and the sector and surface
// whose markers the last step shows.
struct CShaftSteps {
    CEditResult m_edit;
    int m_sector = -1;
    int m_surface = -1;
    int m_shownSector = -1;
    int m_shownSurface = -1;

    // A step went through: its sectors built again at once for the steps that read them and the
    // picked grid nodes emptied, as a whole edit's finish does.
    void Add(C3dView& view, const CEditResult& step)
    {
        RebuildNow(view, step);
        view.m_selection.m_pickedNodes.clear();
        m_edit.Add(step);
    }
    // The steps go on from sector and surface; a step that made no new sector shows these.
    void GoOnFrom(int sector, int surface)
    {
        m_sector = m_shownSector = sector;
        m_surface = m_shownSurface = surface;
    }
    // The steps as one edit: the markers of the last step, then the sector and surface the steps
    // ended on current and the grid nodes they left picked.
    [[nodiscard]] CEditResult End(C3dView& view) const
    {
        CSelection& selection = view.m_selection;
        CEditResult ended = m_edit;
        ended.m_pickedAfter = selection.m_pickedNodes;
        ended.m_sectorAfter = m_sector;
        ended.m_surfaceAfter = m_surface;
        selection.m_sector = m_shownSector;
        selection.m_surface = m_shownSurface;
        return ended;
    }
};

// Carves sector along the picked grid nodes across surface, unbounded and without a catwalk; the
// walls the carve found are appended to walls and the steps go on from what it leaves current.
bool CarveShaft(C3dView& view, CShaftSteps& steps, int sector, int surface,
                std::vector<const CQzlSurface*>& walls)
{
    const std::optional<CCarveResult> carved =
        CarveAlongLineOf(view, sector, surface, false, 0.0f, 0.0f, CCarveLook{}, false);
    if (!carved)
        return false;
    steps.Add(view, carved->m_edit);
    steps.GoOnFrom(carved->m_piece, carved->m_pieceSurface);
    walls = CarvedWalls(view, carved->m_walls);
    return true;
}

// Extrudes surface of sector by depth as a new sector; the current vertex is cleared, the new
// sector's last surface shows the markers and, when goOn is set, the steps go on from the new
// sector and its end surface.
bool ExtrudeShaft(C3dView& view, CShaftSteps& steps, int sector, int surface, float depth,
                  EExtrudeType type, bool goOn)
{
    const std::optional<CExtrusion> done =
        ExtrudeStep(view, sector, surface, depth, type, steps.m_edit);
    if (!done)
        return false;
    if (type != EExtrudeType::KeepWithSector)
        view.m_selection.m_vertex = -1;
    steps.m_shownSector = steps.m_sector;
    steps.m_shownSurface = steps.m_surface;
    if (done->m_newSector >= 0) {
        steps.m_shownSector = done->m_newSector;
        steps.m_shownSurface = done->m_lastSurface;
        if (goOn) {
            steps.m_sector = done->m_newSector;
            steps.m_surface = done->m_endSurface;
        }
    }
    return true;
}

// What the shaft steps leave for the thing and its cogs.
struct CShaftResult {
    CVector3 m_start;                               // P
    CVector3 m_end;                                 // E
    std::vector<const CQzlSurface*> m_firstWalls;   // recorded by the first carve
    std::vector<const CQzlSurface*> m_secondWalls;  // recorded by the carve beyond a joined shaft
    CEditResult m_edit;                             // the steps as one edit (CShaftSteps::End)
    int m_sector = -1;                              // the sector current once the edit is shown
};

// The shaft, its join and its sub-shaft; false when a step fails (its own message, if any, has
// been shown).
bool BuildShaft(C3dView& view, const CElevatorParams& p, const CBuilderAxes& axes,
                CShaftResult& result)
{
    CShaftSteps steps;
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    const CVector3 g0 = axes.g0;
    const CVector3 n = axes.n;
    const CVector3 d = axes.d;
    const std::array<CVector3, 4> footprint = ElevatorFootprint(g0, n, d, p.m_width, p.m_depth);
    const std::vector<CVector3> footprintNodes(footprint.begin(), footprint.end());

    selection.m_pickedNodes = footprintNodes;
    if (!CarveShaft(view, steps, selection.m_sector, selection.m_surface, result.m_firstWalls))
        return false;
    const std::int32_t kSector = steps.m_sector;
    if (!InRange(level.m_sectors, kSector) || !InRange(level.m_surfaces, steps.m_surface))
        return false;
    const CQzlSurface* const kSurface = At(level.m_surfaces, steps.m_surface).get();
    CVector3 start = g0 - n * (p.m_height / 2.0f);
    const int facing = SurfaceFacing(level, kSector, g0, n);

    std::vector<CVector3> polygon;
    if (p.m_up) {
        if (facing < 0)
            return false;
        steps.m_surface = facing;
        polygon = CornerPositions(level, facing);
    } else {
        polygon = footprintNodes;
    }
    if (polygon.size() < 3)
        return false;
    selection.m_pickedNodes = polygon;
    const float edge = VectorLength(polygon[1] - polygon[0]);
    if (!(edge > 0.0f))
        return false;
    const std::optional<COutlineCut> cut =
        CutOutOutline(view, kSector, steps.m_surface, polygon, (polygon[1] - polygon[0]) / edge);
    if (!cut)
        return false;
    // The steps go on from the piece inside the polygon; the extrusion reads its planes.
    steps.m_surface = cut->m_piece;
    RebuildSector(view, kSector);
    selection.m_pickedNodes = polygon;
    const EExtrudeType shaftType =
        p.m_connect ? EExtrudeType::ConnectOpposite : EExtrudeType::NewSector;
    if (!ExtrudeShaft(view, steps, kSector, steps.m_surface, p.m_shaftHeight, shaftType, true))
        return false;
    const CVector3 rise = n * p.m_shaftHeight;
    CVector3 end = p.m_up ? start + rise : start - rise;

    float subShaft = p.m_subShaftHeight;
    if (p.m_connect) {
        const std::int32_t shaftSector = steps.m_sector;
        if (!InRange(level.m_surfaces, steps.m_surface))
            return false;
        const std::int32_t adjoin = At(level.m_surfaces, steps.m_surface)->m_adjoin;
        if (!InRange(level.m_adjoins, adjoin))
            return false;
        const CQzlAdjoin& across = *At(level.m_adjoins, adjoin);
        if (!InRange(level.m_sectors, across.m_otherSector) ||
            !InRange(level.m_surfaces, across.m_otherSurface))
            return false;
        const CQzlSurface* const beyond = At(level.m_surfaces, across.m_otherSurface).get();
        selection.m_pickedNodes = CornerPositions(level, across.m_otherSurface);
        if (!CarveShaft(view, steps, across.m_otherSector, across.m_otherSurface,
                        result.m_secondWalls))
            return false;
        int beyondIndex = IndexOf(level, beyond);
        if (beyondIndex < 0)
            beyondIndex = steps.m_surface;
        if (p.m_up) {
            if (InRange(level.m_surfaces, beyondIndex))
                end = SurfaceCentroid(level, beyondIndex) - n * (p.m_height / 2.0f);
        } else {
            std::vector<CVector3> points;
            int bottomSector = -1;
            int bottom = -1;
            const bool unique = CalcExtrudeEndPolygon(level, beyondIndex, d, 0.0f, 0.0f, points,
                                                      bottomSector, bottom, false);
            selection.m_pickedNodes = points;
            if (!unique && subShaft > 0.0f) {
                view.GetHost().ShowMessage(kNoSubShaftText);
                subShaft = 0.0f;
            } else if (unique) {
                steps.m_surface = bottom;
            }
            if (!points.empty()) {
                CVector3 sum;
                for (const CVector3& point : points)
                    sum = sum + point;
                end = sum / static_cast<float>(points.size()) - n * (p.m_height / 2.0f);
            }
        }
        steps.m_sector = shaftSector;
    }

    if (subShaft <= 0.0f) {
        start = g0 + n * (p.m_height / 2.0f);
        end = p.m_up ? start + rise : start - rise;
    } else if (p.m_up) {
        const int kIndex = IndexOf(level, kSurface);
        steps.m_sector = kSector;
        steps.m_surface = kIndex;
        if (kIndex < 0 || !ExtrudeShaft(view, steps, OwnerSector(level, kIndex), kIndex, subShaft,
                                        EExtrudeType::NewSector, false))
            return false;
    } else if (!ExtrudeShaft(view, steps, OwnerSector(level, steps.m_surface), steps.m_surface,
                             subShaft, EExtrudeType::NewSector, false)) {
        return false;
    }
    // The current surface and sector are left as one pair.
    const int owner = OwnerSector(level, steps.m_surface);
    if (owner >= 0)
        steps.m_sector = owner;
    result.m_edit = steps.End(view);
    result.m_sector = steps.m_sector;
    result.m_start = start;
    result.m_end = end;
    return true;
}

// The sector that holds p: current when it does, else the first that does; current when none
// does.
int SectorHolding(const CQzlSections& level, int current, const CVector3& p)
{
    if (InRange(level.m_sectors, current) && PointInSector(level, current, p, -kHolderOutsideSlack))
        return current;
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s)
        if (PointInSector(level, static_cast<int>(s), p, -kHolderOutsideSlack))
            return static_cast<int>(s);
    return current;
}

}  // namespace

std::string_view ElevatorRefusal(const C3dView& view, const CElevatorParams& params)
{
    const std::optional<CBuilderAxes> axes = BuilderAxes(view);
    if (!axes)
        return {};
    const std::array<CVector3, 4> footprint =
        ElevatorFootprint(axes->g0, axes->n, axes->d, params.m_width, params.m_depth);
    if (!OutlineFitsSurface(view.GetLevel(), view.m_selection.m_surface, footprint))
        return kElevatorExceedsText;
    return {};
}

std::optional<std::string> ElevatorParamsRefusal(const CElevatorParams& params)
{
    for (const float size : {params.m_width, params.m_height, params.m_depth})
        if (!kModelSizeRange.Holds(size))
            return ModelSizeText("elevator");
    return FirstRefusal({RangeRefusal(params.m_subShaftHeight, kSubShaftHeightRange),
                         RangeRefusal(params.m_shaftHeight, kShaftHeightRange)});
}

std::optional<CEditResult> BuildElevator(C3dView& view, const CElevatorParams& params)
{
    CQzlSections& level = view.GetLevel();
    const int current = view.m_selection.m_sector;
    if (!InRange(level.m_sectors, current))
        return std::nullopt;
    const std::optional<CBuilderAxes> axes = BuilderAxes(view);
    if (!axes)
        return std::nullopt;
    if (params.m_up && SurfaceFacing(level, current, axes->g0, axes->n) < 0) {
        view.GetHost().ShowMessage(kElevatorNoCeilingText);
        return std::nullopt;
    }

    // Nothing is changed before this point: the undo step's snapshot is the level's state.
    CLevelRollback rollback(view, kElevatorFailedText, CLevelRollback::EFrom::kStepStart);
    // The shaft's cuts go on from the planes, boxes and links its first carve made current.
    const CKeepLevelCurrent keepCurrent(view.m_split, rollback.FromCurrentLevel());
    CShaftResult shaft;
    if (!BuildShaft(view, params, *axes, shaft)) {
        rollback.Refuse();
        return std::nullopt;
    }

    const int sector = SectorHolding(level, shaft.m_sector, shaft.m_start);
    const int index = AddFramedThing(view, params.m_template, sector, shaft.m_start, shaft.m_end,
                                     axes->d, axes->n);
    for (std::vector<std::string>& values :
         ElevatorSwitchCogValues(CurrentIndices(level, shaft.m_firstWalls),
                                 CurrentIndices(level, shaft.m_secondWalls), index)) {
        auto cog = std::make_unique<CQzlCog>(std::string(kElevatorSwitchCogScript));
        cog->m_values = std::move(values);
        level.m_cogs.push_back(std::move(cog));
    }
    AddCogScriptName(level, kElevatorSwitchCogScript);

    ProcessSectors(view);
    view.GetHost().RequestFrame(true);
    return shaft.m_edit;
}
