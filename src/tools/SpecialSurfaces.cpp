/*
 * Applies one fixed surface effect to the selected surface and copies it onto the surface on the
 * far side of that surface's adjoin. MakeSurfaceEffect first checks the selection and fetches the
 * material's texture through EffectTexture. It then writes the effect into the front surface and
 * its adjoin, finds the back surface with OtherSide and copies the front's values onto it. It ends
 * with the kind's own work: the underwater sector values, which use FindSound, or cogs added
 * through AddEffectCog. Every refusal comes before the first change to the level, so a refused
 * call leaves it as it was.
 */
#include "tools/SpecialSurfaces.h"

#include "commands/EditResult.h"
#include "engine/AssetSources.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "framework/CFormat.h"
#include "framework/Indices.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/QzlAdjoin.h"
#include "level/QzlCog.h"
#include "level/QzlSections.h"
#include "level/QzlSector.h"
#include "level/QzlSurface.h"
#include "tools/BuilderSteps.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

// The texture of material through colorMap, from the game's material indexes or the level's own
// files; null without the game's archive or when the material is in neither (the texture cache
// alone would fall back to the default material).
CTexture* EffectTexture(C3dView& view, std::string_view material, std::string_view colorMap)
{
    const CGameResources& game = view.GetGame();
    if (game.m_archive == nullptr || view.m_textureCache == nullptr)
        return nullptr;
    const CAssetSources sources{&game, &view.GetLevel().m_levelFiles};
    // The lookups stop at the first source that has the material, tried in order: the game's
    // material index, its 3do index, then the level's files.
    if (!sources.ReadFromGame(game.m_treeMaterials, material) &&
        !sources.ReadFromGame(game.m_tree3do, material) && !sources.ReadFromLevel(material))
        return nullptr;
    CTexture* texture = view.m_textureCache->GetTexture(sources, material, colorMap);
    // A texture without a positive width and height counts as missing, since the front surface's
    // texture size is taken from these values.
    if (texture == nullptr || texture->m_width <= 0 || texture->m_height <= 0)
        return nullptr;
    return texture;
}

// The first surface, sectors and their surface lists in order, whose adjoin is mirror, with its
// sector; -1, -1 when there is none.
std::pair<int, int> OtherSide(const CQzlSections& level, std::int32_t mirror)
{
    if (!InRange(level.m_adjoins, mirror))
        return {-1, -1};
    // Only surfaces that some sector lists can be found here, so the sector index returned with a
    // surface is always one whose list holds it.
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s)
        for (const std::int32_t surface : level.m_sectors[s]->m_surfaces)
            if (InRange(level.m_surfaces, surface) &&
                At(level.m_surfaces, surface)->m_adjoin == mirror)
                return {static_cast<int>(s), surface};
    return {-1, -1};
}

void AddEffectCog(CQzlSections& level, const char* script, std::vector<std::string> values)
{
    // The cog is appended after every cog already in the level, with its values in the order they
    // are passed.
    auto cog = std::make_unique<CQzlCog>(script);
    cog->m_values = std::move(values);
    level.m_cogs.push_back(std::move(cog));
}

// The index of name in the level's sound names (letter case ignored), appended when missing.
int FindSound(CQzlSections& level, std::string_view name)
{
    const auto found = std::find_if(level.m_sounds.begin(), level.m_sounds.end(),
                                    [name](const std::string& s) { return EqualsNoCase(s, name); });
    if (found != level.m_sounds.end())
        return static_cast<int>(found - level.m_sounds.begin());
    // The new name goes at the end, so its index is the list's old size; it is stored in the case
    // given.
    level.m_sounds.emplace_back(name);
    return static_cast<int>(level.m_sounds.size()) - 1;
}

}  // namespace

