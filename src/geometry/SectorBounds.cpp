#include "geometry/SectorBounds.h"

#include "framework/Indices.h"
#include "framework/Workers.h"
#include "geometry/CollideBox.h"
#include "geometry/Corners.h"
#include "geometry/Predicates.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A level of this many sectors or more has its bounds recomputed on up to kMaxPassThreads threads,
// kSectorsPerRun sectors at a time; smaller levels are done sooner than the pool's threads take
// them up.
constexpr std::size_t kSectorsForThreads = 4096;
constexpr std::size_t kSectorsPerRun = 1024;

// Whether corner i of the surface lies straight between its neighbours. A corner next to a
// zero-length edge has no direction there and counts as a real corner.
bool OnStraightEdge(const CQzlSections& level, const CQzlSurface& surface, std::size_t i)
{
    const std::size_t n = surface.m_vertices.size();
    const CVector3 prev = CornerPosition(level, surface, (i + n - 1) % n);
    const CVector3 here = CornerPosition(level, surface, i);
    const CVector3 next = CornerPosition(level, surface, (i + 1) % n);
    if (LengthSquared(here - prev) == 0.0f || LengthSquared(next - here) == 0.0f)
        return false;
    return DotProduct(NormalizeVector(here - prev), NormalizeVector(next - here)) >= 0.999;
}

constexpr CBoundingBox EmptyBox()
{
    return {{kFarDistance, kFarDistance, kFarDistance},
            {-kFarDistance, -kFarDistance, -kFarDistance}};
}

template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameValues(const CBoundsBefore::CSurfaceValues& a, const CBoundsBefore::CSurfaceValues& b)
{
    return SameBits(a.m_normal, b.m_normal) && SameBits(a.m_plane, b.m_plane) &&
           SameBits(a.m_box, b.m_box);
}

bool SameValues(const CBoundsBefore::CSectorValues& a, const CBoundsBefore::CSectorValues& b)
{
    return SameBits(a.m_box, b.m_box) && SameBits(a.m_centre, b.m_centre) &&
           SameBits(a.m_radius, b.m_radius);
}

CBoundsBefore::CSurfaceValues ValuesOf(std::size_t f, const CQzlSurface& surface)
{
    CBoundsBefore::CSurfaceValues values{f, surface.m_normal, {}, surface.m_box};
    std::copy_n(surface.m_plane, 4, values.m_plane);
    return values;
}

// What UpdateSectorBounds computes for sector s (which must be in range); corners is the
// caller's room for each surface's corner positions. With before, the values changed are noted
// there as they were.
void UpdateBoundsOf(CQzlSections& level, std::size_t s, bool withCollideBoxes,
                    CCornerPositionBuffer& corners, CBoundsBefore* before = nullptr)
{
    CQzlSector* sector = level.m_sectors[s].get();
    CBoundingBox box = EmptyBox();
    for (const std::int32_t f : sector->m_surfaces) {
        CQzlSurface* surface = ElementOrNull(level.m_surfaces, f);
        if (surface == nullptr)
            continue;
        const CBoundsBefore::CSurfaceValues was =
            before != nullptr ? ValuesOf(static_cast<std::size_t>(f), *surface)
                              : CBoundsBefore::CSurfaceValues{};
        // The plane and the box read the same positions.
        const std::span<const CVector3> positions = corners.Gather(level, *surface);
        CalcSurfacePlane(positions, *surface);
        CBoundingBox surfaceBox = EmptyBox();
        for (const CVector3& p : positions) {
            surfaceBox.min = VectorMin(surfaceBox.min, p);
            surfaceBox.max = VectorMax(surfaceBox.max, p);
        }
        surface->m_box = surfaceBox;
        box.min = VectorMin(box.min, surfaceBox.min);
        box.max = VectorMax(box.max, surfaceBox.max);
        if (before != nullptr && !SameValues(ValuesOf(was.m_surface, *surface), was))
            before->m_surfaces.push_back(was);
    }
    if (before != nullptr) {
        const CBoundsBefore::CSectorValues was{s, sector->m_boundBox, sector->m_center,
                                               sector->m_radius};
        const CBoundsBefore::CSectorValues now{s, box, BoxCentre(box), BoxRadius(box)};
        if (!SameValues(was, now))
            before->m_sectors.push_back(was);
    }
    sector->m_boundBox = box;
    sector->m_center = BoxCentre(box);
    sector->m_radius = BoxRadius(box);
    // The collide box grows from the centre just computed, inside the planes just computed.
    if (withCollideBoxes)
        sector->m_collideBox = ComputeCollideBox(level, static_cast<int>(s));
}

// Whether every surface in range stands in one sector's list at most, once: the pass over one
// sector then writes nothing another sector's pass reads or writes.
bool EachSurfaceListedOnce(const CQzlSections& level)
{
    std::vector<char> listed(level.m_surfaces.size(), 0);
    for (const auto& sector : level.m_sectors)
        for (const std::int32_t f : sector->m_surfaces) {
            if (f < 0 || static_cast<std::size_t>(f) >= listed.size())
                continue;
            char& seen = listed[static_cast<std::size_t>(f)];
            if (seen != 0)
                return false;
            seen = 1;
        }
    return true;
}

}  // namespace

