// qzbench check prints the level checker's report of a level file and whether a finding is
// fatal: without a game the cog parameters are said to be unchecked, with the synthetic game
// (GAME folder) they are checked against its scripts; things in no sector are warnings.

#include "SyntheticGame.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "level/QzlWriter.h"
#include "support/FixtureLevels.h"
#include "support/QzbenchProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

namespace {

class QzbenchCheckTest : public QzbenchApplyFileTest {
protected:
    QzbenchCheckTest() : QzbenchApplyFileTest("qz_bench_check") {}

    void SetUp() override
    {
        CQzlSections level = MakeEmptyLevel();
        AddBoxSector(level, {0, 0, 0}, {4, 3, 4});
        FinishFixture(level);
        AddCrate(level, 0, {10.0f, 1.0f, 1.0f});
        level.m_cogs.push_back(std::make_unique<CQzlCog>("switch.cog"));
        level.m_cogs.back()->m_values = {"7", "-1"};
        level.m_cogScripts = {"switch.cog"};
        SaveIn(level);
        BuildSyntheticGame(m_temp / "game");
    }

    std::string Check(const std::string& game, int& status) const
    {
        return RunQzbench("", "check '" + In().string() + "'" + game, status);
    }
};

TEST_F(QzbenchCheckTest, PrintsTheReportAndTheFatalFlag)
{
    int status = -1;
    EXPECT_EQ(Check("", status),
              "Sector 0 is not connected to other sectors\n"
              "Object 0 resides in no sector, but has Sector #0 as parameter\n"
              "Cog parameters are not checked, since the game archive cannot be opened\n"
              "fatal=0\n");
    EXPECT_EQ(status, 0);

    EXPECT_EQ(Check(" '" + (m_temp / "game").string() + "'", status),
              "Sector 0 is not connected to other sectors\n"
              "Object 0 resides in no sector, but has Sector #0 as parameter\n"
              "Cog switch.cog specifies illegal surface 7\n"
              "fatal=0\n");
    EXPECT_EQ(status, 0);
}

// Things of sector -1 name no sector: each is placed by where it lies, with a warning, and the
// level is fit to be played; stored in either form, they keep -1.
TEST_F(QzbenchCheckTest, ThingsInNoSectorAreWarnings)
{
    CQzlSections level = MakeTwoJoinedRooms();
    AddCrate(level, -1, {1.5f, 0.5f, 0.5f});
    AddCrate(level, -1, {9.0f, 0.5f, 0.5f});
    const std::filesystem::path text = m_temp / "in.qzl";
    ASSERT_TRUE(SaveQzlFile(text, level, CGameResources{}, 0).has_value());
    SaveIn(level);
    for (const std::filesystem::path& file : {In(), text}) {
        SCOPED_TRACE(file.filename().string());
        int status = -1;
        EXPECT_EQ(RunQzbench("", "check '" + file.string() + "'", status),
                  "Object 0 resides in sector 1, but has Sector #-1 as parameter\n"
                  "Object 1 resides in no sector, but has Sector #-1 as parameter\n"
                  "fatal=0\n");
        EXPECT_EQ(status, 0);
    }
}

TEST_F(QzbenchCheckTest, ACleanLevelIsNone)
{
    CQzlSections level = MakeTwoJoinedRooms();
    SaveIn(level);
    int status = -1;
    EXPECT_EQ(Check("", status), "None\nfatal=0\n");
    EXPECT_EQ(status, 0);
}

// A number that is not finite, as another program may write one, is named with its record and
// is fatal.
TEST_F(QzbenchCheckTest, ANumberThatIsNotFiniteIsFatal)
{
    CQzlSections level = MakeTwoJoinedRooms();
    level.m_sectors[1]->m_ambientLight = std::numeric_limits<float>::quiet_NaN();
    level.m_header.m_worldGravity = std::numeric_limits<float>::infinity();
    SaveIn(level);
    int status = -1;
    EXPECT_EQ(Check("", status),
              "The level header has a World Gravity that is not a finite number\n"
              "Sector 1 has an ambient light that is not a finite number\n"
              "fatal=1\n");
}

}  // namespace
