#include "tools/SectorLibrary.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "edit/Link.h"
#include "edit/SelectionDelete.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "engine/Visibility.h"
#include "framework/Exceptions.h"
#include "framework/Indices.h"
#include "framework/StringUtil.h"
#include "level/DeleteRenumber.h"
#include "level/GameResources.h"
#include "level/LevelFile.h"
#include "level/QzeFile.h"
#include "level/QzlSections.h"
#include "level/ResourceLists.h"
#include "level/SectorGroupCopy.h"
#include "tools/NestedEdit.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>

namespace {

constexpr const char* kDeletingTitle = "Deleting Sectors By Group Name...";

bool InGroup(const CQzlSector& sector, std::string_view name)
{
    return EqualsNoCase(sector.m_groupName, name);
}

// Removes sector s with its surfaces (each adjoin pair first) and the things standing in it; the
// things of later sectors follow their sector's new index, the current thing its record. The
// sectors whose portals became walls join changed (s itself leaves it).
void RemoveGroupSector(C3dView& view, int s, std::unordered_set<const CQzlSector*>& changed)
{
    CQzlSections& level = view.GetLevel();
    const CGameResources& game = view.GetGame();
    // A neighbour that stays takes a wall's look in place of its portal, as when one sector is
    // deleted: a portal without an adjoin would show the void behind it.
    for (const int sector : SeparateSectorFromTwins(view, s))
        if (sector != s)
            changed.insert(At(level.m_sectors, sector).get());
    std::vector<std::int32_t>& list = At(level.m_sectors, s)->m_surfaces;
    const std::vector<std::int32_t> surfaces = list;
    DeleteSurfaces(level, game, surfaces);
    // What it still lists names no surface of the level.
    list.clear();
    changed.erase(At(level.m_sectors, s).get());
    DeleteSectorThings(view, s);
    DeleteSector(level, game, s);
}

}  // namespace

bool AnySectorInGroup(const CQzlSections& level, std::string_view name)
{
    for (const auto& sector : level.m_sectors)
        if (InGroup(*sector, name))
            return true;
    return false;
}

bool GroupDeleteDeletesAny(const CQzlSections& level, std::string_view name)
{
    return level.m_sectors.size() >= 2 && AnySectorInGroup(level, name);
}

std::vector<std::string> SectorGroupNames(const CQzlSections& level)
{
    std::vector<std::string> names;
    for (const auto& sector : level.m_sectors) {
        const std::string& name = sector->m_groupName;
        if (name.empty())
            continue;
        bool known = false;
        for (const std::string& seen : names)
            known = known || EqualsNoCase(seen, name);
        if (!known)
            names.push_back(name);
    }
    return names;
}

std::optional<CEditResult> RenameGroupSectors(C3dView& view, std::string_view oldName,
                                              std::string_view newName)
{
    bool renamed = false;
    for (auto& sector : view.GetLevel().m_sectors) {
        if (InGroup(*sector, oldName)) {
            sector->m_groupName = std::string(newName);
            renamed = true;
        }
    }
    if (!renamed)
        return std::nullopt;
    // Marked here: without a current sector the finish has nothing to build.
    view.GetHost().SetModifiedFlag(true);
    if (InRange(view.GetLevel().m_sectors, view.m_selection.m_sector))
        return CEditResult::OfSector(view.m_selection.m_sector);
    return CEditResult{};
}

namespace {

// RemoveSectorGroup; without rebuild (the Load's, which builds everything again) the sectors that
// lost a portal are not added to the edit and the things keep their colours.
CGroupDeletion RemoveGroup(C3dView& view, std::string_view name, bool rebuild)
{
    CEngineHost& host = view.GetHost();
    CWaitCursorScope wait(host);
    CQzlSections& level = view.GetLevel();
    int count = 0;
    for (const auto& sector : level.m_sectors)
        count += InGroup(*sector, name) ? 1 : 0;
    host.BeginProgress(kDeletingTitle, count);

    CGroupDeletion deletion;
    CEditResult& result = deletion.m_edit;
    result.m_gridOff = true;
    result.m_editMode = EEditMode::None;
    // The sectors that stay and lost a portal: the others only take their new numbers.
    std::unordered_set<const CQzlSector*> changed;
    for (std::size_t s = level.m_sectors.size(); s-- > 0;) {
        // Asked before each sector: the level's last sector stays, even when it is in the group.
        if (level.m_sectors.size() > 1 && InGroup(*level.m_sectors[s], name)) {
            result.NoteSectorDeleted(static_cast<int>(s), static_cast<int>(level.m_sectors.size()));
            RemoveGroupSector(view, static_cast<int>(s), changed);
            ++deletion.m_deleted;
            host.StepProgress();
        }
    }
    level.LinkAdjoins();

    CSelection& selection = view.m_selection;
    selection.m_surface = selection.m_sector = -1;
    selection.m_vertex = selection.m_vertexSurface = -1;
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        level.m_sectors[s]->m_number = static_cast<std::int32_t>(s);
        if (rebuild && changed.contains(level.m_sectors[s].get()))
            result.AddSector(static_cast<int>(s));
    }
    // The others keep their render data; their things are coloured as a rebuild colours them.
    // Without a sector to build the first one is, so that the delete is shown (FinishEdit shows
    // what it builds).
    if (rebuild) {
        RefreshThingsFrom(view, 0);
        if (result.m_sectors.empty() && !level.m_sectors.empty())
            result.AddSector(0);
    }
    ProcessSectors(view);
    host.RequestFrame(true);
    host.EndProgress();
    if (deletion.m_deleted > 0)
        host.SetModifiedFlag(true);
    return deletion;
}

}  // namespace

