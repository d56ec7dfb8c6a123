#include "tools/FinishBuild.h"

#include "commands/FinishEdit.h"
#include "commands/StepMessages.h"
#include "commands/Undo.h"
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
