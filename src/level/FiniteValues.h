#pragma once
// The numbers of a level that are not finite (infinite, or not a number): a level stores only
// finite numbers, and an edit that would store another is refused (engine/Undo.h). A level read
// from a file may hold such numbers already; they stay for the level checker to report.

#include <cstddef>

class CQzlSections;

// How many of the level's stored numbers are not finite: every float its records keep in a file
// (the header, materials, adjoins, surfaces and their corners, sectors, things and their frames,
// world and texture vertices). Quick enough to run after every edit: one pass, no allocation.
[[nodiscard]] std::size_t CountNonFiniteValues(const CQzlSections& level);
