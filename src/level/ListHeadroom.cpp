#include "level/ListHeadroom.h"

#include "level/QzlSections.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kLeastHeadroom = 4096;

template <typename T>
bool KeepRoom(std::vector<T>& list)
{
    const std::size_t room = ListHeadroom(list.size());
    // Below half the room the list grows again, so that an edit or two does not move it in every
    // idle time; the bound stays room free elements beyond the size.
    if (list.capacity() - list.size() >= room / 2)
        return false;
    list.reserve(list.size() + room);
    return true;
}

}  // namespace

std::size_t ListHeadroom(std::size_t size)
{
    return std::max(kLeastHeadroom, size / 8);
}

bool KeepListHeadroom(CQzlSections& level)
{
    bool grown = KeepRoom(level.m_worldVertices);
    grown |= KeepRoom(level.m_useCounts);
    grown |= KeepRoom(level.m_textureVertices);
    grown |= KeepRoom(level.m_adjoins);
    grown |= KeepRoom(level.m_surfaces);
    grown |= KeepRoom(level.m_sectors);
    grown |= KeepRoom(level.m_things);
    return grown;
}
