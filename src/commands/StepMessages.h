#pragma once
// The messages of an operation's steps. A builder runs other operations as its steps (cuts,
// extrusions, links, other builders); a step that refuses half way says why through the host, and
// the user would see that message while the level stands half built, before the builder takes
// its work back. While a CStepMessages lives, the messages the engine shows go to it instead; the
// operation decides what the user reads: when it refuses, one message of its own that gives the
// step's reason (StepRefusalText); when it goes through, what its steps said, once it is done.
// Every other call of the host (questions, pickers, the wait cursor, progress, frames, the
// views) goes on to the host the engine had.
//
// Keepers nest: the one made last keeps the messages, and what it hands on goes to the one around
// it, so that only the outermost operation speaks to the user.

#include <memory>
#include <span>
#include <string>
#include <string_view>

class C3dView;

// The refusal of an operation whose own message is own when one of its steps refused saying said:
// the first sentence of own (up to its first full stop followed by a blank, a line break or the
// end), then what said gives as the reason, laid out as own lays out its own reason ("\n\n" when
// own has none). The reason is what said says after its first sentence when that sentence is a
// refusal of its own ("Cannot ..."), else all of said. own alone when said is empty.
//     own  "Cannot create Landscape. The landscape cannot be built on the current surface."
//     said "Cannot create Pyramid. The sector above the surface cannot be divided into wedges."
//     gives "Cannot create Landscape. The sector above the surface cannot be divided into wedges."
[[nodiscard]] std::string StepRefusalText(std::string_view own, std::string_view said);

class CStepMessages {
public:
    // From now on view's messages are kept here.
    explicit CStepMessages(C3dView& view);
    // The engine's host is the one before. Unless the operation refused (Refuse, RefuseForStep),
    // the messages kept are shown there, each text once, in the order they came; an exception
    // that unwinds takes them with it.
    ~CStepMessages() noexcept(false);
    CStepMessages(const CStepMessages&) = delete;
    CStepMessages& operator=(const CStepMessages&) = delete;

    // The operation refuses with text, its own reason: the keeping ends, text is shown and what
    // the steps said is dropped.
    void Refuse(std::string_view text);
    // The operation refuses because a step did: the keeping ends and StepRefusalText(own, the
    // last message kept) is shown (own when no step said anything).
    void RefuseForStep(std::string_view own);

    // The messages kept so far, in order.
    [[nodiscard]] std::span<const std::string> Kept() const;

private:
    class CKeeper;

    // The engine's host is the one before again (once).
    void EndKeeping();

    C3dView& m_view;
    std::unique_ptr<CKeeper> m_keeper;
    bool m_keeping = true;
    // Exceptions in flight when the keeping began: more at its end mean the operation threw.
    int m_uncaught = 0;
};
