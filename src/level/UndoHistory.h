#pragma once
// The undo history of one level: the undo and redo lists, oldest first, the snapshot taken ahead
// of the next undo step (the ready snapshot) with the level's change count it was taken at, and
// the undo steps begun and not yet ended. Its owner holds it beside the level (the document, an
// engine of qzbench or of a test) and gives it to the engine with the level; a level that is
// replaced gets an empty history (Clear). Never part of a file.
//
// The lists change only through the operations below, which the undo steps and the Undo, Redo
// and RestoreState commands use (commands/Undo.h); every other reader sees them const.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CQzlSections;
class CUndoSnapshot;

class CUndoHistory {
public:
    using SnapshotList = std::vector<std::unique_ptr<CUndoSnapshot>>;
    enum class EList : std::uint8_t {
        kUndo,
        kRedo
    };

    CUndoHistory();
    ~CUndoHistory();
    CUndoHistory(CUndoHistory&&) noexcept;
    CUndoHistory& operator=(CUndoHistory&&) noexcept;
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    [[nodiscard]] const SnapshotList& UndoList() const { return m_undoList; }
    [[nodiscard]] const SnapshotList& RedoList() const { return m_redoList; }
    [[nodiscard]] const SnapshotList& List(EList list) const;

    // Appends snapshot as the newest of list, then drops the oldest beyond depth; those dropped
    // go to pushedOut, oldest first, when it is given.
    void Push(EList list, std::unique_ptr<CUndoSnapshot> snapshot, std::size_t depth,
              SnapshotList* pushedOut = nullptr);
    // Takes the newest snapshot off list; null when it is empty.
    std::unique_ptr<CUndoSnapshot> Pop(EList list);
    // Takes back a Push: the newest snapshot of list goes (if any), and pushedOut, what the Push
    // dropped, are its oldest again.
    void Unpush(EList list, SnapshotList pushedOut);

    // The ready snapshot and the change count it was taken at.
    [[nodiscard]] const CUndoSnapshot* ReadySnapshot() const { return m_readySnapshot.get(); }
    [[nodiscard]] std::uint64_t ReadyAt() const { return m_readyAt; }
    // The ready snapshot when it was taken at level's present change count; else null.
    [[nodiscard]] const CUndoSnapshot* ReadyFor(const CQzlSections& level) const;
    // snapshot, which holds level as it stands, becomes the ready snapshot at level's present
    // change count.
    void KeepReady(std::unique_ptr<CUndoSnapshot> snapshot, const CQzlSections& level);
    // The ready snapshot, taken off the history for use (null when there is none).
    std::unique_ptr<CUndoSnapshot> TakeReady();
    void DropReady();

    // Whether the level's planes, boxes and links were found to be those the full passes give
    // (UpdateSectorBounds and CQzlSections::LinkAdjoins, to the bit) at its present change count;
    // NoteCurrent records what was found, at that count.
    [[nodiscard]] bool CurrentFor(const CQzlSections& level) const;
    // Whether nothing was recorded at the present change count.
    [[nodiscard]] bool CurrentUnknownFor(const CQzlSections& level) const;
    void NoteCurrent(const CQzlSections& level, bool current);

    // Undo steps begun and not yet ended.
    [[nodiscard]] int OpenSteps() const { return m_openSteps; }
    void BeginStep();
    // A step ends: one step fewer is open and the ready snapshot goes.
    void EndStep();

    // Empty lists, no ready snapshot, no step open: the history of a level just read or made.
    void Clear();

private:
    SnapshotList& Of(EList list);

    SnapshotList m_undoList;
    SnapshotList m_redoList;
    std::unique_ptr<CUndoSnapshot> m_readySnapshot;
    std::uint64_t m_readyAt = 0;
    std::optional<std::uint64_t> m_currentKnownAt;
    bool m_current = false;
    int m_openSteps = 0;
};

// The level's undoable lists changed, or are about to: no snapshot taken before holds it
// (commands/Undo.h).
void NoteLevelChanged(CQzlSections& level);
