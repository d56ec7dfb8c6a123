#include "tools/Dome.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "commands/StepMessages.h"
#include "edit/Merge.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "framework/Indices.h"
#include "geometry/Predicates.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"
#include "tools/BuiltShape.h"
#include "tools/Extrude.h"
#include "tools/FinishBuild.h"
#include "tools/Layer.h"
#include "tools/LevelRollback.h"
#include "tools/NestedEdit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr float kPi = 3.1415927f;

// The greatest distance of the surface's corners from the line through the two picked grid
// nodes, in the surface's plane; 0 unless exactly two nodes apart are picked.
float DomeRadius(const CQzlSections& level, int surface, const std::vector<CVector3>& nodes)
{
    if (nodes.size() != 2)
        return 0.0f;
    const float length = VectorLength(nodes[1] - nodes[0]);
    if (length < kCoincidentDistance)
        return 0.0f;
    const CQzlSurface& face = *level.m_surfaces[surface];
    const CVector3 across = VectorCross((nodes[1] - nodes[0]) / length, face.m_normal);
    float radius = 0.0f;
    for (const CQzlVertex& corner : face.m_vertices)
        radius = std::max(
            radius, std::fabs(Dot(across, WorldPosition(level, corner.m_worldVertex) - nodes[0])));
    return radius;
}

// The outside dome: each ring extruded from the end surface of the one before, then merged
// into the sector it started from; the markers stand on the merged sector's surface the merges
// leave current, and no surface is current once they stand. None when no ring was made.
std::optional<CEditResult> BuildOutside(C3dView& view, const CDomeParams& params,
                                        const std::vector<CDomeRing>& rings)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    const std::int32_t first = selection.m_sector;
    const auto existing = static_cast<std::int32_t>(level.m_sectors.size());
    const std::int32_t material =
        InRange(level.m_materials, params.m_look.m_material) ? params.m_look.m_material : -1;
    CEditResult edit;
    bool ringsMade = false;
    int sector = first;
    int from = selection.m_surface;
    for (const CDomeRing& ring : rings) {
        if (!InRange(level.m_surfaces, from))
            break;
        CQzlSurface& surface = *level.m_surfaces[from];
        const std::int32_t oldMaterial = surface.m_material;
        const float oldSize[4] = {surface.m_textureWidth, surface.m_textureHeight, surface.m_xTile,
                                  surface.m_yTile};
        surface.m_material = material;
        surface.m_textureWidth = params.m_look.m_textureWidth;
        surface.m_textureHeight = params.m_look.m_textureHeight;
        surface.m_xTile = params.m_look.m_xTile;
        surface.m_yTile = params.m_look.m_yTile;
        CExtrudeParams extrude;
        extrude.m_depth = ring.m_height;
        extrude.m_indent = ring.m_indent;
        extrude.m_type = EExtrudeType::NewSector;
        extrude.m_indentAcross = params.m_curveAroundUp;
        extrude.m_indentAlong = params.m_curveAroundPlane;
        // The ring sizes are distances from the line through the nodes: a vault curving across
        // that line draws its far sides in towards it, whether the line runs through the middle
        // of the surface or along its edge.
        extrude.m_indentTowardsNodes = true;
        const std::optional<CExtrusion> ringMade = ExtrudeSurface(view, sector, from, extrude);
        if (!ringMade) {
            // The refused ring keeps its look, and the rings after it would grow from the same
            // surface: the dome stops here.
            surface.m_material = oldMaterial;
            surface.m_textureWidth = oldSize[0];
            surface.m_textureHeight = oldSize[1];
            surface.m_xTile = oldSize[2];
            surface.m_yTile = oldSize[3];
            break;
        }
        // The next ring reads this one's planes.
        RebuildAndAdd(view, edit, ringMade->m_edit);
        sector = ringMade->m_newSector;
        from = ringMade->m_endSurface;
        ringsMade = true;
    }
    if (static_cast<std::int32_t>(level.m_sectors.size()) == existing)
        return std::nullopt;
    // The merges start from the last ring, current as its extrusion leaves it.
    if (ringsMade) {
        selection.m_vertex = -1;
        selection.m_sector = sector;
        selection.m_surface = from;
    }
    // Exactly the rings made are merged, each into the sector the first grew from; each merge
    // reads the one before rebuilt.
    while (static_cast<std::int32_t>(level.m_sectors.size()) > existing) {
        const std::optional<CEditResult> merged = JoinSectors(view, first, existing);
        if (!merged)
            break;
        RebuildAndAdd(view, edit, *merged);
    }
    edit.m_surfaceAfter = -1;
    return edit;
}

