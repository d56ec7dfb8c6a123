/*
 * Tracks on CSplitState whether every sector's bounds and every adjoin's link match what the full
 * passes would give, and lets the code check that claim. CCutRun, CKeepLevelCurrent and
 * COwnVertices set these flags in their constructors and reset them in their destructors, so they
 * must nest in stack order. The free functions mark the level stale, mark it current, or settle it
 * after a cut. When QZ_CHECK_LEVEL_CURRENT is on, the checks take the bytes of the bounds and
 * links, rerun UpdateSectorBounds and LinkAdjoins, compare the bytes again and abort, naming the
 * first value that differs.
 */
#include "edit/LevelCurrent.h"

#include "commands/Undo.h"
#include "engine/ViewState.h"
#include "framework/EnvironmentSwitch.h"
#include "geometry/SectorBounds.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The values the full passes write, as their bits, with where each one begins and what it is;
// the name is made only for the value the check reports.
struct CPassValues {
    // Where one value's bytes begin in m_bits, with the record, index and field used to name it in
    // the failure message. Add appends in order, so m_values stays sorted by m_offset.
    struct CValue {
        std::size_t m_offset;
        const char* m_record;
        std::size_t m_index;
        const char* m_field;
    };
    std::vector<unsigned char> m_bits;
    std::vector<CValue> m_values;

    template <typename T>
    void Add(const T& value, const char* record, std::size_t index, const char* field)
    {
        m_values.push_back({m_bits.size(), record, index, field});
        // The value's raw bytes are copied, so the comparison is bitwise: 0.0f and -0.0f count as
        // different.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        m_bits.insert(m_bits.end(), bytes, bytes + sizeof(T));
    }

    // What the value holding byte `at` is: "sector 3 box".
    std::string NameAt(std::size_t at) const
    {
        // The first value starting after `at`; the one before it holds that byte. With values
        // starting at 0 and 24, byte 30 names the value at 24.
        const auto after = std::upper_bound(
            m_values.begin(), m_values.end(), at,
            [](std::size_t byte, const CValue& value) { return byte < value.m_offset; });
        if (after == m_values.begin())
            return "a record's count";
        const CValue& value = *(after - 1);
        return std::string(value.m_record) + " " + std::to_string(value.m_index) + " " +
               value.m_field;
    }
};

// Sectors, then surfaces, then adjoins, always in this order, so the before and after snapshots
// line up byte for byte.
CPassValues PassValues(const CQzlSections& level, bool withBounds, bool withLinks)
{
    CPassValues values;
    for (std::size_t s = 0; withBounds && s < level.m_sectors.size(); ++s) {
        const CQzlSector& sector = *level.m_sectors[s];
        values.Add(sector.m_boundBox, "sector", s, "box");
        values.Add(sector.m_center, "sector", s, "centre");
        values.Add(sector.m_radius, "sector", s, "radius");
    }
    for (std::size_t f = 0; withBounds && f < level.m_surfaces.size(); ++f) {
        const CQzlSurface& surface = *level.m_surfaces[f];
        values.Add(surface.m_normal, "surface", f, "normal");
        values.Add(surface.m_plane, "surface", f, "plane");
        values.Add(surface.m_box, "surface", f, "box");
    }
    for (std::size_t a = 0; withLinks && a < level.m_adjoins.size(); ++a) {
        const CQzlAdjoin& adjoin = *level.m_adjoins[a];
        values.Add(adjoin.m_otherSector, "adjoin", a, "other sector");
        values.Add(adjoin.m_otherSurface, "adjoin", a, "other surface");
    }
    return values;
}

}  // namespace

// Outside a CKeepLevelCurrent scope the run starts not current. The state at the start is kept for
// RolledBack.
CCutRun::CCutRun(CSplitState& split)
    : m_split(split), m_atStart(false), m_staleAtStart(split.m_levelStale)
{
    ++m_split.m_runs;
    if (!m_split.m_keepCurrent)
        m_split.m_levelCurrent = false;
    m_atStart = m_split.m_levelCurrent;
}

void CCutRun::RolledBack()
{
    m_split.m_levelCurrent = m_atStart;
    m_split.m_levelStale = m_staleAtStart;
}

