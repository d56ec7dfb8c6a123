#pragma once
// The visibility pass as it stood before the sets were built with stamps and the sectors spread
// over threads: one sector after the other, each set kept sorted by inserting in place. The tests
// hold ProcessSectors to the sets it gives, sector for sector.

#include <cstdint>
#include <vector>

class C3dView;
class CQzlSections;

// Recomputes every sector's visible set the plain way (no progress, no status text).
void ReferenceProcessSectors(C3dView& view);

// Every sector's visible set, in the order of the sectors.
std::vector<std::vector<std::int32_t>> VisibleSets(const CQzlSections& level);
