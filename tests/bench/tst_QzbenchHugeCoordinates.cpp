// Levels with huge coordinates through qzbench: a generated level whose first corner is unlinked
// and moved out by 1e30 is written, opened (every sector built, the visibility pass of both
// methods) and checked; a corner of a sloped surface sent down by -3e38 along y, which would
// store minus infinity, is refused with Move Vertices' own message.

#include "edit/Nudge.h"
#include "level/FiniteValues.h"
#include "support/QzbenchProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Quoted(const std::filesystem::path& path)
{
    return std::string("'").append(path.string()).append("'");
}

}  // namespace

TEST(QzbenchHugeCoordinates, ACornerMovedOutBy1e30IsWrittenOpenedAndChecked)
{
    const CTempFolder temp("qz_huge_coordinates");
    const std::filesystem::path generated = temp / "g.qze";
    const std::filesystem::path unlinked = temp / "a.qze";
    const std::filesystem::path moved = temp / "b.qze";
    int status = -1;
    std::string output = RunQzbench("", "generate 20 " + Quoted(generated), status);
    ASSERT_EQ(status, 0) << output;
    output = RunQzbenchApply(generated, unlinked, "unlink sector=0 surface=0 vertex=0", status);
    ASSERT_EQ(status, 0) << output;
    output = RunQzbenchApply(
        unlinked, moved, "move-vertices sector=0 surface=0 vertex=0 axis=x amount=1e30", status);
    ASSERT_EQ(status, 0) << output;
    const CQzlSections level = LoadLevelFile(moved, 0).m_contents.m_level;
    EXPECT_EQ(CountNonFiniteValues(level), 0u);

    for (const std::string& command :
         {"rebuild " + Quoted(moved), "visibility " + Quoted(moved) + " 0",
          "visibility " + Quoted(moved) + " 2", "check " + Quoted(moved)}) {
        SCOPED_TRACE(command);
        output = RunQzbench("LC_ALL=C", command, status);
        EXPECT_EQ(status, 0) << output;
    }
}

TEST(QzbenchHugeCoordinates, ACornerOfASlopeMovedBeyondTheLargestFloatIsRefused)
{
    const CTempFolder temp("qz_huge_slope");
    const std::filesystem::path sloped = temp / "sloped.qze";
    const std::filesystem::path unlinked = temp / "a.qze";
    CQzlSections level = MakeSlopedCeilingRoom();
    SaveQzeFile(sloped, level, CDocumentFields{});
    int status = -1;
    // The ceiling (surface 1) rises along x: its corner slides in it, x solved from y.
    const std::string output =
        RunQzbenchApply(sloped, unlinked, "unlink sector=0 surface=1 vertex=0", status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(ApplyRefuses(unlinked, temp / "b.qze",
                             "move-vertices sector=0 surface=1 vertex=0 axis=y amount=-3e38",
                             kMoveVerticesTooFarText));
}
