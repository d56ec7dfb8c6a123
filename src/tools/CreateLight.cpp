/*
 * Lights corners of the level from the current selection. SourceOf reads the sector, the surface
 * of the current corner and the corner. PositionOf turns these into the light's place. PaintLight
 * then either gives the chosen corners the start colour flat (PaintFlat), or walks every sector
 * and blends the start colour into the end colour by each corner's distance (PaintByDistance). It
 * then refreshes only the sectors reached. LightIntensities turns a packed colour into the four
 * intensities both painters write.
 */
#include "tools/CreateLight.h"

#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "framework/Indices.h"
#include "geometry/Predicates.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using CIntensities = std::array<float, 4>;

// The parts of the selection the light reads, each -1 when none or out of range.
struct CLightSource {
    int m_sector = -1;
    int m_surface = -1;  // V: the surface of the current corner
    int m_corner = -1;   // C: the current corner, an index into V's corners
};

// Fills the fields in order and stops at the first one out of range. A surface is thus kept only
// with a valid sector, and a corner only with a valid surface and world vertex.
CLightSource SourceOf(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    CLightSource source;
    if (!InRange(level.m_sectors, selection.m_sector))
        return source;
    source.m_sector = selection.m_sector;
    if (!InRange(level.m_surfaces, selection.m_vertexSurface))
        return source;
    source.m_surface = selection.m_vertexSurface;
    const CQzlSurface& surface = *At(level.m_surfaces, source.m_surface);
    if (InRange(surface.m_vertices, selection.m_vertex) &&
        InRange(level.m_worldVertices,
                surface.m_vertices[static_cast<std::size_t>(selection.m_vertex)].m_worldVertex))
        source.m_corner = selection.m_vertex;
    return source;
}

// Returns the default vector without a sector, the sector's m_center without a surface, the middle
// of the surface's box without a corner, and otherwise the corner's world position.
CVector3 PositionOf(const CQzlSections& level, const CLightSource& source)
{
    if (source.m_sector < 0)
        return {};
    if (source.m_surface < 0)
        return At(level.m_sectors, source.m_sector)->m_center;
    const CQzlSurface& surface = *At(level.m_surfaces, source.m_surface);
    if (source.m_corner < 0)
        return (surface.m_box.min + surface.m_box.max) / 2.0f;
    return WorldPosition(level, At(surface.m_vertices, source.m_corner).m_worldVertex);
}

// Gives corner the intensities; true when that changed any of them.
bool SetIntensities(CQzlVertex& corner, const CIntensities& intensities)
{
    // Comparing first lets a repaint with the same colour report no change, so PaintLight then
    // returns nothing.
    if (std::equal(intensities.begin(), intensities.end(), corner.m_intensity))
        return false;
    std::copy(intensities.begin(), intensities.end(), corner.m_intensity);
    return true;
}

// The sectors the light reaches (the light's own sector first) and whether any corner changed.
struct CLightResult {
    std::vector<int> m_sectors;
    bool m_changed = false;
};

// Paints only the source sector: every corner of its surfaces when no surface is chosen, every
// corner of the one surface when no corner is chosen, and otherwise that single corner.
void PaintFlat(CQzlSections& level, const CLightSource& source, const CIntensities& start,
               CLightResult& result)
{
    for (const std::int32_t f : At(level.m_sectors, source.m_sector)->m_surfaces) {
        if (!InRange(level.m_surfaces, f) || (source.m_surface >= 0 && f != source.m_surface))
            continue;
        std::vector<CQzlVertex>& corners = At(level.m_surfaces, f)->m_vertices;
        for (std::size_t k = 0; k < corners.size(); ++k)
            if (source.m_corner < 0 || static_cast<int>(k) == source.m_corner)
                result.m_changed |= SetIntensities(corners[k], start);
    }
}

