/*
 * Builds a wall switch on the current surface. BuildSwitch checks the values and the fit through
 * SwitchRefusal and derives the rectangle's corners from the builder axes. ShapeSwitch then cuts
 * the surface to that rectangle, extrudes it back into a recess when there is a depth, lets
 * SetSiding retexture the recess walls, and gives the front face the switch material through
 * FitSwitchTexture. Every step works on the selection's current sector and surface, which the cut
 * and the extrusion move on, so the order cut, rebuild, extrude, siding, material must hold. A
 * CLevelRollback made before the first change takes the level back when a step or the soundness
 * check fails.
 */
#include "tools/Switch.h"

#include "commands/EditResult.h"
#include "edit/CutToPolygon.h"
#include "engine/AssetSources.h"
#include "engine/C3dView.h"
#include "engine/DecodeMaterial.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/Indices.h"
#include "geometry/Predicates.h"
#include "geometry/SectorSoundness.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "level/SectorLists.h"
#include "tools/BuilderSteps.h"
#include "tools/DoorElevatorFit.h"
#include "tools/FinishBuild.h"
#include "tools/LevelRollback.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Whether every corner is a corner of surface (within 0.001).
bool HasCorners(const CQzlSections& level, int surface, const std::array<CVector3, 4>& corners)
{
    // An index outside the level's surfaces counts as lacking the corners, so a cut that leaves
    // the selection on no surface reads as a failed cut.
    if (!InRange(level.m_surfaces, surface))
        return false;
    const CQzlSurface& face = *At(level.m_surfaces, surface);
    // Each of the four corners needs some matching vertex; a vertex whose world index is out of
    // range never matches.
    return std::all_of(corners.begin(), corners.end(), [&](const CVector3& corner) {
        return std::any_of(
            face.m_vertices.begin(), face.m_vertices.end(), [&](const CQzlVertex& vertex) {
                return InRange(level.m_worldVertices, vertex.m_worldVertex) &&
                       VectorLength(WorldPosition(level, vertex.m_worldVertex) - corner) <
                           kSamePointDistance;
            });
    });
}

// The siding of the recess's four walls: the wall of the current sector that a short segment
// across the middle of each side, half the depth back, crosses.
void SetSiding(C3dView& view, const std::array<CVector3, 4>& corners, const CVector3& n,
               float depth, int material)
{
    CQzlSections& level = view.GetLevel();
    const int sector = view.m_selection.m_sector;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const CVector3& from = corners[k];
        const CVector3& to = corners[(k + 1) % corners.size()];
        // The probe point lies half the depth behind the side's middle, along -n, so it sits
        // midway between the opening and the recessed switch face.
        const CVector3 middle = (from + to) * 0.5f - n * (0.5f * depth);
        const CVector3 edge = to - from;
        const float length = VectorLength(edge);
        // A zero-length side, from two equal corners, would divide by zero below, so it is
        // skipped; the negated test also skips a NaN length.
        if (!(length > 0.0f))
            continue;
        // s lies in the surface plane, square to the side, so the probe crosses that side's wall.
        // For example, n = (0, 0, 1) and a side along x give s = (0, 1, 0).
        const CVector3 s = VectorCross(n, edge / length);
        CVector3 hit;
        int wall = -1;
        // The probe runs kProbeOffset to either side of the point; only the wall it hits takes the
        // material, and a miss leaves that wall as it was.
        if (IntersectSegmentSector(level, sector, middle + s * kProbeOffset,
                                   middle - s * kProbeOffset, hit, wall, true, true) &&
            InRange(level.m_surfaces, wall))
            At(level.m_surfaces, wall)->m_material = material;
    }
}

