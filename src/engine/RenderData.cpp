#include "engine/RenderData.h"

#include "engine/AssetSources.h"
#include "engine/C3dView.h"
#include "engine/Camera.h"
#include "engine/EngineHost.h"
#include "engine/TextureCache.h"
#include "engine/ThingModels.h"
#include "engine/Visibility.h"
#include "framework/DocumentState.h"
#include "framework/Indices.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "framework/Workers.h"
#include "geometry/Predicates.h"
#include "geometry/SectorGrid.h"
#include "level/DeleteRenumber.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "level/QzlWriter.h"
#include "level/SectorLists.h"
#include "level/UndoHistory.h"
#include "level/VertexUses.h"
#include "math/LitVertex.h"
#include "math/Rounding.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// Box that any point grows.
constexpr CBoundingBox kEmptyBox{{kFarDistance, kFarDistance, kFarDistance},
                                 {-kFarDistance, -kFarDistance, -kFarDistance}};

void GrowBox(CBoundingBox& box, const CVector3& p)
{
    box.min = VectorMin(box.min, p);
    box.max = VectorMax(box.max, p);
}

void GrowBox(CBoundingBox& box, const CBoundingBox& other)
{
    box.min = VectorMin(box.min, other.min);
    box.max = VectorMax(box.max, other.max);
}

CVector3 CrossProduct(const CVector3& a, const CVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A light channel as a byte: channel x scale x 255, truncated; below 0 (or not a number) is 0.
std::uint32_t ChannelByte(float channel, float scale)
{
    const float value = channel * scale * 255.0f;
    if (!(value > 0.0f))
        return 0u;
    return std::min(static_cast<std::uint32_t>(value), 255u);
}

// Rounds the world vertex of each of the surface's corners to 5 decimals in the level.
// Whether every corner names a world vertex of the level and none of them moved but those from
// ownFrom on (CSplitState::m_ownVerticesFrom): the surface's box is then the one
// UpdateSectorBounds gives it, and no other sector's box changed.
bool RoundCorners(CQzlSections& level, const CQzlSurface& surface, std::size_t ownFrom)
{
    bool exact = true;
    for (const CQzlVertex& corner : surface.m_vertices) {
        if (!InRange(level.m_worldVertices, corner.m_worldVertex)) {
            exact = false;
            continue;
        }
        CWorldVertex& w = At(level.m_worldVertices, corner.m_worldVertex);
        const CWorldVertex was = w;
        PlaceOnStoredGrid(w, {w.x, w.y, w.z});
        exact = exact && (static_cast<std::size_t>(corner.m_worldVertex) >= ownFrom ||
                          (std::memcmp(&was.x, &w.x, sizeof(float)) == 0 &&
                           std::memcmp(&was.y, &w.y, sizeof(float)) == 0 &&
                           std::memcmp(&was.z, &w.z, sizeof(float)) == 0));
    }
    return exact;
}

// Fills the surface's lit vertices from its corners: position, colour (VertexColor, also as the
// specular colour), u and v over the texture size, in reverse corner order; grows the surface box
// by each point. With count, each corner's world vertex has its use count raised by 1.
void FillRenderVertices(C3dView& view, int sectorIndex, int surfaceIndex, bool count)
{
    CQzlSections& level = view.GetLevel();
    CQzlSurface& surface = *At(level.m_surfaces, surfaceIndex);
    surface.m_renderVertices.clear();
    surface.m_renderVertices.reserve(surface.m_vertices.size());
    for (std::size_t j = 0; j < surface.m_vertices.size(); ++j) {
        const CQzlVertex& corner = surface.m_vertices[j];
        if (!InRange(level.m_worldVertices, corner.m_worldVertex))
            continue;
        if (count && InRange(level.m_useCounts, corner.m_worldVertex))
            ++At(level.m_useCounts, corner.m_worldVertex);
        const CWorldVertex& w = At(level.m_worldVertices, corner.m_worldVertex);
        const CVector3 p{w.x, w.y, w.z};
        const std::uint32_t color =
            VertexColor(view, sectorIndex, surfaceIndex, static_cast<int>(j));
        surface.m_renderVertices.push_back(MakeLitVertex(p, color, color,
                                                         corner.m_u / surface.m_textureWidth,
                                                         corner.m_v / surface.m_textureHeight));
        GrowBox(surface.m_box, p);
    }
    // Lit vertices run against the corner order.
    std::reverse(surface.m_renderVertices.begin(), surface.m_renderVertices.end());
}

// The colour of the models of the things in sector.
std::uint32_t ThingColor(const C3dView& view, const CQzlSector& sector, const CQzlThing& thing)
{
    if (EqualsNoCase(thing.m_name, "ghost"))
        return ColorToVertex(view.GetSettings().m_colorGhost);
    if (view.GetDocument().m_lightMode != 0) {
        const std::uint32_t grey =
            ChannelByte(std::min(sector.m_ambientLight + sector.m_extraLight, 1.0f), 1.0f);
        return 0xFF000000u | (grey << 16) | (grey << 8) | grey;
    }
    return 0xFFFFFFFFu;
}

void ColorModel(C3doModel& model, std::uint32_t color)
{
    for (const auto& mesh : model.m_meshes) {
        if (!mesh)
            continue;
        for (C3doFace& face : mesh->m_faces)
            for (D3DLVERTEX& v : face.m_vertices)
                v.color = color;
    }
}

// The values of sector, its surfaces, their corners' world vertices and their adjoins that a
// sector build may write and the level files store, as bit patterns.
std::vector<std::uint32_t> StoredSectorValues(const CQzlSections& level, int sectorIndex)
{
    std::vector<std::uint32_t> values;
    const auto add = [&values](std::initializer_list<float> floats) {
        for (const float f : floats)
            values.push_back(std::bit_cast<std::uint32_t>(f));
    };
    const auto addVector = [&add](const CVector3& v) { add({v.x, v.y, v.z}); };
    const CQzlSector& sector = *At(level.m_sectors, sectorIndex);
    addVector(sector.m_boundBox.min);
    addVector(sector.m_boundBox.max);
    addVector(sector.m_center);
    add({sector.m_radius});
    for (const std::int32_t surfaceIndex : sector.m_surfaces) {
        if (!InRange(level.m_surfaces, surfaceIndex))
            continue;
        const CQzlSurface& surface = *At(level.m_surfaces, surfaceIndex);
        addVector(surface.m_normal);
        for (const CQzlVertex& corner : surface.m_vertices)
            if (InRange(level.m_worldVertices, corner.m_worldVertex))
                addVector(WorldPosition(level, corner.m_worldVertex));
        if (InRange(level.m_adjoins, surface.m_adjoin))
            add({At(level.m_adjoins, surface.m_adjoin)->m_dist});
    }
    return values;
}

}  // namespace

