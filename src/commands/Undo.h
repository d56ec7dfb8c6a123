#pragma once
// Whole-level undo and redo of the engine: every edit is preceded by a snapshot of the level's
// records with the selection and the camera (CUndoSnapshot); Undo and Redo swap whole snapshots.
// The undo and redo lists live in the level's undo history (level/UndoHistory.h), which the
// engine is given beside the level, oldest first, each holding at most "UndoRedo" snapshots; with
// "UndoRedo" 0 (or below) the lists stay empty and an edit's snapshot lives only as long as its
// step (CUndoStep), which can still take the edit back.
//
// After Undo, Redo or RestoreState have restored a snapshot the level's use counts are current,
// the clipboard surface and thing are empty (their indices may not fit the restored level) and
// the document is marked modified; the caller rebuilds all render data and updates the views
// (UndoCommand and RedoCommand do all of it).

#include "commands/EditResult.h"
#include "engine/VisibilityHold.h"
#include "level/UndoHistory.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class C3dView;
class CQzlSections;
class CUndoSnapshot;

// Takes a snapshot of the level, the selection and the camera onto the undo list, dropping the
// oldest beyond "UndoRedo". The redo list stays as it is: a Redo after a new edit first puts the
// state it replaces onto the undo list, so nothing is lost. Marks the document modified. Every
// edit that cannot be refused calls this before it changes anything.
void SaveUndoState(C3dView& view);

// The undo step of an edit that may be refused: the constructor takes the snapshot as
// SaveUndoState does, Commit keeps it, and a step that is not committed (the edit was refused,
// or it threw) is dropped again by the destructor: the undo list, the redo list and the modified
// flag are then exactly as they were before the constructor. The edit itself refuses before it
// changes the level; an edit that throws may have changed it halfway, and the destructor then
// puts the level, the selection and the camera back as the snapshot holds them (the render data
// are left to the code that handles the exception). With "UndoRedo" 0 the step keeps its snapshot
// to itself, for that and for RollBack. The step holds the visibility update (VisibilityHold.h):
// the edits' ProcessSectors calls run once, when the step commits.
//
//     CUndoStep step(view);
//     if (!Operation(view, ...))
//         return;  // refused: the step goes
//     step.Commit();
class CUndoStep {
public:
    explicit CUndoStep(C3dView& view);
    ~CUndoStep();
    CUndoStep(const CUndoStep&) = delete;
    CUndoStep& operator=(const CUndoStep&) = delete;

    // The edit went through: the snapshot stays on the undo list, the redo list stays as it was
    // and the document is marked modified (also with undo switched off).
    void Commit();

    // Whether the level now holds more numbers that are not finite than when the step was taken
    // (CountNonFiniteValues): the edit made one. Quick when the level holds none.
    [[nodiscard]] bool MadeNonFinite() const;
    // Takes the edit back: the level, the selection and the camera as the snapshot holds them,
    // the step dropped as a refused one is, and the level shown (ShowRolledBackLevel).
    void RollBack();

private:
    friend void SaveUndoState(C3dView& view);

    // Commit; with idleWork the host is asked for its idle work (PrepareReadySnapshot).
    void Commit(bool idleWork);
    // The step goes: the lists as they were before the constructor.
    void Drop();
    // The step is over (committed, dropped or rolled back): the level's change count goes up, the
    // step's snapshot leaves the ready place, and with idleWork the host is asked for idle work.
    void End(bool idleWork);

    C3dView& m_view;
    // Exceptions in flight when the step was taken: more at its end mean the edit threw.
    int m_uncaught = 0;
    // Ended by Commit and RollBack; otherwise after the destructor, on the level the step leaves.
    CVisibilityHold m_visibility;
    // The state the edit starts from; null once committed or dropped.
    const CUndoSnapshot* m_snapshot = nullptr;
    // The snapshot, held by the step itself when undo is off.
    std::unique_ptr<CUndoSnapshot> m_own;
    // The snapshot is on the undo list.
    bool m_open = false;
    // Committed or rolled back: End has run.
    bool m_ended = false;
    // What taking the snapshot pushed aside, given back when the step is dropped: the oldest
    // undo snapshots beyond "UndoRedo".
    std::vector<std::unique_ptr<CUndoSnapshot>> m_pushedOut;
};

// Shows the level after an edit was taken back half way, as it now stands with the selection it
// now has: every sector rebuilt around the values the level holds (ERebuildAll::Snapshot; the
// camera stays where it is), then a forced frame asked for and every view updated, so that the
// picture, the forms and the status bar no longer show what the edit had built.
void ShowRolledBackLevel(C3dView& view);