// The switch face's texture: once across the rectangle.
void FitSwitchTexture(CQzlSections& level, int surface, const std::array<CVector3, 4>& corners,
                      const CVector3& n, const CSwitchParams& p)
{
    const float x = static_cast<float>(p.m_textureWidth);
    const float y = static_cast<float>(p.m_textureHeight);
    for (CQzlVertex& vertex : At(level.m_surfaces, surface)->m_vertices) {
        if (!InRange(level.m_worldVertices, vertex.m_worldVertex))
            continue;
        const CVector3 position = WorldPosition(level, vertex.m_worldVertex);
        for (std::size_t k = 0; k < corners.size(); ++k) {
            // The switch face lies the depth back along -n, so adding n times the depth brings a
            // face vertex back onto its corner. With depth 0.01 and n = (0, 0, 1), a vertex at z =
            // -0.01 under a corner at z = 0 matches.
            if (VectorLength(position - corners[k] + n * p.m_depth) < 0.01f) {
                // Corners 0 and 1 get u = 0 and corners 2 and 3 get u = X; corners 0 and 3 get v =
                // 0 and the other two v = Y. The texture's full size thus spans the rectangle
                // once.
                vertex.m_u = k < 2 ? 0.0f : x;
                vertex.m_v = k == 0 || k == 3 ? 0.0f : y;
            }
        }
    }
}

// The geometry; false when the cut or the extrusion fails.
bool ShapeSwitch(C3dView& view, const CSwitchParams& p, const CBuilderAxes& axes,
                 const std::array<CVector3, 4>& corners, std::vector<int>& changed,
                 CEditResult& recess)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    const std::vector<CVector3> rectangle(corners.begin(), corners.end());
    selection.m_pickedNodes = rectangle;
    // A failed cut, or a current surface that lacks any corner afterwards, returns false, and
    // BuildSwitch then takes the level back.
    if (!CutSurfaceToPolygon(view, selection.m_sector, selection.m_surface, rectangle, axes.d) ||
        !HasCorners(level, selection.m_surface, corners))
        return false;
    // The extrusion reads the cut piece's planes.
    RebuildSector(view, selection.m_sector);

    // With depth 0 nothing is extruded: the cut piece itself takes the switch material, and
    // changed keeps only the start sector.
    if (p.m_depth > 0.0f) {
        const std::optional<CExtrusion> made =
            ExtrudeStep(view, selection.m_sector, selection.m_surface, p.m_depth,
                        EExtrudeType::NewSector, recess);
        if (!made)
            return false;
        MakeExtrusionCurrent(view, *made, EExtrudeType::NewSector);
        // After MakeExtrusionCurrent the selection's sector is the new recess sector, so the
        // soundness check covers it together with the start sector.
        changed.push_back(selection.m_sector);
        // The siding follows the extrusion because it probes the walls of the now-current recess
        // sector.
        SetSiding(view, corners, axes.n, p.m_depth, level.FindOrAddMaterial(p.m_sidingMaterial));
    }
    // This is the extrusion's end surface when a recess was made, otherwise the cut piece.
    const int face = selection.m_surface;
    if (!InRange(level.m_surfaces, face))
        return false;
    At(level.m_surfaces, face)->m_material = level.FindOrAddMaterial(p.m_switchMaterial);
    FitSwitchTexture(level, face, corners, axes.n, p);
    return true;
}

}  // namespace

std::string SwitchNoTextureText(std::string_view material)
{
    return "Cannot create switch.\n\nThe texture of the switch material \"" +
           std::string(material) + "\" cannot be found.";
}

std::array<CVector3, 4> SwitchCorners(const CVector3& p0, const CVector3& p1, const CVector3& n,
                                      float width, float height)
{
    const CVector3 along = p1 - p0;
    return DoorOutline(p0, n, along / VectorLength(along), width, height);
}

bool SwitchFitsSurface(const C3dView& view, float width, float height)
{
    const std::optional<CBuilderAxes> axes = BuilderAxes(view);
    return axes && OutlineFitsSurface(view.GetLevel(), view.m_selection.m_surface,
                                      SwitchCorners(axes->g0, axes->g1, axes->n, width, height));
}