namespace {

// One counter for every level and engine: a stamp names one state of one sector, so a sector
// replaced by another (undo, delete) never matches a buffer made for the old one.
std::atomic<std::uint64_t> g_lastRenderStamp{0};

}  // namespace

void MarkSectorChanged(CQzlSector& sector)
{
    sector.m_renderVersion = ++g_lastRenderStamp;
}

std::uint64_t LastRenderStamp()
{
    return g_lastRenderStamp.load();
}

float SnapValue(const C3dView& view, float v)
{
    const float g = view.GetSettings().m_grid;
    if (!(g > 0.0f))
        return v;
    if (v < 0.0f)
        v -= g / 2.0f;
    else if (v > 0.0f)
        v += g / 2.0f;
    const float r = std::trunc(v / g) * g;
    return std::fabs(r) < 0.0001f ? 0.0f : r;
}

void SnapPoint(const C3dView& view, CVector3& out, float x, float y, float z)
{
    out = {SnapValue(view, x), SnapValue(view, y), SnapValue(view, z)};
}

float SurfaceArea(const C3dView& view, int surfaceIndex)
{
    const CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_surfaces, surfaceIndex))
        return 0.0f;
    const CQzlSurface& surface = *At(level.m_surfaces, surfaceIndex);
    const std::size_t n = surface.m_vertices.size();
    CVector3 sum;
    for (std::size_t i = 0; i < n; ++i) {
        const int a = surface.m_vertices[i].m_worldVertex;
        const int b = surface.m_vertices[(i + 1) % n].m_worldVertex;
        if (!InRange(level.m_worldVertices, a) || !InRange(level.m_worldVertices, b))
            continue;
        sum = sum + CrossProduct(WorldPosition(level, a), WorldPosition(level, b));
    }
    const CVector3& normal = surface.m_normal;
    return std::fabs(sum.x * normal.x + sum.y * normal.y + sum.z * normal.z) * 0.5f;
}

std::uint32_t VertexColor(const C3dView& view, int sectorIndex, int surfaceIndex, int cornerIndex)
{
    const CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, sectorIndex) || !InRange(level.m_surfaces, surfaceIndex))
        return 0xFFFFFFFFu;
    const CQzlSector& sector = *At(level.m_sectors, sectorIndex);
    const CQzlSurface& surface = *At(level.m_surfaces, surfaceIndex);
    if (!InRange(surface.m_vertices, cornerIndex))
        return 0xFFFFFFFFu;
    const CQzlVertex& corner = At(surface.m_vertices, cornerIndex);

    float rgb[3];
    const float intensity = corner.m_intensity[0];
    for (int c = 0; c < 3; ++c) {
        rgb[c] = intensity;
        // The sector's tint shows only in corners at full light.
        if (intensity == 1.0f && sector.m_tint[c] > 0.0f)
            rgb[c] = sector.m_tint[c] * 1.9f;
    }
    if (view.GetSettings().m_product == 1) {
        for (int c = 0; c < 3; ++c)
            rgb[c] = corner.m_intensity[c + 1];
    }
    const float base = surface.m_extraLight + sector.m_extraLight;
    for (float& channel : rgb)
        channel = std::min(base + channel, 1.0f);

    if (view.GetDocument().m_lightMode == 0 || surface.m_light == 0) {
        for (float& channel : rgb)
            channel = 1.0f;
    } else if (surface.m_light == 1) {
        for (float& channel : rgb)
            channel = 0.0f;
    }

    const bool translucent = (surface.m_faceFlags & 2u) != 0 && surface.m_adjoin > -1;
    const std::uint32_t alpha = translucent ? 0x7Fu : 0xFFu;
    const float scale = translucent ? 0.3f : 1.0f;
    return (alpha << 24) | (ChannelByte(rgb[0], scale) << 16) | (ChannelByte(rgb[1], scale) << 8) |
           ChannelByte(rgb[2], scale);
}

