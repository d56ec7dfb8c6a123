#include "tools/Landscape.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "commands/Undo.h"
#include "edit/LevelCurrent.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/GridPoints.h"
#include "engine/Random.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/Indices.h"
#include "geometry/Corners.h"
#include "geometry/FloorFlag.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "level/QzlThing.h"
#include "math/Rounding.h"
#include "tools/BuiltShape.h"
#include "tools/Column.h"
#include "tools/LevelRollback.h"
#include "tools/Pyramid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The wedge slicing finds the parts of a wedge by corners within kSamePointDistance of the
// footprint's corners: a surface whose corners, or its centre, lie closer together than twice that
// would have its wedges mixed up, leaving sectors that are not closed.
constexpr float kFinestCorners = 2.0f * kSamePointDistance;
static_assert(kFinestCorners == 0.002f);

void AppendRaised(CRaisedCentres& to, const CRaisedCentres& from)
{
    to.m_vertices.insert(to.m_vertices.end(), from.m_vertices.begin(), from.m_vertices.end());
    to.m_directions.insert(to.m_directions.end(), from.m_directions.begin(),
                           from.m_directions.end());
}

bool TooFineToSplit(const CQzlSections& level, int surface)
{
    std::vector<CVector3> points;
    GetSurfaceCornerPolygon(level, surface, points);
    points.push_back(SurfaceCentroid(level, surface));
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            if (VectorLength(points[i] - points[j]) < kFinestCorners)
                return true;
    return false;
}

// One level of the subdivision, of surface base of sector room: BuildPyramid with height 0 and the
// axes n, d, s (no look copied, the walls cut on the first level only, no final pass), then, while
// levels remain, the same on each wedge's base triangle; at the end every base triangle of this
// level takes its floor flag from its normal. Every base triangle of this level and the levels
// below goes to slopes, what each slicing did (its edit's sectors and switches, the centre it
// raised) to sliced. False when a BuildPyramid refused or a surface was too fine to split
// (kLandscapeTooFine shown); what was built stays for the caller to take back.
bool BuildLevel(C3dView& view, int room, int base, const CVector3& n, const CVector3& d,
                const CVector3& s, int levelsLeft, const CCarveLook& look, bool firstLevel,
                std::vector<std::int32_t>& slopes, CPyramidResult& sliced)
{
    CRaisedShape shape;
    shape.m_height = 0.0f;
    shape.m_normal = n;
    shape.m_depthAxis = d;
    shape.m_widthAxis = s;
    shape.m_look = look;
    // A refusal goes back through every level to the landscape's rollback.
    const CPyramidOptions options{false, firstLevel, false, true, true};
    if (TooFineToSplit(view.GetLevel(), base)) {
        view.GetHost().ShowMessage(kLandscapeTooFine);
        return false;
    }
    const std::optional<CPyramidResult> wedges = BuildPyramid(view, room, base, shape, options);
    if (!wedges)
        return false;
    sliced.m_edit.Add(wedges->m_edit);
    AppendRaised(sliced.m_raised, wedges->m_raised);
    const std::vector<std::int32_t>& sectors = wedges->m_slopes.m_sectors;
    const std::vector<std::int32_t>& surfaces = wedges->m_slopes.m_surfaces;
    if (levelsLeft > 1) {
        for (std::size_t i = 0; i < sectors.size(); ++i)
            if (!BuildLevel(view, sectors[i], surfaces[i], n, d, s, levelsLeft - 1, look, false,
                            slopes, sliced))
                return false;
    }
    CQzlSections& level = view.GetLevel();
    for (const std::int32_t surface : surfaces)
        if (InRange(level.m_surfaces, surface)) {
            UpdateFloorFlag(*At(level.m_surfaces, surface));
            slopes.push_back(surface);
        }
    return true;
}