// The sources point at the view's game and the level's files only for this call. A material that
// does not decode gives none, and BuildSwitch's checks then report it through SwitchNoTextureText.
std::optional<CTextureSize> SwitchTextureSize(const C3dView& view, std::string_view material)
{
    const CQzlSections& level = view.GetLevel();
    CAssetSources sources;
    sources.m_game = &view.GetGame();
    sources.m_levelFiles = &level.m_levelFiles;
    const std::string colorMap = FirstColorMap(level);
    const auto image = DecodeOwnMaterial(sources, material, colorMap);
    if (!image)
        return std::nullopt;
    return CTextureSize{image->GetWidth(), image->GetHeight()};
}

std::optional<std::string> SwitchParamsRefusal(const CSwitchParams& params)
{
    return FirstRefusal({RangeRefusal(params.m_depth, kSwitchDepthRange),
                         RangeRefusal(params.m_height, kSwitchSizeRange),
                         RangeRefusal(params.m_width, kSwitchSizeRange)});
}

// The checks run in a fixed order: the ranges, then the material name, then the texture size (0,
// its default, means not measured), then the fit. The first one that fails gives the message, and
// an empty string means the switch may be built.
std::string SwitchRefusal(const C3dView& view, const CSwitchParams& params)
{
    if (auto refusal = SwitchParamsRefusal(params))
        return std::move(*refusal);
    if (params.m_switchMaterial.empty())
        return std::string(kSwitchNoMaterialText);
    if (params.m_textureWidth <= 0 || params.m_textureHeight <= 0)
        return SwitchNoTextureText(params.m_switchMaterial);
    if (!SwitchFitsSurface(view, params.m_width, params.m_height))
        return std::string(kSwitchExceedsText);
    return {};
}

// A missing sector or missing axes returns none without a message; only the refusals of
// SwitchRefusal are shown.
std::optional<CEditResult> BuildSwitch(C3dView& view, const CSwitchParams& params)
{
    CSelection& selection = view.m_selection;
    if (!InRange(view.GetLevel().m_sectors, selection.m_sector))
        return std::nullopt;
    const std::optional<CBuilderAxes> axes = BuilderAxes(view);
    if (!axes)
        return std::nullopt;
    const std::string refusal = SwitchRefusal(view, params);
    if (!refusal.empty()) {
        view.GetHost().ShowMessage(refusal);
        return std::nullopt;
    }
    const std::array<CVector3, 4> corners =
        SwitchCorners(axes->g0, axes->g1, axes->n, params.m_width, params.m_height);

    // Nothing is changed before this point: the undo step's snapshot is the level's state.
    CLevelRollback rollback(view, kSwitchFailedText, CLevelRollback::EFrom::kStepStart);
    // The soundness check is taken from the level before any change, while the selection still
    // names the start sector.
    const CSoundnessCheck soundness(view.GetLevel(), selection.m_sector);
    std::vector<int> changed{selection.m_sector};
    CEditResult recess;
    // A failed step refuses with the default kSwitchFailedText, under which the step's own reason
    // is shown.
    if (!ShapeSwitch(view, params, *axes, corners, changed, recess)) {
        rollback.Refuse();
        return std::nullopt;
    }
    if (!soundness.Holds(view.GetLevel(), SectorsAndNeighbours(view.GetLevel(), changed))) {
        rollback.Refuse(kSwitchShapeText);
        return std::nullopt;
    }
    // The lighting pass runs only once the build is kept.
    ProcessSectors(view);
    // The result carries the sectors touched together with what the recess extrusion reported.
    CEditResult result = CEditResult::OfSectors(changed);
    result.Add(recess);
    // The finish drops the picked grid nodes: the corners are picked until the user picks others.
    result.m_pickedAfter.emplace(corners.begin(), corners.end());
    return result;
}
