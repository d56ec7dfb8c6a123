#include "edit/Link.h"

#include "commands/EditResult.h"
#include "edit/CutToPolygon.h"
#include "edit/LevelCurrent.h"
#include "engine/C3dView.h"
#include "engine/RenderData.h"
#include "engine/SelectionTests.h"
#include "engine/ShowRebuilt.h"
#include "framework/Indices.h"
#include "framework/Workers.h"
#include "geometry/Corners.h"
#include "geometry/FloorFlag.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "level/DeleteRenumber.h"
#include "level/QzlSections.h"
#include "level/VertexUses.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// Two points a link takes for one (as MatchReversedOutline compares corners).
bool SamePoint(const CVector3& a, const CVector3& b)
{
    return CloserThan(a, b, kLinkTolerance);
}

// Offset of the surface's plane along its normal (the plane's d): normal . first corner.
float PlaneOffset(const CQzlSections& level, const CQzlSurface& surface)
{
    return surface.m_vertices.empty() ? 0.0f
                                      : Dot(surface.m_normal, CornerPosition(level, surface, 0));
}

// Moves every corner of every sector's surfaces on world vertex from onto world vertex to,
// clearing every corner mark on the way; from leaves the level when nothing uses it any more.
// The sectors holding a moved corner, in index order.
std::vector<int> WeldWorldVertex(CQzlSections& level, std::int32_t from, std::int32_t to)
{
    if (level.m_useCounts.size() != level.m_worldVertices.size())
        CountVertexUses(level);
    std::vector<int> sectors;
    for (std::size_t i = 0; i < level.m_sectors.size(); ++i) {
        bool moved = false;
        for (const std::int32_t f : level.m_sectors[i]->m_surfaces) {
            if (!InRange(level.m_surfaces, f))
                continue;
            for (CQzlVertex& corner : At(level.m_surfaces, f)->m_vertices) {
                corner.m_marked = 0;
                if (corner.m_worldVertex != from)
                    continue;
                corner.m_worldVertex = to;
                --At(level.m_useCounts, from);
                ++At(level.m_useCounts, to);
                moved = true;
            }
        }
        if (moved)
            sectors.push_back(static_cast<int>(i));
    }
    if (At(level.m_useCounts, from) <= 0)
        RemoveVertexRefs(level, from, false);
    return sectors;
}

// Whether surface t is the exact twin of surface s (cs its corners off straight edges):
// unadjoined, with s's outline seen from the other side (MatchReversedOutline). The matched
// corners of t in walking order; empty when t is no twin.
std::vector<int> MatchOutline(const CQzlSections& level, const std::vector<int>& cs, int s, int t)
{
    if (At(level.m_surfaces, t)->m_adjoin >= 0)
        return {};
    return MatchReversedOutline(level, cs, s, t, kLinkTolerance);
}

// The corners that may sit at a point: the level's world vertices there (in index order) and,
// when the point is the origin, any corner naming no world vertex of the level.
struct CVerticesAt {
    std::vector<std::int32_t> m_vertices;
    bool m_origin = false;
};

CVerticesAt VerticesAt(const CQzlSections& level, const CVector3& point)
{
    CVerticesAt at;
    for (std::size_t v = 0; v < level.m_worldVertices.size(); ++v) {
        const CWorldVertex& w = level.m_worldVertices[v];
        if (SamePoint({w.x, w.y, w.z}, point))
            at.m_vertices.push_back(static_cast<std::int32_t>(v));
    }
    at.m_origin = SamePoint(CVector3{}, point);
    return at;
}

// Whether one of the surface's corners may sit at the point `at` was gathered for. Only a corner
// between the first and the last of its world vertices can be one of them.
bool HasCornerAt(const CQzlSections& level, const CQzlSurface& surface, const CVerticesAt& at)
{
    const std::vector<std::int32_t>& near = at.m_vertices;
    const std::int32_t lowest = near.empty() ? 0 : near.front();
    const std::int32_t highest = near.empty() ? -1 : near.back();
    const auto count = level.m_worldVertices.size();
    for (const CQzlVertex& corner : surface.m_vertices) {
        const std::int32_t w = corner.m_worldVertex;
        // A negative index turns into one past any list.
        if (static_cast<std::size_t>(w) >= count) {
            if (at.m_origin)
                return true;
        } else if (w >= lowest && w <= highest && std::binary_search(near.begin(), near.end(), w)) {
            return true;
        }
    }
    return false;
}

