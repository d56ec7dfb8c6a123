#pragma once
// Which of a sector's walks added each sector of its visible set. The portal walk walks from every
// eye point of every portal of the sector (each corner, then the centroid; the portals in the
// sector's order): walk w is the w-th of them. Each walk finds its sectors by the records of the
// sectors it passes alone, whatever the others found, and the set is the sector itself with every
// sector a walk added. So after an edit only the walks that added a changed sector need to be done
// again; the others add what they added before.
//
// The marks are a row of bits per walk, a bit per entry of the set, each row MarkWords(entries)
// words long. Empty marks say nothing walk by walk (the neighbour walk, which walks the sector as a
// whole): every entry counts for the whole walk.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using CWalkMarks = std::vector<std::uint64_t>;

// Words of a row of marks over a set of entries entries.
constexpr std::size_t MarkWords(std::size_t entries)
{
    return (entries + 63) / 64;
}

// Whether walk's row of marks (rows of words words) holds the entry.
inline bool IsMarked(std::span<const std::uint64_t> marks, std::size_t words, std::size_t walk,
                     std::size_t entry)
{
    return ((marks[walk * words + entry / 64] >> (entry % 64)) & 1u) != 0;
}

inline void Mark(std::span<std::uint64_t> marks, std::size_t words, std::size_t walk,
                 std::size_t entry)
{
    marks[walk * words + entry / 64] |= std::uint64_t{1} << (entry % 64);
}

// What the walk from a sector takes over from its last walk: the walks to do again (a bit per
// walk; empty: every walk) and, for the others, what they added: the sector's last set (numbered
// as the last pass numbered the sectors), its marks and each sector's number now (-1: gone).
struct CWalkJob {
    std::int32_t sector = -1;
    std::span<const std::uint64_t> redo;
    std::span<const std::int32_t> lastSet;
    std::span<const std::uint64_t> lastMarks;
    std::span<const std::int32_t> toNow;
};
