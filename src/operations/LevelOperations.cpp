// The operations on the level container's records: the deletes of its lists.

#include "engine/C3dView.h"
#include "framework/Indices.h"
#include "level/DeleteRenumber.h"
#include "level/QzlSections.h"
#include "operations/ApplyArgs.h"
#include "operations/OperationGroups.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

// The surface, vertex and thing indices of the selection may not fit the level after a delete.
void ClearSelection(C3dView& view)
{
    CSelection& selection = view.m_selection;
    selection.m_sector = selection.m_surface = selection.m_thing = -1;
    selection.m_vertex = selection.m_vertexSurface = -1;
}

// The surface and its adjoin pair, the adjoin first as DeleteSurface asks of its callers.
void RemoveSurface(C3dView& view, std::int32_t surface)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t adjoin = level.m_surfaces[static_cast<std::size_t>(surface)]->m_adjoin;
    if (InRange(level.m_adjoins, adjoin))
        DeleteAdjoin(level, adjoin);
    DeleteSurface(level, view.GetGame(), surface);
}

// ---- The deletes of the level container ----

bool RunDeleteSurface(C3dView& view, const CApplyArgs&)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t surface = view.m_selection.m_surface;
    if (!InRange(level.m_surfaces, surface))
        return Refuse(view, "There is no current surface.");
    RemoveSurface(view, surface);
    level.LinkAdjoins();
    ClearSelection(view);
    return true;
}

bool RunDeleteAdjoin(C3dView& view, const CApplyArgs&)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t surface = view.m_selection.m_surface;
    if (!InRange(level.m_surfaces, surface))
        return Refuse(view, "There is no current surface.");
    const std::int32_t adjoin = level.m_surfaces[static_cast<std::size_t>(surface)]->m_adjoin;
    if (!InRange(level.m_adjoins, adjoin))
        return Refuse(view, "The current surface has no adjoin.");
    DeleteAdjoin(level, adjoin);
    level.LinkAdjoins();
    return true;
}

// With the corners that name it: the current vertex is one of them, so keeping them would leave
// them naming the next world vertex.
bool RunRemoveVertex(C3dView& view, const CApplyArgs&)
{
    CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    if (!InRange(level.m_surfaces, selection.m_vertexSurface) ||
        !InRange(level.m_surfaces[static_cast<std::size_t>(selection.m_vertexSurface)]->m_vertices,
                 selection.m_vertex))
        return Refuse(view, "There is no current vertex.");
    const std::int32_t worldVertex =
        level.m_surfaces[static_cast<std::size_t>(selection.m_vertexSurface)]
            ->m_vertices[static_cast<std::size_t>(selection.m_vertex)]
            .m_worldVertex;
    if (!InRange(level.m_worldVertices, worldVertex))
        return Refuse(view, "The current vertex names no world vertex.");
    RemoveVertexRefs(level, worldVertex, true);
    ClearSelection(view);
    return true;
}

bool RunDeleteMaterial(C3dView& view, const CApplyArgs& args)
{
    CQzlSections& level = view.GetLevel();
    const int material = args.Int("material");
    if (!InRange(level.m_materials, material))
        return Refuse(view, "The level has no material " + std::to_string(material) + ".");
    DeleteMaterial(level, material);
    return true;
}

bool RunDeleteThing(C3dView& view, const CApplyArgs&)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t thing = view.m_selection.m_thing;
    if (!InRange(level.m_things, thing))
        return Refuse(view, "There is no current thing.");
    DeleteThing(level, view.GetGame(), thing);
    view.m_selection.m_thing = -1;
    return true;
}

// The sector with everything it owns: its things, its surfaces with their adjoins, then the
// record; the things of later sectors move down with them.
bool RunDeleteSector(C3dView& view, const CApplyArgs&)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t sector = view.m_selection.m_sector;
    if (!InRange(level.m_sectors, sector))
        return Refuse(view, "There is no current sector.");
    for (std::size_t t = level.m_things.size(); t-- > 0;)
        if (level.m_things[t]->m_sector == sector)
            DeleteThing(level, view.GetGame(), static_cast<int>(t));
    std::vector<std::int32_t> surfaces =
        level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces;
    std::sort(surfaces.begin(), surfaces.end());
    surfaces.erase(std::unique(surfaces.begin(), surfaces.end()), surfaces.end());
    for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it)
        if (InRange(level.m_surfaces, *it))
            RemoveSurface(view, *it);
    for (const auto& thing : level.m_things)
        if (thing->m_sector > sector)
            --thing->m_sector;
    DeleteSector(level, view.GetGame(), sector);
    level.LinkAdjoins();
    ClearSelection(view);
    return true;
}

bool RunCompactMaterials(C3dView& view, const CApplyArgs&)
{
    CompactMaterials(view.GetLevel());
    return true;
}

}  // namespace

namespace {

// clang-format off
constexpr CApplyOperation kLevelOperations[] = {
    {"delete-surface", {}, {},
     "removes the current surface (`surface=`) with its adjoin pair, as the level container "
     "deletes it", nullptr, RunDeleteSurface},
    {"delete-adjoin", {}, {},
     "removes the adjoin pair of the current surface (`surface=`)", nullptr, RunDeleteAdjoin},
    {"remove-vertex", {}, {},
     "removes the world vertex of the current vertex (`surface= vertex=`) with every corner "
     "that uses it", nullptr,
     RunRemoveVertex},
    {"delete-material", {}, kMaterialWord,
     "removes a material; its surfaces take the default material", nullptr, RunDeleteMaterial},
    {"delete-thing", {}, {},
     "removes the current thing (`thing=`)", nullptr, RunDeleteThing},
    {"delete-sector", {}, {},
     "removes the current sector (`sector=`) with its things, surfaces and adjoins", nullptr,
     RunDeleteSector},
    {"compact-materials", {}, {},
     "keeps the materials the surfaces use, in order of first use", nullptr,
     RunCompactMaterials},
    // Split Surface and Cut Surface to Polygon.
};
// clang-format on

}  // namespace

std::span<const CApplyOperation> LevelRecordOperations()
{
    return kLevelOperations;
}
