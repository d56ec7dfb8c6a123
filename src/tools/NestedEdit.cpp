#include "tools/NestedEdit.h"

#include "engine/EditResult.h"
#include "engine/RenderData.h"

void RebuildNow(C3dView& view, const CEditResult& step)
{
    for (const int sector : step.m_sectors)
        RebuildSector(view, sector);
}

CEditResult WithGridAndModeOff(CEditResult result)
{
    result.m_gridOff = true;
    result.m_editMode = EEditMode::None;
    return result;
}
