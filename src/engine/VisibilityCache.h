#pragma once
// The last visibility pass of an engine, kept so that the pass after an edit walks again only from
// the sectors whose sets the edit can have changed: every sector's set, the record of what the
// walks read of each sector (CVisibilitySignatures) and which sector object each number named.
//
// After an edit each sector is matched to the sector of the last pass that is the same object in
// the level's list (deletes and inserts renumber the others but keep them); one without such a
// match (an undo gives back new objects) takes, for the portal walk, an unmatched sector whose
// record reads the same but for the numbers behind its portals, or else the unmatched sector of its
// own number, if any. A sector of the last pass is changed when it has no match or its record
// differs from its match's (the sectors behind its surfaces renumbered through the matches). A walk
// reads only the records of the sectors it reaches, so it must be done again when it reached a
// changed sector; every other walk finds what it found before, renumbered. The portal walk walks
// from each eye point of each portal of a sector on its own (WalkMarks.h): the pass says which of
// those walks added each sector of the set, and a sector whose own record is unchanged is walked
// again only by the walks that added a changed sector. A portal walk's sector that only lost
// portals, or whose portals lead to other sectors now, counts as changed for the walks from itself
// alone: a walk that came into it took none of those portals unless it came into the sectors they
// led to, which count as changed instead (a delete, a merge or a split changes its neighbours'
// records so). The neighbour walk is one walk per sector, and a sector is walked again when a
// sector of its set changed or it is new. How a match was found never makes a set wrong: a wrong
// match differs in its record.

#include "engine/VisibilityPassData.h"
#include "engine/VisibilitySignatures.h"
#include "engine/WalkMarks.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

class CQzlSections;
class CQzlSector;

class CVisibilityCache {
public:
    // Keeps the pass that just gave every sector of level its set, with what it gathered before
    // its walks (filled again by the next pass) and the marks of its walks, by sector.
    CVisibilityCache(const CQzlSections& level, bool portalWalk, std::int32_t removalLevel,
                     CVisibilitySignatures records, CVisibilityPassData passData,
                     std::vector<CWalkMarks> marks);
    // The same for a pass made on level as it stood when sectors (its sector objects, in order)
    // were taken, which gave the sets sets: they are kept here; the level's sets are not read.
    CVisibilityCache(const CQzlSections& level, std::vector<const CQzlSector*> sectors,
                     bool portalWalk, std::int32_t removalLevel, CVisibilitySignatures records,
                     CVisibilityPassData passData, std::vector<std::vector<std::int32_t>> sets,
                     std::vector<CWalkMarks> marks);

    // True when the pass was made on this level with these settings of the walks.
    bool Fits(const CQzlSections& level, bool portalWalk, std::int32_t removalLevel) const;

    // The sectors of level (as it is now, with the records now) whose sets must be walked
    // again, ascending.
    std::vector<std::int32_t> Stale(const CQzlSections& level, const CVisibilitySignatures& now);
    // Between Stale and Update: what the walk from a sector Stale gave takes over from the last
    // pass (the walks it does again, and what the others found).
    CWalkJob Job(std::int32_t sector) const;

    // After the walks from the sectors Stale gave (marks as the constructor's, filled for those
    // sectors): every other sector takes its last set, renumbered, and the level's sets become
    // the cache's last pass. The last records are kept as the spare.
    void Update(CQzlSections& level, CVisibilitySignatures now, std::vector<CWalkMarks> marks);

    // The sectors of the pass; the set it gave sector, and its marks.
    std::size_t SectorCount() const { return m_sectors.size(); }
    const std::vector<std::int32_t>& Set(std::size_t sector) const { return m_sets[sector]; }
    const CWalkMarks& Marks(std::size_t sector) const { return m_marks[sector]; }

    // The blocks the next pass fills instead of taking fresh memory: what the last pass gathered
    // before its walks, and a spare set of records. The records of the last pass stay.
    CVisibilityPassData& PassData() { return m_passData; }
    CVisibilitySignatures TakeSpareRecords() { return std::move(m_spare); }
    // The marks of the pass before the last, emptied, with room for sectors (or fresh).
    std::vector<CWalkMarks> TakeSpareMarks(std::size_t sectors);

private:
    // Matches each sector of level (with the records now) to the sector of the last pass that is
    // the same object or, failing that, that reads the same but for the numbers behind its
    // portals, or has the same number: fills m_toNow and m_fromNow.
    void Match(const CQzlSections& level, const CVisibilitySignatures& now);
    // Copies the sets of the sectors of level into m_sets: only those walked again when no
    // sector of the last pass has moved, every one otherwise.
    void KeepSets(const CQzlSections& level, bool onlyWalked);
    // Whether the sector of the last pass numbered last (-1: none, a new sector) must be walked
    // again, given which sectors of the last pass changed (the sector is walked again as a whole
    // when it did) and which a walk must not have come into (reached): redo gets the walks to do
    // again (empty: all of them).
    // reachedList holds the sectors reached marks, ascending: a set kept in ascending order is
    // searched for them when they are few, instead of going through the whole set.
    bool Walks(std::int32_t last, std::span<const char> changed, std::span<const char> reached,
               std::span<const std::int32_t> reachedList, std::size_t before,
               std::vector<std::uint64_t>& redo) const;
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
    std::vector<char> m_ascending;                  // by sector: its set strictly ascending
    std::vector<CWalkMarks> m_marks;                // by sector, as the constructor's
    std::vector<CWalkMarks> m_spareMarks;           // the marks of the pass before
    std::size_t m_entries = 0;                      // the sets' entries in all

    // Between Stale and Update: the number of each sector of the last pass now (-1: none), the
    // number in the last pass of each sector now (-1: none), whether it is walked again and by
    // which of its walks (a bit per walk; empty: all), and whether every sector of the last pass
    // kept its number (sectors were at most added after them): the other sets then stay as they
    // are.
    std::vector<std::int32_t> m_toNow;
    std::vector<std::int32_t> m_fromNow;
    std::vector<char> m_walked;
    std::vector<std::vector<std::uint64_t>> m_redo;
    bool m_kept = false;
};
