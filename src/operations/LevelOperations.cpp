// The operations on the level container's records: the deletes of its lists.

#include "operations/LevelOperations.h"

#include "engine/C3dView.h"
#include "framework/Indices.h"
#include "level/DeleteRenumber.h"
#include "level/QzlSections.h"
#include "operations/ApplyArgs.h"
#include "operations/OperationGroups.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// The surface, vertex and thing indices of the selection may not fit the level after a delete.
void ClearSelection(C3dView& view)
{
    // Every index of the selection is set to -1, the sector's included. A delete can shift later
    // records down, so an index kept from before could name a different record or one past the
    // end.
    CSelection& selection = view.m_selection;
    selection.m_sector = selection.m_surface = selection.m_thing = -1;
    selection.m_vertex = selection.m_vertexSurface = -1;
}

// The world vertex of the current vertex; the current vertex is in range.
std::int32_t CurrentWorldVertex(const C3dView& view)
{
    const CSelection& selection = view.m_selection;
    // Indexes the surface and corner without checks. NoCurrentWorldVertex tests both before it
    // calls this, and RemoveCurrentWorldVertex relies on that refusal having passed.
    return view.GetLevel()
        .m_surfaces[static_cast<std::size_t>(selection.m_vertexSurface)]
        ->m_vertices[static_cast<std::size_t>(selection.m_vertex)]
        .m_worldVertex;
}

// The surface and its adjoin pair, the adjoin first as DeleteSurface asks of its callers.
void RemoveSurface(C3dView& view, std::int32_t surface)
{
    CQzlSections& level = view.GetLevel();
    // The adjoin index is read before anything is deleted. When it is -1 or past the adjoin list,
    // only the surface goes.
    const std::int32_t adjoin = level.m_surfaces[static_cast<std::size_t>(surface)]->m_adjoin;
    if (InRange(level.m_adjoins, adjoin))
        DeleteAdjoin(level, adjoin);
    DeleteSurface(level, view.GetGame(), surface);
}

}  // namespace

// ---- The deletes of the level container ----

std::optional<std::string> NoCurrentSurface(const C3dView& view, const CNoParams&)
{
    if (!InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface))
        return "There is no current surface.";
    return std::nullopt;
}

std::optional<std::string> NoCurrentAdjoin(const C3dView& view, const CNoParams& params)
{
    // The surface check runs first, so the surface index used on the next lines is in range.
    if (auto refusal = NoCurrentSurface(view, params))
        return refusal;
    const CQzlSections& level = view.GetLevel();
    const std::int32_t adjoin =
        level.m_surfaces[static_cast<std::size_t>(view.m_selection.m_surface)]->m_adjoin;
    // A surface whose adjoin is -1, or an index past the adjoin list, counts as having no adjoin.
    if (!InRange(level.m_adjoins, adjoin))
        return "The current surface has no adjoin.";
    return std::nullopt;
}

std::optional<std::string> NoCurrentWorldVertex(const C3dView& view, const CNoParams&)
{
    const CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    // The checks short-circuit in order. The surface index is tested before its corner list is
    // indexed, and both pass before CurrentWorldVertex reads the world vertex index at the next
    // test.
    if (!InRange(level.m_surfaces, selection.m_vertexSurface) ||
        !InRange(level.m_surfaces[static_cast<std::size_t>(selection.m_vertexSurface)]->m_vertices,
                 selection.m_vertex))
        return "There is no current vertex.";
    if (!InRange(level.m_worldVertices, CurrentWorldVertex(view)))
        return "The current vertex names no world vertex.";
    return std::nullopt;
}

std::optional<std::string> NoSuchMaterial(const C3dView& view, const CDeleteMaterialParams& params)
{
    // The message carries the index asked for: material=7 on a level with fewer materials gives
    // "The level has no material 7."
    if (!InRange(view.GetLevel().m_materials, params.m_material))
        return "The level has no material " + std::to_string(params.m_material) + ".";
    return std::nullopt;
}

std::optional<std::string> NoCurrentThing(const C3dView& view, const CNoParams&)
{
    if (!InRange(view.GetLevel().m_things, view.m_selection.m_thing))
        return "There is no current thing.";
    return std::nullopt;
}

std::optional<std::string> NoCurrentSector(const C3dView& view, const CNoParams&)
{
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector))
        return "There is no current sector.";
    return std::nullopt;
}

std::optional<CEditResult> DeleteCurrentSurface(C3dView& view, const CNoParams&)
{
    CQzlSections& level = view.GetLevel();
    // Runs only after NoCurrentSurface has passed, so the selected surface is in range.
    RemoveSurface(view, view.m_selection.m_surface);
    // The adjoins are linked again after the removal, so the linking sees the lists as they now
    // stand.
    level.LinkAdjoins();
    // The surface list has shrunk, so the selection's indices are cleared.
    ClearSelection(view);
    return CEditResult{};
}

std::optional<CEditResult> DeleteCurrentAdjoin(C3dView& view, const CNoParams&)
{
    CQzlSections& level = view.GetLevel();
    // The selection is left as it is: only the adjoin pair goes, not the surface the selection
    // names.
    DeleteAdjoin(level,
                 level.m_surfaces[static_cast<std::size_t>(view.m_selection.m_surface)]->m_adjoin);
    level.LinkAdjoins();
    return CEditResult{};
}

