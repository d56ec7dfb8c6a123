#pragma once
// Runs of cuts that keep the level current (CSplitState::m_levelCurrent, engine/ViewState.h):
// once a cut has recomputed every sector's planes and boxes and relinked every adjoin, the later
// cuts recompute only what they change. A run holds for one command's cuts; a builder whose steps
// keep the level current between its runs lets the next run start from what the last one left.

#include <cstddef>
#include <string>

struct CSplitState;
class CQzlSections;
class CUndoHistory;

// A run of cuts (Carve, the outline cut, Cut Surface to Polygon). The level counts as current
// from its first cut that goes through; it starts as the enclosing builder left it
// (CKeepLevelCurrent), otherwise not current, and outside a builder it is not current after it.
class CCutRun {
public:
    explicit CCutRun(CSplitState& split);
    ~CCutRun();
    CCutRun(const CCutRun&) = delete;
    CCutRun& operator=(const CCutRun&) = delete;

    // The run's cuts were taken back (CSplitRollback with the bounds): the level is as current
    // as it was at the run's start.
    void RolledBack();

private:
    CSplitState& m_split;
    bool m_atStart;
    bool m_staleAtStart;
};

// A builder's steps: a cut that goes through leaves the level current for the next one, so only
// the builder's first cut makes the whole level current. Every step of the builder that changes
// the level other than through a cut keeps every sector's planes and boxes and every adjoin's link
// as the full passes give them, or says it may not (LevelMayNotBeCurrent). Nested scopes leave
// the outer one as it was.
class CKeepLevelCurrent {
public:
    // currentAtStart: the level is current as the builder begins
    // (CLevelRollback::FromCurrentLevel); else the outermost scope starts from a level not known to
    // be current.
    explicit CKeepLevelCurrent(CSplitState& split, bool currentAtStart = false);
    ~CKeepLevelCurrent();
    CKeepLevelCurrent(const CKeepLevelCurrent&) = delete;
    CKeepLevelCurrent& operator=(const CKeepLevelCurrent&) = delete;

private:
    CSplitState& m_split;
    bool m_outer;
};

// While a builder rebuilds a sector it has just added: the world vertices from index from on are
// named by that sector's surfaces alone (CSplitState::m_ownVerticesFrom).
class COwnVertices {
public:
    COwnVertices(CSplitState& split, std::size_t from);
    ~COwnVertices();
    COwnVertices(const COwnVertices&) = delete;
    COwnVertices& operator=(const COwnVertices&) = delete;

private:
    CSplitState& m_split;
};

// For a builder that has changed nothing since its undo step began (the only one open): whether
// the level was found current in idle time and nothing changed since (StepStartLevelCurrent,
// commands/Undo.h). With QZ_CHECK_LEVEL_CURRENT set, a level taken so is checked
// (CheckLevelCurrent).
bool CurrentAtStepStart(const CUndoHistory& history, CQzlSections& level);

// The level may no longer be current: the next cut recomputes and relinks the whole level.
void LevelMayNotBeCurrent(CSplitState& split);
// A cut has just recomputed every sector's planes and boxes and relinked every adjoin.
void FullPassesMadeLevelCurrent(CSplitState& split);
// A cut went through: within a builder (CKeepLevelCurrent) the level is current after it unless
// something since the last full passes may have left it otherwise (CSplitState::m_levelStale).
void CutLeftLevelCurrent(CSplitState& split);
// A builder's step that is no cut has just left every sector's planes and boxes and every
// adjoin's link as the full passes give them (its own passes made them so; checked as
// CheckLevelCurrent checks, at where): within the builder the level is current after it.
void StepLeftLevelCurrent(CSplitState& split, CQzlSections& level, const char* where);

// Whether QZ_CHECK_LEVEL_CURRENT is set (and not "0"); the test runs set it.
bool CheckingLevelCurrent();
// A check under QZ_CHECK_LEVEL_CURRENT found a shortcut giving another result than the full pass or
// search it stands for: prints what, after the switch's name, and aborts.
[[noreturn]] void LevelCurrentCheckFailed(const std::string& what);
// With QZ_CHECK_LEVEL_CURRENT set, a cut that takes the level to be current calls this first:
// every sector's planes, boxes, centre and radius and every adjoin's link must be those
// UpdateSectorBounds and CQzlSections::LinkAdjoins give (to the bit), or the program prints what
// differs, with where, and aborts. The passes are run on the level, which keeps the same values
// when it was current.
void CheckLevelCurrent(CQzlSections& level, const char* where);
// CheckLevelCurrent of the planes, boxes, centres and radii alone, for a step that leaves the
// links to a later pass.
void CheckBoundsCurrent(CQzlSections& level, const char* where);
// CheckLevelCurrent of the links alone, for a step that reads them where it takes the level to be
// current but the sectors it changed since may not have their bounds yet.
void CheckLinksCurrent(CQzlSections& level, const char* where);