// Whether t lies in the plane of s facing s (normals opposite, planes coincide) without an
// adjoin; offset is PlaneOffset of s.
bool FacesInPlane(const CQzlSections& level, const CQzlSurface& s, float offset,
                  const CQzlSurface& t)
{
    if (t.m_adjoin >= 0 || !(VectorLength(s.m_normal + t.m_normal) < kLinkTolerance))
        return false;
    const float e = offset + PlaneOffset(level, t);
    return VectorLength(CVector3{e, e, e}) < kLinkTolerance;
}

// Whether every corner of s lies on surface t.
bool HoldsEveryCorner(const CQzlSections& level, const CQzlSurface& s, int t)
{
    return std::all_of(s.m_vertices.begin(), s.m_vertices.end(), [&](const CQzlVertex& corner) {
        int edge = -1;
        return PointSurfaceDistance(level, t, WorldPosition(level, corner.m_worldVertex), edge);
    });
}

// What the search for S's twin finds: the first exact twin in level order (sector order, then
// list order) with its matched corners, and the surfaces facing S in its plane that come before
// it (all of them when there is none).
struct CTwinSearch {
    CTwin m_twin;
    std::vector<int> m_walk;
    std::vector<CTwin> m_candidates;
};

// Whether a sector whose box is the one the bounds pass gives it holds no corner that SamePoint
// takes for point: the box lies farther than the tolerance from it along an axis. A box with a
// coordinate that is not a number lies far from nothing; the empty box of a sector without
// corners, from everything. A box that may miss its sector's corners by up to slack along an axis
// lies far from point only beyond that much more.
bool BoxFarFrom(const CBoundingBox& box, const CVector3& point, float slack = 0.0f)
{
    const float margin = 2.0f * kLinkTolerance + slack;
    return point.x < box.min.x - margin || point.x > box.max.x + margin ||
           point.y < box.min.y - margin || point.y > box.max.y + margin ||
           point.z < box.min.z - margin || point.z > box.max.z + margin;
}

// More than the rounding of a rebuild (OnStoredGrid) may move a coordinate of a corner near
// point: half a step of the grid, and the rounding of the float product and of the result, each
// at most a relative 2^-24 of the value (a value beyond the grid's range is left as it is).
float RoundingReach(const CVector3& point)
{
    const float size = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
    return 1e-5f + (size + 1.0f) * 0x1p-22f;
}

// Where the exact twin must lie: a sector whose box holds a corner at S's first corner, point,
// up to slack; those of the sectors listed in anyBox may not hold every corner of theirs.
struct CNearCorner {
    CVector3 m_point;
    std::span<const int> m_anyBox;
    float m_slack = 0.0f;

    // Whether sector j cannot hold the exact twin.
    bool PassesOver(const CQzlSections& level, std::size_t j) const
    {
        return BoxFarFrom(level.m_sectors[j]->m_boundBox, m_point, m_slack) &&
               std::ranges::find(m_anyBox, static_cast<int>(j)) == m_anyBox.end();
    }
};

// The search over the sectors first to end (sector, S's own, left out), stopping at the first
// exact twin. With near, only the exact twin is looked for, in the sectors that may hold it: the
// surfaces facing S are not gathered.
void SearchTwinIn(const CQzlSections& level, int sector, int surface, const std::vector<int>& cs,
                  const CVerticesAt& atFirst, const CNearCorner* near, std::size_t first,
                  std::size_t end, CTwinSearch& found)
{
    const CQzlSurface& s = *At(level.m_surfaces, surface);
    const float offset = PlaneOffset(level, s);
    for (std::size_t j = first; j < end; ++j) {
        if (static_cast<int>(j) == sector || (near != nullptr && near->PassesOver(level, j)))
            continue;
        for (const std::int32_t t : level.m_sectors[j]->m_surfaces) {
            if (!InRange(level.m_surfaces, t) || t == surface)
                continue;
            // A surface with an adjoin neither faces S (FacesInPlane) nor matches it
            // (MatchOutline): its corners are not read.
            const CQzlSurface& other = *At(level.m_surfaces, t);
            if (other.m_adjoin >= 0)
                continue;
            if (near == nullptr && FacesInPlane(level, s, offset, other))
                found.m_candidates.push_back({static_cast<int>(j), t});
            if (cs.empty() || !HasCornerAt(level, other, atFirst))
                continue;
            found.m_walk = MatchOutline(level, cs, surface, t);
            if (!found.m_walk.empty()) {
                found.m_twin = {static_cast<int>(j), t};
                return;
            }
        }
    }
}

