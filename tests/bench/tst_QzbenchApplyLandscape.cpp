// qzbench apply runs Create Landscape from a script: with a seed the same ground each run and
// other ground with another seed, undo gives back the level as opened, four splits build on a
// small floor, and a depth beyond the ceiling or values out of the dialog's ranges are refused
// and write nothing.

#include "framework/FileIO.h"
#include "level/LevelFile.h"
#include "level/QzeFile.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/OpenedLevel.h"
#include "support/QzbenchProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class QzbenchApplyLandscapeTest : public QzbenchApplyFileTest {
protected:
    QzbenchApplyLandscapeTest() : QzbenchApplyFileTest("qz_apply_landscape") {}

    void SetUp() override { SaveBoxRoom({0, 0, 0}, {4, 3, 4}); }
};

// The floor of the 4 x 3 x 4 room, the wedges' axis along z from (1, 0, 1).
const std::string kFloor = "create-landscape sector=0 surface=0 node=1,0,1 node=1,0,3";

TEST_F(QzbenchApplyLandscapeTest, SeededRunsRepeatAndUndoGivesBackTheOpenedLevel)
{
    const std::vector<std::uint8_t> first = Apply(kFloor + " splits=2 max=1 seed=42");
    const CQzlSections out = LoadLevelFile(Out(), 0).m_contents.m_level;
    EXPECT_TRUE(LevelIsSound(out));
    EXPECT_EQ(out.m_sectors.size(), 12u);
    EXPECT_EQ(Apply(kFloor + " splits=2 max=1 seed=42"), first);
    EXPECT_NE(Apply(kFloor + " splits=2 max=1 seed=43"), first);
    EXPECT_EQ(Apply("undo " + kFloor + " splits=2 max=1 seed=42"), OpenedLevelBytes(In()));
}

// The dialog's greatest number of splits on a floor of 2 x 2.
TEST_F(QzbenchApplyLandscapeTest, FourSplitsOnASmallFloor)
{
    SaveBoxRoom({0, 0, 0}, {2, 1, 2});
    const std::string words = "create-landscape sector=0 surface=0 node=1,0,0.5 node=1,0,1.5 "
                              "splits=4 min=-0.3 max=0.3 seed=7";
    const CQzlSections out = Applied(words);
    EXPECT_TRUE(LevelIsSound(out));
    EXPECT_EQ(out.m_sectors.size(), 4u * 3u * 3u * 3u);
    EXPECT_EQ(Apply("undo " + words), OpenedLevelBytes(In()));
}

TEST_F(QzbenchApplyLandscapeTest, RefusalsWriteNothing)
{
    struct {
        const char* words;
        const char* message;
    } const cases[] = {
        {" max=3", "The specified height exceeds the current sector."},
        {" splits=5", "Please enter an integer between 1 and 4."},
        {" max=101", "Please enter a number between 0 and 100."},
        {" min=0.5", "Please enter a number between -100 and 0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_TRUE(ApplyRefuses(In(), Out(), kFloor + c.words, c.message));
    }
    EXPECT_TRUE(ApplyRefuses(In(), Out(), "create-landscape sector=0 surface=0 node=1,0,1",
                             "create-landscape needs"));
}

TEST_F(QzbenchApplyLandscapeTest, UnderADomeTheLandscapeRefusesInItsOwnWords)
{
    // The dome over the room leaves no sector above the floor that the landscape's pyramid can
    // divide into wedges: the landscape is refused after it has cut the floor, with one message
    // of its own, and nothing is written.
    CQzlSections box = MakeEmptyLevel();
    AddBoxSector(box, {0, 0, 0}, {4, 3, 4});
    FinishFixture(box);
    const std::string dome =
        "create-dome sector=0 surface=" + std::to_string(BoxSurface(box, 0, kBoxCeiling));
    Apply(dome);
    const std::filesystem::path domed = Out().parent_path() / "domed.qze";
    std::filesystem::rename(Out(), domed);
    const std::string message =
        "Cannot create Landscape. The sector above the surface cannot be divided into wedges.";
    EXPECT_TRUE(ApplyRefuses(domed, Out(), kFloor, message));
    int status = -1;
    const std::string output = RunQzbenchApply(domed, Out(), kFloor, status);
    EXPECT_EQ(output.find("Cannot create Pyramid"), std::string::npos) << output;
}

}  // namespace