void PaintByDistance(CQzlSections& level, const CLightSource& source, const CVector3& light,
                     const CLightParams& params, CLightResult& result)
{
    const CIntensities start = LightIntensities(params.m_startColor);
    const CIntensities end = LightIntensities(params.m_endColor);
    const CQzlSector& own = *At(level.m_sectors, source.m_sector);
    const bool atCentre = source.m_surface < 0 && source.m_corner < 0;
    for (std::size_t t = 0; t < level.m_sectors.size(); ++t) {
        const auto target = static_cast<int>(t);
        int position = 0;
        // Lit from the sector centre, the own sector is not painted. Any sector for which the own
        // sector's FindSortedIndex returns 0 is skipped as well.
        if ((atCentre && target == source.m_sector) || own.FindSortedIndex(target, position) == 0)
            continue;
        bool lit = false;
        for (const std::int32_t f : level.m_sectors[t]->m_surfaces) {
            // Lit from a surface's middle, that surface keeps all its corners. Lit from a corner,
            // only that corner is left out, below.
            if (!InRange(level.m_surfaces, f) || (source.m_corner < 0 && f == source.m_surface))
                continue;
            std::vector<CQzlVertex>& corners = At(level.m_surfaces, f)->m_vertices;
            for (std::size_t k = 0; k < corners.size(); ++k) {
                if (f == source.m_surface && static_cast<int>(k) == source.m_corner)
                    continue;
                if (!InRange(level.m_worldVertices, corners[k].m_worldVertex))
                    continue;
                const CVector3 p = WorldPosition(level, corners[k].m_worldVertex);
                // along is 0 at the light and 1 at m_distance. For example, with m_distance 5, a
                // corner 2 away gets along 0.4, so it takes 0.6 of the start colour plus 0.4 of
                // the end colour.
                const float along = VectorLength(p - light) / params.m_distance;
                // Written negated so that a NaN is skipped too; corners beyond the distance keep
                // their intensities.
                if (!(along <= 1.0f))
                    continue;
                CIntensities blend{};
                for (std::size_t i = 0; i < blend.size(); ++i)
                    blend[i] = along * end[i] + (1.0f - along) * start[i];
                result.m_changed |= SetIntensities(corners[k], blend);
                lit = true;
            }
        }
        // Each reached sector is listed only once; PaintLight has already put the own sector
        // first.
        if (lit && std::find(result.m_sectors.begin(), result.m_sectors.end(), target) ==
                       result.m_sectors.end())
            result.m_sectors.push_back(target);
    }
}

}  // namespace

std::array<float, 4> LightIntensities(std::uint32_t color)
{
    // Red sits in bits 0-7, green in 8-15 and blue in 16-23, each scaled to 0..1. The result is
    // blue, red, green, blue, so 0x0000FF gives {0, 1, 0, 0}.
    const auto byte = [color](int shift) {
        return static_cast<float>((color >> shift) & 0xFFu) / 255.0f;
    };
    const float red = byte(0);
    const float green = byte(8);
    const float blue = byte(16);
    return {blue, red, green, blue};
}

bool LightDistanceInRange(float distance)
{
    return kLightDistanceRange.Holds(distance);
}

std::string LightDistanceRangeText()
{
    return NumberRangeText(kLightDistanceLow, kLightDistanceHigh);
}

std::optional<std::string> LightParamsRefusal(const CLightParams& params)
{
    if (LightDistanceInRange(params.m_distance))
        return std::nullopt;
    return LightDistanceRangeText();
}

CVector3 LightPosition(const C3dView& view)
{
    return PositionOf(view.GetLevel(), SourceOf(view));
}

std::optional<CEditResult> PaintLight(C3dView& view, const CLightParams& params)
{
    CQzlSections& level = view.GetLevel();
    const CLightSource source = SourceOf(view);
    if (source.m_sector < 0)
        return std::nullopt;
    CLightResult result;
    result.m_sectors.push_back(source.m_sector);
    if (params.m_distanceDependent)
        PaintByDistance(level, source, PositionOf(level, source), params, result);
    else
        PaintFlat(level, source, LightIntensities(params.m_startColor), result);
    // When no corner changed, no sector is refreshed and the level is not marked modified.
    if (!result.m_changed)
        return std::nullopt;
    for (const int sector : result.m_sectors)
        RefreshSector(view, sector);
    CEngineHost& host = view.GetHost();
    // The corners' light is stored in the level: also with undo switched off ("UndoRedo" 0).
    host.SetModifiedFlag(true);
    host.UpdateAllViews(0);
    host.RequestFrame(true);
    return CEditResult{};
}