// A large level's sectors are searched in runs on several threads, each run as one search
// would go through it; the runs joined in run order up to the first that found a twin are what
// one search finds.
constexpr std::size_t kSectorsForTwinThreads = 4096;
constexpr std::size_t kSectorsPerTwinRun = 1024;
constexpr std::size_t kMaxTwinThreads = 8;

CTwinSearch SearchTwin(const CQzlSections& level, int sector, int surface,
                       const std::vector<int>& cs, const CVerticesAt& atFirst,
                       const CNearCorner* near)
{
    const std::size_t sectors = level.m_sectors.size();
    CTwinSearch found;
    if (sectors < kSectorsForTwinThreads) {
        SearchTwinIn(level, sector, surface, cs, atFirst, near, 0, sectors, found);
        return found;
    }
    std::vector<CTwinSearch> runs((sectors + kSectorsPerTwinRun - 1) / kSectorsPerTwinRun);
    SearchRuns(sectors, kSectorsPerTwinRun, kMaxTwinThreads,
               [&](std::size_t run, std::size_t first, std::size_t end) {
                   SearchTwinIn(level, sector, surface, cs, atFirst, near, first, end, runs[run]);
                   return runs[run].m_twin.m_surface >= 0;
               });
    for (CTwinSearch& run : runs) {
        found.m_candidates.insert(found.m_candidates.end(), run.m_candidates.begin(),
                                  run.m_candidates.end());
        if (run.m_twin.m_surface >= 0) {
            found.m_twin = run.m_twin;
            found.m_walk = std::move(run.m_walk);
            break;
        }
    }
    return found;
}

}  // namespace

void GiveSolidLook(C3dView& view, CQzlSurface& surface)
{
    CQzlSections& level = view.GetLevel();
    surface.m_surfaceFlags = 4;
    surface.m_faceFlags = 4;
    UpdateFloorFlag(surface);
    surface.m_geo = 4;
    surface.m_light = 3;
    surface.m_tex = 1;
    const CUnlinkDefaults& look = view.m_unlink;
    if (InRange(level.m_materials, look.m_material)) {
        surface.m_material = look.m_material;
        surface.m_textureWidth = look.m_textureWidth;
        surface.m_textureHeight = look.m_textureHeight;
        surface.m_xTile = look.m_xTile;
        surface.m_yTile = look.m_yTile;
    } else {
        // A level without materials gets the default one rather than an index it does not have.
        surface.m_material = level.m_materials.empty() ? level.FindOrAddDefaultMaterial() : 0;
    }
}

CTwin FindTwin(const CQzlSections& level, int surface)
{
    if (!InRange(level.m_surfaces, surface))
        return {};
    const std::int32_t adjoin = At(level.m_surfaces, surface)->m_adjoin;
    if (!InRange(level.m_adjoins, adjoin))
        return {};
    const std::int32_t mirror = At(level.m_adjoins, adjoin)->m_mirror;
    if (mirror < 0)
        return {};
    const auto search = [&](std::size_t first, std::size_t end) -> CTwin {
        for (std::size_t i = first; i < end; ++i) {
            for (const std::int32_t f : level.m_sectors[i]->m_surfaces) {
                if (f != surface && InRange(level.m_surfaces, f) &&
                    At(level.m_surfaces, f)->m_adjoin == mirror)
                    return {static_cast<int>(i), f};
            }
        }
        return {};
    };
    return FirstFound(level.m_sectors.size(), kSectorsForTwinThreads, kSectorsPerTwinRun,
                      kMaxTwinThreads, search,
                      [](const CTwin& twin) { return twin.m_surface >= 0; });
}

