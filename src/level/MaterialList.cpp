/*
 * Builds the rows of a level's material list and keeps them in step with the level's materials.
 * Each row pairs a lower-cased name with m_item, an index into level.m_materials, or -1 for a file
 * offered from the game's or level's files. LevelMaterialItems lists the level's own materials
 * found in those files, and AddMaterialItems lists files in a chosen group. RenumberMaterialItems
 * adjusts the rows once a material index is removed, and the last two functions change the level's
 * material records.
 */
#include "level/MaterialList.h"

#include "framework/Indices.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "resources/MaterialGroupIndex.h"

#include <algorithm>

namespace {

bool Holds(const CTree& index, std::string_view name)
{
    int position = 0;
    // A nonzero result from Find counts as found; position is only an output that is not used
    // here.
    return index.Find(name, position) != 0;
}

}  // namespace

std::vector<CMaterialListItem> LevelMaterialItems(const CQzlSections& level,
                                                  const CGameResources& game)
{
    std::vector<CMaterialListItem> items;
    for (std::size_t i = 0; i < level.m_materials.size(); ++i) {
        if (!level.m_materials[i])
            continue;
        // Names are lower-cased before the lookup, while AddLevelMaterial passes the name
        // upper-cased.
        std::string name = ToLowerAscii(level.m_materials[i]->m_name);
        if (Holds(game.m_treeMaterials, name) || Holds(level.m_levelFiles, name))
            items.push_back({std::move(name), static_cast<int>(i)});
    }
    return items;
}

std::vector<CMaterialListItem> AddMaterialItems(const CQzlSections& level,
                                                const CGameResources& game, const CTree& groups,
                                                std::string_view selection)
{
    std::vector<CMaterialListItem> items;
    const auto offer = [&](const std::string& stored, bool needsExtension) {
        std::string name = ToLowerAscii(stored);
        // The level's file list can hold files other than materials, so only its names containing
        // ".mat" are offered; game material entries are taken as they are.
        if (needsExtension && name.find(".mat") == std::string::npos)
            return;
        if (InMaterialGroup(groups, name, selection))
            items.push_back({std::move(name), -1});
    };
    for (const auto& entry : game.m_treeMaterials.m_entries)
        if (entry)
            offer(entry->m_name, false);
    for (const auto& entry : level.m_levelFiles.m_entries)
        if (entry)
            offer(entry->m_name, true);
    return items;
}

void SortMaterialItems(std::vector<CMaterialListItem>& items)
{
    // Stable, so rows whose names differ only in case keep their order, with game entries ahead of
    // level files.
    std::stable_sort(items.begin(), items.end(),
                     [](const CMaterialListItem& a, const CMaterialListItem& b) {
                         return CompareNoCase(a.m_name, b.m_name) < 0;
                     });
}

std::vector<int> SectorsUsingMaterial(const CQzlSections& level, int material)
{
    std::vector<int> sectors;
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        if (!level.m_sectors[s])
            continue;
        const auto& surfaces = level.m_sectors[s]->m_surfaces;
        const bool uses = std::any_of(surfaces.begin(), surfaces.end(), [&](std::int32_t surface) {
            // Surface indices that are out of range or point at an empty slot are skipped, not
            // read.
            return InRange(level.m_surfaces, surface) && At(level.m_surfaces, surface) &&
                   At(level.m_surfaces, surface)->m_material == material;
        });
        if (uses)
            sectors.push_back(static_cast<int>(s));
    }
    return sectors;
}

int RenumberMaterialItems(std::vector<CMaterialListItem>& items, int material)
{
    const auto deleted = std::find_if(items.begin(), items.end(), [material](const auto& item) {
        return item.m_item == material;
    });
    // The deleted row's position is kept so the selection can fall back to the row that takes its
    // place.
    const std::ptrdiff_t row = deleted == items.end() ? -1 : deleted - items.begin();
    if (deleted != items.end())
        items.erase(deleted);
    // Indices above the removed one move down by one: with material 3 removed, item 5 becomes 4,
    // and items 0 to 2 stay.
    for (CMaterialListItem& item : items)
        if (item.m_item > material)
            --item.m_item;
    // A "dflt.mat" row is chosen first; otherwise the row after the deleted one, or -1 when
    // nothing was deleted or it was the last row.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (EqualsNoCase(items[i].m_name, "dflt.mat"))
            return static_cast<int>(i);
    if (row >= 0 && static_cast<std::size_t>(row) < items.size())
        return static_cast<int>(row);
    return -1;
}

int AddLevelMaterial(CQzlSections& level, std::string_view name, bool& appended)
{
    const std::size_t before = level.m_materials.size();
    const int index = level.FindOrAddMaterial(ToUpperAscii(name));
    // True only when FindOrAddMaterial grew the list, which means the name was not there before.
    appended = level.m_materials.size() != before;
    return index;
}

bool SetMaterialTiles(CQzlSections& level, int material, float tileX, float tileY)
{
    if (!InRange(level.m_materials, material) || !At(level.m_materials, material))
        return false;
    CQzlMaterial& record = *At(level.m_materials, material);
    // Exact comparison: false means both tile values already match, so true means the record
    // changed.
    if (record.m_xTile == tileX && record.m_yTile == tileY)
        return false;
    record.m_xTile = tileX;
    record.m_yTile = tileY;
    return true;
}
