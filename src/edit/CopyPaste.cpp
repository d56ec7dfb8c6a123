/*
 * Implements Cut, Copy and Paste on the view's own clipboard. Copy empties both clipboard slots,
 * then fills at most one, preferring the current thing. Paste chooses its target from the
 * selection. Cut runs Copy, then a delete taken from the CCutDeletes it is given, so the delete
 * that runs matches what was copied. The Build functions return an empty edit on success, since
 * the paste or delete has already shown its own change.
 */
#include "edit/CopyPaste.h"

#include "commands/Questions.h"
#include "commands/Undo.h"
#include "edit/NewThing.h"
#include "edit/SelectionDelete.h"
#include "edit/SurfaceLook.h"
#include "engine/C3dView.h"
#include "engine/RenderData.h"
#include "framework/Indices.h"
#include "level/QzlSections.h"

#include <memory>

bool PasteSurface(C3dView& view, const CQzlSurface& source)
{
    CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    // Only the surface index is checked; the current sector is passed on as it stands.
    if (!InRange(level.m_surfaces, selection.m_surface))
        return false;
    CopySurfaceAttributes(view, selection.m_sector, *At(level.m_surfaces, selection.m_surface),
                          source);
    // The vertices are refilled after the attributes change, so the render shows the new look.
    RebuildSurfaceVertices(view, selection.m_sector, selection.m_surface, true);
    return true;
}

bool PasteThing(C3dView& view, const CQzlThing& source)
{
    CQzlSections& level = view.GetLevel();
    CSelection& selection = view.m_selection;
    if (!InRange(level.m_sectors, selection.m_sector))
        return false;
    // The clipboard thing is copied, not moved, so each paste adds another thing and the clipboard
    // keeps its own.
    std::unique_ptr<CQzlThing> thing = CopyStoredThing(source);
    const CVector3& focus = view.m_camera.m_focusPoint;
    // The copied position is replaced by the camera's focus point, snapped to the grid.
    SnapPoint(view, thing->m_position, focus.x, focus.y, focus.z);
    thing->m_sector = selection.m_sector;
    level.m_things.push_back(std::move(thing));
    // The new thing is the last entry, so its index is one less than the new size.
    const auto index = static_cast<std::int32_t>(level.m_things.size() - 1);
    selection.m_thing = index;
    ShowNewThing(view, index);
    return true;
}

bool CanCopy(const C3dView& view)
{
    // Neither a current sector nor a current vertex enables Copy.
    return view.m_selection.m_surface >= 0 || view.m_selection.m_thing >= 0;
}

bool CanCut(const C3dView& view)
{
    return CanCopy(view);
}

bool CanPaste(const C3dView& view)
{
    const CSelection& selection = view.m_selection;
    // Both conditions may hold; BuildPasteCommand then chooses the surface paste.
    return (selection.m_surface >= 0 && view.m_clipboard.m_surface != nullptr) ||
           (selection.m_sector >= 0 && view.m_clipboard.m_thing != nullptr);
}

bool RunCopyCommand(C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    CClipboard& clipboard = view.m_clipboard;
    // Both slots are emptied first, so after this call the clipboard holds at most one item, and
    // it is empty when nothing was copied.
    clipboard.m_thing.reset();
    clipboard.m_surface.reset();
    // The thing is checked before the surface, so when both are current the thing is copied.
    if (InRange(level.m_things, selection.m_thing)) {
        clipboard.m_thing = CopyStoredThing(*At(level.m_things, selection.m_thing));
        return true;
    }
    if (InRange(level.m_surfaces, selection.m_surface)) {
        clipboard.m_surface =
            std::make_unique<CQzlSurface>(*At(level.m_surfaces, selection.m_surface), true, false);
        return true;
    }
    return false;
}

std::optional<CEditResult> CutSelection(C3dView& view, const CCutDeletes& deletes)
{
    if (!CanCut(view) || !RunCopyCommand(view))
        return std::nullopt;
    // The slot that Copy filled decides which delete runs, so Cut removes exactly what it copied.
    const bool thing = view.m_clipboard.m_thing != nullptr;
    const std::function<bool(C3dView&)>& remove = thing ? deletes.m_thing : deletes.m_surface;
    // A missing delete function refuses the cut, but the copy already made stays on the clipboard.
    if (!remove)
        return std::nullopt;
    if (!Confirm(view, thing ? "Do you want to delete the current object?"
                             : "Do you want to delete the current surface?"))
        return std::nullopt;
    if (!remove(view))
        return std::nullopt;
    // The result is empty because the delete has already shown its own change.
    return CEditResult{};
}

std::optional<CEditResult> BuildCut(C3dView& view)
{
    return CutSelection(view, CCutDeletes{DeleteSelectedSurface, DeleteSelectedThing});
}

std::optional<CEditResult> BuildPasteSurface(C3dView& view)
{
    if (view.m_clipboard.m_surface == nullptr || !PasteSurface(view, *view.m_clipboard.m_surface))
        return std::nullopt;
    return CEditResult{};
}

std::optional<CEditResult> BuildPasteThing(C3dView& view)
{
    if (view.m_clipboard.m_thing == nullptr || !PasteThing(view, *view.m_clipboard.m_thing))
        return std::nullopt;
    return CEditResult{};
}

std::optional<CEditResult> BuildPasteCommand(C3dView& view)
{
    if (!CanPaste(view))
        return std::nullopt;
    // With no current surface, CanPaste held only through a current sector and a clipboard thing.
    if (view.m_selection.m_surface < 0)
        return BuildPasteThing(view);
    // With a current surface but no clipboard surface, this returns none even when a clipboard
    // thing would have enabled Paste.
    return BuildPasteSurface(view);
}
