#include "level/DeleteRenumber.h"

#include "framework/Indices.h"
#include "framework/StringUtil.h"
#include "framework/Workers.h"
#include "level/CogSymbols.h"
#include "level/QzlSections.h"
#include "level/VertexUses.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

template <class T>
void EraseAt(std::vector<T>& list, int index)
{
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

// How many records ahead a pass over a whole list asks for the record it will read: the records
// lie apart on the heap, and a pass that renumbers one field of each waits on memory far more
// than it computes.
constexpr std::size_t kRecordsAhead = 48;

// A pass over this many records or more is spread over threads, kRecordsPerRun records at a
// time: each visit renumbers fields of its own record alone.
constexpr std::size_t kRecordsForThreads = 16384;
constexpr std::size_t kRecordsPerRun = 4096;

// visit(record) for each record of list, each asked for kRecordsAhead records before it is
// visited; visits of different records must not touch the same data.
template <class T, class Visit>
void ForEachRecord(const std::vector<std::unique_ptr<T>>& list, const Visit& visit)
{
    const std::size_t count = list.size();
    SpreadRunsFrom(count, kRecordsForThreads, kRecordsPerRun, kMaxPassThreads,
                   [&list, &visit, count](std::size_t first, std::size_t end) {
                       for (std::size_t i = first; i < end; ++i) {
                           if (i + kRecordsAhead < count)
                               __builtin_prefetch(list[i + kRecordsAhead].get());
                           visit(*list[i]);
                       }
                   });
}

}  // namespace

namespace {

// visit(list) for the surface list of each sector, each asked for ahead of its turn (the sector
// record, then its list); visits of different lists must not touch the same data.
template <class Visit>
void ForEachSurfaceList(CQzlSections& level, const Visit& visit)
{
    constexpr std::size_t kSectorAhead = 16;
    constexpr std::size_t kListAhead = 8;
    const std::size_t count = level.m_sectors.size();
    SpreadRunsFrom(count, kRecordsForThreads, kRecordsPerRun, kMaxPassThreads,
                   [&level, &visit, count](std::size_t first, std::size_t end) {
                       for (std::size_t s = first; s < end; ++s) {
                           if (s + kSectorAhead < count)
                               __builtin_prefetch(&level.m_sectors[s + kSectorAhead]->m_surfaces);
                           if (s + kListAhead < count)
                               __builtin_prefetch(
                                   level.m_sectors[s + kListAhead]->m_surfaces.data());
                           visit(level.m_sectors[s]->m_surfaces);
                       }
                   });
}

// Whether some world vertex has no use: the next surface deleted takes it away with its own.
bool HasUnusedVertex(const CQzlSections& level)
{
    return std::find(level.m_useCounts.begin(), level.m_useCounts.end(), 0) !=
           level.m_useCounts.end();
}

// RemoveVertexRefs(v, false) of each of vertices (ascending, each once, in range), highest first,
// in one pass over the corners: each corner goes down by the removed vertices below the one it
// names (a corner naming a removed vertex too), as the removals one after another leave it.
void RemoveVertices(CQzlSections& level, const std::vector<std::int32_t>& vertices)
{
    if (vertices.empty())
        return;
    const std::int32_t lowest = vertices.front();
    const std::int32_t highest = vertices.back();
    const auto count = static_cast<std::int32_t>(vertices.size());
    ForEachRecord(level.m_surfaces, [&](CQzlSurface& surface) {
        for (CQzlVertex& corner : surface.m_vertices) {
            std::int32_t& w = corner.m_worldVertex;
            if (w > highest)
                w -= count;
            else if (w > lowest)
                w -= static_cast<std::int32_t>(
                    std::lower_bound(vertices.begin(), vertices.end(), w) - vertices.begin());
        }
    });
    std::size_t to = static_cast<std::size_t>(lowest);
    std::size_t next = 0;
    for (std::size_t v = to; v < level.m_worldVertices.size(); ++v) {
        if (next < vertices.size() && static_cast<std::size_t>(vertices[next]) == v) {
            ++next;
            continue;
        }
        level.m_worldVertices[to] = level.m_worldVertices[v];
        level.m_useCounts[to] = level.m_useCounts[v];
        ++to;
    }
    level.m_worldVertices.resize(to);
    level.m_useCounts.resize(to);
}

// DeleteSurface after its pass over the sectors' lists: the surface's corners off the use counts,
// the surface gone, the cogs' surface values renumbered. The world vertices left without a use
// join pending (ascending, named as the level stood at the last RemoveVertices) for the caller to
// remove; removing them then ends as removing them at once. A corner naming one of them would
// have named the vertex behind it by now: those go first. When no vertex was without a use
// before (!unusedBefore), only the corners whose count reached zero here can be: those are
// looked at instead of every vertex.
void DeleteSurfaceRecord(CQzlSections& level, const CGameResources& game, int surface,
                         bool unusedBefore, std::vector<std::int32_t>& pending)
{
    const std::vector<CQzlVertex>& corners =
        level.m_surfaces[static_cast<std::size_t>(surface)]->m_vertices;
    if (std::any_of(corners.begin(), corners.end(), [&pending](const CQzlVertex& corner) {
            return std::binary_search(pending.begin(), pending.end(), corner.m_worldVertex);
        })) {
        RemoveVertices(level, pending);
        pending.clear();
    }
    // The counts follow the corners, once each, whether or not a sector lists the surface.
    for (const CQzlVertex& corner : corners) {
        const std::int32_t w = corner.m_worldVertex;
        if (InRange(level.m_useCounts, w) && level.m_useCounts[static_cast<std::size_t>(w)] > 0)
            if (--level.m_useCounts[static_cast<std::size_t>(w)] == 0)
                pending.push_back(w);
    }
    EraseAt(level.m_surfaces, surface);

    if (unusedBefore) {
        pending.clear();
        for (std::size_t v = 0; v < level.m_useCounts.size(); ++v)
            if (level.m_useCounts[v] == 0)
                pending.push_back(static_cast<std::int32_t>(v));
    } else {
        // Each of them reached zero once.
        std::sort(pending.begin(), pending.end());
    }

    RenumberCogSymbols(level, game, "surface", surface);
}

}  // namespace

