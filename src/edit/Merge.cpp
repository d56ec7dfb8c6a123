#include "edit/Merge.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "edit/EdgeContacts.h"
#include "edit/Link.h"
#include "edit/SelectionDelete.h"
#include "edit/SurfaceLook.h"
#include "engine/C3dView.h"
#include "framework/Indices.h"
#include "geometry/Corners.h"
#include "geometry/Predicates.h"
#include "geometry/SectorBounds.h"
#include "geometry/Tolerances.h"
#include "level/DeleteRenumber.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The shared edge of two surfaces: s1's corner i to i + 1 lies on s2's corner j back to j - 1.
struct CSharedEdge {
    std::size_t m_i = 0;
    std::size_t m_j = 0;
};

// The first shared edge, s1's corners in order and s2's from the last down; nothing when the two
// do not face the same way or share no edge.
std::optional<CSharedEdge> FindSharedEdge(const CQzlSections& level, const CQzlSurface& s1,
                                          const CQzlSurface& s2)
{
    const std::size_t n1 = s1.m_vertices.size();
    const std::size_t n2 = s2.m_vertices.size();
    if (n1 < 3 || n2 < 3 || !(VectorLength(s1.m_normal - s2.m_normal) < kMergeNormalDistance))
        return std::nullopt;
    for (std::size_t i = 0; i < n1; ++i) {
        const CVector3 a = CornerPosition(level, s1, i);
        const CVector3 b = CornerPosition(level, s1, (i + 1) % n1);
        for (std::size_t j = n2; j-- > 0;) {
            const CVector3 c = CornerPosition(level, s2, j);
            const CVector3 d = CornerPosition(level, s2, j == 0 ? n2 - 1 : j - 1);
            if (VectorLength(a - c) < kMergeEdgeEndDistance &&
                VectorLength(b - d) < kMergeEdgeEndDistance)
                return CSharedEdge{i, j};
        }
    }
    return std::nullopt;
}

bool Lists(const CQzlSections& level, int sector, int surface)
{
    const std::vector<std::int32_t>& list = At(level.m_sectors, sector)->m_surfaces;
    return std::find(list.begin(), list.end(), surface) != list.end();
}

// Moves s2's corners after j up to the one before j - 1 into s1 after corner i, their texture
// moved onto s1's; s2's two corners on the shared edge leave the use counts and s2 is left
// without corners.
void SpliceCorners(C3dView& view, CQzlSurface& s1, CQzlSurface& s2, const CSharedEdge& edge)
{
    CQzlSections& level = view.GetLevel();
    std::vector<CQzlVertex>& from = s2.m_vertices;
    const std::size_t n2 = from.size();
    const float du = s1.m_vertices[edge.m_i].m_u - from[edge.m_j].m_u;
    const float dv = s1.m_vertices[edge.m_i].m_v - from[edge.m_j].m_v;
    const std::size_t before = (edge.m_j + n2 - 1) % n2;

    std::vector<CQzlVertex> moved;
    for (std::size_t k = (edge.m_j + 1) % n2; k != before; k = (k + 1) % n2) {
        CQzlVertex& corner = from[k];
        corner.m_u += du;
        corner.m_v += dv;
        moved.push_back(std::move(corner));
    }
    std::vector<CQzlVertex>& to = s1.m_vertices;
    to.insert(to.begin() + static_cast<std::ptrdiff_t>(edge.m_i + 1),
              std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
    // The texture-fitting start stays on its corner.
    if (s1.m_startVertex > static_cast<std::int32_t>(edge.m_i))
        s1.m_startVertex += static_cast<std::int32_t>(moved.size());
    NormalizeTextureOffsets(view, s1);

    for (const std::size_t k : {edge.m_j, before}) {
        const std::int32_t w = from[k].m_worldVertex;
        if (InRange(level.m_useCounts, w) && At(level.m_useCounts, w) > 0)
            --At(level.m_useCounts, w);
    }
    from.clear();
}

// The position in surface's corner list of its corner at point (which a rebuild may have rounded);
// -1 when none is there.
int CornerAt(const CQzlSections& level, const CQzlSurface& surface, const CVector3& point)
{
    for (std::size_t i = 0; i < surface.m_vertices.size(); ++i)
        if (VectorLength(CornerPosition(level, surface, i) - point) < kSamePointDistance)
            return static_cast<int>(i);
    return -1;
}

// Removes the end points of the shared edge from every surface that uses them where they lie on
// straight edges everywhere: the one on the higher world vertex first, so that the other keeps
// its number. The sectors that lost a corner, sector last, are built again before the second end
// point is looked for, and added to done.
void RemoveStraightEndPoints(C3dView& view, int sector, int surface, const CVector3 (&ends)[2],
                             CEditResult& done)
{
    CQzlSections& level = view.GetLevel();
    const auto worldVertexAt = [&](const CVector3& point) {
        const CQzlSurface& s = *At(level.m_surfaces, surface);
        const int corner = CornerAt(level, s, point);
        return corner < 0 ? -1 : At(s.m_vertices, corner).m_worldVertex;
    };
    const bool firstHigher = worldVertexAt(ends[0]) > worldVertexAt(ends[1]);
    for (const int k : {firstHigher ? 0 : 1, firstHigher ? 1 : 0}) {
        const CVector3& end = ends[k];
        const int w = worldVertexAt(end);
        if (w < 0 || !FindCollinearVertex(level, w))
            continue;
        const int corner = CornerAt(level, *At(level.m_surfaces, surface), end);
        if (const std::optional<CEditResult> removed =
                RemoveCornerVertex(view, sector, surface, corner))
            RebuildAndAdd(view, done, *removed);
    }
}

}  // namespace

