#pragma once
// One row of the table of editing operations (operations/ApplyOperations.h).

#include "operations/ApplyWord.h"

#include <span>

class C3dView;
class CApplyArgs;

// The editor's commands that run an operation: one id, or the ids m_first to m_last of a family
// (the Position tool bar's moves and turns); none (0) for an operation that only
// `qzbench apply` runs (the level container's deletes, the parts of a dialog or of a command).
struct CCommandIds {
    int m_first = 0;
    int m_last = m_first;
    [[nodiscard]] constexpr bool Holds(int id) const
    {
        return m_first != 0 && id >= m_first && id <= m_last;
    }
};

struct CApplyOperation {
    // The operation's name: the word of `qzbench apply`.
    const char* m_name;
    // The editor's commands that run it (commands/CommandIds.h).
    CCommandIds m_command;
    std::span<const CApplyWord> m_words;
    // What it does, for the usage text and the README.
    const char* m_help;
    // Whether the command is offered: its update rule greys it while this is false. Null for an
    // operation without a command.
    bool (*m_enabled)(const C3dView& view);
    bool (*m_run)(C3dView& view, const CApplyArgs& args);
};
