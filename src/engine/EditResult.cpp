#include "engine/EditResult.h"

#include <algorithm>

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

CEditResult CEditResult::OfSector(int sector)
{
    CEditResult result;
    result.m_sectors.push_back(sector);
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
