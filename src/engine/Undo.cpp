#include "engine/Undo.h"

#include "engine/C3dView.h"
#include "engine/CommandIds.h"
#include "engine/EditResult.h"
#include "engine/EngineHost.h"
#include "engine/FinishEdit.h"
#include "engine/RenderData.h"
#include "framework/Settings.h"
#include "level/FiniteValues.h"
#include "level/QzlSections.h"
#include "level/UndoSnapshot.h"
#include "level/VertexUses.h"

#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using SnapshotList = std::vector<std::unique_ptr<CUndoSnapshot>>;

// "UndoRedo": the number of snapshots each list keeps; 0 or less switches undo off.
std::size_t Depth(const C3dView& view)
{
    const std::int32_t depth = view.GetSettings().m_undoRedo;
    return depth > 0 ? static_cast<std::size_t>(depth) : 0;
}

// The snapshot shares the blocks that the newest snapshot of reference (if any) holds unchanged.
std::unique_ptr<CUndoSnapshot> TakeSnapshot(const C3dView& view, const SnapshotList& reference)
{
    auto snapshot = std::make_unique<CUndoSnapshot>();
    snapshot->StoreLevel(view.GetLevel(), reference.empty() ? nullptr : reference.back().get());
    snapshot->m_currentSector = view.m_selection.m_sector;
    snapshot->m_currentSurface = view.m_selection.m_surface;
    snapshot->m_currentThing = view.m_selection.m_thing;
    snapshot->m_currentVertex = view.m_selection.m_vertex;
    snapshot->m_vertexSurface = view.m_selection.m_vertexSurface;
    snapshot->m_cameraPosition = view.m_camera.m_position;
    snapshot->m_cameraAxis1 = view.m_camera.m_forwardAxis;
    snapshot->m_cameraAxis2 = view.m_camera.m_upAxis;
    return snapshot;
}

// Restores the level, then the selection and the camera of snapshot, as they were when it was
// taken. levelNow, when given, is the snapshot just taken of the level (beside snapshot): what the
// two share stays in place. When the snapshot does not read back the exception leaves everything
// as it was.
void LoadSnapshot(C3dView& view, const CUndoSnapshot& snapshot,
                  const CUndoSnapshot* levelNow = nullptr)
{
    CQzlSections& level = view.GetLevel();
    snapshot.LoadLevel(level, levelNow);
    CountVertexUses(level);

    view.m_selection.m_sector = snapshot.m_currentSector;
    view.m_selection.m_surface = snapshot.m_currentSurface;
    view.m_selection.m_thing = snapshot.m_currentThing;
    view.m_selection.m_vertex = snapshot.m_currentVertex;
    view.m_selection.m_vertexSurface = snapshot.m_vertexSurface;
    view.m_camera.m_position = snapshot.m_cameraPosition;
    view.m_camera.m_forwardAxis = snapshot.m_cameraAxis1;
    view.m_camera.m_upAxis = snapshot.m_cameraAxis2;
}

// Undo and Redo's restore: LoadSnapshot, and the document is modified.
void ApplySnapshot(C3dView& view, const CUndoSnapshot& snapshot,
                   const CUndoSnapshot* levelNow = nullptr)
{
    LoadSnapshot(view, snapshot, levelNow);
    view.GetHost().SetModifiedFlag(true);
    // Copies taken before the restore may name records the level no longer has.
    view.m_clipboard.m_surface.reset();
    view.m_clipboard.m_thing.reset();
}

// Appends snapshot, then drops the oldest beyond depth; those dropped go to pushedOut, oldest
// first, when it is given.
void Append(SnapshotList& list, std::unique_ptr<CUndoSnapshot> snapshot, std::size_t depth,
            SnapshotList* pushedOut = nullptr)
{
    list.push_back(std::move(snapshot));
    if (list.size() <= depth)
        return;
    const auto end = list.begin() + static_cast<std::ptrdiff_t>(list.size() - depth);
    if (pushedOut != nullptr)
        pushedOut->assign(std::make_move_iterator(list.begin()), std::make_move_iterator(end));
    list.erase(list.begin(), end);
}