std::vector<int> SeparateSectorFromTwins(C3dView& view, int sector)
{
    CQzlSections& level = view.GetLevel();
    std::vector<int> twinSectors;
    if (!InRange(level.m_sectors, sector))
        return twinSectors;

    // The unlinks in order, as the level stands when each runs: the surface, the adjoin it still
    // holds, the mirror its twin is looked for by (none once taken away with an adjoin before; a
    // mirror beyond the list stays beyond) and how many of the sector's surfaces went before it.
    struct CUnlink {
        std::int32_t surface;
        std::int32_t adjoin;
        std::int32_t mirror;
        std::size_t gone;
    };
    std::vector<CUnlink> unlinks;
    std::vector<std::int32_t> gone;  // the sector's surfaces in the order they go
    std::vector<char> removed(level.m_adjoins.size(), 0);
    for (const std::int32_t f : At(level.m_sectors, sector)->m_surfaces) {
        if (!InRange(level.m_surfaces, f) || std::find(gone.begin(), gone.end(), f) != gone.end())
            continue;
        gone.push_back(f);
        const std::int32_t a = At(level.m_surfaces, f)->m_adjoin;
        if (!InRange(level.m_adjoins, a) || removed[static_cast<std::size_t>(a)] != 0)
            continue;
        const std::int32_t m = At(level.m_adjoins, a)->m_mirror;
        const bool mirrorHere = InRange(level.m_adjoins, m);
        const bool mirrorGone = mirrorHere && removed[static_cast<std::size_t>(m)] != 0;
        unlinks.push_back({f, a, mirrorGone ? -1 : m, gone.size() - 1});
        removed[static_cast<std::size_t>(a)] = 1;
        if (m != a && mirrorHere)
            removed[static_cast<std::size_t>(m)] = 1;
    }
    if (unlinks.empty())
        return twinSectors;

    // Every surface owning one of the mirrors, in FindTwin's order, found in one pass.
    std::vector<std::int32_t> wanted;
    for (const CUnlink& unlink : unlinks)
        if (unlink.mirror >= 0)
            wanted.push_back(unlink.mirror);
    std::sort(wanted.begin(), wanted.end());
    struct COwner {
        std::int32_t adjoin;
        CTwin twin;
    };
    // A large level's sectors are gone through in runs on several threads (CollectInOrder).
    const auto collect = [&](std::size_t first, std::size_t end, std::vector<COwner>& found) {
        for (std::size_t i = first; i < end; ++i) {
            for (const std::int32_t g : level.m_sectors[i]->m_surfaces) {
                if (!InRange(level.m_surfaces, g))
                    continue;
                const std::int32_t adjoin = At(level.m_surfaces, g)->m_adjoin;
                if (std::binary_search(wanted.begin(), wanted.end(), adjoin))
                    found.push_back({adjoin, {static_cast<int>(i), g}});
            }
        }
    };
    const std::vector<COwner> owners =
        wanted.empty() ? std::vector<COwner>{}
                       : CollectInOrder<COwner>(level.m_sectors.size(), kSectorsForTwinThreads,
                                                kSectorsPerTwinRun, kMaxTwinThreads, collect);

    std::vector<std::int32_t> adjoins;
    for (const CUnlink& unlink : unlinks) {
        // FindTwin then: the first other owner of the mirror that has not gone.
        CTwin twin;
        if (unlink.mirror >= 0) {
            const auto goneBefore = gone.begin() + static_cast<std::ptrdiff_t>(unlink.gone);
            for (const COwner& owner : owners) {
                const std::int32_t g = owner.twin.m_surface;
                if (owner.adjoin == unlink.mirror && g != unlink.surface &&
                    std::find(gone.begin(), goneBefore, g) == goneBefore) {
                    twin = owner.twin;
                    break;
                }
            }
        }
        GiveSolidLook(view, *At(level.m_surfaces, unlink.surface));
        if (twin.m_surface >= 0) {
            GiveSolidLook(view, *At(level.m_surfaces, twin.m_surface));
            twinSectors.push_back(twin.m_sector);
        }
        adjoins.push_back(unlink.adjoin);
    }
    DeleteAdjoins(level, adjoins);
    return twinSectors;
}