const char* MergeRefusal(EMergeMode mode)
{
    return mode == EMergeMode::Surfaces
               ? "Cannot merge surfaces, since no shared surface edge exist."
               : "Cannot merge sectors, since no adjoined surface exist.";
}

std::vector<int> MergeCandidates(C3dView& view, EMergeMode mode)
{
    CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    std::vector<int> candidates;
    if (mode == EMergeMode::Surfaces) {
        std::vector<std::int32_t> contacts;
        CollectEdgeContacts(level, selection.m_sector, selection.m_surface, contacts, true, true);
        candidates.assign(contacts.begin(), contacts.end());
        std::stable_sort(candidates.begin(), candidates.end());
        return candidates;
    }
    if (!InRange(level.m_sectors, selection.m_sector))
        return candidates;
    level.LinkAdjoins();
    for (const std::int32_t surface : At(level.m_sectors, selection.m_sector)->m_surfaces) {
        if (!InRange(level.m_surfaces, surface))
            continue;
        const std::int32_t adjoin = At(level.m_surfaces, surface)->m_adjoin;
        if (InRange(level.m_adjoins, adjoin))
            candidates.push_back(At(level.m_adjoins, adjoin)->m_otherSector);
    }
    return candidates;
}

std::optional<CEditResult> JoinSurfaces(C3dView& view, int first, int second)
{
    CSelection& selection = view.m_selection;
    const std::optional<CSurfaceMerge> merge =
        MergeSurfacePair(view, selection.m_sector, first, second);
    if (!merge)
        return std::nullopt;
    selection.m_surface = merge->m_surface;
    selection.m_vertexSurface = merge->m_surface;
    selection.m_vertex = -1;
    return merge->m_edit;
}

std::optional<CSurfaceMerge> MergeSurfacePair(C3dView& view, int sector, int first, int second)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, sector) || first == second || !InRange(level.m_surfaces, first) ||
        !InRange(level.m_surfaces, second) || !Lists(level, sector, first) ||
        !Lists(level, sector, second))
        return std::nullopt;
    int a = std::min(first, second);
    int b = std::max(first, second);
    CQzlSurface& s1 = *At(level.m_surfaces, a);
    CQzlSurface& s2 = *At(level.m_surfaces, b);
    const bool adjoined = InRange(level.m_adjoins, s1.m_adjoin);
    if (adjoined != InRange(level.m_adjoins, s2.m_adjoin))
        return std::nullopt;
    const std::optional<CSharedEdge> edge = FindSharedEdge(level, s1, s2);
    if (!edge)
        return std::nullopt;
    // Adjoined surfaces merge only with twins that can merge alike in their sector.
    CTwin t1;
    CTwin t2;
    if (adjoined) {
        t1 = FindTwin(level, a);
        t2 = FindTwin(level, b);
        if (t1.m_sector < 0 || t1.m_sector != t2.m_sector || t1.m_surface == t2.m_surface ||
            t1.m_surface == a || t1.m_surface == b || t2.m_surface == a || t2.m_surface == b ||
            !FindSharedEdge(level, *At(level.m_surfaces, std::min(t1.m_surface, t2.m_surface)),
                            *At(level.m_surfaces, std::max(t1.m_surface, t2.m_surface))))
            return std::nullopt;
    }

    const std::size_t n1 = s1.m_vertices.size();
    const CVector3 ends[2] = {CornerPosition(level, s1, edge->m_i),
                              CornerPosition(level, s1, (edge->m_i + 1) % n1)};
    SpliceCorners(view, s1, s2, *edge);

    CSurfaceMerge merge;
    CEditResult& result = merge.m_edit;
    if (adjoined) {
        // The twins' sector rebuilds with the merged twin below.
        static_cast<void>(SeparateFromTwin(view, t2.m_sector, t2.m_surface));
        static_cast<void>(SeparateFromTwin(view, t2.m_sector, t1.m_surface));
        // The twins' sector is built on the merged twin (its corners rounded) before the merged
        // surface is linked to it below.
        if (const std::optional<CSurfaceMerge> twins =
                MergeSurfacePair(view, t2.m_sector, t1.m_surface, t2.m_surface))
            RebuildAndAdd(view, result, twins->m_edit);
        const int removed = std::max(t1.m_surface, t2.m_surface);
        if (a > removed)
            --a;
        if (b > removed)
            --b;
    }

    DeleteSurface(level, view.GetGame(), b);
    level.LinkAdjoins();
    RemoveStraightEndPoints(view, sector, a, ends, result);
    if (adjoined)
        if (const std::optional<CEditResult> linked = JoinToTwin(view, sector, a))
            RebuildAndAdd(view, result, *linked);
    result.Add(CEditResult::OfSector(sector));
    merge.m_surface = a;
    return merge;
}

