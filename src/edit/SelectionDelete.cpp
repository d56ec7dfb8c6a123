/*
 * Carries out the Delete command on the 3D view's selection. CurrentDeleteTarget picks the first
 * of vertex, surface, thing and sector that is current, BuildDeleteCommand asks for confirmation,
 * and RemoveSelected hands the target to its remover. Each kind has two layers: the Current
 * wrappers read the selection and clear it after a removal that went through, while
 * RemoveCornerVertex, RemoveSectorSurface and RemoveSector take indices and leave the selection's
 * sector, surface and vertex alone. The removers collect the sectors to rebuild while the old
 * indices still hold, change the level through the level container's deletes, and return a
 * CEditResult for a later finish. DeleteSelectedSurface runs FinishEdit itself, and
 * DeleteSelectedThing asks the host for a frame itself.
 */
#include "edit/SelectionDelete.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "commands/Questions.h"
#include "edit/Link.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "engine/ThingModels.h"
#include "engine/Visibility.h"
#include "framework/Indices.h"
#include "framework/Workers.h"
#include "level/DeleteRenumber.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr const char* kTooFewCorners =
    "Cannot delete Vertex.\n\nSurfaces must have at least 3 vertices.";
constexpr const char* kLastSector = "Cannot delete Sector.\n\nThere must be at least 1 sector.";

// A level of this many surfaces or more has them looked through on several threads, this many
// at a time.
constexpr std::size_t kSurfacesForThreads = 16384;
constexpr std::size_t kSurfacesPerRun = 4096;

}  // namespace

// Each sector is listed at most once, because the inner loop breaks at its first matching surface,
// and the result ascends because sectors are scanned by index. The cost grows with the sectors
// times their surfaces times the size of surfaces.
std::vector<int> SectorsListing(const CQzlSections& level, const std::vector<int>& surfaces)
{
    std::vector<int> sectors;
    for (std::size_t i = 0; i < level.m_sectors.size(); ++i) {
        for (const std::int32_t f : level.m_sectors[i]->m_surfaces) {
            if (std::find(surfaces.begin(), surfaces.end(), f) != surfaces.end()) {
                sectors.push_back(static_cast<int>(i));
                break;
            }
        }
    }
    return sectors;
}

// The order sets the priority: with both a vertex and a surface current, the vertex is what goes.
std::optional<EDeleteTarget> CurrentDeleteTarget(const C3dView& view)
{
    const CSelection& selection = view.m_selection;
    if (selection.m_vertex >= 0)
        return EDeleteTarget::Vertex;
    if (selection.m_surface >= 0)
        return EDeleteTarget::Surface;
    if (selection.m_thing >= 0)
        return EDeleteTarget::Thing;
    if (selection.m_sector >= 0)
        return EDeleteTarget::Sector;
    return std::nullopt;
}

const char* DeleteQuestion(EDeleteTarget target)
{
    switch (target) {
    case EDeleteTarget::Vertex:
        return "Do you want to delete the current vertex?";
    case EDeleteTarget::Surface:
        return "Do you want to delete the current surface?";
    case EDeleteTarget::Thing:
        return "Do you want to delete the current object?";
    case EDeleteTarget::Sector:
        return "Do you want to delete the current sector?";
    }
    return "";
}

std::optional<CEditResult> RemoveCurrentVertex(C3dView& view)
{
    const CSelection& selection = view.m_selection;
    // The corner is looked up on the selection's vertex surface, not its current surface.
    std::optional<CEditResult> result =
        RemoveCornerVertex(view, selection.m_sector, selection.m_vertexSurface, selection.m_vertex);
    // The current vertex is cleared only when the removal went through; a refusal leaves the
    // selection as it was.
    if (result)
        view.m_selection.m_vertex = -1;
    return result;
}