bool FindCollinearVertex(const CQzlSections& level, int worldVertex)
{
    // 1 when a sector of first to end lists a surface with a corner on worldVertex off a straight
    // edge (an int: the runs of a large level are written side by side).
    const auto offStraight = [&level, worldVertex](std::size_t first, std::size_t end) -> int {
        for (std::size_t s = first; s < end; ++s) {
            for (const std::int32_t f : level.m_sectors[s]->m_surfaces) {
                const CQzlSurface* surface = ElementOrNull(level.m_surfaces, f);
                if (surface == nullptr)
                    continue;
                for (std::size_t i = 0; i < surface->m_vertices.size(); ++i) {
                    if (surface->m_vertices[i].m_worldVertex == worldVertex &&
                        !OnStraightEdge(level, *surface, i))
                        return 1;
                }
            }
        }
        return 0;
    };
    return FirstFound(level.m_sectors.size(), kSectorsForThreads, kSectorsPerRun, kMaxPassThreads,
                      offStraight, [](int found) { return found != 0; }) == 0;
}

void GetSurfaceCorners(const CQzlSections& level, int surface, std::vector<int>& corners)
{
    corners.clear();
    const CQzlSurface* s = ElementOrNull(level.m_surfaces, surface);
    if (s == nullptr)
        return;
    for (std::size_t i = 0; i < s->m_vertices.size(); ++i) {
        if (!OnStraightEdge(level, *s, i))
            corners.push_back(static_cast<int>(i));
    }
}

void GetSurfaceCornerPolygon(const CQzlSections& level, int surface, std::vector<CVector3>& polygon)
{
    polygon.clear();
    std::vector<int> corners;
    GetSurfaceCorners(level, surface, corners);
    const CQzlSurface* s = ElementOrNull(level.m_surfaces, surface);
    for (const int i : corners)
        polygon.push_back(CornerPosition(level, *s, static_cast<std::size_t>(i)));
}

std::vector<int> MatchReversedOutline(const CQzlSections& level, const std::vector<int>& cs, int s,
                                      int t, float tolerance)
{
    const CQzlSurface* first = ElementOrNull(level.m_surfaces, s);
    const CQzlSurface* twin = ElementOrNull(level.m_surfaces, t);
    if (first == nullptr || twin == nullptr)
        return {};
    std::vector<int> ct;
    GetSurfaceCorners(level, t, ct);
    const std::size_t n = ct.size();
    if (n == 0 || n != cs.size())
        return {};
    const auto position = [&level](const CQzlSurface& surface, int corner) {
        return WorldPosition(level,
                             surface.m_vertices[static_cast<std::size_t>(corner)].m_worldVertex);
    };
    const auto same = [tolerance](const CVector3& a, const CVector3& b) {
        return VectorLength(a - b) < tolerance;
    };
    const CVector3 start = position(*first, cs[0]);
    std::size_t k = 0;
    while (k < n && !same(position(*twin, ct[k]), start))
        ++k;
    if (k == n)
        return {};
    std::vector<int> walk;
    for (std::size_t q = 0; q < n; ++q) {
        const int corner = ct[(k + n - q) % n];
        if (!same(position(*twin, corner), position(*first, cs[q])))
            return {};
        walk.push_back(corner);
    }
    return walk;
}

bool HaveReversedOutlines(const CQzlSections& level, int s, int t, float tolerance)
{
    std::vector<int> corners;
    GetSurfaceCorners(level, s, corners);
    return !MatchReversedOutline(level, corners, s, t, tolerance).empty();
}

void UpdateSectorBounds(CQzlSections& level, bool withCollideBoxes)
{
    const std::size_t count = level.m_sectors.size();
    const auto run = [&level, withCollideBoxes](std::size_t first, std::size_t end) {
        CCornerPositionBuffer corners;
        for (std::size_t s = first; s < end; ++s)
            UpdateBoundsOf(level, s, withCollideBoxes, corners);
    };
    // Each sector's values come from its own list, its surfaces' corners and the world vertices
    // alone, so the sectors may be done in any order; a surface two sectors list (a damaged
    // level) is written by both, which only one thread may do.
    if (count >= kSectorsForThreads && EachSurfaceListedOnce(level))
        SpreadRuns(count, kSectorsPerRun, kMaxPassThreads, run);
    else
        run(0, count);
}

bool PassesChangeNothing(CQzlSections& level)
{
    // The passes read every record: a level missing one (a damaged file) is not found current.
    const auto missing = [](const auto& records) {
        return std::any_of(records.begin(), records.end(),
                           [](const auto& record) { return record == nullptr; });
    };
    if (missing(level.m_sectors) || missing(level.m_surfaces) || missing(level.m_adjoins))
        return false;
    CBoundsBefore before;
    UpdateSectorBounds(level, before);
    const bool boundsKept = before.m_sectors.empty() && before.m_surfaces.empty();
    std::vector<std::pair<std::int32_t, std::int32_t>> links(level.m_adjoins.size());
    for (std::size_t a = 0; a < links.size(); ++a)
        links[a] = {level.m_adjoins[a]->m_otherSector, level.m_adjoins[a]->m_otherSurface};
    level.LinkAdjoins();
    bool linksKept = true;
    for (std::size_t a = 0; a < links.size() && linksKept; ++a)
        linksKept = links[a].first == level.m_adjoins[a]->m_otherSector &&
                    links[a].second == level.m_adjoins[a]->m_otherSurface;
    if (boundsKept && linksKept)
        return true;
    before.Restore(level);
    for (std::size_t a = 0; a < links.size(); ++a) {
        level.m_adjoins[a]->m_otherSector = links[a].first;
        level.m_adjoins[a]->m_otherSurface = links[a].second;
    }
    return false;
}

