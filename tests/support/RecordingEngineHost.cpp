/*
 * Implements a test host that turns each call into a CCall and hands it to Record, which appends
 * it to m_calls and then throws once if the call's kind matches m_throwAt. Yes/No questions take
 * the front of m_answers, or m_defaultAnswer when it is empty, and each picker takes the front of
 * its own deque, or Cancel when that is empty. The status panes, scroll bars and grid also keep
 * their last arguments in fields. SetModifiedFlag(true) raises m_level's change count before it
 * records. Count, Messages, Questions and Numbers scan m_calls afterwards, covering the calls made
 * since the last Clear.
 */
#include "support/RecordingEngineHost.h"

#include "commands/Undo.h"
#include "framework/Settings.h"

#include <algorithm>
#include <stdexcept>

void CRecordingEngineHost::Record(CCall call)
{
    // The kind is copied first because call is moved into m_calls on the next line.
    const ECall kind = call.kind;
    m_calls.push_back(std::move(call));
    // The call is recorded before the throw, so the test still sees the call that failed.
    // Resetting m_throwAt first means only this one call throws and later calls of the same kind
    // succeed.
    if (m_throwAt == kind) {
        m_throwAt.reset();
        throw std::runtime_error("the host failed");
    }
}

void CRecordingEngineHost::ShowMessage(std::string_view text)
{
    Record({ECall::ShowMessage, std::string(text), 0});
}

bool CRecordingEngineHost::AskYesNo(std::string_view text)
{
    // The scripted answer is used up before Record runs, so a question that throws still spends
    // its answer.
    bool answer = m_defaultAnswer;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    Record({ECall::AskYesNo, std::string(text), answer ? 1 : 0});
    return answer;
}

void CRecordingEngineHost::BeginWaitCursor()
{
    Record({ECall::BeginWaitCursor, {}, 0});
}

void CRecordingEngineHost::EndWaitCursor()
{
    Record({ECall::EndWaitCursor, {}, 0});
}

void CRecordingEngineHost::BeginProgress(std::string_view title, int steps)
{
    Record({ECall::BeginProgress, std::string(title), steps});
}

void CRecordingEngineHost::StepProgress()
{
    Record({ECall::StepProgress, {}, 0});
}

void CRecordingEngineHost::EndProgress()
{
    Record({ECall::EndProgress, {}, 0});
}

void CRecordingEngineHost::SetStatusText(std::string_view text)
{
    Record({ECall::SetStatusText, std::string(text), 0});
}

void CRecordingEngineHost::ViewsChanged()
{
    Record({ECall::ViewsChanged, {}, 0});
}

void CRecordingEngineHost::SetModifiedFlag(bool modified)
{
    // The level change is noted before Record, so it stands even when this call is the one set to
    // throw. It happens only for true and only when a level is attached.
    if (modified && m_level != nullptr)
        NoteLevelChanged(*m_level);
    Record({ECall::SetModifiedFlag, {}, modified ? 1 : 0});
}

void CRecordingEngineHost::RequestFrame(bool forced)
{
    Record({ECall::RequestFrame, {}, forced ? 1 : 0});
}

void CRecordingEngineHost::SetStatusPanes(std::span<const std::string> texts)
{
    // m_statusPanes keeps the texts apart, while the record joins them. For example {"a","b","c"}
    // is recorded as "a|b|c" with number 3, and an empty span as "" with 0.
    m_statusPanes.assign(texts.begin(), texts.end());
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            joined += '|';
        joined += texts[i];
    }
    Record({ECall::SetStatusPanes, std::move(joined), static_cast<int>(texts.size())});
}

void CRecordingEngineHost::SetScrollBars(int low, int high, int page, int horizontalPosition,
                                         int verticalPosition)
{
    m_scrollBars = {low, high, page, horizontalPosition, verticalPosition};
    // Only the page size goes into the call's number; m_scrollBars holds all five arguments.
    Record({ECall::SetScrollBars, {}, page});
}

void CRecordingEngineHost::SetGridSetting(float grid)
{
    m_gridSetting = grid;
    // The grid is also written into the settings, when a test has attached some.
    if (m_settings != nullptr)
        m_settings->m_grid = grid;
    Record({ECall::SetGridSetting, {}, 0});
}

void CRecordingEngineHost::SwitchPropertyView(int id)
{
    Record({ECall::SwitchPropertyView, {}, id});
}

void CRecordingEngineHost::UpdateAllViews(long hint)
{
    Record({ECall::UpdateAllViews, {}, static_cast<int>(hint)});
}

namespace {

// The next scripted answer of a picker (Cancel when none is left).
template <class T>
std::optional<T> NextChoice(std::deque<std::optional<T>>& script)
{
    // A scripted nullopt cancels just as an empty script does, but it uses up one entry.
    if (script.empty())
        return std::nullopt;
    std::optional<T> choice = std::move(script.front());
    script.pop_front();
    return choice;
}

}  // namespace

std::optional<CMaterialChoice> CRecordingEngineHost::PickMaterial(std::string_view initial,
                                                                  int mode)
{
    // Unlike AskYesNo, the picker records before it takes its choice, so a picker set to throw
    // leaves its script untouched.
    Record({ECall::PickMaterial, std::string(initial), mode});
    return NextChoice(m_materialChoices);
}

std::optional<CTemplateChoice> CRecordingEngineHost::PickTemplate(std::string_view initial,
                                                                  int mode)
{
    Record({ECall::PickTemplate, std::string(initial), mode});
    return NextChoice(m_templateChoices);
}

std::optional<std::string> CRecordingEngineHost::PickColorMap(std::string_view initial, int mode)
{
    Record({ECall::PickColorMap, std::string(initial), mode});
    return NextChoice(m_colorMapChoices);
}

std::optional<std::string> CRecordingEngineHost::PickSound(std::string_view initial, int mode)
{
    Record({ECall::PickSound, std::string(initial), mode});
    return NextChoice(m_soundChoices);
}

void CRecordingEngineHost::ScriptAnswers(std::initializer_list<bool> answers)
{
    // The new answers go after any that are still left over from an earlier script.
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

std::size_t CRecordingEngineHost::Count(ECall kind) const
{
    // This counts every recorded call of the kind, including one that threw.
    return static_cast<std::size_t>(std::count_if(
        m_calls.begin(), m_calls.end(), [kind](const CCall& c) { return c.kind == kind; }));
}

std::vector<std::string> CRecordingEngineHost::Messages() const
{
    std::vector<std::string> out;
    for (const auto& c : m_calls) {
        if (c.kind == ECall::ShowMessage) {
            out.push_back(c.text);
        }
    }
    return out;
}

std::vector<std::string> CRecordingEngineHost::Questions() const
{
    std::vector<std::string> out;
    for (const auto& c : m_calls) {
        if (c.kind == ECall::AskYesNo) {
            out.push_back(c.text);
        }
    }
    return out;
}

std::vector<int> CRecordingEngineHost::Numbers(ECall kind) const
{
    std::vector<int> out;
    for (const auto& c : m_calls) {
        if (c.kind == kind) {
            out.push_back(c.number);
        }
    }
    return out;
}
