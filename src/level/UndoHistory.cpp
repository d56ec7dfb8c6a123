/*
 * Keeps a level's undo and redo snapshot lists, a ready snapshot and a known-current flag. The
 * last two are tagged with the level's change count, so they go stale once NoteLevelChanged bumps
 * it. Push trims a list to depth and can hand the trimmed snapshots back so that Unpush can
 * restore them. Pop and Unpush work at the newest end. BeginStep and EndStep count open steps, and
 * each EndStep drops the ready snapshot.
 */
#include "level/UndoHistory.h"

#include "level/QzlSections.h"
#include "level/UndoSnapshot.h"

#include <iterator>
#include <utility>

// Defined here, where the header only forward-declares CUndoSnapshot, because the unique_ptr
// members need the complete type to be destroyed.
CUndoHistory::CUndoHistory() = default;
CUndoHistory::~CUndoHistory() = default;
CUndoHistory::CUndoHistory(CUndoHistory&&) noexcept = default;
CUndoHistory& CUndoHistory::operator=(CUndoHistory&&) noexcept = default;

const CUndoHistory::SnapshotList& CUndoHistory::List(EList list) const
{
    return list == EList::kUndo ? m_undoList : m_redoList;
}

CUndoHistory::SnapshotList& CUndoHistory::Of(EList list)
{
    return list == EList::kUndo ? m_undoList : m_redoList;
}

void CUndoHistory::Push(EList list, std::unique_ptr<CUndoSnapshot> snapshot, std::size_t depth,
                        SnapshotList* pushedOut)
{
    SnapshotList& to = Of(list);
    to.push_back(std::move(snapshot));
    // Example: depth 3 and three entries; the push makes four, so end is begin+1 and only the
    // oldest leaves. With depth 0 even the new snapshot is dropped.
    if (to.size() <= depth)
        return;
    const auto end = to.begin() + static_cast<std::ptrdiff_t>(to.size() - depth);
    if (pushedOut != nullptr)
        pushedOut->assign(std::make_move_iterator(to.begin()), std::make_move_iterator(end));
    to.erase(to.begin(), end);
}

std::unique_ptr<CUndoSnapshot> CUndoHistory::Pop(EList list)
{
    SnapshotList& from = Of(list);
    if (from.empty())
        return nullptr;
    std::unique_ptr<CUndoSnapshot> newest = std::move(from.back());
    from.pop_back();
    return newest;
}

void CUndoHistory::Unpush(EList list, SnapshotList pushedOut)
{
    SnapshotList& to = Of(list);
    // Assumes the newest entry is the one the matching Push added.
    if (!to.empty())
        to.pop_back();
    to.insert(to.begin(), std::make_move_iterator(pushedOut.begin()),
              std::make_move_iterator(pushedOut.end()));
}

const CUndoSnapshot* CUndoHistory::ReadyFor(const CQzlSections& level) const
{
    // Any change count other than the one the snapshot was kept at yields null.
    return m_readyAt == level.m_changeCount ? m_readySnapshot.get() : nullptr;
}

void CUndoHistory::KeepReady(std::unique_ptr<CUndoSnapshot> snapshot, const CQzlSections& level)
{
    m_readySnapshot = std::move(snapshot);
    m_readyAt = level.m_changeCount;
}

std::unique_ptr<CUndoSnapshot> CUndoHistory::TakeReady()
{
    // The moved-from pointer is left null, while m_readyAt keeps its value.
    return std::move(m_readySnapshot);
}

void CUndoHistory::DropReady()
{
    m_readySnapshot.reset();
}

bool CUndoHistory::CurrentFor(const CQzlSections& level) const
{
    // An empty m_currentKnownAt never equals a count, so before any NoteCurrent this is false and
    // CurrentUnknownFor is true.
    return m_current && m_currentKnownAt == level.m_changeCount;
}

bool CUndoHistory::CurrentUnknownFor(const CQzlSections& level) const
{
    return m_currentKnownAt != level.m_changeCount;
}

void CUndoHistory::NoteCurrent(const CQzlSections& level, bool current)
{
    m_currentKnownAt = level.m_changeCount;
    m_current = current;
}

void CUndoHistory::BeginStep()
{
    ++m_openSteps;
}

void CUndoHistory::EndStep()
{
    --m_openSteps;
    m_readySnapshot.reset();
}

// Move-assigning a fresh history resets every member, including m_currentKnownAt, to empty.
void CUndoHistory::Clear()
{
    *this = CUndoHistory();
}

void NoteLevelChanged(CQzlSections& level)
{
    // Each bump makes ReadyFor return null and CurrentFor return false until they are refreshed.
    ++level.m_changeCount;
}