// Where the line p + t * n runs inside sector, as the range [low, high] of t; empty (low > high)
// when it misses it.
void LineInSector(const CQzlSections& level, std::int32_t sector, const CVector3& p,
                  const CVector3& n, double& low, double& high)
{
    low = -std::numeric_limits<double>::max();
    high = std::numeric_limits<double>::max();
    for (const std::int32_t f : At(level.m_sectors, sector)->m_surfaces) {
        if (!InRange(level.m_surfaces, f) || At(level.m_surfaces, f)->m_vertices.empty())
            continue;
        const CQzlSurface& surface = *At(level.m_surfaces, f);
        const CVector3 corner = CornerPosition(level, surface, 0);
        const double a = static_cast<double>(Dot(p - corner, surface.m_normal));
        const double b = static_cast<double>(Dot(n, surface.m_normal));
        if (std::fabs(b) < kAlongPlaneDot) {
            if (a < 0.0)
                high = low - 1.0;
        } else if (b > 0.0) {
            low = std::max(low, -a / b);
        } else {
            high = std::min(high, -a / b);
        }
    }
}

// The things of the room that the raised ground now covers: each moves along the ground's normal
// n to stand as high above the new ground as it stood above the surface (clearance), or half way
// up the part when that would take it through the part's top. A thing the ground did not reach
// stays where it is.
void LiftCoveredThings(CQzlSections& level, std::int32_t start,
                       const std::vector<std::int32_t>& parts, const CVector3& n,
                       const std::vector<float>& clearances)
{
    for (std::size_t t = 0; t < level.m_things.size() && t < clearances.size(); ++t) {
        CQzlThing& thing = *level.m_things[t];
        if (thing.m_sector != start ||
            std::any_of(parts.begin(), parts.end(), [&](std::int32_t part) {
                return PointInSector(level, part, thing.m_position, 0.0f);
            }))
            continue;
        for (const std::int32_t part : parts) {
            double low = 0.0;
            double high = 0.0;
            LineInSector(level, part, thing.m_position, n, low, high);
            // Only upwards, out of the ground, and into a part the line really runs through.
            if (!(low > 0.0) || !(high - low > kLineThroughPart))
                continue;
            double lift = low + static_cast<double>(std::max(At(clearances, t), 0.0f));
            if (!(lift < high - kLineThroughPart))
                lift = (low + high) / 2.0;
            const CVector3 lifted = thing.m_position + n * static_cast<float>(lift);
            if (!PointInSector(level, part, lifted, 0.0f))
                continue;
            thing.m_position = lifted;
            thing.m_sector = part;
            break;
        }
    }
}

}  // namespace

CLandscapeParams LandscapeDefaults(const C3dView& view)
{
    CLandscapeParams params;
    const std::vector<CVector3>& nodes = view.m_selection.m_pickedNodes;
    if (!nodes.empty())
        params.m_node0 = nodes[0];
    if (nodes.size() >= 2)
        params.m_node1 = nodes[1];
    if (InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface))
        params.m_look = CurrentSurfaceLook(view);
    return params;
}

std::optional<std::string> LandscapeParamsRefusal(const CLandscapeParams& params)
{
    return FirstRefusal({RangeRefusal(params.m_splits, kLandscapeSplitsRange),
                         RangeRefusal(params.m_maxDepth, kLandscapeMaxDepthRange),
                         RangeRefusal(params.m_minDepth, kLandscapeMinDepthRange)});
}

