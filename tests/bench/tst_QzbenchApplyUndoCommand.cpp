// qzbench apply undo-command and redo-command run an operation, then the editor's own Undo and
// Redo commands (each restore followed by the full rebuild of the render data): undo-command
// writes the level as it was opened and redo-command the level the operation made, byte for byte;
// a refusal writes nothing, as in the other modes.

#include "GridLevel.h"
#include "support/QzbenchProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class QzbenchApplyUndoCommandTest : public QzbenchApplyFileTest {
protected:
    QzbenchApplyUndoCommandTest() : QzbenchApplyFileTest("qz_apply_undo_command") {}
};

TEST_F(QzbenchApplyUndoCommandTest, TheCommandsGiveBackTheOpenedAndTheEditedLevel)
{
    // The generated room of one sector, 2 wide, 2 high and 1.5 deep. Three corners of its surface
    // 1 extruded by three depths put the far corners off the grid of five decimals.
    CQzlSections level;
    GenerateGridLevel(level, 1);
    SaveIn(level);
    const Bytes opened = OpenedLevelBytes(In());
    for (const char* words :
         {"extrude-surface sector=0 surface=1 vertex1=0 vertex2=1 vertex3=2 depth=1.13 "
          "depth2=0.77 depth3=0.41",
          "extrude-surface sector=0 surface=1 depth=0.5",
          "split-surface sector=0 surface=1 node=0.5,2,0 node=0.5,2,1.5"}) {
        SCOPED_TRACE(words);
        const Bytes done = Apply(words);
        EXPECT_TRUE(done != opened);
        EXPECT_TRUE(Apply(std::string("undo-command ") + words) == opened) << "undo-command";
        EXPECT_TRUE(Apply(std::string("redo-command ") + words) == done) << "redo-command";
    }
}

TEST_F(QzbenchApplyUndoCommandTest, AModeNeedsAnOperationAndIsListedInTheUsage)
{
    SaveBoxRoom({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    for (const char* mode : {"undo-command", "redo-command"}) {
        int status = -1;
        EXPECT_NE(Run(mode, status).find("no operation given"), std::string::npos) << mode;
        EXPECT_EQ(status, 1) << mode;
        // A refused operation writes nothing, in these modes too.
        EXPECT_TRUE(ApplyRefuses(In(), Out(), std::string(mode) + " delete-thing",
                                 "There is no current thing."))
            << mode;
    }
    int status = -1;
    EXPECT_NE(RunQzbench("", "", status).find("[undo|redo|undo-command|redo-command]"),
              std::string::npos);
    EXPECT_EQ(status, 1);
}

}  // namespace
