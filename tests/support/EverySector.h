#pragma once
// While a CEverySector lives, the frame and the ray cast ask every sector instead of the sector
// index, as they do while an undo step is open (engine/SectorIndex.h): the tests' reference for
// what the index must give.

#include "level/UndoHistory.h"

class CEverySector {
public:
    explicit CEverySector(CUndoHistory& history) : m_history(history) { m_history.BeginStep(); }
    ~CEverySector() { m_history.EndStep(); }
    CEverySector(const CEverySector&) = delete;
    CEverySector& operator=(const CEverySector&) = delete;

private:
    CUndoHistory& m_history;
};
