#include "tools/FinishBuild.h"

#include "engine/FinishEdit.h"
#include "engine/StepMessages.h"
#include "engine/Undo.h"
#include "engine/VisibilityHold.h"

bool FinishBuild(C3dView& view, const CBuildForm& build)
{
    // Ended in reverse order: the visibility update, then the messages.
    const CStepMessages messages(view);
    const CVisibilityHold visibility(view);
    return FinishEdit(view, build());
}

bool RunBuild(C3dView& view, const CBuildForm& build)
{
    const CStepMessages messages(view);
    return RunEdit(view, build);
}