CGroupDeletion RemoveSectorGroup(C3dView& view, std::string_view name)
{
    return RemoveGroup(view, name, true);
}

std::optional<CEditResult> DeleteGroupSectors(C3dView& view, std::string_view name)
{
    // A delete that would delete nothing is no edit: the level, the selection and the document
    // stay as they are.
    if (!GroupDeleteDeletesAny(view.GetLevel(), name))
        return std::nullopt;
    return RemoveSectorGroup(view, name).m_edit;
}

std::optional<CEditResult> LoadGroupSectors(C3dView& view, std::string_view name,
                                            CQzlSections& source)
{
    CQzlSections& level = view.GetLevel();
    // Checked before the level's own group goes, so that a refusal leaves the level as it was.
    const std::string problem = SectorGroupCopyProblem(level, source);
    if (!problem.empty()) {
        view.GetHost().ShowMessage(problem);
        return std::nullopt;
    }
    const CGroupDeletion deletion = RemoveGroup(view, name, false);
    level.LinkAdjoins();
    source.LinkAdjoins();
    const std::size_t first = level.m_sectors.size();
    const CSectorGroupCopy copy = CopySectorGroup(level, source, name, view.GetGame());
    if (deletion.m_deleted == 0 && copy.m_sectors == 0)
        return std::nullopt;

    BuildResourceLists(level, view.GetGame());
    RebuildAll(view, false);

    // The loaded sectors' open faces are joined to the level where they touch it; each link reads
    // the corners and planes of the ones before rebuilt. The finish shows the links with the
    // grid and edit mode the group's delete leaves.
    CEditResult edit = deletion.m_edit;
    for (std::size_t s = first; s < level.m_sectors.size(); ++s) {
        for (std::size_t i = 0; i < level.m_sectors[s]->m_surfaces.size(); ++i) {
            const std::int32_t surface = level.m_sectors[s]->m_surfaces[i];
            if (!InRange(level.m_surfaces, surface))
                continue;
            const CQzlSurface& record = *At(level.m_surfaces, surface);
            if (record.m_surfaceFlags != 0 || record.m_faceFlags != 0 || record.m_adjoin != -1)
                continue;
            if (const std::optional<CEditResult> linked =
                    JoinToTwin(view, static_cast<int>(s), surface)) {
                RebuildAndAdd(view, edit, *linked);
            }
        }
    }
    ProcessSectors(view);
    // No sector is current, as the group's delete left it.
    view.m_selection.m_sector = -1;
    view.m_selection.m_surface = -1;
    view.GetHost().RequestFrame(true);
    view.GetHost().SetModifiedFlag(true);
    return edit;
}

void SaveLibraryFile(const std::filesystem::path& path, const CQzlSections& level,
                     std::string_view name, const CDocumentFields& fields,
                     const CGameResources& game)
{
    CQzlSections library;
    const CSectorGroupCopy copy = CopySectorGroup(library, level, name, game);
    if (!copy.m_problem.empty())
        throw CArchiveException(CArchiveException::badFormat, copy.m_problem);
    SaveQzeFile(path, library, fields);
}

CQzlSections ReadLibraryFile(const std::filesystem::path& path, int product)
{
    return std::move(LoadLevelFile(path, product).m_contents.m_level);
}

std::string CurrentGroupName(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    if (!InRange(level.m_sectors, view.m_selection.m_sector))
        return {};
    return At(level.m_sectors, view.m_selection.m_sector)->m_groupName;
}
