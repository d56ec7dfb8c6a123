#pragma once
// Whether a sector is a room the engine can show and walk: closed, convex, its surfaces flat (no
// corner farther than kFlatness from its surface's plane, geometry/Predicates.h). The cuts and the
// builders take this last look at the sectors they changed: some shapes (a sliver cut off a
// sloped surface, whose corners the stored grid tips out of the surface's plane; a wall meeting
// its neighbours at an angle) would leave a sector that is not, and the operation then takes its
// work back and refuses.
//
// Corners closer than kSolidSamePoint are one point; a corner nearer than kSolidOnPlane to a
// surface's plane lies on it (geometry/Tolerances.h). A sector is sound when each surface has
// three corners or more and a direction, every corner lies on its own surface's plane within
// kFlatness and on the inner side of every surface's plane of the sector (the side its winding's
// normal points to), and every edge, cut at the sector's corners that lie on it (a T-junction), is
// used exactly once each way.

#include "math/Vector3.h"

#include <cstdint>
#include <vector>

class CQzlSections;
class CQzlSector;

// Whether the faces, each the positions of its corners in winding order, make such a room: at
// least three corners each, every face flat with its winding's normal pointing inside (no corner
// of the room behind it), and every edge, cut at the room's corners on it, used once each way.
// The test a builder runs on what it is about to make.
[[nodiscard]] bool FacesMakeASoundSector(const std::vector<std::vector<CVector3>>& faces);

// Whether sector is sound (its surfaces' corners as FacesMakeASoundSector takes them); false for an
// index out of range.
[[nodiscard]] bool SectorIsSound(const CQzlSections& level, std::int32_t sector);

// Whether each adjoined surface of sectors and the surface across its adjoin are one polygon seen
// from its two sides: every corner of either lies within kSolidSamePoint of the other's outline.
// (The link's outline match passes over a corner whose edges turn by less than about 2.6
// degrees, however far it stands off the line between its neighbours; a builder asks this of the
// joins it made.) False when an index on the way is out of range.
[[nodiscard]] bool JoinsAreOnePolygon(const CQzlSections& level,
                                      const std::vector<std::int32_t>& sectors);

// The sectors given and every sector one of their surfaces adjoins, once each, in ascending
// order (indices out of range are dropped).
[[nodiscard]] std::vector<std::int32_t>
SectorsAndNeighbours(const CQzlSections& level, const std::vector<std::int32_t>& sectors);

// What a builder answers for: taken before it starts on sector, it notes which of sector and the
// sectors it adjoins are not sound already (a hand-built room slightly out of true). Afterwards
// Holds checks the sectors given (SectorsAndNeighbours of what the build made) but those records,
// and nothing at all when sector itself was not sound: a build is not refused for a fault it
// found.
class CSoundnessCheck {
public:
    CSoundnessCheck(const CQzlSections& level, std::int32_t sector);
    [[nodiscard]] bool Holds(const CQzlSections& level,
                             const std::vector<std::int32_t>& sectors) const;

private:
    bool m_startSound = true;
    std::vector<const CQzlSector*> m_unsound;
};
