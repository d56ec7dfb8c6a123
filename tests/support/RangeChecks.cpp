/*
 * Checks for commands with range limits. RefusedWith expects the command to return false, show
 * exactly the given message, and leave both the level's snapshot bytes and the undo list as they
 * were. TakenAtBound expects a build at a bound to show no "Please enter" range message. If the
 * build went through, it must undo back to the exact bytes and leave a sound level; if it did not,
 * the level must be unchanged.
 */
#include "support/RangeChecks.h"

#include "engine/C3dView.h"
#include "level/QzlSections.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/UndoCheck.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The first message the host showed that is one of the framework's range messages.
std::string RangeMessage(const CFixtureEngine& engine)
{
    // Messages are searched in the order shown; an empty result means no range message was shown.
    for (const std::string& message : engine.m_host.Messages())
        if (message.starts_with("Please enter"))
            return message;
    return {};
}

}  // namespace

::testing::AssertionResult RefusedWith(CFixtureEngine& engine,
                                       const std::function<bool(C3dView&)>& command,
                                       std::string_view message)
{
    const std::vector<std::uint8_t> before = SnapshotBytes(engine.m_level);
    const std::size_t steps = engine.m_history.UndoList().size();
    // Clearing first drops messages from earlier steps, so only this command's messages reach the
    // exact comparison below.
    engine.m_host.Clear();
    if (command(engine.m_view))
        return ::testing::AssertionFailure() << "the operation went through";
    const std::vector<std::string> messages = engine.m_host.Messages();
    // The list must hold exactly this one message, so a second message or none at all fails.
    if (messages != std::vector<std::string>{std::string(message)}) {
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "expected only \"" << message << "\"; shown:";
        for (const std::string& shown : messages)
            failure << " \"" << shown << "\"";
        return failure;
    }
    if (SnapshotBytes(engine.m_level) != before)
        return ::testing::AssertionFailure() << "the level changed";
    if (engine.m_history.UndoList().size() != steps)
        return ::testing::AssertionFailure() << "an undo step was left";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TakenAtBound(CFixtureEngine& engine,
                                        const std::function<bool(C3dView&)>& build)
{
    const std::vector<std::uint8_t> before = SnapshotBytes(engine.m_level);
    engine.m_host.Clear();
    bool built = false;
    // built keeps the build's own result, because the returned assertion covers only the undo
    // check.
    const ::testing::AssertionResult undo = UndoGivesBackExactBytes(engine.m_view, [&] {
        built = build(engine.m_view);
        return built;
    });
    if (const std::string message = RangeMessage(engine); !message.empty())
        return ::testing::AssertionFailure() << "refused with \"" << message << "\"";
    // A build that declines without a range message still passes, provided it left the level
    // untouched.
    if (!built) {
        if (SnapshotBytes(engine.m_level) != before)
            return ::testing::AssertionFailure() << "refused, and the level changed";
        return ::testing::AssertionSuccess();
    }
    if (!undo)
        return undo;
    return LevelIsSound(engine.m_level);
}