// Shows a restored level: the Surface view, every sector rebuilt, every view updated.
void ShowRestoredLevel(C3dView& view)
{
    CEngineHost& host = view.GetHost();
    host.SwitchPropertyView(PropertyView::kSurface);
    RebuildAll(view, false, ERebuildAll::Snapshot);
    host.UpdateAllViews(0);
}

// What Undo or Redo took apart, kept until the restored level is shown: the snapshot restored,
// and the oldest snapshots of the other list that made room for the state before the restore.
struct CExchange {
    std::unique_ptr<CUndoSnapshot> restored;
    SnapshotList pushedOut;
};

// Undo (from the undo list to the redo list) or Redo (the other way): the current state goes
// onto to, then the newest snapshot of from is restored and taken off it. With kept, what a
// PutBack needs is kept there. False, with nothing changed, when from is empty.
bool Exchange(C3dView& view, SnapshotList& from, SnapshotList& to, CExchange* kept = nullptr)
{
    const std::size_t depth = Depth(view);
    if (depth == 0 || from.empty())
        return false;
    // The current state is taken before anything changes and goes straight to the other list, so
    // the snapshot to restore is never pushed out of its list by it.
    std::unique_ptr<CUndoSnapshot> current = TakeSnapshot(view, from);
    ApplySnapshot(view, *from.back(), current.get());
    std::unique_ptr<CUndoSnapshot> restored = std::move(from.back());
    from.pop_back();
    Append(to, std::move(current), depth, kept != nullptr ? &kept->pushedOut : nullptr);
    if (kept != nullptr)
        kept->restored = std::move(restored);
    return true;
}

// Takes back an Exchange from from to to: the level, the selection and the camera as they were
// before it, and both lists.
void PutBack(C3dView& view, SnapshotList& from, SnapshotList& to, CExchange& kept)
{
    ApplySnapshot(view, *to.back());
    to.pop_back();
    to.insert(to.begin(), std::make_move_iterator(kept.pushedOut.begin()),
              std::make_move_iterator(kept.pushedOut.end()));
    from.push_back(std::move(kept.restored));
}

// Undo or Redo, then the restored level shown. When showing it throws, the Exchange is taken
// back before the exception goes on: the level is the one the user saw before the command.
bool ExchangeAndShow(C3dView& view, SnapshotList& from, SnapshotList& to)
{
    CExchange kept;
    if (!Exchange(view, from, to, &kept))
        return false;
    try {
        ShowRestoredLevel(view);
    } catch (...) {
        PutBack(view, from, to, kept);
        throw;
    }
    return true;
}

}  // namespace

void ShowRolledBackLevel(C3dView& view)
{
    RebuildAll(view, false, ERebuildAll::Snapshot);
    CEngineHost& host = view.GetHost();
    host.RequestFrame(true);
    host.UpdateAllViews(0);
}

const char* const kNonFiniteEditText =
    "The command would store a position, direction, texture coordinate or light beyond the "
    "largest number a level can hold. Nothing was changed.";

void SaveUndoState(C3dView& view)
{
    if (Depth(view) == 0)
        view.GetHost().SetModifiedFlag(true);
    else
        CUndoStep(view).Commit();
}

CUndoStep::CUndoStep(C3dView& view)
    : m_view(view), m_uncaught(std::uncaught_exceptions()), m_visibility(view)
{
    const std::size_t depth = Depth(view);
    CQzlSections& level = view.GetLevel();
    if (depth == 0) {
        // No history is kept, but the edit can still be taken back.
        m_own = TakeSnapshot(view, {});
        m_snapshot = m_own.get();
        return;
    }
    // The newest undo step is the state the edit starts from: all it leaves alone is shared.
    std::unique_ptr<CUndoSnapshot> snapshot = TakeSnapshot(view, level.m_undoList);
    m_snapshot = snapshot.get();
    // Nothing below throws: the lists change only once the snapshot is made.
    Append(level.m_undoList, std::move(snapshot), depth, &m_pushedOut);
    m_redo = std::move(level.m_redoList);
    level.m_redoList.clear();
    m_open = true;
}

