#pragma once
// The one finish of a builder's edit. A builder's form without the finish says what it built
// (CEditResult, with the grid nodes it leaves picked and the views update); what its steps said
// on the way is kept by its rollback (CLevelRollback) and reaches the user once the edit is shown,
// as a builder that finished at its own end showed it.

#include "commands/EditResult.h"

#include <functional>
#include <optional>

class C3dView;

using CBuildForm = std::function<std::optional<CEditResult>()>;

// FinishEdit of what build did, with the messages its steps kept and the visibility update held
// until the edit is shown (the update runs first, then the messages, each text once). False,
// with nothing finished, when build refused.
bool FinishBuild(C3dView& view, const CBuildForm& build);

// The command of a builder: RunEdit of build (one undo step; a refusal leaves none), the messages
// its steps kept shown once the step stands.
bool RunBuild(C3dView& view, const CBuildForm& build);
