/*
 * Collects what an edit changed and merges the results of nested edits. The sector and surface
 * lists are kept free of duplicates by one CListIndex each, which searches a short list and keeps
 * a hash set for a long one, catching up on values appended to the list directly.
 * NoteSectorDeleted builds a map from before-edit to current sector numbers as deletions happen,
 * and Add composes a later edit's map and lists into this one.
 */
#include "commands/EditResult.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// Up to this many values a list is searched; beyond, its values are kept in a set.
constexpr std::size_t kSearchedValues = 16;

}  // namespace

void CEditResult::CListIndex::CatchUp(const std::vector<int>& list)
{
    if (m_taken > list.size() || (m_taken > 0 && list[m_taken - 1] != m_lastTaken))
        Forget();
    if (m_taken == 0)
        m_values.reserve(list.size() * 2);
    for (; m_taken < list.size(); ++m_taken)
        m_values.insert(list[m_taken]);
    if (m_taken > 0)
        m_lastTaken = list[m_taken - 1];
}

void CEditResult::CListIndex::Forget()
{
    m_values.clear();
    m_taken = 0;
}

bool CEditResult::CListIndex::AddOnce(std::vector<int>& list, int value)
{
    // Below 16 values the list is searched and the set is left alone; once the list reaches 16,
    // the first CatchUp takes in all of it from m_taken.
    if (list.size() < kSearchedValues) {
        if (std::find(list.begin(), list.end(), value) != list.end())
            return false;
        list.push_back(value);
        return true;
    }
    CatchUp(list);
    if (!m_values.insert(value).second)
        return false;
    list.push_back(value);
    // Keeps the set in step with the list, so the next CatchUp has nothing to take in.
    m_taken = list.size();
    m_lastTaken = value;
    return true;
}

void CEditResult::SwitchGrid(bool on)
{
    m_gridOn = on;
    // Both flags are written so that exactly one is true, which lets Add tell a switch from no
    // switch.
    m_gridOff = !on;
}

void CEditResult::AddSector(int sector)
{
    m_sectorIndex.AddOnce(m_sectors, sector);
}

void CEditResult::AddSurface(int surface)
{
    m_surfaceIndex.AddOnce(m_surfaces, surface);
}

void CEditResult::NoteSectorDeleted(int sector, int sectorsBefore)
{
    // The first deletion starts an identity map: with 5 sectors, deleting 2 gives [0, 1, -1, 2, 3]
    // and records 2; deleting the new 2 then gives [0, 1, -1, -1, 2] and records 3.
    if (m_sectorNumbers.empty())
        for (int s = 0; s < sectorsBefore; ++s)
            m_sectorNumbers.push_back(s);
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
        // Numbers outside the later map pass through unchanged.
        return sector >= 0 && static_cast<std::size_t>(sector) < numbers.size()
                   ? numbers[static_cast<std::size_t>(sector)]
                   : sector;
    };
    if (!numbers.empty()) {
        std::vector<int> kept;
        for (const int sector : m_sectors)
            if (const int now = renumber(sector); now >= 0)
                kept.push_back(now);
        m_sectors = std::move(kept);
        m_sectorIndex.Forget();
        if (m_sectorNumbers.empty()) {
            m_removedSectors = later.m_removedSectors;
            m_sectorNumbers = numbers;
        } else {
            for (const int removed : later.m_removedSectors) {
                // The later edit's removed sectors are numbered as they were after this edit, and
                // the index holding that number is their number before this edit, so this search
                // must come before the renumbering below.
                const auto before =
                    std::find(m_sectorNumbers.begin(), m_sectorNumbers.end(), removed);
                if (before != m_sectorNumbers.end())
                    m_removedSectors.push_back(static_cast<int>(before - m_sectorNumbers.begin()));
            }
            // Composes the two maps: this [0, -1, 1, 2] and later [0, -1, 1] give [0, -1, -1, 1].
            for (int& now : m_sectorNumbers)
                if (now >= 0)
                    now = renumber(now);
        }
    }
    for (const int sector : later.m_sectors)
        AddSector(sector);
    for (const int surface : later.m_surfaces)
        AddSurface(surface);
    // Only a later edit that switched the grid overrides this edit's switch.
    if (later.m_gridOff || later.m_gridOn)
        SwitchGrid(later.m_gridOn);
    m_sectorModeOff = m_sectorModeOff || later.m_sectorModeOff;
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
    // current is skipped in the loop and appended directly, so it appears once and last.
    result.m_sectors.push_back(current);
    return result;
}
