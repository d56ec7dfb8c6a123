#pragma once
// The table of editing operations, one row each (operations/ApplyOperation.h): the operation's
// name, the editor's command that runs it, its words (the key=value words it takes, their types,
// ranges and start values, and whether each is required), a line of help, the command's enable
// rule and the function that runs it on the engine. `qzbench apply` runs the rows by name, the
// editor's commands take their enable rules and their dialogs the words' ranges and start values
// from it, and `qzbench apply-table` writes the README's table of them. An operation works on the
// engine's selection as the editor's command would; it refuses (false) with its message shown
// through the engine's host and then leaves the level as it was. Adding an operation is adding a
// row.

#include "operations/ApplyArgs.h"
#include "operations/ApplyOperation.h"
#include "operations/ApplyWord.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

class C3dView;

// Every operation, in help order.
std::span<const CApplyOperation> ApplyOperations();
// The row of name; null when there is none.
const CApplyOperation* FindApplyOperation(std::string_view name);
// The first row that the command id runs; null when the command runs no editing operation.
const CApplyOperation* FindCommandOperation(int id);
// Whether the command id is offered on view: the enable rule of its row (false without a row or
// without a rule).
bool CommandOperationEnabled(int id, const C3dView& view);
// The word key of the operation name; null when it has none. The editor's dialogs take their
// fields' ranges and start values from here.
const CApplyWord* FindApplyWord(std::string_view name, std::string_view key);
// The range of the number word key of the operation name, as its dialog field takes it. Throws
// std::logic_error when the table has no such word of that type.
CFloatRange ApplyWordFloatRange(std::string_view name, std::string_view key);
CIntRange ApplyWordIntRange(std::string_view name, std::string_view key);

// Parses words (key=value each) against operation's word list into args. False with the reason
// in error when a key is unknown or given twice, a value does not read as its type, or a required
// word is missing.
bool ParseApplyArgs(const CApplyOperation& operation, std::span<const std::string> words,
                    CApplyArgs& args, std::string& error);

// "name key=INT [key=FLOAT] ..." for the usage text.
std::string ApplyUsage(const CApplyOperation& operation);
// "`count=5` (1 to 100); `direction=up`": each word's start value, and its range where the word
// does not take every number of its type, for the usage text and the README.
std::string ApplyStartsAndRanges(const CApplyOperation& operation);

// The README's table of the operations (Markdown, one row each: the name, the words, their start
// values and ranges, the help), as `qzbench apply-table` prints it.
std::string ApplyTableMarkdown();
// The lines of the README between which the table stands.
inline constexpr std::string_view kApplyTableBegin =
    "<!-- The table below is written by `qzbench apply-table README.md`. -->";
inline constexpr std::string_view kApplyTableEnd = "<!-- The end of the table. -->";
// readme with the lines between kApplyTableBegin and kApplyTableEnd replaced by the table;
// nothing when readme lacks either line.
std::optional<std::string> WithApplyTable(std::string_view readme);