void DeleteSurface(CQzlSections& level, const CGameResources& game, int surface)
{
    if (!InRange(level.m_surfaces, surface))
        return;
    if (level.m_useCounts.size() != level.m_worldVertices.size())
        CountVertexUses(level);
    const bool unusedBefore = HasUnusedVertex(level);

    ForEachSurfaceList(level, [surface](std::vector<std::int32_t>& list) {
        for (std::size_t i = list.size(); i-- > 0;) {
            if (list[i] == surface)
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            else if (list[i] > surface)
                --list[i];
        }
    });
    std::vector<std::int32_t> pending;
    DeleteSurfaceRecord(level, game, surface, unusedBefore, pending);
    RemoveVertices(level, pending);
}

void DeleteSurfaces(CQzlSections& level, const CGameResources& game,
                    std::span<const std::int32_t> surfaces)
{
    // The surfaces that go, in order, each once: one already gone by its turn is passed over.
    const std::size_t count = level.m_surfaces.size();
    std::vector<char> deleted(count, 0);
    std::vector<std::int32_t> order;
    for (const std::int32_t surface : surfaces) {
        if (!InRange(level.m_surfaces, surface) || deleted[static_cast<std::size_t>(surface)] != 0)
            continue;
        deleted[static_cast<std::size_t>(surface)] = 1;
        order.push_back(surface);
    }
    if (order.empty())
        return;
    if (level.m_useCounts.size() != level.m_worldVertices.size())
        CountVertexUses(level);

    // The calls one after another leave each list without the surfaces that go and every other
    // entry below by the surfaces that went before it (an entry beyond the list by all of them).
    std::vector<std::int32_t> after(count, -1);
    std::int32_t kept = 0;
    for (std::size_t f = 0; f < count; ++f)
        if (deleted[f] == 0)
            after[f] = kept++;
    const auto gone = static_cast<std::int32_t>(order.size());
    ForEachSurfaceList(level, [&](std::vector<std::int32_t>& list) {
        std::size_t to = 0;
        for (const std::int32_t entry : list) {
            if (entry >= 0 && static_cast<std::size_t>(entry) < count) {
                if (deleted[static_cast<std::size_t>(entry)] == 0)
                    list[to++] = after[static_cast<std::size_t>(entry)];
            } else {
                list[to++] = entry < 0 ? entry : entry - gone;
            }
        }
        list.resize(to);
    });

    // The rest of each call, each surface named by the index it has by its turn, the vertices
    // left without a use removed together. After the first no other vertex is without a use.
    bool unusedBefore = HasUnusedVertex(level);
    std::vector<std::int32_t> pending;
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::int32_t now = order[i];
        for (std::size_t j = 0; j < i; ++j)
            now -= order[j] < order[i] ? 1 : 0;
        DeleteSurfaceRecord(level, game, now, unusedBefore, pending);
        unusedBefore = false;
    }
    RemoveVertices(level, pending);
}