std::optional<CEditResult> JoinToTwin(C3dView& view)
{
    return JoinToTwin(view, view.m_selection.m_sector, view.m_selection.m_surface);
}

std::optional<CEditResult> JoinToTwin(C3dView& view, int sector, int surface, ESectorBoxes boxes,
                                      std::span<const int> anyBox)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, sector) || !InRange(level.m_surfaces, surface) ||
        At(level.m_surfaces, surface)->m_adjoin >= 0)
        return std::nullopt;
    const CQzlSurface& s = *At(level.m_surfaces, surface);
    std::vector<int> cs;
    GetSurfaceCorners(level, surface, cs);

    // An exact twin has a corner at S's first corner: the surfaces without one are not matched.
    const CVerticesAt atFirst =
        cs.empty() ? CVerticesAt{}
                   : VerticesAt(level, CornerPosition(level, s, static_cast<std::size_t>(cs[0])));
    // The exact twin has a corner at S's first corner, inside its sector's box: when every box
    // is current, the sectors whose box is far from that corner are passed over. Only without
    // an exact twin are the surfaces facing S needed, from a search through every sector.
    CTwinSearch found;
    if (boxes != ESectorBoxes::kAnyState && !cs.empty() && !atFirst.m_origin) {
        // Boxes said to be current, with none listed aside, are checked against the bounds pass;
        // else the twin found against the search of every sector (the pass would make the boxes
        // current, which the level would then keep).
        const bool exactBoxes = boxes == ESectorBoxes::kCurrent && anyBox.empty();
        if (exactBoxes)
            CheckBoundsCurrent(level, "a link that reads the sectors' boxes");
        const CVector3 first = CornerPosition(level, s, static_cast<std::size_t>(cs[0]));
        const CNearCorner near{first, anyBox,
                               boxes == ESectorBoxes::kHoldCorners ? RoundingReach(first) : 0.0f};
        found = SearchTwin(level, sector, surface, cs, atFirst, &near);
        if (!exactBoxes && found.m_twin.m_surface >= 0 && CheckingLevelCurrent()) {
            const CTwin all = SearchTwin(level, sector, surface, cs, atFirst, nullptr).m_twin;
            if (all.m_sector != found.m_twin.m_sector || all.m_surface != found.m_twin.m_surface)
                LevelCurrentCheckFailed("a link that reads the sectors' boxes found surface " +
                                        std::to_string(found.m_twin.m_surface) + " of sector " +
                                        std::to_string(found.m_twin.m_sector) +
                                        ", but the search of every sector "
                                        "finds surface " +
                                        std::to_string(all.m_surface) + " of sector " +
                                        std::to_string(all.m_sector));
        }
    }
    if (found.m_twin.m_surface < 0)
        found = SearchTwin(level, sector, surface, cs, atFirst, nullptr);
    CTwin twin = found.m_twin;
    std::vector<int> walk = std::move(found.m_walk);
    const std::vector<CTwin>& candidates = found.m_candidates;

    // Without an exact twin, the first surface facing S in its plane that holds all of S is cut
    // to S's outline; the piece is the twin.
    for (std::size_t i = 0; i < candidates.size() && twin.m_surface < 0; ++i) {
        const CTwin& candidate = candidates[i];
        if (s.m_vertices.size() < 3 || !HoldsEveryCorner(level, s, candidate.m_surface))
            continue;
        std::vector<CVector3> outline;
        for (const CQzlVertex& corner : s.m_vertices)
            outline.push_back(WorldPosition(level, corner.m_worldVertex));
        const CDVector3 d = NormalizeVector(outline[1] - outline[0]);
        // The cut's splits drop the current vertex; it stays what it was.
        const int keptVertex = view.m_selection.m_vertex;
        const int keptVertexSurface = view.m_selection.m_vertexSurface;
        const std::optional<COutlineCut> cut = CutOutOutline(
            view, candidate.m_sector, candidate.m_surface, outline,
            {static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)});
        if (!cut)
            continue;
        twin = {candidate.m_sector, cut->m_piece};
        view.m_selection.m_vertex = keptVertex;
        view.m_selection.m_vertexSurface = keptVertexSurface;
        walk = MatchOutline(level, cs, surface, twin.m_surface);
    }

    // T's matched corners onto S's world vertices, pair by pair.
    std::vector<int> welded;
    const auto addWelded = [&welded](int moved) {
        if (std::find(welded.begin(), welded.end(), moved) == welded.end())
            welded.push_back(moved);
    };
    for (std::size_t q = 0; q < walk.size(); ++q) {
        const std::int32_t to = At(s.m_vertices, cs[q]).m_worldVertex;
        CQzlVertex& corner = At(At(level.m_surfaces, twin.m_surface)->m_vertices, walk[q]);
        const std::int32_t from = corner.m_worldVertex;
        // A corner naming no world vertex stands at the origin, where it matched: it alone takes
        // S's vertex there (its index names no vertex to weld, whatever other corners name it).
        // Where S's own corner names none, the pair stays as it is.
        if (from == to || !InRange(level.m_worldVertices, to))
            continue;
        if (!InRange(level.m_worldVertices, from)) {
            corner.m_worldVertex = to;
            corner.m_marked = 0;
            if (level.m_useCounts.size() == level.m_worldVertices.size())
                ++At(level.m_useCounts, to);
            addWelded(twin.m_sector);
            continue;
        }
        for (const int moved : WeldWorldVertex(level, from, to))
            addWelded(moved);
    }

    if (twin.m_surface < 0) {
        ShowSectorAgain(view, sector);
        return std::nullopt;
    }

    // The pair: the first adjoin is T's, the second S's.
    const auto a = static_cast<std::int32_t>(level.m_adjoins.size());
    const std::int32_t b = a + 1;
    level.m_adjoins.push_back(std::make_unique<CQzlAdjoin>());
    level.m_adjoins.push_back(std::make_unique<CQzlAdjoin>());
    At(level.m_adjoins, a)->m_mirror = b;
    At(level.m_adjoins, b)->m_mirror = a;
    CQzlSurface& mine = *At(level.m_surfaces, surface);
    CQzlSurface& theirs = *At(level.m_surfaces, twin.m_surface);
    mine.m_adjoin = b;
    theirs.m_adjoin = a;
    for (CQzlSurface* portal : {&mine, &theirs}) {
        portal->m_material = -1;
        portal->m_surfaceFlags = 0;
        portal->m_faceFlags = 0;
        portal->m_geo = 0;
    }
    At(level.m_adjoins, a)->m_otherSector = sector;
    At(level.m_adjoins, a)->m_otherSurface = surface;
    At(level.m_adjoins, b)->m_otherSector = twin.m_sector;
    At(level.m_adjoins, b)->m_otherSurface = twin.m_surface;

    // The rebuilds measure each adjoin's distance.
    if (std::find(welded.begin(), welded.end(), twin.m_sector) == welded.end())
        welded.push_back(twin.m_sector);
    return CEditResult::OfSectors(welded, sector);
}

