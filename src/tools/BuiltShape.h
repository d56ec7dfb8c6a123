#pragma once
// The last look a builder takes at what it made before it keeps it (geometry/SectorSoundness.h),
// and where the things of a room it cut go.

#include "geometry/SectorSoundness.h"

#include <cstdint>
#include <vector>

class CQzlSections;

// The things of sector from go to the first of into that holds them (a sector in into may be from
// itself, to keep a thing where it is); a thing none of them holds stays in from. A builder that
// cuts a room into several keeps each thing in the room around it.
void MoveThingsInto(CQzlSections& level, std::int32_t from, const std::vector<std::int32_t>& into);
