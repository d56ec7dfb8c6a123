#pragma once
// A recording host that notes, with each message it is shown, how many undo steps the level then
// holds: what a command's steps said reaches the user once the command's undo step stands.

#include "level/QzlSections.h"
#include "support/RecordingEngineHost.h"

#include <cstddef>
#include <string_view>
#include <vector>

class CStepCountingHost final : public CRecordingEngineHost {
public:
    explicit CStepCountingHost(const CQzlSections& level) : m_counted(level) {}

    void ShowMessage(std::string_view text) override
    {
        m_stepsAtMessage.push_back(m_counted.m_undoList.size());
        CRecordingEngineHost::ShowMessage(text);
    }

    // The undo steps standing at each message, in order.
    std::vector<std::size_t> m_stepsAtMessage;

private:
    const CQzlSections& m_counted;
};
