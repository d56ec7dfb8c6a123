/*
 * Moves each thing of one sector into the first listed sector whose outline holds its position; a
 * thing no candidate holds keeps its sector.
 */
#include "tools/BuiltShape.h"

#include "framework/Indices.h"
#include "geometry/Predicates.h"
#include "level/QzlSections.h"

#include <algorithm>

void MoveThingsInto(CQzlSections& level, std::int32_t from, const std::vector<std::int32_t>& into)
{
    for (const auto& thing : level.m_things) {
        if (thing->m_sector != from)
            continue;
        // Out-of-range or empty candidate slots are skipped, and list order decides between
        // overlapping sectors.
        const auto holder = std::find_if(into.begin(), into.end(), [&](std::int32_t sector) {
            return InRange(level.m_sectors, sector) && At(level.m_sectors, sector) &&
                   PointInSector(level, sector, thing->m_position, 0.0f);
        });
        if (holder != into.end())
            thing->m_sector = *holder;
    }
}
