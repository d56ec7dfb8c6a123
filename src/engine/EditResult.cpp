#include "engine/EditResult.h"

#include <algorithm>
#include <cstddef>

namespace {

void AddOnce(std::vector<int>& list, int value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

}  // namespace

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
    result.m_sectors.push_back(current);
    return result;
}
