/*
 * Runs one operation's edit after its refusal check; the finish kind and who holds the undo step
 * decide which runner or finisher wraps the build.
 */
#include "operations/Operation.h"

#include "commands/FinishEdit.h"
#include "commands/Undo.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "tools/FinishBuild.h"

bool RunCheckedEdit(C3dView& view, const std::optional<std::string>& refusal,
                    EOperationFinish finish, EUndoStep step,
                    const std::function<std::optional<CEditResult>()>& build)
{
    if (refusal) {
        view.GetHost().ShowMessage(*refusal);
        return false;
    }
    if (finish == EOperationFinish::kInPlace) {
        // In place nothing is shown after the build, so success only means the build returned a
        // result; RunUndoable receives this when the run owns its step.
        const auto run = [&build] { return build().has_value(); };
        return step == EUndoStep::kOwn ? RunUndoable(view, run) : run();
    }
    if (finish == EOperationFinish::kBuild)
        return step == EUndoStep::kOwn ? RunBuild(view, build) : FinishBuild(view, build);
    return step == EUndoStep::kOwn ? RunEdit(view, build) : FinishEdit(view, build());
}