// The inside dome: each ring a layer raised on the one before, built at once for the next; a ring
// the layer refuses changes nothing, and the next rises on the same surface. None, with the last
// ring's reason under the first sentence of kDomeFailedText, when no ring was made.
std::optional<CEditResult> BuildInside(C3dView& view, const CDomeParams& params,
                                       const std::vector<CDomeRing>& rings)
{
    CStepMessages messages(view);
    std::optional<CEditResult> edit;
    // Each ring starts from the level the one before left current.
    CLayerRun run;
    for (const CDomeRing& ring : rings) {
        // The first ring made is the command's first change; a later one follows the rings
        // before it.
        const CLayerParams layerParams{ring.m_height, ring.m_indent, params.m_look};
        const std::optional<CEditResult> layer =
            edit ? BuildLayerInStep(view, layerParams, run) : BuildLayer(view, layerParams, run);
        if (layer)
            RebuildAndAdd(view, edit ? *edit : edit.emplace(), *layer);
    }
    if (!edit)
        messages.RefuseForStep(kDomeFailedText);
    return edit;
}

}  // namespace

std::vector<CDomeRing> DomeRingSteps(float depth, int splits, float radius)
{
    std::vector<CDomeRing> rings;
    if (splits < 1)
        return rings;
    const auto n = static_cast<float>(splits);
    if (radius == 0.0f) {
        for (int i = 0; i < splits; ++i) {
            const float height = std::cos(static_cast<float>(i) * kPi * 0.5f / n) * depth / n;
            const float q = depth * depth / (n * n) - height * height;
            rings.push_back({height, q < 0.0f ? 0.0f : std::sqrt(q)});
        }
        return rings;
    }
    float lastHeight = 0.0f;  // H(i - 1)
    float lastIndent = 0.0f;  // radius - R(i - 1)
    for (int i = 0; i < splits; ++i) {
        const auto fi = static_cast<float>(i);
        const float h = std::cos((n - fi - 1.0f) * kPi * 0.5f / n) * depth;
        const float r = std::sin((n - fi) * kPi * 0.5f / (n + 1.0f)) * radius;
        rings.push_back({h - lastHeight, (radius - r) - lastIndent});
        lastHeight = h;
        lastIndent = radius - r;
    }
    return rings;
}

std::optional<std::string> DomeParamsRefusal(const CDomeParams& params)
{
    return FirstRefusal({RangeRefusal(params.m_depth, kDomeDepthRange),
                         RangeRefusal(params.m_splits, kDomeSplitsRange)});
}

std::optional<CEditResult> BuildDome(C3dView& view, const CDomeParams& params)
{
    CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    if (!InRange(level.m_sectors, selection.m_sector) ||
        !InRange(level.m_surfaces, selection.m_surface))
        return std::nullopt;
    const CWaitCursorScope wait(view.GetHost());
    const std::vector<CVector3> nodes = selection.m_pickedNodes;
    const float radius = DomeRadius(level, selection.m_surface, nodes);
    const std::vector<CDomeRing> rings = DomeRingSteps(params.m_depth, params.m_splits, radius);
    std::optional<CEditResult> edit;
    if (params.m_outside) {
        const std::int32_t first = selection.m_sector;
        const auto existing = static_cast<std::int32_t>(level.m_sectors.size());
        // The Create Dome command's build: nothing is changed before its rollback, which keeps
        // the undo step's snapshot.
        CLevelRollback rollback(view, kDomeFailedText, CLevelRollback::EFrom::kStepStart);
        const CSoundnessCheck soundness(level, first);
        edit = BuildOutside(view, params, rings);
        if (!edit) {
            rollback.Refuse();
            return std::nullopt;
        }
        std::vector<std::int32_t> made{first};
        for (auto s = existing; s < static_cast<std::int32_t>(level.m_sectors.size()); ++s)
            made.push_back(s);
        if (!soundness.Holds(level, SectorsAndNeighbours(level, made))) {
            rollback.Refuse(kDomeShapeText);
            return std::nullopt;
        }
    } else {
        edit = BuildInside(view, params, rings);
        if (!edit)
            return std::nullopt;
    }
    edit->m_updateViews = true;
    return edit;
}
