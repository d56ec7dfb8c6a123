#pragma once
// An editing operation as its row of the table runs it: the type of its values, their check, the
// rule that offers its command and its one run. The editor's command hands the values of its
// dialog to RunOperation, `qzbench apply` the values its words give (RunWords), the tests theirs.

#include "commands/EditResult.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class C3dView;
class CApplyArgs;

// How an operation's edit is finished: FinishEdit, or FinishBuild for a builder, whose steps keep
// what they say until the edit is shown (tools/FinishBuild.h).
enum class EOperationFinish : std::uint8_t {
    kEdit,
    kBuild,
    // The build shows its own edit (a list change with no sector to build, colours refreshed or a
    // model made anew in place, nested edits it finished itself): nothing is run after it.
    kInPlace
};

// Who holds the undo step of a run: the run takes its own (RunEdit or RunBuild, the editor's
// command), or the caller holds one around it (`qzbench apply`, a test's own step, the Texture
// Coordinates dialog's snapshot), or there is none (a form's apply, which the undo history does
// not keep).
enum class EUndoStep : std::uint8_t {
    kOwn,
    kHeld,
    kNone
};

// The values of an operation that takes none (its selection is the engine's).
struct CNoParams {};

template <class TParams>
struct COperation {
    using Params = TParams;
    // The refusal of values the operation does not take, with its message; nothing when it takes
    // them. The command's dialog asks it before it lets its values through; RunOperation asks it
    // again before anything changes. Null: every value is taken.
    std::optional<std::string> (*m_refusal)(const C3dView& view, const TParams& params);
    // The operation on the engine's selection without its finish: what it made and changed, none
    // when it refused (its message shown through the host, the level as it was).
    std::optional<CEditResult> (*m_build)(C3dView& view, const TParams& params);
    EOperationFinish m_finish;
    // Whether its command is offered (the row's enable rule).
    bool (*m_enabled)(const C3dView& view);
};

// The values' refusal shown, else build finished as finish says, inside the undo step step names.
// False when refused.
bool RunCheckedEdit(C3dView& view, const std::optional<std::string>& refusal,
                    EOperationFinish finish, EUndoStep step,
                    const std::function<std::optional<CEditResult>()>& build);

// The one run of operation with params: its refusal check, then its edit, finished. False with
// the refusal shown when the values or the edit are refused; the level is then as it was.
template <class TParams>
bool RunOperation(C3dView& view, const COperation<TParams>& operation, const TParams& params,
                  EUndoStep step = EUndoStep::kOwn)
{
    return RunCheckedEdit(
        view, operation.m_refusal == nullptr ? std::nullopt : operation.m_refusal(view, params),
        operation.m_finish, step, [&] { return operation.m_build(view, params); });
}

// The row's run of `qzbench apply`: the words read into the operation's values (Read shows why
// they cannot be and gives none), then RunOperation inside the undo step apply holds.
template <const auto& Operation, auto Read>
bool RunWords(C3dView& view, const CApplyArgs& args)
{
    const auto params = Read(view, args);
    return params.has_value() && RunOperation(view, Operation, *params, EUndoStep::kHeld);
}