void RemoveVertexRefs(CQzlSections& level, int vertex, bool removeCorners)
{
    if (!InRange(level.m_worldVertices, vertex))
        return;

    // Every surface, listed by a sector or not, and each one once.
    ForEachRecord(level.m_surfaces, [vertex, removeCorners](CQzlSurface& surface) {
        std::vector<CQzlVertex>& corners = surface.m_vertices;
        for (std::size_t i = corners.size(); i-- > 0;) {
            std::int32_t& w = corners[i].m_worldVertex;
            if (w == vertex && removeCorners)
                corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(i));
            else if (w > vertex)
                --w;
        }
    });

    EraseAt(level.m_worldVertices, vertex);
    if (InRange(level.m_useCounts, vertex))
        EraseAt(level.m_useCounts, vertex);
}

void DeleteAdjoin(CQzlSections& level, int adjoin)
{
    if (!InRange(level.m_adjoins, adjoin))
        return;
    const std::int32_t mirror = level.m_adjoins[static_cast<std::size_t>(adjoin)]->m_mirror;

    // A broken pair (no mirror, or one pointing at itself or nowhere) loses only the one record;
    // anything that names a removed record afterwards points nowhere.
    const bool pair = mirror != adjoin && InRange(level.m_adjoins, mirror);
    const std::int32_t lo = pair ? std::min(adjoin, mirror) : adjoin;
    const std::int32_t hi = pair ? std::max(adjoin, mirror) : adjoin;
    const auto renumber = [lo, hi](std::int32_t& index) {
        if (index == lo || index == hi)
            index = -1;
        else if (index > hi)
            index -= lo == hi ? 1 : 2;
        else if (index > lo)
            --index;
    };

    ForEachRecord(level.m_surfaces, [&](CQzlSurface& surface) { renumber(surface.m_adjoin); });
    ForEachRecord(level.m_adjoins, [&](CQzlAdjoin& other) { renumber(other.m_mirror); });

    EraseAt(level.m_adjoins, hi);
    if (lo != hi)
        EraseAt(level.m_adjoins, lo);
}

