#pragma once
// While a CEverySector lives, the frame and the ray cast ask every sector instead of the sector
// index, as they do while an undo step is open (engine/SectorIndex.h): the tests' reference for
// what the index must give.

#include "level/QzlSections.h"

class CEverySector {
public:
    explicit CEverySector(CQzlSections& level) : m_level(level) { ++m_level.m_openSteps; }
    ~CEverySector() { --m_level.m_openSteps; }
    CEverySector(const CEverySector&) = delete;
    CEverySector& operator=(const CEverySector&) = delete;

private:
    CQzlSections& m_level;
};