std::optional<CEditResult> BuildLandscape(C3dView& view, const CLandscapeParams& params,
                                          CRaisedCentres* raisedCentres)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    const int start = selection.m_sector;
    const int surface = selection.m_surface;
    if (!InRange(level.m_sectors, start) || !InRange(level.m_surfaces, surface))
        return std::nullopt;
    const CVector3 along = params.m_node1 - params.m_node0;
    const float length = VectorLength(along);
    if (!(length > 0.0f))
        return std::nullopt;
    const CWaitCursorScope wait(view.GetHost());
    const std::size_t sectorsBefore = level.m_sectors.size();
    const CVector3 n = At(level.m_surfaces, surface)->m_normal;
    const CVector3 d = along / length;
    const CVector3 s = VectorCross(n, d);

    // The highest an apex can rise must stay inside the sector, a portal included.
    CVector3 hit;
    int crossed = -1;
    if (IntersectSegmentSector(level, start, params.m_node0 + n * kCastStartOffset,
                               params.m_node0 + n * (params.m_maxDepth + kClearanceReach), hit,
                               crossed, true, true)) {
        view.GetHost().ShowMessage(kLandscapeTooHigh);
        return std::nullopt;
    }

    // How high above the surface each thing of the room stands, to keep it above the new ground.
    const CVector3 ground = SurfaceCentroid(level, surface);
    std::vector<float> clearances;
    for (const auto& thing : level.m_things)
        clearances.push_back(Dot(thing->m_position - ground, n));

    // A split refused deeper down would leave the levels above it half cut: all of it goes back.
    // Nothing is changed before this point: the undo step's snapshot is the level's state.
    CLevelRollback rollback(view, kLandscapeFailedText, CLevelRollback::EFrom::kStepStart);
    const CSoundnessCheck soundness(level, start);
    // Each slicing goes on from the planes, boxes and links the one before left current.
    const CKeepLevelCurrent keepCurrent(view.m_split, rollback.FromCurrentLevel());
    std::vector<std::int32_t> slopes;
    CPyramidResult sliced;
    if (!BuildLevel(view, start, surface, n, d, s, params.m_splits, params.m_look, true, slopes,
                    sliced)) {
        rollback.Refuse();
        return std::nullopt;
    }

    Random& random = view.GetRandom();
    const std::vector<std::int32_t>& raised = sliced.m_raised.m_vertices;
    const std::vector<CVector3>& directions = sliced.m_raised.m_directions;
    for (std::size_t i = 0; i < raised.size() && i < directions.size(); ++i) {
        const double span =
            static_cast<double>(params.m_maxDepth) - static_cast<double>(params.m_minDepth);
        const auto r = static_cast<float>(static_cast<double>(random.Next()) * span / 32767.0 +
                                          static_cast<double>(params.m_minDepth));
        if (!InRange(level.m_worldVertices, raised[i]))
            continue;
        // Kept on the grid that rebuilding the render data rounds world vertices to, so that the
        // planes worked out below stay those of the stored corners.
        CWorldVertex& vertex = At(level.m_worldVertices, raised[i]);
        PlaceOnStoredGrid(vertex, {vertex.x + r * directions[i].x, vertex.y + r * directions[i].y,
                                   vertex.z + r * directions[i].z});
    }
    // The slopes' planes follow their corners, and a slope too steep to walk on is no floor.
    // When the slicings left the level current, only the sectors listing a surface with a corner
    // at a raised centre can differ from what the full pass gives.
    if (view.m_split.m_levelCurrent && !view.m_split.m_levelStale) {
        UpdateSectorBoundsOf(level, SurfacesAtVertices(level, raised));
        CheckBoundsCurrent(level, "a landscape's ground");
    } else {
        UpdateSectorBounds(level);
    }
    for (const std::int32_t slope : slopes)
        UpdateFloorFlag(*At(level.m_surfaces, slope));
    std::vector<std::int32_t> made{start};
    for (std::size_t sector = sectorsBefore; sector < level.m_sectors.size(); ++sector)
        made.push_back(static_cast<std::int32_t>(sector));
    if (!soundness.Holds(level, SectorsAndNeighbours(level, made))) {
        rollback.Refuse(kLandscapeShapeText);
        return std::nullopt;
    }

    // The room's things stay in the part of it around them, above the ground.
    LiftCoveredThings(level, start, made, n, clearances);
    MoveThingsInto(level, start, made);

    ProcessSectors(view);
    // The grid off and the wall cut's edit mode 0 of the slicings; the views updated once the
    // ground is shown.
    CEditResult result = CEditResult::OfSectors(made);
    result.m_gridOff = sliced.m_edit.m_gridOff;
    result.m_editMode = sliced.m_edit.m_editMode;
    result.m_updateViews = true;
    if (raisedCentres != nullptr)
        *raisedCentres = std::move(sliced.m_raised);
    return result;
}