std::optional<CEditResult> JoinSectors(C3dView& view, int first, int second)
{
    CQzlSections& level = view.GetLevel();
    if (first == second || !InRange(level.m_sectors, first) || !InRange(level.m_sectors, second))
        return std::nullopt;
    const int a = std::min(first, second);
    const int b = std::max(first, second);

    // The surface of B on the mirror of the adjoin of A's surface at position p; -1 for none.
    const auto partner = [&level, a, b](std::size_t p) {
        const std::int32_t s = At(level.m_sectors, a)->m_surfaces[p];
        if (!InRange(level.m_surfaces, s))
            return -1;
        const std::int32_t adjoin = At(level.m_surfaces, s)->m_adjoin;
        if (!InRange(level.m_adjoins, adjoin))
            return -1;
        // A mirror of none (or beyond the list) joins nothing: it must not match B's walls,
        // whose adjoin is none too.
        const std::int32_t mirror = At(level.m_adjoins, adjoin)->m_mirror;
        if (!InRange(level.m_adjoins, mirror))
            return -1;
        const std::vector<std::int32_t>& list = At(level.m_sectors, b)->m_surfaces;
        for (std::size_t q = list.size(); q-- > 0;)
            if (InRange(level.m_surfaces, list[q]) &&
                At(level.m_surfaces, list[q])->m_adjoin == mirror)
                return static_cast<int>(list[q]);
        return -1;
    };
    bool joined = false;
    for (std::size_t p = 0; p < At(level.m_sectors, a)->m_surfaces.size() && !joined; ++p)
        joined = partner(p) >= 0;
    if (!joined)
        return std::nullopt;

    // The portals between them go.
    CEditResult result;
    for (std::size_t p = At(level.m_sectors, a)->m_surfaces.size(); p-- > 0;) {
        const int t = partner(p);
        if (t < 0)
            continue;
        const int s = At(level.m_sectors, a)->m_surfaces[p];
        if (const std::optional<CEditResult> unlinked = SeparateFromTwin(view, b, t))
            result.Add(*unlinked);
        DeleteSurface(level, view.GetGame(), std::max(s, t));
        DeleteSurface(level, view.GetGame(), std::min(s, t));
    }

    // B's surfaces and things go to A, then B goes.
    std::vector<std::int32_t>& from = At(level.m_sectors, b)->m_surfaces;
    std::vector<std::int32_t>& to = At(level.m_sectors, a)->m_surfaces;
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
    for (const auto& thing : level.m_things)
        if (thing->m_sector == b)
            thing->m_sector = a;
    // A removal that goes through ends by linking every adjoin, and what follows it there
    // changes no list, adjoin or mirror: the links are those a pass here would give.
    if (const std::optional<CEditResult> removed = RemoveSector(view, b))
        result.Add(*removed);
    else
        level.LinkAdjoins();
    CSelection& selection = view.m_selection;
    selection.m_sector = a;
    selection.m_surface = -1;
    selection.m_vertex = -1;
    selection.m_vertexSurface = -1;
    result.Add(CEditResult::OfSector(a));
    return result;
}

bool CanMergeSurfaces(const C3dView& view)
{
    return view.m_selection.m_sector >= 0 && view.m_selection.m_surface >= 0;
}

bool CanMergeSectors(const C3dView& view)
{
    return view.m_selection.m_sector >= 0;
}

std::optional<CEditResult> BuildSurfaceMerge(C3dView& view, const CMergeParams& params)
{
    if (!CanMergeSurfaces(view))
        return std::nullopt;
    return JoinSurfaces(view, view.m_selection.m_surface, params.m_with);
}

std::optional<CEditResult> BuildSectorMerge(C3dView& view, const CMergeParams& params)
{
    if (!CanMergeSectors(view))
        return std::nullopt;
    return JoinSectors(view, view.m_selection.m_sector, params.m_with);
}