namespace {

// What a sector build does with the values the level files store.
enum class EStoredValues {
    // Computed: world vertices rounded, normals, the sector's box, centre and radius and the
    // adjoin distances.
    Compute,
    // Kept as the level holds them; the render data is built around them.
    Keep,
};

// Rounds the world vertex of each corner of the sector's surfaces onto the stored grid. A
// build's planes and boxes are those UpdateSectorBounds gives the sector, and every other sector
// keeps its own, unless a corner names no world vertex (the box leaves it out, the full pass
// takes the origin) or a rounded vertex moved (another sector may hold it): a builder's next cut
// then looks at the whole level again (a run of cuts goes on as it would, and ends so).
void RoundSectorCorners(C3dView& view, const CQzlSector& sector)
{
    CQzlSections& level = view.GetLevel();
    bool exact = true;
    for (const std::int32_t surfaceIndex : sector.m_surfaces)
        if (InRange(level.m_surfaces, surfaceIndex))
            exact = RoundCorners(level, *At(level.m_surfaces, surfaceIndex),
                                 view.m_split.m_ownVerticesFrom) &&
                    exact;
    if (!exact) {
        view.m_split.m_levelStale = true;
        ++view.m_split.m_staleMarks;
        if (view.m_split.m_runs == 0)
            view.m_split.m_levelCurrent = false;
    }
}

// Whether RoundSectorCorners would do anything to the sector: a corner names no world vertex or
// one off the stored grid. Rounding gives a value on the grid back as it is, so a sector for which
// this is false keeps every vertex as it is and reports nothing.
bool NeedsRounding(const CQzlSections& level, const CQzlSector& sector)
{
    for (const std::int32_t surfaceIndex : sector.m_surfaces) {
        if (!InRange(level.m_surfaces, surfaceIndex))
            continue;
        for (const CQzlVertex& corner : At(level.m_surfaces, surfaceIndex)->m_vertices) {
            if (!InRange(level.m_worldVertices, corner.m_worldVertex))
                return true;
            const CWorldVertex& w = At(level.m_worldVertices, corner.m_worldVertex);
            const CVector3 p{w.x, w.y, w.z};
            const CVector3 q = OnStoredGrid(p);
            if (std::memcmp(&p, &q, sizeof p) != 0)
                return true;
        }
    }
    return false;
}

// The surface's tiling from its material and its texture size from texture (one that has a size),
// or none.
void SetSurfaceMaterial(const CQzlSections& level, CQzlSurface& surface, CTexture* texture)
{
    surface.m_xTile = 1.0f;
    surface.m_yTile = 1.0f;
    surface.m_textureWidth = kNoTextureSize;
    surface.m_textureHeight = kNoTextureSize;
    surface.m_texture = nullptr;
    if (!InRange(level.m_materials, surface.m_material))
        return;
    const CQzlMaterial& material = *At(level.m_materials, surface.m_material);
    surface.m_xTile = material.m_xTile;
    surface.m_yTile = material.m_yTile;
    if (texture && texture->m_width > 0 && texture->m_height > 0) {
        surface.m_texture = texture;
        surface.m_textureWidth = static_cast<float>(texture->m_width);
        surface.m_textureHeight = static_cast<float>(texture->m_height);
    }
}

// Whether a build fetches textures: from the game's archive, into the engine's cache.
bool LoadsTextures(const C3dView& view)
{
    return view.GetGame().m_archive != nullptr && view.m_textureCache != nullptr;
}

// The colour map of sector's textures: its own when the level has it, none otherwise.
std::string_view SectorColorMap(const CQzlSections& level, const CQzlSector& sector)
{
    return InRange(level.m_colormaps, sector.m_colormap) ? At(level.m_colormaps, sector.m_colormap)
                                                         : std::string_view();
}

// The part of a sector's build that reads the world vertices and writes only the sector's own
// records (the surfaces it lists and their adjoins): each surface's plane, box and lit vertices
// (counting its corners' uses when asked) and, for Compute, the sector's box, centre and radius
// and the distance of each adjoin from the centre. The surfaces' materials are set before.
void ShapeSector(C3dView& view, int sectorIndex, EStoredValues stored, bool countUses)
{
    CQzlSections& level = view.GetLevel();
    CQzlSector& sector = *At(level.m_sectors, sectorIndex);
    const bool compute = stored == EStoredValues::Compute;
    if (compute)
        sector.m_boundBox = kEmptyBox;
    for (const std::int32_t surfaceIndex : sector.m_surfaces) {
        if (!InRange(level.m_surfaces, surfaceIndex))
            continue;
        CQzlSurface& surface = *At(level.m_surfaces, surfaceIndex);
        if (compute)
            CalcSurfacePlane(level, surface);
        else
            SetPlaneFromNormal(level, surface);
        surface.m_box = kEmptyBox;
        FillRenderVertices(view, sectorIndex, surfaceIndex, countUses);
        if (compute)
            GrowBox(sector.m_boundBox, surface.m_box);
    }
    if (!compute)
        return;
    const CBoundingBox& box = sector.m_boundBox;
    sector.m_center = BoxCentre(box);
    sector.m_radius = BoxRadius(box);
    // An adjoin two surfaces name takes the last one's distance.
    for (const std::int32_t surfaceIndex : sector.m_surfaces) {
        if (!InRange(level.m_surfaces, surfaceIndex))
            continue;
        const std::int32_t adjoin = At(level.m_surfaces, surfaceIndex)->m_adjoin;
        if (!InRange(level.m_adjoins, adjoin))
            continue;
        CVector3 foot;
        float distance = 0.0f;
        ProjectPointOnSurfacePlane(level, surfaceIndex, sector.m_center, foot, distance);
        At(level.m_adjoins, adjoin)->m_dist = distance;
    }
}

// count(use count) for each corner of the sector's surfaces whose world vertex has a use count.
template <typename Count>
void EachCornerUse(CQzlSections& level, int sectorIndex, const Count& count)
{
    for (const std::int32_t surfaceIndex : At(level.m_sectors, sectorIndex)->m_surfaces) {
        if (!InRange(level.m_surfaces, surfaceIndex))
            continue;
        for (const CQzlVertex& corner : At(level.m_surfaces, surfaceIndex)->m_vertices)
            if (InRange(level.m_worldVertices, corner.m_worldVertex) &&
                InRange(level.m_useCounts, corner.m_worldVertex))
                count(At(level.m_useCounts, corner.m_worldVertex));
    }
}

// Adds step to the use count of each corner's world vertex of the sector's surfaces.
void CountSectorUses(CQzlSections& level, int sectorIndex, int step)
{
    EachCornerUse(level, sectorIndex, [step](std::int32_t& uses) { uses += step; });
}

void BuildSector(C3dView& view, int sectorIndex, EStoredValues stored)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, sectorIndex))
        return;
    CQzlSector& sector = *At(level.m_sectors, sectorIndex);
    MarkSectorChanged(sector);
    // Every corner is rounded before any plane is computed, so that each normal is that of the
    // corners the level keeps.
    if (stored == EStoredValues::Compute)
        RoundSectorCorners(view, sector);
    const bool loadTextures = LoadsTextures(view);
    const CAssetSources sources{&view.GetGame(), &level.m_levelFiles};
    const std::string_view colorMap = SectorColorMap(level, sector);
    for (const std::int32_t surfaceIndex : sector.m_surfaces) {
        if (!InRange(level.m_surfaces, surfaceIndex))
            continue;
        CQzlSurface& surface = *At(level.m_surfaces, surfaceIndex);
        CTexture* texture = nullptr;
        if (loadTextures && InRange(level.m_materials, surface.m_material))
            texture = view.m_textureCache->GetTexture(
                sources, At(level.m_materials, surface.m_material)->m_name, colorMap);
        SetSurfaceMaterial(level, surface, texture);
    }
    ShapeSector(view, sectorIndex, stored, true);
}

