#pragma once
// The last look a builder takes at what it made before it keeps it: the sectors it touched must
// each still be a closed convex room of flat surfaces (no corner farther than kFlatness from its
// surface's plane, geometry/Predicates.h). Some shapes (a wall meeting its neighbours
// at an angle, a surface shared with the sector behind a portal) would take a builder's cuts to a
// shape the engine cannot show or walk; the builder then takes its work back and refuses.

#include "math/Vector3.h"

#include <cstdint>
#include <vector>

class CQzlSections;
class CQzlSector;

// Whether the faces, each the positions of its corners in winding order, make such a room: at
// least three corners each, every face flat with its winding's normal pointing inside (no corner
// of the room behind it), and every edge, cut at the room's corners on it, used once each way.
// Points closer than kSolidSamePoint are one. The test a builder runs on what it is about to make.
[[nodiscard]] bool FacesMakeASoundSector(const std::vector<std::vector<CVector3>>& faces);

// The sectors given and every sector one of their surfaces adjoins, once each, in ascending
// order (indices out of range are dropped).
[[nodiscard]] std::vector<std::int32_t>
SectorsAndNeighbours(const CQzlSections& level, const std::vector<std::int32_t>& sectors);

// The things of sector from go to the first of into that holds them (a sector in into may be from
// itself, to keep a thing where it is); a thing none of them holds stays in from. A builder that
// cuts a room into several keeps each thing in the room around it.
void MoveThingsInto(CQzlSections& level, std::int32_t from, const std::vector<std::int32_t>& into);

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