void UpdateSectorBounds(CQzlSections& level, CBoundsBefore& before)
{
    before = {};
    const std::size_t count = level.m_sectors.size();
    if (count < kSectorsForThreads || !EachSurfaceListedOnce(level)) {
        CCornerPositionBuffer corners;
        for (std::size_t s = 0; s < count; ++s)
            UpdateBoundsOf(level, s, false, corners, &before);
        return;
    }
    // Each record is written once: the runs' notes are joined in any order.
    std::vector<CBoundsBefore> runs((count + kSectorsPerRun - 1) / kSectorsPerRun);
    SpreadRuns(count, kSectorsPerRun, kMaxPassThreads, [&](std::size_t first, std::size_t end) {
        CCornerPositionBuffer corners;
        CBoundsBefore& noted = runs[first / kSectorsPerRun];
        for (std::size_t s = first; s < end; ++s)
            UpdateBoundsOf(level, s, false, corners, &noted);
    });
    for (const CBoundsBefore& run : runs) {
        before.m_sectors.insert(before.m_sectors.end(), run.m_sectors.begin(), run.m_sectors.end());
        before.m_surfaces.insert(before.m_surfaces.end(), run.m_surfaces.begin(),
                                 run.m_surfaces.end());
    }
}

void CBoundsBefore::Note(std::size_t f, const CQzlSurface& surface)
{
    m_surfaces.push_back(ValuesOf(f, surface));
}

void CBoundsBefore::Restore(CQzlSections& level) const
{
    for (auto k = m_surfaces.rbegin(); k != m_surfaces.rend(); ++k) {
        if (k->m_surface >= level.m_surfaces.size())
            continue;
        CQzlSurface* surface = level.m_surfaces[k->m_surface].get();
        surface->m_normal = k->m_normal;
        std::copy_n(k->m_plane, 4, surface->m_plane);
        surface->m_box = k->m_box;
    }
    for (auto k = m_sectors.rbegin(); k != m_sectors.rend(); ++k) {
        if (k->m_sector >= level.m_sectors.size())
            continue;
        CQzlSector* sector = level.m_sectors[k->m_sector].get();
        sector->m_boundBox = k->m_box;
        sector->m_center = k->m_centre;
        sector->m_radius = k->m_radius;
    }
}

void UpdateBoundsOfSectors(CQzlSections& level, std::span<const std::size_t> sectors)
{
    CCornerPositionBuffer corners;
    for (const std::size_t s : sectors)
        if (s < level.m_sectors.size())
            UpdateBoundsOf(level, s, false, corners);
}

void UpdateSectorBoundsOf(CQzlSections& level, std::span<const std::int32_t> surfaces)
{
    // The surfaces in range by index, over the indices from the least of them to the greatest:
    // a list entry outside those is passed over with one comparison (a negative one too, as a
    // large unsigned number).
    std::int32_t least = 0;
    std::int32_t greatest = -1;
    for (const std::int32_t f : surfaces) {
        if (!InRange(level.m_surfaces, f))
            continue;
        least = greatest < 0 ? f : std::min(least, f);
        greatest = std::max(greatest, f);
    }
    if (greatest < 0)
        return;
    const auto first = static_cast<std::uint32_t>(least);
    std::vector<char> named(static_cast<std::size_t>(greatest - least) + 1, 0);
    for (const std::int32_t f : surfaces)
        if (InRange(level.m_surfaces, f))
            named[static_cast<std::uint32_t>(f) - first] = 1;
    const auto listsNamed = [&named, first](const CQzlSector& sector) {
        for (const std::int32_t f : sector.m_surfaces) {
            const std::uint32_t k = static_cast<std::uint32_t>(f) - first;
            if (k < named.size() && named[k] != 0)
                return true;
        }
        return false;
    };
    // The sectors are found first, on several threads for a large level, and then updated in
    // their order: an update changes no sector's list.
    const std::vector<std::size_t> listing = CollectInOrder<std::size_t>(
        level.m_sectors.size(), kSectorsForThreads, kSectorsPerRun, kMaxPassThreads,
        [&level, &listsNamed](std::size_t begin, std::size_t end, std::vector<std::size_t>& found) {
            for (std::size_t s = begin; s < end; ++s)
                if (listsNamed(*level.m_sectors[s]))
                    found.push_back(s);
        });
    CCornerPositionBuffer corners;
    for (const std::size_t s : listing)
        UpdateBoundsOf(level, s, false, corners);
}