// A build of this many sectors or more is spread over up to kMaxPassThreads threads, kSectorsPerRun
// sectors at a time; fewer are built one after another.
constexpr std::size_t kSectorsForThreads = 256;
constexpr std::size_t kSectorsPerRun = 128;

// Adds one to the use count of each corner's world vertex of each of sectors' surfaces, on
// several threads: the counts are sums, the same in any order.
void CountUsesOf(CQzlSections& level, std::span<const int> sectors)
{
    SpreadRuns(sectors.size(), kSectorsPerRun, kMaxPassThreads,
               [&level, sectors](std::size_t first, std::size_t end) {
                   for (std::size_t k = first; k < end; ++k)
                       EachCornerUse(level, sectors[k], [](std::int32_t& uses) {
                           std::atomic_ref<std::int32_t>(uses).fetch_add(1,
                                                                         std::memory_order_relaxed);
                       });
               });
}

// Whether the sectors are built together (BuildApart): they are many, in range and each named
// once, they list each surface once between them and their surfaces name each adjoin once, so
// that no sector's shaping writes a record another one writes or reads.
bool BuildsTogether(const CQzlSections& level, std::span<const int> sectors)
{
    if (sectors.size() < kSectorsForThreads)
        return false;
    std::vector<char> seen(level.m_sectors.size(), 0);
    std::vector<char> listed(level.m_surfaces.size(), 0);
    std::vector<char> named(level.m_adjoins.size(), 0);
    for (const int s : sectors) {
        if (!InRange(level.m_sectors, s) || std::exchange(seen[static_cast<std::size_t>(s)], 1))
            return false;
        for (const std::int32_t f : At(level.m_sectors, s)->m_surfaces) {
            if (!InRange(level.m_surfaces, f))
                continue;
            if (std::exchange(listed[static_cast<std::size_t>(f)], 1) != 0)
                return false;
            const std::int32_t a = At(level.m_surfaces, f)->m_adjoin;
            if (InRange(level.m_adjoins, a) && std::exchange(named[static_cast<std::size_t>(a)], 1))
                return false;
        }
    }
    return true;
}

