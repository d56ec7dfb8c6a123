/*
 * Reads and edits the level's colour maps. ColorMapBytes takes a name from the game archive
 * whenever the game's index holds it, so a level file of the same name is then neither shown nor
 * edited. PaletteFromColorMapBytes and EditColorMapPalette both refuse bytes shorter than
 * kColorMapPaletteEnd before touching the palette at kPaletteOffset. SelectColorMap replaces the
 * list and resets every sector's index, then hands every present sector to FinishEdit for
 * rebuilding.
 */
#include "edit/ColorMapList.h"

#include "codecs/ColorMap.h"
#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "engine/AssetSources.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "framework/Indices.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "level/QzlSector.h"
#include "level/SectorLists.h"

#include <algorithm>

namespace {

// The level's own file of that name (letter case ignored); null for none.
CTreeObject* LevelFile(CQzlSections& level, std::string_view name)
{
    int position = 0;
    // Find returns 0 when the name is absent; otherwise position receives the entry's index.
    if (level.m_levelFiles.Find(name, position) == 0)
        return nullptr;
    return level.m_levelFiles.m_entries[static_cast<std::size_t>(position)].get();
}

}  // namespace

std::optional<CPalette> PaletteFromColorMapBytes(std::span<const std::uint8_t> bytes)
{
    // With at least kColorMapPaletteEnd bytes, the copy from kPaletteOffset stays inside the span.
    if (bytes.size() < kColorMapPaletteEnd)
        return std::nullopt;
    CPalette palette{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(CColorMap::kPaletteOffset),
                palette.size(), palette.begin());
    return palette;
}

bool IsGameColorMap(const CGameResources* game, std::string_view name)
{
    int position = 0;
    // Without game resources no name counts as the game's, so every colour map is then looked up
    // among the level's files.
    return game != nullptr && game->m_treeColorMaps.Find(name, position) != 0;
}

std::optional<std::vector<std::uint8_t>> ColorMapBytes(const CAssetSources& sources,
                                                       std::string_view name)
{
    // The game is asked first, so its colour map wins over a level file of the same name.
    if (IsGameColorMap(sources.m_game, name))
        return sources.ReadFromGame(sources.m_game->m_treeColorMaps, name);
    return sources.ReadFromLevel(name);
}

int PaletteCellAt(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x >= width || y >= height)
        return -1;
    // For example, a 160 x 160 area at (35, 90) gives 560 / 160 = 3 and 1440 / 160 = 9, so cell 3
    // + 16 * 9 = 147. Because x < width and y < height, each quotient is at most 15, so the result
    // lies in 0..255.
    return (16 * x) / width + 16 * ((16 * y) / height);
}

bool EditColorMapPalette(const CGameResources* game, CQzlSections& level, std::string_view name,
                         int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // The 0..255 check keeps the three bytes written inside the palette; for index 255 the last
    // byte written is the palette's final byte.
    if (IsGameColorMap(game, name) || index < 0 || index > 255)
        return false;
    CTreeObject* file = LevelFile(level, name);
    if (file == nullptr || !file->m_data)
        return false;
    std::vector<std::uint8_t>& bytes = *file->m_data;
    // Only the bytes the entry says it has count.
    const std::size_t size =
        std::min(bytes.size(), static_cast<std::size_t>(std::max(file->m_size, 0)));
    // A negative entry size counts as 0 and is refused here.
    if (size < kColorMapPaletteEnd)
        return false;
    const std::size_t at = CColorMap::kPaletteOffset + 3 * static_cast<std::size_t>(index);
    // The bytes are changed in place, so the file's size is unchanged.
    bytes[at] = red;
    bytes[at + 1] = green;
    bytes[at + 2] = blue;
    return true;
}

bool IsColorMapUsed(const CQzlSections& level, std::string_view name)
{
    return std::ranges::any_of(level.m_sectors, [&](const auto& sector) {
        // Null sectors are skipped, and an index outside the list names nothing, so that sector
        // matches no name.
        return sector && InRange(level.m_colormaps, sector->m_colormap) &&
               EqualsNoCase(At(level.m_colormaps, sector->m_colormap), name);
    });
}

bool SetColorMapList(CQzlSections& level, std::span<const std::string> names)
{
    // All the renaming, the upper-casing and the refusals are done by SetSectorList on the
    // colour-map list.
    return SetSectorList(level, kColorMapList, names);
}

bool SelectColorMap(C3dView& view, std::string_view name)
{
    CQzlSections& level = view.GetLevel();
    if (name.empty())
        return false;
    // The name is compared exactly, so a name that differs only in letter case still counts as a
    // change.
    const bool same = level.m_colormaps.size() == 1 && level.m_colormaps[0] == name &&
                      std::ranges::all_of(level.m_sectors,
                                          [](const auto& s) { return !s || s->m_colormap == 0; });
    if (same)
        return false;
    // The wait cursor stays up until the function returns, through the rebuild and the view
    // update.
    CWaitCursorScope wait(view.GetHost());
    level.m_colormaps = {std::string(name)};
    for (const auto& sector : level.m_sectors)
        if (sector)
            sector->m_colormap = 0;
    // The finish builds every sector, which fetches each surface's texture through the new
    // colour map.
    CEditResult rebuilt;
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s)
        if (level.m_sectors[s])  // a missing sector has nothing to show
            rebuilt.m_sectors.push_back(static_cast<int>(s));  // each once, in order
    FinishEdit(view, rebuilt);
    // FinishEdit rebuilds the sectors; every view is then asked to redraw with the new look.
    view.GetHost().UpdateAllViews(0);
    return true;
}