CUndoStep::~CUndoStep()
{
    if (m_snapshot == nullptr)
        return;
    if (std::uncaught_exceptions() > m_uncaught) {
        // The edit threw, maybe halfway: its level goes. The render data are left to whoever
        // handles the exception. A snapshot that does not read back leaves the level as it is.
        try {
            LoadSnapshot(m_view, *m_snapshot);
        } catch (...) {
        }
    }
    Drop();
}

void CUndoStep::Drop()
{
    m_snapshot = nullptr;
    m_own.reset();
    if (!m_open)
        return;
    m_open = false;
    // Dropped: the lists as they were. The snapshot taken is the newest undo entry.
    CQzlSections& level = m_view.GetLevel();
    if (!level.m_undoList.empty())
        level.m_undoList.pop_back();
    level.m_undoList.insert(level.m_undoList.begin(), std::make_move_iterator(m_pushedOut.begin()),
                            std::make_move_iterator(m_pushedOut.end()));
    m_pushedOut.clear();
    level.m_redoList = std::move(m_redo);
    m_redo.clear();
}

void CUndoStep::Commit()
{
    // The edits' visibility update, once for all of them; a pass that throws leaves the step
    // open, and its end puts the level back.
    m_visibility.End();
    // The edit changed the document, with or without undo ("UndoRedo" 0 keeps no history).
    m_view.GetHost().SetModifiedFlag(true);
    m_snapshot = nullptr;
    m_own.reset();
    m_open = false;
    m_pushedOut.clear();
    m_redo.clear();
}

bool CUndoStep::MadeNonFinite() const
{
    const std::size_t now = CountNonFiniteValues(m_view.GetLevel());
    if (now == 0 || m_snapshot == nullptr)
        return false;
    // Seldom: the level holds such numbers. Those it held before the edit (a file may have
    // brought them) are no fault of the edit.
    CQzlSections before;
    m_snapshot->LoadLevel(before);
    return now > CountNonFiniteValues(before);
}

void CUndoStep::RollBack()
{
    if (m_snapshot == nullptr)
        return;
    LoadSnapshot(m_view, *m_snapshot);
    Drop();
    // The level shown again runs its own pass.
    m_visibility.Drop();
    ShowRolledBackLevel(m_view);
}

bool RunUndoable(C3dView& view, const std::function<bool()>& operation)
{
    CUndoStep step(view);
    if (!operation())
        return false;
    if (step.MadeNonFinite()) {
        step.RollBack();
        view.GetHost().ShowMessage(kNonFiniteEditText);
        return false;
    }
    step.Commit();
    return true;
}

bool RunEdit(C3dView& view, const std::function<std::optional<CEditResult>()>& operation)
{
    return RunUndoable(view, [&view, &operation] { return FinishEdit(view, operation()); });
}

bool RestoreState(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    if (Depth(view) == 0 || level.m_undoList.empty())
        return false;
    ApplySnapshot(view, *level.m_undoList.back());
    level.m_undoList.pop_back();
    return true;
}

bool Undo(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    return Exchange(view, level.m_undoList, level.m_redoList);
}

bool Redo(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    return Exchange(view, level.m_redoList, level.m_undoList);
}

bool UndoCommand(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    return ExchangeAndShow(view, level.m_undoList, level.m_redoList);
}

bool RedoCommand(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    return ExchangeAndShow(view, level.m_redoList, level.m_undoList);
}

bool CanUndo(const C3dView& view)
{
    return Depth(view) > 0 && !view.GetLevel().m_undoList.empty();
}

bool CanRedo(const C3dView& view)
{
    return Depth(view) > 0 && !view.GetLevel().m_redoList.empty();
}
