#pragma once
// The numbers of a level that are not finite (infinite, or not a number): a level stores only
// finite numbers, and an edit that would store another is refused (commands/Undo.h). A level read
// from a file may hold such numbers already; they stay for the level checker to report.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CQzlSections;

// How many of the level's stored numbers are not finite: every float its records keep in a file
// (the header, materials, adjoins, surfaces and their corners, sectors, things and their frames,
// world and texture vertices). Quick enough to run after every edit: one pass, no allocation.
[[nodiscard]] std::size_t CountNonFiniteValues(const CQzlSections& level);

// The kinds of records that keep numbers in a file.
enum class EStoredRecord : std::uint8_t {
    Header,
    Material,
    Adjoin,
    Sector,
    Surface,
    Corner,
    Thing,
    WorldVertex,
    TextureVertex,
};

// A field of a record that holds a number that is not finite.
struct CNonFiniteField {
    EStoredRecord m_record = EStoredRecord::Header;
    std::size_t m_index = 0;   // the record's index in its list; for a corner, its surface's
    std::size_t m_corner = 0;  // for a corner, its place in its surface's corner list
    // What the field is, with its article, as the level checker names it: "an ambient light",
    // "a texture coordinate", "a World Gravity".
    std::string_view m_field;
};

// Every field holding a number that CountNonFiniteValues counts, once per record (a field of
// several numbers, a vector, a box or the two texture coordinates of a corner, once however many
// of them are not finite): the header, the materials, adjoins and sectors in index order, then
// each surface followed by its corners, the things, the world vertices and the texture vertices.
// Empty at once for a level whose count is 0.
[[nodiscard]] std::vector<CNonFiniteField> ListNonFiniteFields(const CQzlSections& level);
