#pragma once
// Holds back the visibility update of the edits of one command: while a hold on a view lives,
// ProcessSectors only marks the update pending, and the end of the last hold runs it once, so a
// command made of several edits (a builder that extrudes two or three times) walks once for all
// of them. The full pass (ProcessAllSectors) is never held back.

class C3dView;

class CVisibilityHold {
public:
    explicit CVisibilityHold(C3dView& view);
    // Ends the hold as End does; when an exception is in flight a pending update is dropped
    // instead (the level is put back by the code that handles it, which rebuilds it).
    ~CVisibilityHold();
    CVisibilityHold(const CVisibilityHold&) = delete;
    CVisibilityHold& operator=(const CVisibilityHold&) = delete;

    // Ends the hold; when it was the last one, runs the pending update.
    void End();
    // Ends the hold; when it was the last one, forgets the pending update (the caller runs a
    // pass of its own on the level it puts back).
    void Drop();

private:
    // Ends the hold; true when it was the last one and an update is pending.
    bool Release();

    C3dView& m_view;
    int m_uncaught;
    bool m_held = true;
};
