/*
 * Builds a sliding door on the current surface between the first two picked grid nodes. The
 * opening is cut into the surface, and extrusions then add an optional front passage, the door
 * sector, a slot for the door to move into and an optional back passage. DoorFrames gives the
 * closed and open positions that steer the slot. BuildDoor adds the door thing and its cog, and a
 * failed step refuses the whole door through the rollback.
 */
#include "tools/CreateDoor.h"

#include "commands/EditResult.h"
#include "edit/CutToPolygon.h"
#include "edit/LevelCurrent.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/Indices.h"
#include "geometry/Predicates.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "tools/BuilderSteps.h"
#include "tools/DoorElevatorFit.h"
#include "tools/FinishBuild.h"
#include "tools/LevelRollback.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The door sector geometry, to be finished once with the thing; none when a step fails. The
// selection ends where the door's last extrusion leaves it for the finish's markers; after the
// slot the door sector's back face is current once they stand.
std::optional<CEditResult> BuildDoorGeometry(C3dView& view, const CDoorParams& p,
                                             const CVector3& g0, const CVector3& g1,
                                             const CVector3& n, const CVector3& d,
                                             const CDoorFrames& frames, std::int32_t& doorSector)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    // The opening is DoorOutline's width-by-height rectangle at g0; it is both the picked nodes
    // and the cut's polygon.
    const std::array<CVector3, 4> outline = DoorOutline(g0, n, d, p.m_width, p.m_height);
    const std::vector<CVector3> opening(outline.begin(), outline.end());
    selection.m_pickedNodes = opening;
    int sector = selection.m_sector;
    if (!CutSurfaceToPolygon(view, sector, selection.m_surface, opening, d))
        return std::nullopt;
    int surface = selection.m_surface;
    // The extrusions read the cut piece's planes.
    RebuildSector(view, sector);

    // Each extrusion goes on from the end surface of the one before.
    CEditResult edit = CEditResult::OfSector(sector);
    std::optional<CExtrusion> last;
    EExtrudeType lastType = EExtrudeType::NewSector;
    // Each step records its extrusion and type. When the step made a new sector, sector and
    // surface move to that sector and its end surface, so the next step goes on from there.
    const auto extrude = [&](int from, float depth, EExtrudeType type) {
        last = ExtrudeStep(view, sector, from, depth, type, edit);
        lastType = type;
        if (last && last->m_newSector >= 0) {
            sector = last->m_newSector;
            surface = last->m_endSurface;
        }
        return last.has_value();
    };
    // A front depth of 0 skips the front passage, so the door sector is extruded straight from the
    // cut opening.
    if (p.m_frontDepth > 0.0f && !extrude(surface, p.m_frontDepth, EExtrudeType::NewSector))
        return std::nullopt;
    if (!extrude(surface, p.m_thickness, EExtrudeType::NewSector))
        return std::nullopt;
    // The door sector comes from the thickness extrusion; its end surface is kept as the back face
    // for the back passage and the finish.
    doorSector = sector;
    const std::int32_t backFace = surface;

    // The slot starts from the first door-sector surface whose recomputed normal points about
    // along the slot normal; when there is none, it falls back to the back face.
    int slot = surface;
    for (const std::int32_t s : At(level.m_sectors, doorSector)->m_surfaces) {
        CalcSurfacePlane(level, s);
        if (Dot(At(level.m_surfaces, s)->m_normal, frames.m_slotNormal) > kAboutSameDirectionDot) {
            slot = s;
            break;
        }
    }
    if (!extrude(slot, frames.m_slotDepth, EExtrudeType::KeepWithSector))
        return std::nullopt;

    if (p.m_backDepth > 0.0f) {
        // The connecting extrusion gets the two grid nodes as its picked nodes again.
        if (p.m_connect)
            selection.m_pickedNodes = {g0, g1};
        const EExtrudeType type =
            p.m_connect ? EExtrudeType::ConnectOpposite : EExtrudeType::NewSector;
        // The back passage starts from the door sector's back face, not from where the slot
        // extrusion left the current surface.
        if (!extrude(backFace, p.m_backDepth, type))
            return std::nullopt;
    }

    // The last extrusion places the markers; after the slot the door sector and its back face
    // stay current. The door sector's extrusion cleared the current vertex.
    selection.m_vertex = -1;
    // Without a back passage the slot came last, so the door sector and its slot surface become
    // current; otherwise the last extruded sector does.
    selection.m_sector = lastType == EExtrudeType::KeepWithSector ? doorSector : sector;
    selection.m_surface = lastType == EExtrudeType::KeepWithSector ? slot : surface;
    EndWithExtrusion(view, *last, lastType, edit);
    if (lastType == EExtrudeType::KeepWithSector)
        edit.m_surfaceAfter = backFace;
    return edit;
}

}  // namespace

