#include "commands/Undo.h"

#include "commands/CommandIds.h"
#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "framework/EnvironmentSwitch.h"
#include "framework/Settings.h"
#include "geometry/SectorBounds.h"
#include "level/FiniteValues.h"
#include "level/ListHeadroom.h"
#include "level/QzlSections.h"
#include "level/UndoHistory.h"
#include "level/UndoSnapshot.h"
#include "level/VertexUses.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using SnapshotList = CUndoHistory::SnapshotList;
using EList = CUndoHistory::EList;

// "UndoRedo": the number of snapshots each list keeps; 0 or less switches undo off.
std::size_t Depth(const C3dView& view)
{
    const std::int32_t depth = view.GetSettings().m_undoRedo;
    return depth > 0 ? static_cast<std::size_t>(depth) : 0;
}

// QZ_CHECK_READY_SNAPSHOT is set (and not "0"); read at each use, a few times per edit.
bool CheckingReadySnapshots()
{
    return EnvironmentSwitchOn("QZ_CHECK_READY_SNAPSHOT");
}

// The names of the snapshot's lists, in stored order, for the check's message.
constexpr const char* kListNames[CUndoSnapshot::kSectionCount] = {
    "materials",   "adjoins",        "surfaces",         "sectors",     "things",
    "cogs",        "world vertices", "texture vertices", "cog scripts", "sounds",
    "colour maps", "AI classes",     "models",           "sprites",     "keyframes",
    "puppets",     "sound classes",  "templates",        "header"};

// The bytes of one list of a snapshot, its blocks in order.
std::vector<std::uint8_t> ListBytes(const CUndoSnapshot& snapshot, std::size_t at)
{
    std::vector<std::uint8_t> bytes;
    for (const CUndoSnapshot::Block& block : snapshot.m_sections[at])
        if (block)
            bytes.insert(bytes.end(), block->begin(), block->end());
    return bytes;
}

// Under the check: snapshot, which use is about to take for level as it stands, holds exactly
// what a fresh serialisation of level holds; a difference ends the program.
void CheckTakenAhead(const CUndoSnapshot& snapshot, const CQzlSections& level, const char* use)
{
    if (!CheckingReadySnapshots())
        return;
    CUndoSnapshot fresh;
    fresh.StoreLevel(level);
    for (std::size_t at = 0; at < CUndoSnapshot::kSectionCount; ++at) {
        if (snapshot.m_entries[at] == fresh.m_entries[at] &&
            ListBytes(snapshot, at) == ListBytes(fresh, at))
            continue;
        std::fprintf(stderr,
                     "QZ_CHECK_READY_SNAPSHOT: %s took the snapshot of the level taken %s "
                     "(change count %llu), but the level's %s are no longer what it holds: the "
                     "level was changed without raising its change count (NoteLevelChanged, "
                     "commands/Undo.h).\n",
                     use, snapshot.m_takenAt != nullptr ? snapshot.m_takenAt : "ahead of time",
                     static_cast<unsigned long long>(level.m_changeCount), kListNames[at]);
        std::fflush(stderr);
        std::abort();
    }
}

// The ready snapshot, taken off the history for use, when it holds the level as it stands (no
// undo step is open and the change count is the one it was taken at); else null.
std::unique_ptr<CUndoSnapshot> TakeReady(CUndoHistory& history, const CQzlSections& level,
                                         const char* use)
{
    const CUndoSnapshot* ready = history.ReadyFor(level);
    if (history.OpenSteps() > 0 || ready == nullptr)
        return nullptr;
    CheckTakenAhead(*ready, level, use);
    return history.TakeReady();
}

// A copy of snapshot (every block shared) becomes the ready snapshot at the level's present
// count: snapshot holds the level as it stands.
void KeepAsReady(CUndoHistory& history, const CQzlSections& level, const CUndoSnapshot& snapshot,
                 const char* takenAt)
{
    auto ready = std::make_unique<CUndoSnapshot>(snapshot);
    ready->m_takenAt = takenAt;
    history.KeepReady(std::move(ready), level);
}

