/*
 * Collects the messages an operation's steps show, by swapping a forwarding host into the view for
 * the lifetime of a CStepMessages. On a normal end the kept messages are shown once each; a
 * refusal replaces them with one message. CKeeper captures ShowMessage and passes every other call
 * to the host that was in place. EndKeeping swaps that host back exactly once; Refuse,
 * RefuseForStep and the destructor each call it first, so their own messages reach the outer host.
 * StepRefusalText splits both texts at their first sentence to join the step's reason onto the
 * operation's first sentence.
 */
#include "commands/StepMessages.h"

#include "engine/C3dView.h"
#include "engine/EngineHost.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <vector>

namespace {

// A message split after its first sentence: the sentence, what stands between it and the rest,
// and the rest.
struct CSentences {
    std::string_view m_first;
    std::string_view m_between;
    std::string_view m_rest;
};

CSentences SplitFirstSentence(std::string_view text)
{
    // A dot ends the sentence only when a blank, a line break or the end follows it. In "Version
    // 1.2 fails. Why", the dot in "1.2" is skipped.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '.')
            continue;
        const std::size_t next = at + 1;
        if (next < text.size() && text[next] != ' ' && text[next] != '\n')
            continue;
        // find_first_not_of gives npos when only blanks remain; min clamps it to the size, so rest
        // is empty. For "A. B", first is "A.", between " " and rest "B".
        const std::size_t rest = std::min(text.find_first_not_of(" \n", next), text.size());
        return {text.substr(0, next), text.substr(next, rest - next), text.substr(rest)};
    }
    // With no sentence end, the whole text counts as the first sentence.
    return {text, {}, {}};
}

}  // namespace

std::string StepRefusalText(std::string_view own, std::string_view said)
{
    if (said.empty())
        return std::string(own);
    const CSentences ownParts = SplitFirstSentence(own);
    // own "Cannot X." has no rest, so "\n\n" separates; own "Cannot X. Y." keeps its single blank.
    const std::string_view between = ownParts.m_rest.empty() ? "\n\n" : ownParts.m_between;
    const CSentences saidParts = SplitFirstSentence(said);
    // A said of one sentence, such as "Cannot create Pyramid.", has no rest, so all of it becomes
    // the reason.
    const bool saidRefuses = said.starts_with("Cannot ") && !saidParts.m_rest.empty();
    const std::string_view reason = saidRefuses ? saidParts.m_rest : said;
    std::string text(ownParts.m_first);
    text += between;
    text += reason;
    return text;
}

// The host the engine talks to while the steps run: messages are kept, every other call goes on
// to the host before.
class CStepMessages::CKeeper final : public CEngineHost {
public:
    explicit CKeeper(CEngineHost& outer) : m_outer(outer) {}

    // The text is copied, since the view passed to the keeper may not outlive the call.
    void ShowMessage(std::string_view text) override { m_kept.emplace_back(text); }
    bool AskYesNo(std::string_view text) override { return m_outer.AskYesNo(text); }
    std::optional<CMaterialChoice> PickMaterial(std::string_view initial, int mode) override
    {
        return m_outer.PickMaterial(initial, mode);
    }
    std::optional<CTemplateChoice> PickTemplate(std::string_view initial, int mode) override
    {
        return m_outer.PickTemplate(initial, mode);
    }
    std::optional<std::string> PickColorMap(std::string_view initial, int mode) override
    {
        return m_outer.PickColorMap(initial, mode);
    }
    std::optional<std::string> PickSound(std::string_view initial, int mode) override
    {
        return m_outer.PickSound(initial, mode);
    }
    void BeginWaitCursor() override { m_outer.BeginWaitCursor(); }
    void EndWaitCursor() override { m_outer.EndWaitCursor(); }
    void BeginProgress(std::string_view title, int steps) override
    {
        m_outer.BeginProgress(title, steps);
    }
    void StepProgress() override { m_outer.StepProgress(); }
    void EndProgress() override { m_outer.EndProgress(); }
    void SetProgressTitle(std::string_view title) override { m_outer.SetProgressTitle(title); }
    void SetStatusText(std::string_view text) override { m_outer.SetStatusText(text); }
    void SetStatusPanes(std::span<const std::string> texts) override
    {
        m_outer.SetStatusPanes(texts);
    }
    void SetScrollBars(int low, int high, int page, int horizontalPosition,
                       int verticalPosition) override
    {
        m_outer.SetScrollBars(low, high, page, horizontalPosition, verticalPosition);
    }
    void SetGridSetting(float grid) override { m_outer.SetGridSetting(grid); }
    void ViewsChanged() override { m_outer.ViewsChanged(); }
    void SwitchPropertyView(int id) override { m_outer.SwitchPropertyView(id); }
    void UpdateAllViews(long hint) override { m_outer.UpdateAllViews(hint); }
    void SetModifiedFlag(bool modified) override { m_outer.SetModifiedFlag(modified); }
    void RequestFrame(bool forced) override { m_outer.RequestFrame(forced); }
    void RequestIdleWork() override { m_outer.RequestIdleWork(); }

    // The host in place when the keeper was made; with nested keepers this is the enclosing
    // keeper.
    CEngineHost& m_outer;
    std::vector<std::string> m_kept;
};

// The keeper is built from the current host before the exchange, so m_outer is the previous host
// and not the keeper itself.
CStepMessages::CStepMessages(C3dView& view)
    : m_view(view), m_keeper(std::make_unique<CKeeper>(view.GetHost())),
      m_uncaught(std::uncaught_exceptions())
{
    view.ExchangeHost(*m_keeper);
}

CStepMessages::~CStepMessages() noexcept(false)
{
    // After Refuse or RefuseForStep, m_keeping is false and the kept messages are never shown.
    if (!m_keeping)
        return;
    EndKeeping();
    // More exceptions in flight than at construction means the operation is unwinding; the kept
    // messages are dropped.
    if (std::uncaught_exceptions() > m_uncaught)
        return;
    // The operation went through: what its steps said reaches the user now, each text once.
    std::vector<std::string> shown;
    for (const std::string& text : m_keeper->m_kept) {
        // Only the first occurrence of each text is shown, in arrival order; kept "A","B","A"
        // shows A then B.
        if (std::find(shown.begin(), shown.end(), text) != shown.end())
            continue;
        shown.push_back(text);
        // EndKeeping already ran, so this reaches the outer host, or the enclosing keeper when
        // nested.
        m_view.GetHost().ShowMessage(text);
    }
}

void CStepMessages::EndKeeping()
{
    // Guards the second call, which the destructor makes after a refusal.
    if (!m_keeping)
        return;
    m_keeping = false;
    m_view.ExchangeHost(m_keeper->m_outer);
}

void CStepMessages::Refuse(std::string_view text)
{
    EndKeeping();
    // The keeping has ended, so text reaches the outer host; the kept messages remain but the
    // destructor will not show them.
    m_view.GetHost().ShowMessage(text);
}

void CStepMessages::RefuseForStep(std::string_view own)
{
    EndKeeping();
    const std::vector<std::string>& kept = m_keeper->m_kept;
    // Only the newest kept message supplies the step's reason.
    m_view.GetHost().ShowMessage(StepRefusalText(own, kept.empty() ? std::string() : kept.back()));
}

std::span<const std::string> CStepMessages::Kept() const
{
    // The span views the keeper's vector and is invalidated when a further message is kept.
    return m_keeper->m_kept;
}
