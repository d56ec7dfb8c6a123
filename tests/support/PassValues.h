#pragma once
// The values the full bounds and link passes write (UpdateSectorBounds, CQzlSections::LinkAdjoins),
// for tests that compare a level's with another level's or with its own before an edit.

#include "level/QzlSections.h"

#include <cstdint>
#include <vector>

// Every adjoin's link: the sector and surface on its other side.
inline std::vector<std::int32_t> AdjoinLinks(const CQzlSections& level)
{
    std::vector<std::int32_t> links;
    for (const auto& adjoin : level.m_adjoins)
        links.insert(links.end(), {adjoin->m_otherSector, adjoin->m_otherSurface});
    return links;
}

// value's bytes, appended to bytes.
template <typename T>
void AppendBytes(std::vector<std::uint8_t>& bytes, const T& value)
{
    const auto* at = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), at, at + sizeof(value));
}

// Each sector's box, centre and radius, as their bytes, appended to bytes.
inline void AppendSectorBounds(std::vector<std::uint8_t>& bytes, const CQzlSections& level)
{
    for (const auto& sector : level.m_sectors) {
        AppendBytes(bytes, sector->m_boundBox);
        AppendBytes(bytes, sector->m_center);
        AppendBytes(bytes, sector->m_radius);
    }
}

// Each sector's box, centre and radius, each surface's normal, plane and box and every adjoin's
// link, as their bytes.
inline std::vector<std::uint8_t> PassValueBytes(const CQzlSections& level)
{
    std::vector<std::uint8_t> bytes;
    AppendSectorBounds(bytes, level);
    for (const auto& surface : level.m_surfaces) {
        AppendBytes(bytes, surface->m_normal);
        AppendBytes(bytes, surface->m_plane);
        AppendBytes(bytes, surface->m_box);
    }
    for (const std::int32_t link : AdjoinLinks(level))
        AppendBytes(bytes, link);
    return bytes;
}