// A sector's colour map and a surface's material, as a build fetches their texture: the colour
// map's index, -1 for a sector whose colour map the level does not have.
using CTextureKey = std::pair<std::int32_t, std::int32_t>;

CTextureKey TextureKey(const CQzlSections& level, const CQzlSector& sector,
                       const CQzlSurface& surface)
{
    return {InRange(level.m_colormaps, sector.m_colormap) ? sector.m_colormap : -1,
            surface.m_material};
}

// What a build of many sectors learns of them before it writes anything, on several threads:
// which sectors have corners to round, and the textures their surfaces take (a key for each
// surface with a material, each once).
struct CBuildSurvey {
    std::vector<char> round;  // by place in the build's list
    std::vector<CTextureKey> keys;
};

CBuildSurvey SurveySectors(const C3dView& view, std::span<const int> sectors, EStoredValues stored)
{
    const CQzlSections& level = view.GetLevel();
    const bool loadTextures = LoadsTextures(view);
    CBuildSurvey survey;
    survey.round.assign(sectors.size(), 0);
    std::vector<std::vector<CTextureKey>> runs((sectors.size() + kSectorsPerRun - 1) /
                                               kSectorsPerRun);
    SpreadRuns(
        sectors.size(), kSectorsPerRun, kMaxPassThreads, [&](std::size_t first, std::size_t end) {
            std::vector<CTextureKey>& keys = runs[first / kSectorsPerRun];
            for (std::size_t k = first; k < end; ++k) {
                const CQzlSector& sector = *At(level.m_sectors, sectors[k]);
                if (stored == EStoredValues::Compute)
                    survey.round[k] = NeedsRounding(level, sector) ? 1 : 0;
                if (!loadTextures)
                    continue;
                for (const std::int32_t f : sector.m_surfaces)
                    if (InRange(level.m_surfaces, f) &&
                        InRange(level.m_materials, At(level.m_surfaces, f)->m_material)) {
                        const CTextureKey key = TextureKey(level, sector, *At(level.m_surfaces, f));
                        if (keys.empty() || keys.back() != key)
                            keys.push_back(key);
                    }
            }
            std::ranges::sort(keys);
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        });
    for (const std::vector<CTextureKey>& keys : runs)
        survey.keys.insert(survey.keys.end(), keys.begin(), keys.end());
    std::ranges::sort(survey.keys);
    survey.keys.erase(std::unique(survey.keys.begin(), survey.keys.end()), survey.keys.end());
    return survey;
}

// BuildSector for each of sectors, in their order, with the same results, for sectors that
// BuildsTogether lets be built together: what writes records that sectors share goes in order on
// this thread (the render stamps, the corners that need rounding, and the texture cache, each
// texture fetched once: fetching a name again gives the same texture, or none again), the rest is
// spread over the cores. The use counts are counted when asked.
void BuildApart(C3dView& view, std::span<const int> sectors, EStoredValues stored, bool countUses)
{
    CQzlSections& level = view.GetLevel();
    const CBuildSurvey survey = SurveySectors(view, sectors, stored);
    for (std::size_t k = 0; k < sectors.size(); ++k) {
        CQzlSector& sector = *At(level.m_sectors, sectors[k]);
        MarkSectorChanged(sector);
        if (survey.round[k] != 0)
            RoundSectorCorners(view, sector);
    }
    std::vector<CTexture*> textures(survey.keys.size(), nullptr);
    const CAssetSources sources{&view.GetGame(), &level.m_levelFiles};
    for (std::size_t t = 0; t < survey.keys.size(); ++t) {
        const auto [colorMap, material] = survey.keys[t];
        textures[t] = view.m_textureCache->GetTexture(
            sources, At(level.m_materials, material)->m_name,
            colorMap < 0 ? std::string_view() : std::string_view(At(level.m_colormaps, colorMap)));
    }
    SpreadRuns(sectors.size(), kSectorsPerRun, kMaxPassThreads,
               [&](std::size_t first, std::size_t end) {
                   for (std::size_t k = first; k < end; ++k) {
                       const CQzlSector& sector = *At(level.m_sectors, sectors[k]);
                       for (const std::int32_t f : sector.m_surfaces) {
                           if (!InRange(level.m_surfaces, f))
                               continue;
                           CQzlSurface& surface = *At(level.m_surfaces, f);
                           const CTextureKey wanted = TextureKey(level, sector, surface);
                           const auto key = std::ranges::lower_bound(survey.keys, wanted);
                           const bool known = key != survey.keys.end() && *key == wanted;
                           SetSurfaceMaterial(
                               level, surface,
                               known ? textures[static_cast<std::size_t>(key - survey.keys.begin())]
                                     : nullptr);
                       }
                       ShapeSector(view, sectors[k], stored, false);
                   }
               });
    if (countUses)
        CountUsesOf(level, sectors);
}

