/*
 * Collects what edits touched (sectors, surfaces, grid and mode switches, selections after them)
 * and merges consecutive results with Add. Sector deletions live in m_sectorNumbers, built on the
 * first deletion, which maps a sector's number before that deletion to its current number or -1.
 * m_removedSectors lists the before-numbers that were deleted. Add carries the earlier numbers
 * through the later result's map, so the merged result uses the numbering left after its last
 * edit.
 */
#include "engine/EditResult.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// The linear search keeps first-added order and drops duplicates.
void AddOnce(std::vector<int>& list, int value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

}  // namespace

void CEditResult::SwitchGrid(bool on)
{
    // Both flags are kept so Add can tell an edit that switched the grid off from one that left it
    // alone.
    m_gridOn = on;
    m_gridOff = !on;
}

void CEditResult::AddSector(int sector)
{
    AddOnce(m_sectors, sector);
}

void CEditResult::AddSurface(int surface)
{
    AddOnce(m_surfaces, surface);
}

void CEditResult::NoteSectorDeleted(int sector, int sectorsBefore)
{
    // On the first deletion the map starts as the identity over sectorsBefore sectors; later
    // deletions reuse it.
    if (m_sectorNumbers.empty())
        for (int s = 0; s < sectorsBefore; ++s)
            m_sectorNumbers.push_back(s);
    // For example, with 5 sectors, deleting 2 gives [0,1,-1,2,3] with removed [2]. Deleting 2
    // again (the old 3) then gives [0,1,-1,-1,2] with removed [2,3].
    for (std::size_t before = 0; before < m_sectorNumbers.size(); ++before) {
        int& now = m_sectorNumbers[before];
        if (now == sector) {
            m_removedSectors.push_back(static_cast<int>(before));
            now = -1;
        } else if (now > sector) {
            --now;
        }
    }
}

void CEditResult::Add(const CEditResult& later)
{
    const std::vector<int>& numbers = later.m_sectorNumbers;
    // A sector's number after the later edit from its number before it; -1 once deleted.
    const auto renumber = [&numbers](int sector) {
        // Numbers outside the map pass through unchanged.
        return sector >= 0 && static_cast<std::size_t>(sector) < numbers.size()
                   ? numbers[static_cast<std::size_t>(sector)]
                   : sector;
    };
    // Only a later result that deleted sectors renumbers this one.
    if (!numbers.empty()) {
        std::vector<int> kept;
        for (const int sector : m_sectors)
            if (const int now = renumber(sector); now >= 0)
                kept.push_back(now);
        m_sectors = std::move(kept);
        if (m_sectorNumbers.empty()) {
            m_removedSectors = later.m_removedSectors;
            m_sectorNumbers = numbers;
        } else {
            // Later's removed numbers are this result's current numbers, so each is found here
            // before the renumbering below overwrites them. For example, map [0,1,-1,2,3] and a
            // later deletion of 2 record original 3.
            for (const int removed : later.m_removedSectors) {
                const auto before =
                    std::find(m_sectorNumbers.begin(), m_sectorNumbers.end(), removed);
                if (before != m_sectorNumbers.end())
                    m_removedSectors.push_back(static_cast<int>(before - m_sectorNumbers.begin()));
            }
            for (int& now : m_sectorNumbers)
                if (now >= 0)
                    now = renumber(now);
        }
    }
    // Later's sectors and surfaces already use the final numbering and are appended after the kept
    // ones, without duplicates.
    for (const int sector : later.m_sectors)
        AddSector(sector);
    for (const int surface : later.m_surfaces)
        AddSurface(surface);
    if (later.m_gridOff || later.m_gridOn)
        SwitchGrid(later.m_gridOn);
    m_sectorModeOff = m_sectorModeOff || later.m_sectorModeOff;
    // These take later's value only when it tests true; otherwise the earlier one stands.
    if (later.m_editMode)
        m_editMode = later.m_editMode;
    if (later.m_pickedAfter)
        m_pickedAfter = later.m_pickedAfter;
    if (later.m_sectorAfter)
        m_sectorAfter = later.m_sectorAfter;
    if (later.m_surfaceAfter)
        m_surfaceAfter = later.m_surfaceAfter;
    m_updateViews = m_updateViews || later.m_updateViews;
}

CEditResult CEditResult::OfSector(int sector)
{
    CEditResult result;
    result.m_sectors.push_back(sector);
    return result;
}

CEditResult CEditResult::OfSectors(std::span<const int> sectors)
{
    CEditResult result;
    for (const int sector : sectors)
        result.AddSector(sector);
    return result;
}

CEditResult CEditResult::OfSectors(std::span<const int> sectors, int current)
{
    CEditResult result;
    for (const int sector : sectors)
        if (sector != current)
            result.AddSector(sector);
    // current is skipped in the loop and appended last, so it appears once and at the end: {3,5,3}
    // with current 5 gives [3,5].
    result.m_sectors.push_back(current);
    return result;
}
