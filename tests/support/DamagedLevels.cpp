/*
 * Lists named ways of damaging one index of a fixed level, each a function paired with whether the
 * loaders still open it. DamagedLevels hands out the table, in which every opening entry comes
 * before the non-opening ones. MakeDamagedLevel builds the undamaged level, which is already
 * finished, and only then applies one damage. So the bounds, planes and linked adjoins are those
 * of the undamaged level. ThingsInNoSector is kept outside the table.
 */
#include "support/DamagedLevels.h"

#include "support/FixtureLevels.h"

#include <cstddef>

namespace {

// BoxSurface reads the side as a position in the sector's surface list, which holds for sectors
// made by AddBoxSector.
CQzlSurface& Side(CQzlSections& level, int sector, EBoxSide side)
{
    return *level.m_surfaces[static_cast<std::size_t>(BoxSurface(level, sector, side))];
}

// Each entry changes only indices. The out-of-range values lie past lists of the undamaged level's
// sizes: 2 adjoins, 1 material, 1 colormap, 1 sound, 2 things and 2 sectors.
const CDamagedLevel kDamaged[] = {
    // Adjoins: a mirror of none, beyond the list, pointing at itself (so the other side's mirror
    // does not point back), and a surface naming an adjoin that does not exist.
    {"mirror-none", [](CQzlSections& l) { l.m_adjoins[0]->m_mirror = -1; }, true},
    {"mirror-beyond", [](CQzlSections& l) { l.m_adjoins[1]->m_mirror = 7; }, true},
    {"mirror-negative", [](CQzlSections& l) { l.m_adjoins[1]->m_mirror = -9; }, true},
    {"mirror-not-back", [](CQzlSections& l) { l.m_adjoins[0]->m_mirror = 0; }, true},
    {"surface-adjoin-beyond", [](CQzlSections& l) { Side(l, 0, kBoxFloor).m_adjoin = 50; }, true},
    // Records naming list entries that do not exist.
    {"material-beyond", [](CQzlSections& l) { Side(l, 1, kBoxFloor).m_material = 9; }, true},
    {"material-negative", [](CQzlSections& l) { Side(l, 0, kBoxCeiling).m_material = -5; }, true},
    {"colormap-beyond", [](CQzlSections& l) { l.m_sectors[0]->m_colormap = 4; }, true},
    {"colormap-negative", [](CQzlSections& l) { l.m_sectors[1]->m_colormap = -3; }, true},
    {"sound-beyond", [](CQzlSections& l) { l.m_sectors[1]->m_sound = 7; }, true},
    {"sound-negative", [](CQzlSections& l) { l.m_sectors[0]->m_sound = -4; }, true},
    {"thing-sector-beyond", [](CQzlSections& l) { l.m_things[1]->m_sector = 42; }, true},
    {"thing-sector-negative", [](CQzlSections& l) { l.m_things[0]->m_sector = -2; }, true},
    // Every kind at once.
    {"all-opened-at-once",
     [](CQzlSections& l) {
         // These are the same values as the single entries above, so the combined run reads each
         // kind in one level.
         l.m_adjoins[1]->m_mirror = 7;
         Side(l, 1, kBoxFloor).m_material = 9;
         l.m_sectors[0]->m_colormap = 4;
         l.m_sectors[1]->m_sound = 7;
         l.m_things[1]->m_sector = 42;
     },
     true},
    // No geometry to show: refused by the loaders.
    {"world-vertex-beyond",
     [](CQzlSections& l) { Side(l, 0, kBoxFloor).m_vertices[2].m_worldVertex = 999; }, false},
    {"world-vertex-negative",
     [](CQzlSections& l) { Side(l, 1, kBoxCeiling).m_vertices[0].m_worldVertex = -3; }, false},
    {"sector-surface-beyond", [](CQzlSections& l) { l.m_sectors[0]->m_surfaces.push_back(99); },
     false},
};

}  // namespace

std::span<const CDamagedLevel> DamagedLevels()
{
    return kDamaged;
}

CQzlSections MakeUndamagedLevel()
{
    CQzlSections level = MakeTwoJoinedRooms();
    // The entries rely on thing 0 being in sector 0 and thing 1 in sector 1.
    AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
    AddCrate(level, 1, {1.5f, 0.5f, 0.5f});
    level.m_sounds.push_back("drip.wav");
    // drip.wav is the only sound, so index 0 is valid and 7 is not.
    level.m_sectors[1]->m_sound = 0;
    AddCog(level, "00_door.cog", {"0", "1", "-1", "-1"});
    // Finishing runs after the things and the cog are added, so the level is complete before any
    // damage.
    FinishFixture(level);
    return level;
}

CDamagedLevel ThingsInNoSector()
{
    return {"things-in-no-sector",
            [](CQzlSections& l) {
                l.m_things[0]->m_sector = -1;
                l.m_things[1]->m_sector = -1;
                // Both rooms together span x from 0 to 2, so x = 5 is in neither.
                l.m_things[1]->m_position = {5.0f, 0.5f, 0.5f};
            },
            true};
}

CQzlSections MakeDamagedLevel(const CDamagedLevel& damage)
{
    CQzlSections level = MakeUndamagedLevel();
    damage.m_damage(level);
    return level;
}
