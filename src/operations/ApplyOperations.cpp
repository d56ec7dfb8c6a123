/*
 * Joins the groups of operation rows into one table, built once on first use and never changed
 * afterwards. Because of that, the spans and pointers it hands out stay valid. Every lookup is a
 * linear scan in help order, so the first matching row wins. Refuse shows a message through the
 * engine's host and gives false, which an operation can return directly. The range getters convert
 * a word's double range to the dialog field's type and throw when the word is missing or of
 * another type.
 */
#include "operations/ApplyOperations.h"

#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "operations/OperationGroups.h"

#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The groups of rows in help order.
const std::vector<CApplyOperation>& Operations()
{
    // A function-local static is initialised once, on the first call. The order of the groups in
    // the list below is the help order.
    static const std::vector<CApplyOperation> operations = [] {
        std::vector<CApplyOperation> all;
        for (const std::span<const CApplyOperation> group :
             {LevelRecordOperations(), SelectionEditOperations(), BuilderOperations(),
              LevelListOperations(), FormOperations()})
            all.insert(all.end(), group.begin(), group.end());
        return all;
    }();
    return operations;
}

}  // namespace

bool Refuse(C3dView& view, std::string_view message)
{
    view.GetHost().ShowMessage(message);
    // Always false, so that a run can end with return Refuse(...).
    return false;
}

std::span<const CApplyOperation> ApplyOperations()
{
    return Operations();
}

const CApplyOperation* FindApplyOperation(std::string_view name)
{
    for (const CApplyOperation& operation : Operations())
        if (name == operation.m_name)
            return &operation;
    return nullptr;
}

const CApplyOperation* FindCommandOperation(int id)
{
    // A row with m_first 0 never matches, so the id 0 finds no row.
    for (const CApplyOperation& operation : Operations())
        if (operation.m_command.Holds(id))
            return &operation;
    return nullptr;
}

bool CommandOperationEnabled(int id, const C3dView& view)
{
    const CApplyOperation* operation = FindCommandOperation(id);
    // The checks short-circuit: an unknown id or a row without a rule is reported as not offered
    // rather than called.
    return operation != nullptr && operation->m_enabled != nullptr && operation->m_enabled(view);
}

const CApplyWord* FindApplyWord(std::string_view name, std::string_view key)
{
    const CApplyOperation* operation = FindApplyOperation(name);
    if (operation == nullptr)
        return nullptr;
    for (const CApplyWord& word : operation->m_words)
        if (key == word.m_key)
            return &word;
    return nullptr;
}

namespace {

// The word key of the operation name of type; throws std::logic_error when there is none.
const CApplyWord& NumberWord(std::string_view name, std::string_view key, EApplyWord type)
{
    const CApplyWord* word = FindApplyWord(name, key);
    // A mismatch throws as well, for example asking for the float range of an Int word.
    if (word == nullptr || word->m_type != type)
        throw std::logic_error(std::string(name) + " has no number word " + std::string(key));
    return *word;
}

}  // namespace

CFloatRange ApplyWordFloatRange(std::string_view name, std::string_view key)
{
    const CWordRange& range = NumberWord(name, key, EApplyWord::Float).m_range;
    // The double ends were made from float or int ranges, so they convert back exactly; kAnyInt
    // gives INT32_MIN to INT32_MAX.
    return {static_cast<float>(range.m_low), static_cast<float>(range.m_high)};
}

CIntRange ApplyWordIntRange(std::string_view name, std::string_view key)
{
    const CWordRange& range = NumberWord(name, key, EApplyWord::Int).m_range;
    return {static_cast<int>(range.m_low), static_cast<int>(range.m_high)};
}