// With the corners that name it: the current vertex is one of them, so keeping them would leave
// them naming the next world vertex.
std::optional<CEditResult> RemoveCurrentWorldVertex(C3dView& view, const CNoParams&)
{
    // The selection is cleared because the current corner is among those removed.
    RemoveVertexRefs(view.GetLevel(), CurrentWorldVertex(view), true);
    ClearSelection(view);
    return CEditResult{};
}

std::optional<CEditResult> DeleteLevelMaterial(C3dView& view, const CDeleteMaterialParams& params)
{
    // The selection holds no material index, so nothing of it is cleared here.
    DeleteMaterial(view.GetLevel(), params.m_material);
    return CEditResult{};
}

std::optional<CEditResult> DeleteCurrentThing(C3dView& view, const CNoParams&)
{
    // Only the thing index is cleared. The sector, surface and vertex indices of the selection
    // stay as they were.
    DeleteThing(view.GetLevel(), view.GetGame(), view.m_selection.m_thing);
    view.m_selection.m_thing = -1;
    return CEditResult{};
}

// The sector with everything it owns: its things, its surfaces with their adjoins, then the
// record; the things of later sectors move down with them.
std::optional<CEditResult> DeleteCurrentSector(C3dView& view, const CNoParams&)
{
    CQzlSections& level = view.GetLevel();
    const std::int32_t sector = view.m_selection.m_sector;
    // Walks from the last thing down to the first, so deleting thing t never renumbers a thing
    // still to be visited. With things 0 to 4 and things 1 and 3 in the sector, thing 3 goes, then
    // thing 1. An empty list runs no step.
    for (std::size_t t = level.m_things.size(); t-- > 0;)
        if (level.m_things[t]->m_sector == sector)
            DeleteThing(level, view.GetGame(), static_cast<int>(t));
    // The sector's surface list is copied, sorted and rid of repeats, so each surface is removed
    // once. It is walked from the highest index down, so each removal leaves the lower indices
    // still to remove naming the same surfaces. Indices past the surface list are skipped.
    std::vector<std::int32_t> surfaces =
        level.m_sectors[static_cast<std::size_t>(sector)]->m_surfaces;
    std::sort(surfaces.begin(), surfaces.end());
    surfaces.erase(std::unique(surfaces.begin(), surfaces.end()), surfaces.end());
    for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it)
        if (InRange(level.m_surfaces, *it))
            RemoveSurface(view, *it);
    // The sector's own things are already gone, so only later sectors' things change: with sector
    // 2 deleted, a thing in sector 5 moves to 4. Things with -1 stay, since -1 is not above any
    // sector index.
    for (const auto& thing : level.m_things)
        if (thing->m_sector > sector)
            --thing->m_sector;
    // DeleteSector runs last, after the things and surfaces that pointed at it are gone.
    DeleteSector(level, view.GetGame(), sector);
    level.LinkAdjoins();
    ClearSelection(view);
    return CEditResult{};
}

std::optional<CEditResult> CompactLevelMaterials(C3dView& view, const CNoParams&)
{
    // Takes no refusal (kCompactMaterials has none), so it runs on any level.
    CompactMaterials(view.GetLevel());
    return CEditResult{};
}

namespace {

// The words of an operation that takes none.
std::optional<CNoParams> ReadNoValues(C3dView&, const CApplyArgs&)
{
    return CNoParams{};
}

// delete-material's word: material=.
std::optional<CDeleteMaterialParams> ReadMaterialWord(C3dView&, const CApplyArgs& args)
{
    // There is no range check here. NoSuchMaterial refuses an index outside the level's materials
    // before DeleteLevelMaterial runs.
    return CDeleteMaterialParams{args.Int("material")};
}

// clang-format off
constexpr CApplyOperation kLevelOperations[] = {
    {"delete-surface", {}, {},
     "removes the current surface (`surface=`) with its adjoin pair, as the level container "
     "deletes it", nullptr, RunWords<Op::kDeleteSurface, ReadNoValues>},
    {"delete-adjoin", {}, {},
     "removes the adjoin pair of the current surface (`surface=`)", nullptr,
     RunWords<Op::kDeleteAdjoin, ReadNoValues>},
    {"remove-vertex", {}, {},
     "removes the world vertex of the current vertex (`surface= vertex=`) with every corner "
     "that uses it", nullptr,
     RunWords<Op::kRemoveVertex, ReadNoValues>},
    {"delete-material", {}, kMaterialWord,
     "removes a material; its surfaces take the default material", nullptr,
     RunWords<Op::kDeleteMaterial, ReadMaterialWord>},
    {"delete-thing", {}, {},
     "removes the current thing (`thing=`)", nullptr, RunWords<Op::kDeleteThing, ReadNoValues>},
    {"delete-sector", {}, {},
     "removes the current sector (`sector=`) with its things, surfaces and adjoins", nullptr,
     RunWords<Op::kDeleteSector, ReadNoValues>},
    {"compact-materials", {}, {},
     "keeps the materials the surfaces use, in order of first use", nullptr,
     RunWords<Op::kCompactMaterials, ReadNoValues>},
    // Split Surface and Cut Surface to Polygon.
};
// clang-format on

}  // namespace

// Each table entry pairs a word with RunWords over an operation of LevelOperations.h and the
// reader that turns the words into its values. The span covers the whole table.
std::span<const CApplyOperation> LevelRecordOperations()
{
    return kLevelOperations;
}
