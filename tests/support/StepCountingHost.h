#pragma once
// A recording host that notes, with each message it is shown, how many undo steps of a level's
// history are open then: what a command's steps said reaches the user once the command's undo step
// stands, none open.

#include "level/UndoHistory.h"
#include "support/RecordingEngineHost.h"

#include <string_view>
#include <vector>

class CStepCountingHost final : public CRecordingEngineHost {
public:
    explicit CStepCountingHost(const CUndoHistory& history) : m_counted(history) {}

    void ShowMessage(std::string_view text) override
    {
        m_openStepsAtMessage.push_back(m_counted.OpenSteps());
        CRecordingEngineHost::ShowMessage(text);
    }

    // The undo steps open at each message, in order.
    std::vector<int> m_openStepsAtMessage;

private:
    const CUndoHistory& m_counted;
};
