#pragma once
// Showing sectors whose render data were just built again: the markers the selection calls for,
// a forced frame and, when the level changed, the document marked modified. The finish of every
// edit shows its sectors this way (commands/FinishEdit.h), and so do the picks and view commands
// that build a sector again without changing it.

class C3dView;

// Shows rebuilt sectors: no picked grid nodes, then the markers placed (grid off and sector mode
// off with a current surface: one at each of its corners; grid on and sector mode off: the
// current surface's grid points; grid on in sector mode: the current sector's grid points; none
// otherwise), a forced frame asked for, and the document marked modified when modified says so.
void ShowRebuilt(C3dView& view, bool modified);

// After a look at sector (a pick, a view command, a shown error) that changed nothing stored: the
// sector built again and shown as FinishEdit shows it, but the document is marked modified only
// when the rebuild itself changed a value the level files store (a world vertex it rounded, or a
// surface normal, sector box, centre or radius or adjoin distance that no longer matched). A
// sector out of range does nothing.
void ShowSectorAgain(C3dView& view, int sector);
