/*
 * Backs the Change Texture Coordinates dialog. MappableSurface gates both Apply and OK, refusing
 * silently without a surface or corners and with a message for unusable values. Apply lays
 * coordinates through ComputeTextureCoords and refills the surface's vertices while the stored
 * mapping stays. KeepTextureMapping stores all seven values first and leaves the rebuild to the
 * finish. The step functions give the spin controls' next values.
 */
#include "edit/TextureCoordinates.h"

#include "commands/EditResult.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "framework/Indices.h"
#include "level/QzlSections.h"
#include "level/TextureFit.h"

#include <algorithm>

namespace {

// The current surface when mapping can be laid on it; null otherwise (a surface without
// corners refuses silently), after the message of TextureMappingRefusal when the values are what
// refuses.
CQzlSurface* MappableSurface(C3dView& view, const CTextureMapping& mapping)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_surfaces, view.m_selection.m_surface))
        return nullptr;
    CQzlSurface* surface = At(level.m_surfaces, view.m_selection.m_surface).get();
    // A surface without corners has no start vertex to lay the texture from.
    if (surface->m_vertices.empty())
        return nullptr;
    // Values are checked only once the corner count is known, because the start corner's allowed
    // range depends on it.
    if (const auto refusal =
            TextureMappingRefusal(mapping, static_cast<int>(surface->m_vertices.size()))) {
        view.GetHost().ShowMessage(*refusal);
        return nullptr;
    }
    return surface;
}

void LayTexture(C3dView& view, const CTextureMapping& mapping)
{
    ComputeTextureCoords(view.GetLevel(), view.m_selection.m_surface, mapping.m_startVertex,
                         mapping.m_angle, mapping.m_uScale, mapping.m_vScale, mapping.m_uOffset,
                         mapping.m_vOffset, mapping.m_mirror);
}

}  // namespace

std::optional<std::string> TextureMappingRefusal(const CTextureMapping& mapping, int corners)
{
    // With no corners the allowed start range is 0 to 0. Checks stop at the first refusal: the
    // start corner first, then the offsets, scales and angle.
    if (auto refusal = RangeRefusal(mapping.m_startVertex, {0, std::max(corners - 1, 0)}))
        return refusal;
    for (const float value : {mapping.m_uOffset, mapping.m_vOffset, mapping.m_uScale,
                              mapping.m_vScale, mapping.m_angle})
        if (auto refusal = FiniteRefusal(value))
            return refusal;
    return std::nullopt;
}

bool CanChangeTextureCoordinates(const C3dView& view)
{
    return InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface);
}

CTextureMapping StoredTextureMapping(const CQzlSurface& surface)
{
    return {surface.m_startVertex, surface.m_uOffset, surface.m_vOffset, surface.m_uScale,
            surface.m_vScale,      surface.m_angle,   surface.m_mirror};
}

bool CurrentTextureMapping(const C3dView& view, CTextureMapping& mapping, int& corners)
{
    const CQzlSections& level = view.GetLevel();
    // On false, mapping and corners are left as the caller passed them.
    if (!InRange(level.m_surfaces, view.m_selection.m_surface))
        return false;
    const CQzlSurface& surface = *At(level.m_surfaces, view.m_selection.m_surface);
    mapping = StoredTextureMapping(surface);
    corners = static_cast<int>(surface.m_vertices.size());
    return true;
}

bool ApplyTextureMapping(C3dView& view, const CTextureMapping& mapping)
{
    if (MappableSurface(view, mapping) == nullptr)
        return false;
    LayTexture(view, mapping);
    RebuildSurfaceVertices(view, view.m_selection.m_sector, view.m_selection.m_surface, true);
    return true;
}

std::optional<CEditResult> KeepTextureMapping(C3dView& view, const CTextureMapping& mapping)
{
    CQzlSurface* surface = MappableSurface(view, mapping);
    if (surface == nullptr)
        return std::nullopt;
    surface->m_startVertex = mapping.m_startVertex;
    surface->m_uOffset = mapping.m_uOffset;
    surface->m_vOffset = mapping.m_vOffset;
    surface->m_uScale = mapping.m_uScale;
    surface->m_vScale = mapping.m_vScale;
    surface->m_angle = mapping.m_angle;
    surface->m_mirror = mapping.m_mirror;
    LayTexture(view, mapping);
    // Unlike Apply, no RebuildSurfaceVertices call is made here, because the returned sector is
    // rebuilt by the finish.
    return CEditResult::OfSector(view.m_selection.m_sector);
}

int StepStartVertex(int value, int delta, int corners)
{
    // One step wraps to the far end instead of taking a remainder: with 4 corners, value 0 and
    // delta 2 give 3, not 2, and value 3 with delta -1 gives 0. With 0 corners every result is 0.
    const int stepped = value - delta;
    if (stepped < 0)
        return std::max(corners - 1, 0);
    if (stepped >= corners)
        return 0;
    return stepped;
}

float StepTextureAngle(float value, int delta)
{
    // A single wrap by 360: 0 − 1 becomes 359 and 359 − (−2) becomes 1, while 360 itself stays.
    float stepped = value - static_cast<float>(delta);
    if (stepped < 0.0f)
        stepped += kTextureAngleHighest;
    else if (stepped > kTextureAngleHighest)
        stepped -= kTextureAngleHighest;
    return stepped;
}

float StepTextureValue(float value, int delta)
{
    // For example, 0 − 1 clamps to 0 and 1000 − (−1) clamps to 1000.
    return std::clamp(value - static_cast<float>(delta), 0.0f, kTextureMappingHighest);
}