CDoorFrames DoorFrames(const CDoorParams& params, const CVector3& g0, const CVector3& n,
                       const CVector3& d)
{
    // c = n x d is the sideways axis. The closed frame sits at half the height along d, in the
    // middle of the door sector: height 2, thickness 0.2 and front depth 0.5 give g0 + d*1 -
    // n*0.6. In every case the open frame is the closed one moved by the slot depth against the
    // slot normal.
    const CVector3 c = VectorCross(n, d);
    CDoorFrames f;
    f.m_closed =
        g0 + d * (params.m_height / 2.0f) - n * (params.m_thickness / 2.0f + params.m_frontDepth);
    switch (params.m_direction) {
    case 1:
        f.m_slotNormal = d;
        f.m_slotDepth = params.m_height;
        f.m_open = f.m_closed - d * params.m_height;
        break;
    case 2:
        f.m_slotNormal = c;
        f.m_slotDepth = params.m_width;
        f.m_open = f.m_closed - c * params.m_width;
        break;
    case 3:
        f.m_slotNormal = NegateVector(c);
        f.m_slotDepth = params.m_width;
        f.m_open = f.m_closed + c * params.m_width;
        break;
    default:
        f.m_slotNormal = NegateVector(d);
        f.m_slotDepth = params.m_height;
        f.m_open = f.m_closed + d * params.m_height;
        break;
    }
    return f;
}

std::string_view DoorRefusal(const C3dView& view, const CDoorParams& params)
{
    const std::optional<CBuilderAxes> axes = BuilderAxes(view);
    // Without axes no reason is given, and BuildDoor then refuses silently. The opposite-surface
    // check applies only to a connected back passage.
    if (!axes)
        return {};
    const CQzlSections& level = view.GetLevel();
    const int surface = view.m_selection.m_surface;
    const std::array<CVector3, 4> outline =
        DoorOutline(axes->g0, axes->n, axes->d, params.m_width, params.m_height);
    if (!OutlineFitsSurface(level, surface, outline))
        return kDoorExceedsText;
    if (params.m_connect && params.m_backDepth > 0.0f &&
        !HasUniqueOppositeSurface(level, surface, outline))
        return kDoorNoOppositeText;
    return {};
}

std::optional<std::string> DoorParamsRefusal(const CDoorParams& params)
{
    // Width, height and thickness share one model-size message; a depth of 0 means no passage and
    // skips the range check.
    for (const float size : {params.m_width, params.m_height, params.m_thickness})
        if (!kModelSizeRange.Holds(size))
            return ModelSizeText("door");
    for (const float depth : {params.m_frontDepth, params.m_backDepth})
        if (depth != 0.0f)
            if (auto refusal = RangeRefusal(depth, kDoorDepthRange))
                return refusal;
    return std::nullopt;
}

std::optional<CEditResult> BuildDoor(C3dView& view, const CDoorParams& params)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, view.m_selection.m_sector))
        return std::nullopt;
    const std::optional<CBuilderAxes> axes = BuilderAxes(view);
    if (!axes)
        return std::nullopt;
    const CVector3 g0 = axes->g0;
    const CVector3 g1 = axes->g1;
    const CVector3 n = axes->n;
    const CVector3 d = axes->d;
    const CDoorFrames frames = DoorFrames(params, g0, n, d);

    // Nothing is changed before this point: the undo step's snapshot is the level's state.
    CLevelRollback rollback(view, kDoorFailedText, CLevelRollback::EFrom::kStepStart);
    // The extrusions' cuts go on from the planes, boxes and links the opening's cut made current.
    const CKeepLevelCurrent keepCurrent(view.m_split, rollback.FromCurrentLevel());
    std::int32_t doorSector = -1;
    std::optional<CEditResult> edit =
        BuildDoorGeometry(view, params, g0, g1, n, d, frames, doorSector);
    if (!edit) {
        rollback.Refuse();
        return std::nullopt;
    }

    // The thing faces against the normal with d as its up, sits in the door sector, and its index
    // becomes the cog's first value.
    const int index = AddFramedThing(view, params.m_template, doorSector, frames.m_closed,
                                     frames.m_open, NegateVector(n), d);
    auto cog = std::make_unique<CQzlCog>(std::string(kDoorCogScript));
    cog->m_values = {std::to_string(index), "-1", "-1", "-1"};
    level.m_cogs.push_back(std::move(cog));
    AddCogScriptName(level, kDoorCogScript);

    ProcessSectors(view);
    view.GetHost().RequestFrame(true);
    return edit;
}