std::optional<CEditResult> SeparateFromTwin(C3dView& view)
{
    return SeparateFromTwin(view, view.m_selection.m_sector, view.m_selection.m_surface);
}

std::optional<CEditResult> SeparateFromTwin(C3dView& view, int sector, int surface)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_surfaces, surface))
        return std::nullopt;
    const std::int32_t adjoin = At(level.m_surfaces, surface)->m_adjoin;
    if (!InRange(level.m_adjoins, adjoin))
        return std::nullopt;
    const CTwin twin = FindTwin(level, surface);
    GiveSolidLook(view, *At(level.m_surfaces, surface));
    if (twin.m_surface >= 0)
        GiveSolidLook(view, *At(level.m_surfaces, twin.m_surface));
    DeleteAdjoin(level, adjoin);
    CEditResult result;
    if (twin.m_sector >= 0)
        result.AddSector(twin.m_sector);
    result.AddSector(sector);
    return result;
}

std::optional<CEditResult> WeldCurrentVertex(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    const CQzlVertex* corner = CurrentCorner(view);
    if (corner == nullptr || !InRange(level.m_worldVertices, corner->m_worldVertex))
        return std::nullopt;
    const std::int32_t from = corner->m_worldVertex;

    std::int32_t to = -1;
    for (const auto& sector : level.m_sectors) {
        for (const std::int32_t f : sector->m_surfaces) {
            if (!InRange(level.m_surfaces, f))
                continue;
            for (const CQzlVertex& c : At(level.m_surfaces, f)->m_vertices) {
                if (c.m_marked != 0 && c.m_worldVertex != from &&
                    InRange(level.m_worldVertices, c.m_worldVertex)) {
                    to = c.m_worldVertex;
                    break;
                }
            }
            if (to >= 0)
                break;
        }
        if (to >= 0)
            break;
    }
    if (to < 0)
        return std::nullopt;

    const std::vector<int> sectors = WeldWorldVertex(level, from, to);
    return CEditResult::OfSectors(sectors, view.m_selection.m_sector);
}