// BuildSector for each of sectors, in their order: together (BuildApart) when there are many and
// they may be, one after another otherwise.
void BuildSectors(C3dView& view, std::span<const int> sectors, EStoredValues stored)
{
    if (BuildsTogether(view.GetLevel(), sectors)) {
        BuildApart(view, sectors, stored, true);
        return;
    }
    for (const int s : sectors)
        BuildSector(view, s, stored);
}

}  // namespace

void BuildSectorSurfaces(C3dView& view, int sectorIndex)
{
    BuildSector(view, sectorIndex, EStoredValues::Compute);
}

void RebuildAll(C3dView& view, bool resetCamera, ERebuildAll kind)
{
    CQzlSections& level = view.GetLevel();
    // Built anew, the level's stored values (sector numbers, boxes, planes, a compacted material
    // list, the things' sectors) may change: no snapshot taken before holds it. A snapshot's
    // level keeps every stored value as it was given back.
    CEngineHost& host = view.GetHost();
    if (kind != ERebuildAll::Snapshot) {
        NoteLevelChanged(level);
        host.RequestIdleWork();
    }
    host.BeginWaitCursor();
    host.BeginProgress("Parsing Sector Definitions...", static_cast<int>(level.m_sectors.size()));

    // Every thing model, texture and marker goes; no record may keep pointing at them (nor at
    // those of another engine on the same level: the rebuild gives every record its own anew).
    view.ClearRenderObjects();
    for (auto& thing : level.m_things) {
        thing->m_model = nullptr;
        thing->m_modelReady = 0;
    }
    for (auto& surface : level.m_surfaces)
        surface->m_texture = nullptr;

    level.m_useCounts.assign(level.m_worldVertices.size(), 0);
    if (kind == ERebuildAll::Load) {
        // A material index beyond the list stays as the file has it, for Check to report and
        // Clean Up to repair; compacting only shortens the list, so it stays beyond.
        std::vector<std::pair<std::size_t, std::int32_t>> damaged;
        for (std::size_t s = 0; s < level.m_surfaces.size(); ++s) {
            const std::int32_t m = level.m_surfaces[s]->m_material;
            if (m != -1 && !InRange(level.m_materials, m))
                damaged.emplace_back(s, m);
        }
        CompactMaterials(level);
        for (const auto& [s, m] : damaged)
            level.m_surfaces[s]->m_material = m;
    }

    // A level given back by a snapshot is shown as the snapshot holds it: every value the level
    // files store stays as it was given back, also one that a build would compute otherwise.
    const EStoredValues stored =
        kind == ERebuildAll::Snapshot ? EStoredValues::Keep : EStoredValues::Compute;
    std::vector<int> every(level.m_sectors.size());
    for (std::size_t i = 0; i < every.size(); ++i) {
        every[i] = static_cast<int>(i);
        if (stored == EStoredValues::Compute)
            level.m_sectors[i]->m_number = static_cast<std::int32_t>(i);
    }
    BuildSectors(view, every, stored);
    view.m_levelBox = kEmptyBox;
    for (const auto& sector : level.m_sectors) {
        host.StepProgress();
        GrowBox(view.m_levelBox, sector->m_boundBox);
    }

    // A snapshot given back by undo or redo differs from the level before it by an edit or two:
    // only the sets that can differ are walked again.
    // A level read from a file is shown at once with the neighbour walk's sets when the portal
    // walk's full pass may run in the background (VisibilityBackground.h).
    if (kind == ERebuildAll::Snapshot)
        ProcessSectors(view);
    else if (kind == ERebuildAll::Load && view.m_visibilityInBackground &&
             view.GetSettings().m_renderMethod == 2)
        StandInForPortalWalk(view);
    else if (kind != ERebuildAll::Resources)
        ProcessAllSectors(view);

    const std::string colorMap = ToUpperAscii(FirstColorMap(level));
    host.EndProgress();
    host.BeginProgress("Parsing 3DO Definitions...", static_cast<int>(level.m_things.size()));
    bool placed = false;
    // The sectors' boxes are those just built: one grid finds every thing's sector.
    const CSectorGrid grid(level);
    for (std::size_t i = 0; i < level.m_things.size(); ++i) {
        CQzlThing& thing = *level.m_things[i];
        thing.m_model = nullptr;
        // Making the model also files the thing under the last sector holding its position; a
        // restored thing stays in the sector the snapshot names. A sector that the level does not
        // have is damage the file brought: the thing keeps it, as the other damaged indices stay,
        // for Check to report and Clean Up to repair (placing the thing in the sector around it
        // would mend the file without a word).
        const std::int32_t sector = thing.m_sector;
        if (CreateThingModel(view, static_cast<int>(i), colorMap, resetCamera, &grid) != 0)
            placed = true;
        if (stored == EStoredValues::Keep || !InRange(level.m_sectors, sector))
            thing.m_sector = sector;
        host.StepProgress();
    }

    if (resetCamera) {
        view.m_drag.m_scrollH = 0;
        view.m_drag.m_scrollV = 0;
        if (!placed) {
            view.m_camera.m_position = BoxCentre(view.m_levelBox);
            view.m_camera.m_forwardAxis = {0.0f, 0.0f, 1.0f};
        }
        view.m_camera.m_upAxis = {0.0f, 1.0f, 0.0f};
        // The view matrix follows the camera fields, also when the player start placed them.
        const CVector3 forward = view.m_camera.m_forwardAxis;
        const CVector3 position = view.m_camera.m_position;
        SetCameraAxes(view, forward.x, forward.y, forward.z, 0.0f, 1.0f, 0.0f);
        SetCameraPosition(view, position.x, position.y, position.z);
        view.m_camera.m_savedPosition = view.m_camera.m_position;
        view.m_camera.m_savedForwardAxis = view.m_camera.m_forwardAxis;
    }
    view.m_camera.m_focusPoint = view.m_camera.m_position;
    view.m_camera.m_walkPreviousPosition = view.m_camera.m_position;

    // The visibility pass's "Sector %d processed..." notes belong to this rebuild's progress;
    // once it is over the first pane shows what it shows between messages (the device's name).
    host.SetStatusText("");
    host.EndProgress();
    host.EndWaitCursor();
}

