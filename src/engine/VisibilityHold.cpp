/*
 * Counts live holds in the view's m_visibilityHolds; the last hold released clears the pending
 * flag, then runs ProcessSectors (End, or the destructor on a normal exit) or forgets it (Drop, or
 * unwinding).
 */
#include "engine/VisibilityHold.h"

#include "engine/C3dView.h"
#include "engine/Visibility.h"

#include <exception>

CVisibilityHold::CVisibilityHold(C3dView& view)
    : m_view(view), m_uncaught(std::uncaught_exceptions())
{
    ++m_view.m_visibilityHolds;
}

CVisibilityHold::~CVisibilityHold()
{
    // More uncaught exceptions than at construction means this destructor runs while an exception
    // unwinds.
    if (std::uncaught_exceptions() > m_uncaught) {
        Drop();
        return;
    }
    try {
        End();
    } catch (...) {
        // A failed pass leaves no cache: the next one is a full pass.
    }
}

bool CVisibilityHold::Release()
{
    // m_held makes a second End or Drop, or the destructor after either, count nothing.
    if (!m_held)
        return false;
    m_held = false;
    if (--m_view.m_visibilityHolds > 0)
        return false;
    const bool pending = m_view.m_visibilityPending;
    m_view.m_visibilityPending = false;
    return pending;
}

void CVisibilityHold::End()
{
    if (Release())
        ProcessSectors(m_view);
}

void CVisibilityHold::Drop()
{
    Release();
}
