#pragma once
// The last visibility pass of an engine, kept so that the pass after an edit walks again only from
// the sectors whose sets the edit can have changed: every sector's set, the record of what the
// walks read of each sector (CVisibilitySignatures) and which sector object each number named.
//
// After an edit each sector is matched to the sector of the last pass that is the same object in
// the level's list (deletes and inserts renumber the others but keep them); one without such a
// match takes the unmatched sector of its own number, if any. A sector of the last pass is
// changed when it has no match or its record differs from its match's (the sectors behind its
// surfaces renumbered through the matches). The walk from a sector reads only the records of the
// sectors of its set, so a sector must be walked again when it is new or a sector of its last
// set is changed; every other sector's set is its last set renumbered. A portal walk that runs
// out of steps adds sectors whose records it never read: the pass says which sectors of each
// set were read, and only those count. How a match was found never makes a set wrong: a wrong
// match differs in its record.

#include "engine/VisibilityPassData.h"
#include "engine/VisibilitySignatures.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CQzlSections;
class CQzlSector;

class CVisibilityCache {
public:
    // Keeps the pass that just gave every sector of level its set, with what it gathered before
    // its walks (filled again by the next pass). reads, by sector: whether the walk read the
    // record of each sector of its set, in the set's order (empty: every one).
    CVisibilityCache(const CQzlSections& level, bool portalWalk, std::int32_t removalLevel,
                     CVisibilitySignatures records, CVisibilityPassData passData,
                     std::vector<std::vector<bool>> reads);

    // True when the pass was made on this level with these settings of the walks.
    bool Fits(const CQzlSections& level, bool portalWalk, std::int32_t removalLevel) const;

    // The sectors of level (as it is now, with the records now) whose sets must be walked
    // again, ascending.
    std::vector<std::int32_t> Stale(const CQzlSections& level, const CVisibilitySignatures& now);

    // After the walks from the sectors Stale gave (reads as the constructor's, filled for those
    // sectors): every other sector takes its last set, renumbered, and the level's sets become
    // the cache's last pass. The last records are kept as the spare.
    void Update(CQzlSections& level, CVisibilitySignatures now,
                std::vector<std::vector<bool>> reads);

    // The blocks the next pass fills instead of taking fresh memory: what the last pass gathered
    // before its walks, and a spare set of records. The records of the last pass stay.
    CVisibilityPassData& PassData() { return m_passData; }
    CVisibilitySignatures TakeSpareRecords() { return std::move(m_spare); }
    // The read marks of the pass before the last, emptied, with room for sectors (or fresh).
    std::vector<std::vector<bool>> TakeSpareReads(std::size_t sectors);

private:
    // Matches each sector of level to the sector of the last pass that is the same object (or,
    // failing that, of the same number): fills m_toNow and m_fromNow.
    void Match(const CQzlSections& level);
    // Copies the sets of the sectors of level into m_sets: only those walked again when no
    // sector of the last pass has moved, every one otherwise.
    void KeepSets(const CQzlSections& level, bool onlyWalked);
    // Runs run(first, end) over the sectors 0 to count, spread over the cores when the sets are
    // long.
    void Spread(std::size_t count, const std::function<void(std::size_t, std::size_t)>& run) const;

    const CQzlSections* m_level;
    bool m_portalWalk;
    std::int32_t m_removalLevel;
    CVisibilitySignatures m_records;
    CVisibilitySignatures m_spare;
    CVisibilityPassData m_passData;
    std::vector<const CQzlSector*> m_sectors;       // the object each sector number named
    std::vector<std::vector<std::int32_t>> m_sets;  // every sector's set
    std::vector<std::vector<bool>> m_reads;         // by sector, as the constructor's reads
    std::vector<std::vector<bool>> m_spareReads;    // the reads of the pass before
    std::size_t m_entries = 0;                      // the sets' entries in all

    // Between Stale and Update: the number of each sector of the last pass now (-1: none), the
    // number in the last pass of each sector now (-1: none), whether it is walked again, and
    // whether every sector of the last pass kept its number (sectors were at most added after
    // them): the other sets then stay as they are.
    std::vector<std::int32_t> m_toNow;
    std::vector<std::int32_t> m_fromNow;
    std::vector<char> m_walked;
    bool m_kept = false;
};