// The message of an edit refused because it would store a number that is not finite.
extern const char* const kNonFiniteEditText;

// Runs operation (false: refused) inside an undo step; its result. An operation that went through
// but left the level holding a number that is not finite (an infinite or undefined position,
// direction, texture coordinate or light) is taken back (CUndoStep::RollBack) and refused with
// kNonFiniteEditText.
bool RunUndoable(C3dView& view, const std::function<bool()>& operation);

// RunUndoable of an operation that says what it did (nothing: refused): its edit is finished
// (FinishEdit) inside the undo step, before the step checks it.
bool RunEdit(C3dView& view, const std::function<std::optional<CEditResult>()>& operation);

// Replaces the level, the selection and the camera by the newest undo snapshot and removes it
// from the list. False when there is none (or "UndoRedo" is 0).
bool RestoreState(C3dView& view);

// The current state goes onto the redo list, then the newest undo snapshot is restored. False,
// with nothing changed, when the undo list is empty.
bool Undo(C3dView& view);

// The current state goes onto the undo list (so that a following Undo returns to it), then the
// newest redo snapshot is restored and removed. False, with nothing changed, when the redo list
// is empty.
bool Redo(C3dView& view);

// The Undo and Redo commands of the document: Undo or Redo, then everything the restored level
// needs to be shown: the Surface view in the property pane, all render data rebuilt around the
// values the snapshot holds (the rebuild changes none of them, so the level is exactly the one
// the snapshot stored; the camera stays where the snapshot put it) and every view updated. False,
// with nothing done, when there is nothing to restore. When showing the restored level throws,
// the level, the selection, the camera and both lists are put back as they were before the
// command and the exception goes on. The application runs them inside the 3D view's device scope.
bool UndoCommand(C3dView& view);
bool RedoCommand(C3dView& view);

// Whether the commands have something to restore: the undo list, or the redo list, is not empty.
[[nodiscard]] bool CanUndo(const C3dView& view);
[[nodiscard]] bool CanRedo(const C3dView& view);

// ---- The ready snapshot ----
// Serialising a large level takes long enough to be felt at every edit, so the level part is
// taken ahead of time: when the host is idle after an edit (PrepareReadySnapshot) and after
// Undo, Redo and RestoreState (the snapshot just restored). An undo step and the Undo and Redo
// commands take that ready snapshot instead of serialising the level, but only while the level's
// change count (CQzlSections::m_changeCount) is the one it was taken at; else they serialise
// as before. The count goes up at the start and at the end of every undo step, at every restore,
// and in the host at every SetModifiedFlag(true) (CEngineHost); a level read from a file starts
// with a count of its own and an empty history (CUndoHistory::Clear), so no ready snapshot. A
// path that changes the level's undoable lists outside an undo step, and does not mark the
// document modified, calls NoteLevelChanged (level/UndoHistory.h).
//
// With the environment variable QZ_CHECK_READY_SNAPSHOT set (the test runs set it), every use of
// a snapshot taken ahead of time is compared with a fresh serialisation of the level, a commit
// takes the ready snapshot at once instead of in idle time, and a difference aborts the program
// naming the use and where the snapshot was taken.

// The host's idle work: takes the ready snapshot (with its count of numbers that are not
// finite) when the level has none at its present count, sharing blocks with the newest undo
// snapshot. It also gives the level's large lists spare room (KeepListHeadroom), so that the
// next edit does not move them, and finds whether the level's planes, boxes and links are those
// the full passes give (PassesChangeNothing, every value left as it was; CUndoHistory::CurrentFor)
// unless that is known at its present count. Nothing while an undo step is open. True when it
// took a snapshot.
bool PrepareReadySnapshot(CUndoHistory& history, CQzlSections& level);

// The snapshot of the level taken at the start of the innermost open undo step, for an edit that
// has changed nothing since (a builder's rollback made before its first change); null when no
// step is open or the count moved since (a nested step began or ended). use names the caller
// for the check's message.
[[nodiscard]] const CUndoSnapshot* StepStartSnapshot(const CUndoHistory& history,
                                                     const CQzlSections& level, const char* use);
// Whether, for such an edit, the level's planes, boxes and links were found in idle time to be
// those the full passes give (PrepareReadySnapshot) and nothing changed since but the start of
// the undo step, the only one open.
[[nodiscard]] bool StepStartLevelCurrent(const CUndoHistory& history, const CQzlSections& level);