void DeleteAdjoins(CQzlSections& level, std::span<const std::int32_t> adjoins)
{
    // Which records the calls take away: each named one still there, with its mirror when that
    // is another record still there (DeleteAdjoin reads the mirror as the calls before left it).
    const std::size_t count = level.m_adjoins.size();
    std::vector<char> removed(count, 0);
    bool any = false;
    for (const std::int32_t adjoin : adjoins) {
        if (!InRange(level.m_adjoins, adjoin) || removed[static_cast<std::size_t>(adjoin)] != 0)
            continue;
        removed[static_cast<std::size_t>(adjoin)] = 1;
        const std::int32_t mirror = level.m_adjoins[static_cast<std::size_t>(adjoin)]->m_mirror;
        if (mirror != adjoin && InRange(level.m_adjoins, mirror))
            removed[static_cast<std::size_t>(mirror)] = 1;
        any = true;
    }
    if (!any)
        return;
    // Each call makes a reference to a record it takes away -1 and moves every reference above
    // it down: a record that stays ends up below by the records taken away before it, a reference
    // beyond the list by all of them.
    std::vector<std::int32_t> after(count, -1);
    std::int32_t kept = 0;
    for (std::size_t a = 0; a < count; ++a)
        if (removed[a] == 0)
            after[a] = kept++;
    const auto gone = static_cast<std::int32_t>(count) - kept;
    const auto renumber = [&after, count, gone](std::int32_t& index) {
        if (index < 0)
            return;
        if (static_cast<std::size_t>(index) < count)
            index = after[static_cast<std::size_t>(index)];
        else
            index -= gone;
    };
    ForEachRecord(level.m_surfaces, [&](CQzlSurface& surface) { renumber(surface.m_adjoin); });
    ForEachRecord(level.m_adjoins, [&](CQzlAdjoin& other) { renumber(other.m_mirror); });
    std::size_t to = 0;
    for (std::size_t a = 0; a < count; ++a)
        if (removed[a] == 0)
            level.m_adjoins[to++] = std::move(level.m_adjoins[a]);
    level.m_adjoins.resize(to);
}

void DeleteMaterial(CQzlSections& level, int material)
{
    if (!InRange(level.m_materials, material))
        return;
    const int dflt = level.FindOrAddDefaultMaterial();

    std::vector<std::size_t> orphans;  // surfaces that used "dflt.mat" when it is the one deleted
    const std::int32_t replacement = dflt > material ? dflt - 1 : dflt;
    for (std::size_t s = 0; s < level.m_surfaces.size(); ++s) {
        if (!level.m_surfaces[s])
            continue;
        std::int32_t& m = level.m_surfaces[s]->m_material;
        if (m > material) {
            --m;
        } else if (m == material) {
            if (dflt == material)
                orphans.push_back(s);
            else
                m = replacement;
        }
    }

    EraseAt(level.m_materials, material);

    if (!orphans.empty()) {
        const int next = level.FindOrAddDefaultMaterial();
        for (const std::size_t s : orphans)
            level.m_surfaces[s]->m_material = next;
    }
}

void DeleteThing(CQzlSections& level, const CGameResources& game, int thing)
{
    if (!InRange(level.m_things, thing))
        return;
    EraseAt(level.m_things, thing);
    RenumberCogSymbols(level, game, "thing", thing);
}

void DeleteSector(CQzlSections& level, const CGameResources& game, int sector)
{
    if (!InRange(level.m_sectors, sector))
        return;
    EraseAt(level.m_sectors, sector);
    RenumberCogSymbols(level, game, "sector", sector);
}

void CompactMaterials(CQzlSections& level)
{
    std::vector<std::unique_ptr<CQzlMaterial>> compact;
    // The compact index each old one took: the first of the list with its name, which stays the
    // first as the list only grows at its end.
    std::vector<std::int32_t> took(level.m_materials.size(), -1);
    for (const auto& surface : level.m_surfaces) {
        std::int32_t& m = surface->m_material;
        if (m == -1)
            continue;
        if (!InRange(level.m_materials, m)) {
            m = -1;
            continue;
        }
        std::int32_t& index = took[static_cast<std::size_t>(m)];
        if (index < 0) {
            const CQzlMaterial& old = *level.m_materials[static_cast<std::size_t>(m)];
            std::size_t found = 0;
            while (found < compact.size() && !EqualsNoCase(compact[found]->m_name, old.m_name))
                ++found;
            if (found == compact.size()) {
                auto copy = std::make_unique<CQzlMaterial>(old.m_name);
                copy->m_xTile = old.m_xTile;
                copy->m_yTile = old.m_yTile;
                compact.push_back(std::move(copy));
            }
            index = static_cast<std::int32_t>(found);
        }
        m = index;
    }
    level.m_materials = std::move(compact);
}