namespace {

// The things that have a model, by sector: for a pass over many sectors, so that each sector's
// refresh visits its own things only.
class CThingsBySector {
public:
    explicit CThingsBySector(const CQzlSections& level)
    {
        for (std::size_t t = 0; t < level.m_things.size(); ++t)
            if (level.m_things[t]->m_model != nullptr)
                m_things.push_back({level.m_things[t]->m_sector, static_cast<int>(t)});
        std::sort(m_things.begin(), m_things.end());
    }

    // The things of sector, in index order.
    template <class Visit>
    void ForEach(int sector, const Visit& visit) const
    {
        auto it = std::lower_bound(m_things.begin(), m_things.end(), std::pair{sector, 0});
        for (; it != m_things.end() && it->first == sector; ++it)
            visit(it->second);
    }

private:
    std::vector<std::pair<std::int32_t, int>> m_things;  // sector, thing
};

enum class ERecolor {
    All,
    ThingsOnly,  // the surfaces have their colours (the sector was just built)
};

// RefreshSector with the things of the sector given by things (every thing when none).

void RecolorSector(C3dView& view, int sectorIndex, const CThingsBySector* things,
                   ERecolor what = ERecolor::All)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, sectorIndex))
        return;
    CQzlSector& sector = *At(level.m_sectors, sectorIndex);
    MarkSectorChanged(sector);
    if (what == ERecolor::All) {
        const bool drawAdjoins = view.GetSettings().m_adjoin != 0;
        for (const std::int32_t surfaceIndex : sector.m_surfaces) {
            if (!InRange(level.m_surfaces, surfaceIndex))
                continue;
            CQzlSurface& surface = *At(level.m_surfaces, surfaceIndex);
            if (!drawAdjoins && surface.m_adjoin > -1 && (surface.m_faceFlags & 2u) == 0)
                continue;
            const std::size_t count = surface.m_vertices.size();
            if (surface.m_renderVertices.size() != count)
                continue;
            for (std::size_t j = 0; j < count; ++j) {
                const std::uint32_t color =
                    VertexColor(view, sectorIndex, surfaceIndex, static_cast<int>(j));
                D3DLVERTEX& v = surface.m_renderVertices[count - 1 - j];
                v.color = color;
                v.specular = color;
            }
        }
    }
    const auto color = [&view, &sector](CQzlThing& thing) {
        ColorModel(*thing.m_model, ThingColor(view, sector, thing));
    };
    if (things != nullptr) {
        things->ForEach(sectorIndex, [&](int t) { color(*At(level.m_things, t)); });
        return;
    }
    for (const auto& thing : level.m_things)
        if (thing->m_sector == sectorIndex && thing->m_model != nullptr)
            color(*thing);
}

// RebuildSector with the things of the sector given by things (every thing when none).
bool RebuildSectorOf(C3dView& view, int sectorIndex, ERebuildCause cause,
                     const CThingsBySector* things)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, sectorIndex))
        return false;
    const std::vector<std::uint32_t> before = cause == ERebuildCause::View
                                                  ? StoredSectorValues(level, sectorIndex)
                                                  : std::vector<std::uint32_t>();

    // The sector's corners come off the counts and the build adds them back. Counts that do not
    // match the world vertices (a level not built yet) are counted afresh instead.
    const bool countsValid = level.m_useCounts.size() == level.m_worldVertices.size();
    if (countsValid)
        CountSectorUses(level, sectorIndex, -1);
    BuildSectorSurfaces(view, sectorIndex);
    if (!countsValid)
        CountVertexUses(level);
    RecolorSector(view, sectorIndex, things);
    return cause == ERebuildCause::Edit || StoredSectorValues(level, sectorIndex) != before;
}

}  // namespace

bool RebuildSector(C3dView& view, int sectorIndex, ERebuildCause cause)
{
    return RebuildSectorOf(view, sectorIndex, cause, nullptr);
}

