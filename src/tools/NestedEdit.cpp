/*
 * Returns a copy of an edit result with the grid off and no edit mode.
 */
#include "tools/NestedEdit.h"

#include "commands/EditResult.h"

CEditResult WithGridAndModeOff(CEditResult result)
{
    result.m_gridOff = true;
    result.m_editMode = EEditMode::None;
    return result;
}
