/*
 * Measures how much of a sector-indexed name list is in use, and replaces such a list while
 * renumbering sectors by name. SetSectorList works in two passes: the first maps each sector's old
 * index through FindListName into a side vector and can refuse, and the second writes the new
 * indexes and list. The level is therefore untouched when it returns false. SoundsUsed and
 * SetSoundList bind these routines to the sound list.
 */
#include "level/SectorLists.h"

#include "framework/Indices.h"
#include "framework/StringUtil.h"
#include "level/QzlSections.h"
#include "level/QzlSector.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// Example: sector indexes 2, -1 and 5 give max(0, 3, 0, 6) = 6. Null sectors are skipped, and
// because used starts at 0 a negative index never raises it.
int ListEntriesUsed(const CQzlSections& level, std::int32_t CQzlSector::*index)
{
    if (level.m_sectors.empty())
        return -1;
    // In 64 bits: a damaged level may give the largest index there is.
    std::int64_t used = 0;
    for (const auto& sector : level.m_sectors)
        if (sector)
            used = std::max(used, static_cast<std::int64_t>((*sector).*index) + 1);
    // An index of INT32_MAX plus one cannot overflow in 64 bits, and is then capped here.
    return static_cast<int>(std::min<std::int64_t>(used, std::numeric_limits<int>::max()));
}

int SectorColorMapOrFirst(const CQzlSections& level, int sector)
{
    // A null sector is treated like an index outside the list.
    if (!InRange(level.m_sectors, sector) || !At(level.m_sectors, sector))
        return 0;
    const std::int32_t colormap = At(level.m_sectors, sector)->m_colormap;
    return InRange(level.m_colormaps, colormap) ? colormap : 0;
}

const std::string& FirstColorMap(const CQzlSections& level)
{
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    return level.m_colormaps.empty() ? kNone : level.m_colormaps.front();
}

int FindListName(std::span<const std::string> names, std::string_view name)
{
    const auto found = std::ranges::find_if(
        names, [name](const std::string& each) { return EqualsNoCase(each, name); });
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

bool SetSectorList(CQzlSections& level, const CSectorListKind& kind,
                   std::span<const std::string> names)
{
    const std::vector<std::string>& old = level.*kind.m_list;
    std::vector<std::string> upper;
    upper.reserve(names.size());
    for (const std::string& name : names)
        upper.push_back(ToUpperAscii(name));
    // Renaming or reordering names alone counts as a change even when no sector index moves.
    bool changed = upper != old;
    std::vector<std::int32_t> renumbered;
    for (const auto& sector : level.m_sectors) {
        // A null sector still gets a slot, so renumbered stays parallel to m_sectors by position.
        std::int32_t index = sector ? (*sector).*kind.m_index : -1;
        if (sector && InRange(old, index)) {
            // Example: old {"A","B"}, names {"b","a"} become {"B","A"}, so a sector at 0 ("A")
            // moves to 1.
            index = FindListName(upper, At(old, index));
            // Returns before any sector or list is written.
            if (index < 0 && kind.m_refuseGone)
                return false;
        } else if (sector && index >= 0 && !kind.m_refuseGone) {
            index = -1;  // names no entry: there is no sound to follow
        }
        changed = changed || (sector && index != (*sector).*kind.m_index);
        renumbered.push_back(index);
    }
    if (!changed)
        return false;
    // Only reached once every sector has been checked.
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s)
        if (level.m_sectors[s])
            (*level.m_sectors[s]).*kind.m_index = renumbered[s];
    level.*kind.m_list = std::move(upper);
    return true;
}

int SoundsUsed(const CQzlSections& level)
{
    return ListEntriesUsed(level, &CQzlSector::m_sound);
}

bool SetSoundList(CQzlSections& level, std::span<const std::string> names)
{
    return SetSectorList(level, kSoundList, names);
}
