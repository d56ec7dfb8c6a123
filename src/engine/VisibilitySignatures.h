#pragma once
// What the visibility walks read of each sector of a level, one record per sector: whether it
// holds a door or an elevator, and for each adjoined surface that leads to another sector, in the
// sector's order, the sector behind it and the surface's numbers the walks take (its normal, and
// for the portal walk its plane, corners and centroid). A walk from any sector reads of the
// sectors it reaches nothing but these records: when every sector of its set has the same record
// after an edit (the sectors behind the surfaces renumbered as the edit renumbered them), the walk
// takes the same steps and finds the same set.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CVisibilitySignatures {
public:
    // Empties the records and gives them room for those of records and spare room,
    // every byte of it written once: records refilled after an edit then write memory the
    // program holds already instead of pages the system gives one by one.
    void MakeRoomFor(const CVisibilitySignatures& records);

    // The records written in place, each sector's by one thread while others write theirs:
    // BeginLayout(sectors) gives a list in which the caller puts the words of each sector's
    // record (RecordWords), EndLayout makes room for them all, then each sector's record is
    // written with WriteHead and WritePortal, each portal's place the one the last call returned
    // (the numbers of the surface the walks read, compared bit for bit). A layout replaces the
    // records there were, keeping their blocks.
    std::span<std::size_t> BeginLayout(std::size_t sectors);
    void EndLayout();
    static constexpr std::size_t RecordWords(std::size_t portals, std::size_t values)
    {
        return 2 + portals * 2 + values;
    }
    std::size_t WriteHead(std::size_t sector, bool holdsDoor, std::size_t portals);
    std::size_t WritePortal(std::size_t at, std::int32_t behind, std::span<const float> values);

    std::size_t SectorCount() const { return m_start.size(); }

    // True when sector of this set of records reads the same as sector otherSector of other,
    // where toOther gives for each sector of this set its number in other (-1: it has none).
    bool Same(std::size_t sector, const CVisibilitySignatures& other, std::size_t otherSector,
              std::span<const std::int32_t> toOther) const;

    // A hash of the sector's record without the numbers of the sectors behind its portals, and
    // whether two records are the same but for those: what a sector's walks read of it wherever
    // the edit renumbered the sectors.
    std::uint64_t ShapeHash(std::size_t sector) const;
    bool SameShape(std::size_t sector, const CVisibilitySignatures& other,
                   std::size_t otherSector) const;

    // True when sector of this set of records reads as sector otherSector of other but for some
    // of its portals, which other lacks or which lead to another sector there, the numbers of
    // every portal other has being those of one of them, in the same order (toOther as for
    // Same). The sectors those portals led to (numbered as here) are added to lost. A walk that
    // came into the sector and never into one of them took none of those portals: it met each
    // of the others as before, and it finds what it found before.
    bool LosesPortalsOnly(std::size_t sector, const CVisibilitySignatures& other,
                          std::size_t otherSector, std::span<const std::int32_t> toOther,
                          std::vector<std::int32_t>& lost) const;

private:
    std::span<const std::uint32_t> Record(std::size_t sector) const;

    // Per sector: holds-door, portal count, then per portal: behind, value count, the values'
    // bits.
    std::vector<std::uint32_t> m_words;
    std::vector<std::size_t> m_start;  // where each sector's record begins in m_words
};
