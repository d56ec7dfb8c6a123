#pragma once
// Taking back a builder's work when it finds, half way, that it cannot finish: the level's
// records, their use counts, the engine's selection and the document's switches as they were
// when the rollback was made, shown again at once; and one message of the builder's own instead
// of what its steps said on the way (commands/StepMessages.h).

#include "commands/StepMessages.h"
#include "engine/ViewState.h"
#include "framework/DocumentState.h"
#include "level/UndoSnapshot.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class C3dView;

class CLevelRollback {
public:
    // Keeps the level part of view's level (as an undo snapshot keeps it), the use counts, the
    // selection with the picked grid nodes and the document's switches; from now on the messages
    // of the builder's steps are kept until it refuses or goes through (CStepMessages).
    // refusal is the builder's message for a step that refuses: its first sentence heads the
    // step's reason, and it stands alone when the step said nothing (StepRefusalText).
    // With from kStepStart the builder has changed nothing since its undo step began: the step's
    // own snapshot is kept instead of a second one when the level's change count proves it
    // (StepStartSnapshot, commands/Undo.h); else, and with kLevel, the level is serialised.
    // With kEnclosing the builder is a step of another whose own rollback, made before this one,
    // takes everything back whenever this one refuses, before anything reads the level: nothing
    // is kept here, and a refusal only gives its message to the builder around it.
    enum class EFrom {
        kLevel,
        kStepStart,
        kEnclosing
    };
    CLevelRollback(C3dView& view, std::string_view refusal, EFrom from = EFrom::kLevel);

    // Whether the builder starts from a level whose planes, boxes and links are those the full
    // passes give: kept from the step's start, which idle time found so (CurrentAtStepStart,
    // edit/LevelCurrent.h). Its first cut then need not make the whole level current.
    bool FromCurrentLevel() const { return m_fromCurrentLevel; }

    // Gives them all back and shows the level as it now stands (ShowRolledBackLevel: every
    // sector rebuilt as an undo rebuilds it, the camera where it is, a forced frame and every view
    // updated). The messages stay kept. Nothing with kEnclosing: the rollback around it does that.
    void Restore();

    // The builder refuses because a step did: Restore, then one message,
    // StepRefusalText(refusal, the last message a step showed).
    void Refuse();
    // The builder refuses for a reason of its own: Restore, then text alone.
    void Refuse(std::string_view text);

private:
    C3dView& m_view;
    bool m_keeps = true;  // false with kEnclosing
    bool m_fromCurrentLevel = false;
    CUndoSnapshot m_snapshot;
    std::vector<std::int32_t> m_useCounts;
    CSelection m_selection;
    CDocumentState m_document;
    std::string m_refusal;
    CStepMessages m_messages;
};