// The snapshot of the level for use: the ready one when it is proven current, else one made now
// that shares the blocks the newest snapshot of reference (if any) holds unchanged.
std::unique_ptr<CUndoSnapshot> TakeSnapshot(C3dView& view, const SnapshotList& reference,
                                            const char* use)
{
    std::unique_ptr<CUndoSnapshot> snapshot = TakeReady(view.GetHistory(), view.GetLevel(), use);
    if (!snapshot) {
        snapshot = std::make_unique<CUndoSnapshot>();
        snapshot->StoreLevel(view.GetLevel(), reference.empty() ? nullptr : reference.back().get());
    }
    snapshot->m_takenAt = nullptr;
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
    NoteLevelChanged(level);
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

// Undo (from the undo list to the redo list) or Redo (the other way; name says which): the
// current state goes onto to, then the newest snapshot of from is restored and taken off it; it
// is the level's ready snapshot. With kept, what a PutBack needs is kept there. False, with
// nothing changed, when from is empty.
bool Exchange(C3dView& view, EList from, EList to, const char* name, CExchange* kept = nullptr)
{
    CUndoHistory& history = view.GetHistory();
    const std::size_t depth = Depth(view);
    if (depth == 0 || history.List(from).empty())
        return false;
    // The current state is taken before anything changes and goes straight to the other list, so
    // the snapshot to restore is never pushed out of its list by it.
    std::unique_ptr<CUndoSnapshot> current = TakeSnapshot(view, history.List(from), name);
    const CUndoSnapshot& newest = *history.List(from).back();
    ApplySnapshot(view, newest, current.get());
    KeepAsReady(history, view.GetLevel(), newest, "by the restore of Undo or Redo");
    std::unique_ptr<CUndoSnapshot> restored = history.Pop(from);
    history.Push(to, std::move(current), depth, kept != nullptr ? &kept->pushedOut : nullptr);
    if (kept != nullptr)
        kept->restored = std::move(restored);
    return true;
}

// Takes back an Exchange from from to to: the level, the selection and the camera as they were
// before it, and both lists.
void PutBack(C3dView& view, EList from, EList to, CExchange& kept)
{
    CUndoHistory& history = view.GetHistory();
    ApplySnapshot(view, *history.List(to).back());
    history.Unpush(to, std::move(kept.pushedOut));
    history.Push(from, std::move(kept.restored), std::numeric_limits<std::size_t>::max());
}

// Undo or Redo, then the restored level shown. When showing it throws, the Exchange is taken
// back before the exception goes on: the level is the one the user saw before the command.
bool ExchangeAndShow(C3dView& view, EList from, EList to, const char* name)
{
    CExchange kept;
    if (!Exchange(view, from, to, name, &kept))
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

bool PrepareReadySnapshot(CUndoHistory& history, CQzlSections& level)
{
    if (history.OpenSteps() > 0)
        return false;
    // The next edit appends to the large lists without moving them into fresh memory.
    KeepListHeadroom(level);
    // A builder's first cut then need not make the whole level current first.
    if (history.CurrentUnknownFor(level))
        history.NoteCurrent(level, PassesChangeNothing(level));
    if (history.ReadyFor(level) != nullptr)
        return false;
    const SnapshotList& undoList = history.UndoList();
    auto ready = std::make_unique<CUndoSnapshot>();
    ready->StoreLevel(level, undoList.empty() ? nullptr : undoList.back().get());
    ready->m_nonFinite = CountNonFiniteValues(level);
    ready->m_takenAt = "in idle time";
    history.KeepReady(std::move(ready), level);
    return true;
}

const CUndoSnapshot* StepStartSnapshot(const CUndoHistory& history, const CQzlSections& level,
                                       const char* use)
{
    const CUndoSnapshot* ready = history.ReadyFor(level);
    if (history.OpenSteps() == 0 || ready == nullptr)
        return nullptr;
    CheckTakenAhead(*ready, level, use);
    return ready;
}

bool StepStartLevelCurrent(const CUndoHistory& history, const CQzlSections& level)
{
    return history.OpenSteps() > 0 && history.ReadyFor(level) != nullptr &&
           history.CurrentFor(level);
}

void SaveUndoState(C3dView& view)
{
    if (Depth(view) == 0) {
        // The edit follows.
        NoteLevelChanged(view.GetLevel());
        view.GetHost().SetModifiedFlag(true);
    } else {
        CUndoStep(view).Commit(false);
    }
}

CUndoStep::CUndoStep(C3dView& view)
    : m_view(view), m_uncaught(std::uncaught_exceptions()), m_visibility(view)
{
    const std::size_t depth = Depth(view);
    CQzlSections& level = view.GetLevel();
    CUndoHistory& history = view.GetHistory();
    if (depth == 0) {
        // No history is kept, but the edit can still be taken back.
        m_own = TakeSnapshot(view, {}, "an undo step");
        m_snapshot = m_own.get();
    } else {
        // The newest undo step is the state the edit starts from: all it leaves alone is shared.
        std::unique_ptr<CUndoSnapshot> snapshot =
            TakeSnapshot(view, history.UndoList(), "an undo step");
        m_snapshot = snapshot.get();
        // Nothing below throws but the copy for the step's start: the lists change only once
        // the snapshot is made.
        history.Push(EList::kUndo, std::move(snapshot), depth, &m_pushedOut);
        m_open = true;
    }
    // The edit begins: what was taken before no longer holds. Until the step ends the ready
    // place holds the step's own snapshot, for an edit that has changed nothing yet
    // (StepStartSnapshot); no other step takes it. So does what was found of the level's planes,
    // boxes and links (StepStartLevelCurrent).
    const bool current = history.OpenSteps() == 0 && history.CurrentFor(level);
    NoteLevelChanged(level);
    if (current)
        history.NoteCurrent(level, true);
    history.BeginStep();
    try {
        KeepAsReady(history, level, *m_snapshot, "at the start of an undo step");
    } catch (...) {
        history.DropReady();
    }
}

void CUndoStep::End(bool idleWork)
{
    CQzlSections& level = m_view.GetLevel();
    NoteLevelChanged(level);
    m_view.GetHistory().EndStep();
    if (!idleWork)
        return;
    m_view.GetHost().RequestIdleWork();
    if (CheckingReadySnapshots())
        PrepareReadySnapshot(m_view.GetHistory(), level);
}

CUndoStep::~CUndoStep()
{
    if (m_ended)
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
    try {
        End(true);
    } catch (...) {
        // Without a ready snapshot the next step serialises the level itself.
    }
}

void CUndoStep::Drop()
{
    m_snapshot = nullptr;
    m_own.reset();
    if (!m_open)
        return;
    m_open = false;
    // Dropped: the lists as they were. The snapshot taken is the newest undo entry.
    m_view.GetHistory().Unpush(EList::kUndo, std::move(m_pushedOut));
    m_pushedOut.clear();
}

void CUndoStep::Commit()
{
    Commit(true);
}

void CUndoStep::Commit(bool idleWork)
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
    m_ended = true;
    // SaveUndoState's edit comes after its step: the level is not yet what idle work would keep.
    End(idleWork);
}

bool CUndoStep::MadeNonFinite() const
{
    const std::size_t now = CountNonFiniteValues(m_view.GetLevel());
    if (now == 0 || m_snapshot == nullptr)
        return false;
    // Seldom: the level holds such numbers. Those it held before the edit (a file may have
    // brought them) are no fault of the edit.
    if (m_snapshot->m_nonFinite)
        return now > *m_snapshot->m_nonFinite;
    CQzlSections before;
    m_snapshot->LoadLevel(before);
    return now > CountNonFiniteValues(before);
}

void CUndoStep::RollBack()
{
    if (m_snapshot == nullptr)
        return;
    LoadSnapshot(m_view, *m_snapshot);
    // The level is the snapshot's again: it stays ready for the next step.
    const CUndoSnapshot restored = *m_snapshot;
    Drop();
    m_ended = true;
    End(false);
    KeepAsReady(m_view.GetHistory(), m_view.GetLevel(), restored,
                "by the rollback of an undo step");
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
    CUndoHistory& history = view.GetHistory();
    if (Depth(view) == 0 || history.UndoList().empty())
        return false;
    const CUndoSnapshot& newest = *history.UndoList().back();
    ApplySnapshot(view, newest);
    KeepAsReady(history, view.GetLevel(), newest, "by RestoreState");
    history.Pop(EList::kUndo);
    return true;
}

bool Undo(C3dView& view)
{
    return Exchange(view, EList::kUndo, EList::kRedo, "Undo");
}

bool Redo(C3dView& view)
{
    return Exchange(view, EList::kRedo, EList::kUndo, "Redo");
}

bool UndoCommand(C3dView& view)
{
    return ExchangeAndShow(view, EList::kUndo, EList::kRedo, "Undo");
}

bool RedoCommand(C3dView& view)
{
    return ExchangeAndShow(view, EList::kRedo, EList::kUndo, "Redo");
}

bool CanUndo(const C3dView& view)
{
    return Depth(view) > 0 && !view.GetHistory().UndoList().empty();
}

bool CanRedo(const C3dView& view)
{
    return Depth(view) > 0 && !view.GetHistory().RedoList().empty();
}