// After a run, the level stays current only inside a builder and only if nothing marked it stale
// during the run.
CCutRun::~CCutRun()
{
    --m_split.m_runs;
    if (!m_split.m_keepCurrent || m_split.m_levelStale)
        m_split.m_levelCurrent = false;
}

// Only the outermost scope seeds the flags; a nested scope keeps what its outer scope set.
CKeepLevelCurrent::CKeepLevelCurrent(CSplitState& split, bool currentAtStart)
    : m_split(split), m_outer(split.m_keepCurrent)
{
    if (!m_outer) {
        m_split.m_levelCurrent = currentAtStart;
        m_split.m_levelStale = !currentAtStart;
    }
    m_split.m_keepCurrent = true;
}

CKeepLevelCurrent::~CKeepLevelCurrent()
{
    m_split.m_keepCurrent = m_outer;
    if (!m_outer)
        m_split.m_levelCurrent = false;
}

COwnVertices::COwnVertices(CSplitState& split, std::size_t from) : m_split(split)
{
    m_split.m_ownVerticesFrom = from;
}

COwnVertices::~COwnVertices()
{
    // SIZE_MAX means no range of world vertices is owned by a single sector.
    m_split.m_ownVerticesFrom = SIZE_MAX;
}

bool CurrentAtStepStart(const CUndoHistory& history, CQzlSections& level)
{
    if (!StepStartLevelCurrent(history, level))
        return false;
    CheckLevelCurrent(level, "a builder's start");
    return true;
}

void LevelMayNotBeCurrent(CSplitState& split)
{
    split.m_levelCurrent = false;
    split.m_levelStale = true;
    // Counts every stale mark, whether or not the level was already stale.
    ++split.m_staleMarks;
}

void FullPassesMadeLevelCurrent(CSplitState& split)
{
    split.m_levelStale = false;
}

void CutLeftLevelCurrent(CSplitState& split)
{
    // With m_twin set, or outside a builder, the flag is left unchanged.
    if (split.m_keepCurrent && !split.m_twin)
        split.m_levelCurrent = !split.m_levelStale;
}

void StepLeftLevelCurrent(CSplitState& split, CQzlSections& level, const char* where)
{
    CheckLevelCurrent(level, where);
    FullPassesMadeLevelCurrent(split);
    CutLeftLevelCurrent(split);
}

void LevelCurrentCheckFailed(const std::string& what)
{
    std::fprintf(stderr, "QZ_CHECK_LEVEL_CURRENT: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

bool CheckingLevelCurrent()
{
    return EnvironmentSwitchOn("QZ_CHECK_LEVEL_CURRENT");
}

namespace {

void CheckPassValues(CQzlSections& level, const char* where, bool withBounds, bool withLinks)
{
    if (!CheckingLevelCurrent())
        return;
    // The passes run on the level itself. A level that was current keeps the same values, so the
    // check changes nothing then.
    const CPassValues before = PassValues(level, withBounds, withLinks);
    if (withBounds)
        UpdateSectorBounds(level, false);
    if (withLinks)
        level.LinkAdjoins();
    const CPassValues after = PassValues(level, withBounds, withLinks);
    if (before.m_bits == after.m_bits)
        return;
    std::size_t i = 0;
    const std::size_t n = std::min(before.m_bits.size(), after.m_bits.size());
    // The first byte that differs. If every shared byte matches, the sizes differ, which is
    // reported as a record's count.
    while (i < n && before.m_bits[i] == after.m_bits[i])
        ++i;
    LevelCurrentCheckFailed(std::string(where) + " took the level to be current, but " +
                            (i < n ? after.NameAt(i) : "a record's count") +
                            " is not what the full passes give");
}

}  // namespace

void CheckLevelCurrent(CQzlSections& level, const char* where)
{
    CheckPassValues(level, where, true, true);
}

void CheckBoundsCurrent(CQzlSections& level, const char* where)
{
    CheckPassValues(level, where, true, false);
}

void CheckLinksCurrent(CQzlSections& level, const char* where)
{
    CheckPassValues(level, where, false, true);
}