bool RebuildSectors(C3dView& view, std::span<const int> sectors)
{
    CQzlSections& level = view.GetLevel();
    // One sector's refresh looks through the things itself; more share one look.
    std::optional<CThingsBySector> things;
    if (sectors.size() > 1)
        things.emplace(level);
    if (!BuildsTogether(level, sectors)) {
        bool rebuilt = false;
        for (const int sector : sectors)
            rebuilt =
                RebuildSectorOf(view, sector, ERebuildCause::Edit, things ? &*things : nullptr) ||
                rebuilt;
        return rebuilt;
    }
    // Many sectors are built together, with the same results as one after another, where each
    // one's corners come off the use counts and its build adds them back: the counts stay as they
    // are, or are counted afresh when they did not match the world vertices.
    const bool countsValid = level.m_useCounts.size() == level.m_worldVertices.size();
    BuildApart(view, sectors, EStoredValues::Compute, false);
    if (!countsValid)
        CountVertexUses(level);
    // A sector just built has its surfaces' colours (RecolorSector would give each corner the
    // colour it has): what is left is its things' colours, under a new stamp.
    for (const int sector : sectors)
        RecolorSector(view, sector, &*things, ERecolor::ThingsOnly);
    return !sectors.empty();
}

void RefreshSector(C3dView& view, int sectorIndex)
{
    RecolorSector(view, sectorIndex, nullptr);
}

void RefreshThingsFrom(C3dView& view, int first)
{
    CQzlSections& level = view.GetLevel();
    for (const auto& thing : level.m_things)
        if (thing->m_sector >= first && InRange(level.m_sectors, thing->m_sector) &&
            thing->m_model != nullptr)
            ColorModel(*thing->m_model,
                       ThingColor(view, *At(level.m_sectors, thing->m_sector), *thing));
}

void RefreshAllSectors(C3dView& view)
{
    const CThingsBySector things(view.GetLevel());
    for (std::size_t i = 0; i < view.GetLevel().m_sectors.size(); ++i)
        RecolorSector(view, static_cast<int>(i), &things);
    view.m_camera.m_jump = true;
    view.GetHost().RequestFrame(true);
    view.m_camera.m_jump = false;
}

void RebuildSurfaceVertices(C3dView& view, int sectorIndex, int surfaceIndex, bool render)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_surfaces, surfaceIndex))
        return;
    FillRenderVertices(view, sectorIndex, surfaceIndex, false);
    if (InRange(level.m_sectors, sectorIndex))
        MarkSectorChanged(*At(level.m_sectors, sectorIndex));
    if (render) {
        view.GetHost().RequestFrame(true);
        view.GetHost().SetModifiedFlag(true);
    }
}

void UpdateSurfaceVertices(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    CEngineHost& host = view.GetHost();
    host.BeginWaitCursor();
    host.BeginProgress("Updating Surface Vertices...",
                       static_cast<int>(level.m_worldVertices.size()));

    for (std::size_t wi = 0; wi < level.m_worldVertices.size(); ++wi) {
        host.StepProgress();
        const CWorldVertex& wv = level.m_worldVertices[wi];
        const CVector3 w{wv.x, wv.y, wv.z};
        for (const auto& sector : level.m_sectors) {
            if (!PointInBox(sector->m_boundBox, w))
                continue;
            for (const std::int32_t surfaceIndex : sector->m_surfaces) {
                if (!InRange(level.m_surfaces, surfaceIndex))
                    continue;
                CQzlSurface& surface = *At(level.m_surfaces, surfaceIndex);
                if (!PointInBox(surface.m_box, w))
                    continue;
                const std::size_t count = surface.m_vertices.size();
                for (std::size_t k = 0; k < count; ++k) {
                    const CQzlVertex& a = surface.m_vertices[k];
                    const CQzlVertex& b = surface.m_vertices[(k + 1) % count];
                    if (!InRange(level.m_worldVertices, a.m_worldVertex) ||
                        !InRange(level.m_worldVertices, b.m_worldVertex))
                        continue;
                    float t = 0.0f;
                    if (!PointOnLineParam(WorldPosition(level, a.m_worldVertex),
                                          WorldPosition(level, b.m_worldVertex), w, t, 0.0001f) ||
                        !(t > 0.0001f && t < 0.9999f))
                        continue;
                    CQzlVertex corner;
                    corner.m_worldVertex = static_cast<std::int32_t>(wi);
                    corner.m_u = a.m_u + (b.m_u - a.m_u) * t;
                    corner.m_v = a.m_v + (b.m_v - a.m_v) * t;
                    for (int c = 0; c < 4; ++c)
                        corner.m_intensity[c] =
                            a.m_intensity[c] + (b.m_intensity[c] - a.m_intensity[c]) * t;
                    int position = 0;
                    if (FindTextureVertex(level, corner.m_u, corner.m_v, position) == 0) {
                        CWorldVertex entry;
                        entry.extra[3] = corner.m_u;
                        entry.extra[4] = corner.m_v;
                        level.m_textureVertices.insert(level.m_textureVertices.begin() +
                                                           static_cast<std::ptrdiff_t>(position),
                                                       entry);
                    }
                    corner.m_textureVertex = position;
                    surface.m_vertices.insert(surface.m_vertices.begin() +
                                                  static_cast<std::ptrdiff_t>((k + 1) % count),
                                              std::move(corner));
                    break;
                }
            }
        }
    }

    host.EndProgress();
    host.RequestFrame(true);
    RebuildAll(view, false);
    view.m_selection.m_surface = -1;
    host.EndWaitCursor();
}