std::optional<CEditResult> RemoveCornerVertex(C3dView& view, int sector, int surface, int corner)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_surfaces, surface) ||
        !InRange(At(level.m_surfaces, surface)->m_vertices, corner))
        return std::nullopt;
    // The corner only leads to its world vertex; everything below works on that vertex, across all
    // surfaces.
    const std::int32_t vertex = At(At(level.m_surfaces, surface)->m_vertices, corner).m_worldVertex;
    if (!InRange(level.m_worldVertices, vertex))
        return std::nullopt;
    // The wait cursor comes only after the cheap range checks have passed.
    CWaitCursorScope wait(view.GetHost());

    // Every surface on the vertex loses its corners there, and each must keep three: the surfaces
    // on it in order, -1 for each that would keep fewer.
    const std::vector<int> losing = CollectInOrder<int>(
        level.m_surfaces.size(), kSurfacesForThreads, kSurfacesPerRun, kMaxPassThreads,
        [&level, vertex](std::size_t first, std::size_t end, std::vector<int>& found) {
            for (std::size_t f = first; f < end; ++f) {
                const std::vector<CQzlVertex>& corners = level.m_surfaces[f]->m_vertices;
                const auto uses =
                    std::count_if(corners.begin(), corners.end(),
                                  [vertex](const auto& c) { return c.m_worldVertex == vertex; });
                if (uses == 0)
                    continue;
                // A surface can use the vertex at several corners and loses all of them. Example:
                // a quad using it once keeps 3 and is listed; a triangle keeps 2 and is listed as
                // -1.
                const bool tooFew = corners.size() - static_cast<std::size_t>(uses) < 3;
                found.push_back(tooFew ? -1 : static_cast<int>(f));
            }
        });
    // One -1 refuses the whole removal before anything is changed, so no surface loses a corner.
    if (std::find(losing.begin(), losing.end(), -1) != losing.end()) {
        view.GetHost().ShowMessage(kTooFewCorners);
        return std::nullopt;
    }

    // The start vertex stays on its corner record; when that corner goes it stays at its
    // position, and past the last corner it goes back to the first.
    for (const int f : losing) {
        CQzlSurface& losingSurface = *At(level.m_surfaces, f);
        std::int32_t start = losingSurface.m_startVertex;
        std::int32_t kept = 0;
        // start counts down once per removed corner that lies before it, and kept counts the
        // corners that remain. A removed start corner keeps its index, which then names the corner
        // that followed it.
        for (std::int32_t i = 0; i < std::ssize(losingSurface.m_vertices); ++i) {
            if (At(losingSurface.m_vertices, i).m_worldVertex != vertex)
                ++kept;
            else if (i < losingSurface.m_startVertex)
                --start;
        }
        // Example with 5 corners and start 3: removing corner 1 gives 2; removing corner 3 gives 3
        // (the old corner 4); with start 4, removing corner 4 leaves 4, which is not below kept 4,
        // so it becomes 0.
        losingSurface.m_startVertex = start >= 0 && start < kept ? start : 0;
    }
    // The sectors are listed before RemoveVertexRefs changes the level, so they are found with the
    // surfaces as they were collected.
    const std::vector<int> sectors = SectorsListing(level, losing);
    RemoveVertexRefs(level, vertex, true);
    return CEditResult::OfSectors(sectors, sector);
}

bool DeleteSelectedSurface(C3dView& view)
{
    return FinishEdit(view, RemoveCurrentSurface(view));
}

std::optional<CEditResult> RemoveCurrentSurface(C3dView& view)
{
    CSelection& selection = view.m_selection;
    std::optional<CEditResult> result =
        RemoveSectorSurface(view, selection.m_sector, selection.m_surface);
    if (!result)
        return std::nullopt;
    // A vertex cannot stay current without its surface.
    selection.m_vertexSurface = -1;
    selection.m_vertex = -1;
    selection.m_surface = -1;
    return result;
}

std::optional<CEditResult> RemoveSectorSurface(C3dView& view, int sector, int surface)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_surfaces, surface))
        return std::nullopt;
    std::vector<int> sectors;
    // Read before DeleteSurface, because afterwards the index no longer names this surface.
    const bool adjoined = At(level.m_surfaces, surface)->m_adjoin >= 0;
    if (adjoined)
        if (const std::optional<CEditResult> unlinked = SeparateFromTwin(view, sector, surface))
            sectors = unlinked->m_sectors;
    // The listing is taken before DeleteSurface, while the index still names the surface.
    for (const int listing : SectorsListing(level, {surface}))
        sectors.push_back(listing);
    DeleteSurface(level, view.GetGame(), surface);
    // The visibility pass runs only when the deleted surface had an adjoin.
    if (adjoined)
        ProcessSectors(view);
    return CEditResult::OfSectors(sectors, sector);
}

bool DeleteSelectedThing(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    const int thing = view.m_selection.m_thing;
    if (!InRange(level.m_things, thing))
        return false;
    // The model is released before DeleteThing, while the index still names this thing.
    ReleaseThingModel(view, thing);
    DeleteThing(level, view.GetGame(), thing);
    view.m_selection.m_thing = -1;
    view.GetHost().RequestFrame(true);
    view.GetHost().SetModifiedFlag(true);
    return true;
}

std::optional<CEditResult> RemoveCurrentSector(C3dView& view)
{
    std::optional<CEditResult> result = RemoveSector(view, view.m_selection.m_sector);
    if (!result)
        return std::nullopt;
    // m_thing is not touched here: DeleteSectorThings already moved it to follow its record or set
    // it to -1.
    CSelection& selection = view.m_selection;
    selection.m_surface = -1;
    selection.m_vertexSurface = -1;
    selection.m_vertex = -1;
    selection.m_sector = -1;
    return result;
}

