#include "tools/NestedEdit.h"

#include "engine/EditResult.h"

CEditResult WithGridAndModeOff(CEditResult result)
{
    result.m_gridOff = true;
    result.m_editMode = EEditMode::None;
    return result;
}
