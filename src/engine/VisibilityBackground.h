#pragma once
// The portal walk's full pass in the background. On a large level the full pass of the portal walk
// ("RenderMethod" 2) takes many seconds; an engine whose host lets it (C3dView::
// m_visibilityInBackground: the editor's 3D view) shows a level it opens at once with the sets of
// the neighbour walk, which stand in for the portal walk's while the portal walk's full pass runs
// on threads of its own, and then takes the portal walk's sets:
//
// - RebuildAll of a level read from a file makes the neighbour walk's sets and asks the host for
//   the pass (CEngineHost::RequestBackgroundVisibility, BackgroundVisibilityWanted); the host
//   starts it once the first frame is drawn (StartBackgroundVisibility).
// - While the sets stand in, the update after an edit updates them as the neighbour walk's
//   (ProcessSectors), and nothing of an edit is lost.
// - The pass reads a copy of what the portal walk reads of the level, gathered when it starts;
//   the level may change while it runs. The host asks on its own thread whether it is done
//   (PollBackgroundVisibility), which then gives every sector the portal walk's set: those of the
//   pass when the level did not change since it started, else those of the pass brought up to date
//   with the level as it is now (ProcessSectors, which walks again only what the changes reach).
//   Either way the sets are those a full pass of the level as it is now gives.
// - A full pass on the calling thread (ProcessAllSectors, after a change of the settings of the
//   walks) or a new level drops the pass; so does the engine's end (its threads are stopped and
//   waited for).
//
// The pass's threads are its own, not the pool's (Workers.h), and they wait while a pass the user
// waits for runs (CForegroundWork).

#include <cstdint>
#include <memory>

class C3dView;

// The status texts of the pass (the first pane of the status bar): while it runs, when its sets are
// taken, when it failed.
inline constexpr const char* kVisibilityRunningText =
    "Visibility pass running in the background...";
inline constexpr const char* kVisibilityDoneText = "Visibility pass done.";
inline constexpr const char* kVisibilityFailedText =
    "The visibility pass in the background failed: the neighbour walk's sets stay until the next "
    "full pass (Hidden Sector Removal).";

// Whether the engine's sets stand in for the portal walk's and its full pass is to be started.
[[nodiscard]] bool BackgroundVisibilityWanted(const C3dView& view);

// Starts the portal walk's full pass in the background on the level as it is now (gathered on
// this thread); a pass that ran before is dropped. Nothing unless the pass is wanted.
void StartBackgroundVisibility(C3dView& view);

enum class EBackgroundVisibility : std::uint8_t {
    None,       // no pass in the background
    Running,    // the pass runs (or is done but cannot be taken now: an undo step is open)
    Installed,  // the pass was done: every sector has the portal walk's set now
    Failed,     // the pass failed (out of memory): the sets stand in as they were
};

// On the engine's own thread: whether the pass runs, and once it is done, takes its sets.
EBackgroundVisibility PollBackgroundVisibility(C3dView& view);

// Drops the pass (its threads stopped and waited for); the sets stay as they stand.
void CancelBackgroundVisibility(C3dView& view);

// The neighbour walk's full pass standing in for the portal walk's, which is then wanted (called
// by RebuildAll for a level read from a file, when the engine lets the pass run in the background
// and "RenderMethod" is 2).
void StandInForPortalWalk(C3dView& view);

// The pass itself; held by the engine.
class CBackgroundVisibility;
struct CBackgroundVisibilityDeleter {
    void operator()(CBackgroundVisibility* pass) const;
};
using CBackgroundVisibilityPtr =
    std::unique_ptr<CBackgroundVisibility, CBackgroundVisibilityDeleter>;