std::optional<CEditResult> RemoveSector(C3dView& view, int sector)
{
    CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, sector))
        return std::nullopt;
    CWaitCursorScope wait(view.GetHost());
    // The range check comes before the wait cursor; refusing the last sector comes after it.
    if (level.m_sectors.size() < 2) {
        view.GetHost().ShowMessage(kLastSector);
        return std::nullopt;
    }
    // Its surfaces, each adjoined one unlinked first; the sectors of the former twins are
    // rebuilt at the end.
    std::vector<int> twinSectors = SeparateSectorFromTwins(view, sector);
    // A sector adjoined to itself appears among its own twins; it is dropped because it is deleted
    // here.
    std::erase(twinSectors, sector);
    std::vector<std::int32_t>& list = At(level.m_sectors, sector)->m_surfaces;
    const std::vector<std::int32_t> surfaces = list;
    DeleteSurfaces(level, view.GetGame(), surfaces);
    // What it still lists names no surface of the level.
    list.clear();

    // The things go while the sector still has its old index, because DeleteSectorThings compares
    // and lowers thing sectors against that index.
    DeleteSectorThings(view, sector);
    CEditResult result;
    // The count given is the one before DeleteSector, so it still includes the sector.
    result.NoteSectorDeleted(sector, static_cast<int>(level.m_sectors.size()));
    result.m_gridOff = true;
    result.m_editMode = EEditMode::None;
    DeleteSector(level, view.GetGame(), sector);
    level.LinkAdjoins();

    // The sectors behind it only move down by one: what refers to them was renumbered with
    // them, and their render data stay as built; their things are coloured as a rebuild colours
    // them. Of the others only the former twins changed.
    for (std::size_t s = static_cast<std::size_t>(sector); s < level.m_sectors.size(); ++s)
        level.m_sectors[s]->m_number = static_cast<std::int32_t>(s);
    RefreshThingsFrom(view, sector);
    std::sort(twinSectors.begin(), twinSectors.end());
    twinSectors.erase(std::unique(twinSectors.begin(), twinSectors.end()), twinSectors.end());
    // Example: after deleting sector 2, twins 1 and 5 are rebuilt as 1 and 4; sort and unique made
    // each twin appear once.
    for (const int twinSector : twinSectors)
        result.AddSector(twinSector > sector ? twinSector - 1 : twinSector);
    // A delete that moved sectors is shown (FinishEdit shows what it builds): without a twin, the
    // first sector that moved is built again, which changes nothing of it.
    if (twinSectors.empty() && InRange(level.m_sectors, sector))
        result.AddSector(sector);
    ProcessSectors(view);
    return result;
}

void DeleteSectorThings(C3dView& view, int sector)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    // The loop runs backwards, so a delete shifts only things already visited. Example: with thing
    // 3 current, deleting thing 1 makes thing 2 current.
    for (std::size_t t = level.m_things.size(); t-- > 0;) {
        const int index = static_cast<int>(t);
        std::int32_t& thingSector = level.m_things[t]->m_sector;
        if (thingSector == sector) {
            ReleaseThingModel(view, index);
            DeleteThing(level, view.GetGame(), index);
            if (selection.m_thing == index)
                selection.m_thing = -1;
            else if (selection.m_thing > index)
                --selection.m_thing;
        } else if (thingSector > sector) {
            // thingSector refers into the thing record, so this lowers the record's sector itself.
            --thingSector;
        }
    }
}

std::optional<CEditResult> RemoveSelected(C3dView& view, EDeleteTarget target)
{
    switch (target) {
    case EDeleteTarget::Vertex:
        return RemoveCurrentVertex(view);
    case EDeleteTarget::Surface:
        return RemoveCurrentSurface(view);
    case EDeleteTarget::Thing:
        if (!DeleteSelectedThing(view))
            return std::nullopt;
        // An empty result: nothing to rebuild, since DeleteSelectedThing already asked for a
        // frame.
        return CEditResult{};
    case EDeleteTarget::Sector:
        return RemoveCurrentSector(view);
    }
    return std::nullopt;
}

bool CanDelete(const C3dView& view)
{
    const CSelection& selection = view.m_selection;
    // A current vertex alone is not looked at, so with none of sector, surface or thing current
    // the command stays disabled.
    return selection.m_sector >= 0 || selection.m_surface >= 0 || selection.m_thing >= 0;
}

std::optional<CEditResult> BuildDeleteCommand(C3dView& view)
{
    const std::optional<EDeleteTarget> target = CurrentDeleteTarget(view);
    // The conditions short-circuit: Confirm asks only when the command is enabled and there is a
    // target.
    if (!CanDelete(view) || !target || !Confirm(view, DeleteQuestion(*target)))
        return std::nullopt;
    return RemoveSelected(view, *target);
}