std::optional<CEditResult> SeparateCurrentVertex(C3dView& view)
{
    if (!VertexIsShared(view))
        return std::nullopt;
    CQzlSections& level = view.GetLevel();
    CQzlVertex& corner = *CurrentCorner(view);
    const std::int32_t shared = corner.m_worldVertex;
    const CWorldVertex copy = At(level.m_worldVertices, shared);
    --At(level.m_useCounts, shared);
    level.m_worldVertices.push_back(copy);
    level.m_useCounts.push_back(1);
    corner.m_worldVertex = static_cast<std::int32_t>(level.m_worldVertices.size()) - 1;
    view.m_selection.m_vertex = -1;
    return CEditResult::OfSector(view.m_selection.m_sector);
}

std::optional<CEditResult> CopyLookToTwin(C3dView& view)
{
    return CopyLookToTwin(view, view.m_selection.m_surface);
}

std::optional<CEditResult> CopyLookToTwin(C3dView& view, int surface)
{
    CQzlSections& level = view.GetLevel();
    const CTwin twin = FindTwin(level, surface);
    if (twin.m_surface < 0)
        return std::nullopt;
    const CQzlSurface& from = *At(level.m_surfaces, surface);
    CQzlSurface& to = *At(level.m_surfaces, twin.m_surface);
    to.m_surfaceFlags = from.m_surfaceFlags;
    to.m_faceFlags = from.m_faceFlags;
    to.m_geo = from.m_geo;
    to.m_light = from.m_light;
    to.m_tex = from.m_tex;
    to.m_extraLight = from.m_extraLight;
    to.m_material = from.m_material;
    if (InRange(level.m_adjoins, to.m_adjoin))
        At(level.m_adjoins, to.m_adjoin)->m_flags = At(level.m_adjoins, from.m_adjoin)->m_flags;
    return CEditResult::OfSector(twin.m_sector);
}

bool CanLink(const C3dView& view)
{
    const CSelection& selection = view.m_selection;
    return selection.m_sector >= 0 &&
           (selection.m_vertex >= 0 || (selection.m_surface >= 0 && !SurfaceHasAdjoin(view)));
}

std::optional<CEditResult> BuildLink(C3dView& view)
{
    if (!CanLink(view))
        return std::nullopt;
    return view.m_selection.m_vertex < 0 ? JoinToTwin(view) : WeldCurrentVertex(view);
}

bool CanUnlink(const C3dView& view)
{
    const CSelection& selection = view.m_selection;
    if (selection.m_sector < 0)
        return false;
    return selection.m_vertex >= 0 ? VertexIsShared(view) : SurfaceHasAdjoin(view);
}

std::optional<CEditResult> BuildUnlink(C3dView& view)
{
    if (!CanUnlink(view))
        return std::nullopt;
    return view.m_selection.m_vertex < 0 ? SeparateFromTwin(view) : SeparateCurrentVertex(view);
}
