/*
 * Implements the tools that act on the current selection: Select Sound, Restore Surface and Update
 * Vertices. Each tool has a test that enables it, an edit that changes the level, and a command
 * wrapper that runs the edit inside an undo step. RunUndoable wraps the bool-returning sound edit,
 * which sets the modified flag itself. RunEdit wraps the edits that return a CEditResult and
 * finishes them, so the listed sectors are rebuilt.
 */
#include "tools/DocumentTools.h"

#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "commands/Undo.h"
#include "edit/Link.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "engine/SelectionTests.h"
#include "framework/Indices.h"
#include "level/QzlAdjoin.h"
#include "level/QzlSections.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

bool CanSelectSound(const C3dView& view)
{
    return InRange(view.GetLevel().m_sectors, view.m_selection.m_sector);
}

bool SelectSound(C3dView& view, std::string_view name)
{
    if (!CanSelectSound(view))
        return false;
    CQzlSections& level = view.GetLevel();
    std::vector<std::string>& sounds = level.m_sounds;
    // The index is taken before any append, so it is right in both cases. For example, with 3
    // sounds a new name is not found, gets index 3 and is then appended at index 3.
    const auto found = std::find(sounds.begin(), sounds.end(), name);
    const auto index = static_cast<std::int32_t>(found - sounds.begin());
    if (found == sounds.end())
        sounds.emplace_back(name);

    const CQzlSector& current = *At(level.m_sectors, view.m_selection.m_sector);
    const float volume = current.m_soundVolume;
    const CVector3 centre = current.m_center;
    // binary_search needs this list sorted in ascending order. A sector missing from it keeps its
    // sound and volume.
    const std::vector<std::int32_t> visible = current.m_visible;
    // The current sector takes the sound even when it is not in its own visible list.
    At(level.m_sectors, view.m_selection.m_sector)->m_sound = index;
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
        if (!std::binary_search(visible.begin(), visible.end(), static_cast<std::int32_t>(s)))
            continue;
        CQzlSector& sector = *level.m_sectors[s];
        sector.m_sound = index;
        // The divisor grows with the distance between centres. A volume of 1 at distance 3 becomes
        // 0.25. The current sector itself (distance 0) keeps its volume when it is in the list.
        sector.m_soundVolume = volume / (VectorLength(sector.m_center - centre) + 1.0f);
    }
    // Set here because this edit returns only a bool and is not finished through FinishEdit.
    view.GetHost().SetModifiedFlag(true);
    return true;
}

bool RunSelectSoundCommand(C3dView& view)
{
    if (!CanSelectSound(view))
        return false;
    // The wait cursor stays for the whole function, so it covers both the picker and the undo
    // step.
    CWaitCursorScope wait(view.GetHost());
    const std::optional<std::string> name = view.GetHost().PickSound("", kPickToAdd);
    if (!name)
        return false;
    // The lambda captures name by reference, which is fine because RunUndoable runs it before this
    // function returns.
    return RunUndoable(view, [&] { return SelectSound(view, *name); });
}

bool CanRestoreSurface(const C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    return InRange(level.m_sectors, view.m_selection.m_sector) &&
           InRange(level.m_surfaces, view.m_selection.m_surface) && SurfaceHasAdjoin(view);
}

std::optional<CEditResult> RestorePortalLook(C3dView& view)
{
    if (!CanRestoreSurface(view))
        return std::nullopt;
    CQzlSections& level = view.GetLevel();
    CQzlSurface& surface = *At(level.m_surfaces, view.m_selection.m_surface);
    surface.m_material = -1;
    surface.m_surfaceFlags = 0;
    surface.m_faceFlags = 0;
    surface.m_geo = 0;
    surface.m_light = 3;
    surface.m_tex = 1;
    surface.m_extraLight = 0.0f;
    // When the adjoin index is out of range, the adjoin flags are left alone, but the surface
    // still takes the portal look.
    if (InRange(level.m_adjoins, surface.m_adjoin))
        At(level.m_adjoins, surface.m_adjoin)->m_flags = 7;
    // The current sector comes first and the twin's result is added after it, which sets the
    // rebuild order. When there is no twin result, only the current sector is listed.
    CEditResult result = CEditResult::OfSector(view.m_selection.m_sector);
    if (const std::optional<CEditResult> twin = CopyLookToTwin(view))
        result.Add(*twin);
    return result;
}

bool RestoreSurface(C3dView& view)
{
    // When the tool is not enabled, FinishEdit receives an empty result.
    return FinishEdit(view, RestorePortalLook(view));
}

bool RunRestoreSurfaceCommand(C3dView& view)
{
    return RunEdit(view, [&] { return RestorePortalLook(view); });
}

bool RunUpdateVerticesCommand(C3dView& view)
{
    return RunEdit(view, [&view] {
        UpdateSurfaceVertices(view);
        // A result is always returned, so the undo step and the rebuild happen even when the
        // vertices did not change.
        return std::optional<CEditResult>(CEditResult::OfSector(view.m_selection.m_sector));
    });
}
