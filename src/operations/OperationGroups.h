#pragma once
// The rows of the table of operations, one group per subsystem, each in a file of its own; the
// table (ApplyOperations) is these groups in this order. An operation's run refuses through
// Refuse: its message shown through the engine's host, false.

#include "operations/ApplyOperation.h"
#include "operations/ApplyWord.h"
#include "operations/Operation.h"

#include <optional>
#include <span>
#include <string_view>

class C3dView;
class CApplyArgs;
class CQzlSections;

// The deletes of the level container's lists (LevelOperations.cpp).
std::span<const CApplyOperation> LevelRecordOperations();
// The edits of the selection (EditOperations.cpp).
std::span<const CApplyOperation> SelectionEditOperations();
// The builders, the sector library and the lights (BuilderOperations.cpp).
std::span<const CApplyOperation> BuilderOperations();
// The level's lists: materials, templates, cogs, colour maps, sounds; Clean Up
// (ListOperations.cpp).
std::span<const CApplyOperation> LevelListOperations();
// The applies of the form views, each taking the words of its form's fields, those not given
// keeping the record's own values (FormOperations.cpp).
std::span<const CApplyOperation> FormOperations();

// Shows message through view's host; false.
bool Refuse(C3dView& view, std::string_view message);

// The word of an operation on one of the level's materials.
inline constexpr CApplyWord kMaterialWord[] = {
    {"material", EApplyWord::Int, true, kAnyInt, nullptr},
};

// The words of an operation that takes a sector group from a level file.
inline constexpr CApplyWord kCopyGroupWords[] = {
    {"from", EApplyWord::Name, true, kNoNumber, nullptr},
    {"group", EApplyWord::Name, true, kNoNumber, nullptr},
};
// The level of the library file named by from; false after showing why it cannot be read.
bool ReadGroupSource(C3dView& view, const CApplyArgs& args, CQzlSections& source);

// What an edit shown in place leaves to its run when it changed the level: nothing to build
// again; none (refused, without a message) when it changed nothing.
inline std::optional<CEditResult> ChangedInPlace(bool changed)
{
    return changed ? std::optional<CEditResult>(CEditResult{}) : std::nullopt;
}

// The values of an operation that takes no words: the engine's selection.
inline std::optional<CNoParams> NoWords(C3dView&, const CApplyArgs&)
{
    return CNoParams{};
}

// The row's run of an operation whose build refuses without a word where its command says
// nothing (a list that the dialog's OK leaves as it was): the words read into its values, its
// refusal shown, else its edit run inside the undo step apply holds, with unchanged shown when
// the build refused.
template <const auto& Operation, auto Read, const char* Unchanged>
bool RunWordsOrSay(C3dView& view, const CApplyArgs& args)
{
    const auto params = Read(view, args);
    if (!params)
        return false;
    if (Operation.m_refusal != nullptr)
        if (const auto refusal = Operation.m_refusal(view, *params))
            return Refuse(view, *refusal);
    return RunCheckedEdit(view, std::nullopt, Operation.m_finish, EUndoStep::kHeld,
                          [&] { return Operation.m_build(view, *params); }) ||
           Refuse(view, Unchanged);
}