std::optional<CEditResult> MakeSurfaceEffect(C3dView& view, const CSurfaceEffect& effect)
{
    CQzlSections& level = view.GetLevel();
    const int s = view.m_selection.m_sector;
    const int f = view.m_selection.m_surface;
    if (!InRange(level.m_sectors, s) || !InRange(level.m_surfaces, f))
        return std::nullopt;
    const std::vector<std::int32_t>& surfaces = At(level.m_sectors, s)->m_surfaces;
    // A valid surface index alone is not enough: the surface must be in the current sector's own
    // list.
    if (std::find(surfaces.begin(), surfaces.end(), f) == surfaces.end())
        return std::nullopt;
    CQzlSurface& front = *At(level.m_surfaces, f);
    // The effect's adjoin flags and the search for the other side both go through this adjoin, so
    // a surface without one is refused.
    if (!InRange(level.m_adjoins, front.m_adjoin))
        return std::nullopt;

    std::string colorMap;
    const std::int32_t colorMapIndex = At(level.m_sectors, s)->m_colormap;
    // An out-of-range colour map index leaves the colour map name empty for the texture lookup.
    if (InRange(level.m_colormaps, colorMapIndex))
        colorMap = At(level.m_colormaps, colorMapIndex);
    CTexture* texture = EffectTexture(view, effect.m_material, colorMap);
    if (texture == nullptr) {
        view.GetHost().ShowMessage(std::string("Cannot find the texture ") + effect.m_material +
                                   ".");
        return std::nullopt;
    }

    front.m_texture = texture;
    front.m_textureWidth = static_cast<float>(texture->m_width);
    front.m_textureHeight = static_cast<float>(texture->m_height);
    front.m_surfaceFlags = effect.m_surfaceFlags;
    front.m_faceFlags = effect.m_faceFlags;
    front.m_geo = effect.m_geo;
    front.m_light = effect.m_light;
    front.m_tex = effect.m_tex;
    front.m_extraLight = effect.m_extraLight;
    // The material is looked up or appended only after the texture is found, so a refused call
    // adds no material.
    front.m_material = level.FindOrAddMaterial(effect.m_material);
    CQzlAdjoin& adjoin = *At(level.m_adjoins, front.m_adjoin);
    adjoin.m_flags = effect.m_adjoinFlags;
    // The edit counts even when no other side turns up, in which case the result names S alone.
    view.GetHost().SetModifiedFlag(true);
    CEditResult result = CEditResult::OfSector(s);

    const auto [t, g] = OtherSide(level, adjoin.m_mirror);
    if (g < 0)
        return result;
    CQzlSurface& back = *At(level.m_surfaces, g);
    back.m_texture = front.m_texture;
    back.m_surfaceFlags = front.m_surfaceFlags;
    back.m_faceFlags = front.m_faceFlags;
    back.m_geo = front.m_geo;
    back.m_light = front.m_light;
    back.m_tex = front.m_tex;
    back.m_extraLight = front.m_extraLight;
    back.m_material = front.m_material;
    // The back's adjoin index equals mirror, which OtherSide has already checked against the
    // adjoin list.
    At(level.m_adjoins, back.m_adjoin)->m_flags = adjoin.m_flags;

    result.AddSector(t);
    switch (effect.m_kind) {
    case ESurfaceEffectKind::Water: {
        CQzlSector& behind = *At(level.m_sectors, t);
        behind.m_sound = FindSound(level, kUnderwaterSound);
        behind.m_soundVolume = kUnderwaterSoundVolume;
        behind.m_flags = kUnderwaterSectorFlags;
        break;
    }
    case ESurfaceEffectKind::TwoCogs:
        // Each cog names one side: the first names f, the second g. The script name is listed
        // between the two additions.
        AddEffectCog(level, effect.m_script, {FormatC("%d", f)});
        AddCogScriptName(level, effect.m_script);
        AddEffectCog(level, effect.m_script, {FormatC("%d", g)});
        break;
    case ESurfaceEffectKind::OneCogBoth:
        // A single cog carries both surface indices, the front's first.
        AddEffectCog(level, effect.m_script, {FormatC("%d", f), FormatC("%d", g)});
        AddCogScriptName(level, effect.m_script);
        break;
    }
    return result;
}
