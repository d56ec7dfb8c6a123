// qzbench script runs operations, the editor's Undo and Redo commands and saves in one engine:
// the Redo list outlives a new edit (the state Redo replaces becomes the newest undo step), a
// refused operation or an empty list is said and the script goes on, and a line that does not
// read stops the script before anything runs.

#include "GridLevel.h"
#include "support/QzbenchProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class QzbenchScriptTest : public QzbenchApplyFileTest {
protected:
    QzbenchScriptTest() : QzbenchApplyFileTest("qz_script") {}

    // The generated room of one sector (2 wide, 2 high, 1.5 deep) as the input; the level as
    // opened.
    Bytes SaveGridIn()
    {
        CQzlSections level;
        GenerateGridLevel(level, 1);
        SaveIn(level);
        return OpenedLevelBytes(In());
    }
    std::filesystem::path TempFile(const std::string& name) const { return m_temp / name; }
    // The output of "qzbench script in.qze SCRIPT" for the script text, with the exit status.
    std::string RunScript(const std::string& text, int& status) const
    {
        const std::filesystem::path script = m_temp / "script.txt";
        std::ofstream(script, std::ios::binary) << text;
        return RunQzbench("LC_ALL=C", "script '" + In().string() + "' '" + script.string() + "'",
                          status);
    }
};

// The two edits of the Redo example, as apply takes them after OP.
const std::string kEditA = "split-surface sector=0 surface=1 node=0.5,2,0 node=0.5,2,1.5";
const std::string kEditB = "extrude-surface sector=0 surface=1 depth=0.5";

TEST_F(QzbenchScriptTest, RedoAfterANewEditGivesItsStateAndUndoReturnsThroughTheNewEdit)
{
    const Bytes s0 = SaveGridIn();
    const Bytes s1 = Apply(kEditA);
    const Bytes s2 = Apply(kEditB);
    ASSERT_TRUE(s1 != s0 && s2 != s0 && s1 != s2);

    // S0 -> edit A -> S1; Undo (S0); edit B (S2); Redo gives S1; Undo gives S2; Undo gives S0.
    int status = -1;
    const std::string output =
        RunScript("# the Redo example\n" + kEditA + "\nundo\n\n" + kEditB + "\r\nredo\nsave " +
                      TempFile("s1.qze").string() + "\nundo\nsave " + TempFile("s2.qze").string() +
                      "\n  undo\nsave " + TempFile("s0.qze").string() + "\nredo\nredo\nredo\n",
                  status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(ReadFileBytes(TempFile("s1.qze")) == s1) << output;
    EXPECT_TRUE(ReadFileBytes(TempFile("s2.qze")) == s2) << output;
    EXPECT_TRUE(ReadFileBytes(TempFile("s0.qze")) == s0) << output;
    // Each line says what it did, by its number in the file.
    EXPECT_NE(output.find("line 2: split-surface operation_ms="), std::string::npos) << output;
    EXPECT_NE(output.find("line 6: redo\n"), std::string::npos) << output;
    // Two redos bring back the two states undone; the third finds nothing and the script ends.
    EXPECT_NE(output.find("line 13: redo\n"), std::string::npos) << output;
    EXPECT_NE(output.find("line 14: redo: nothing to redo"), std::string::npos) << output;
}

// Writing a text level rebuilds the level's tables for the file (as the editor's export does): the
// script goes on with the level as the write left it, and Undo and Redo give back exactly that.
TEST_F(QzbenchScriptTest, ATextSaveInTheMiddleLeavesTheEngineGoingOn)
{
    const Bytes s0 = SaveGridIn();
    int status = -1;
    const std::string output = RunScript(
        kEditA + "\nsave " + TempFile("mid.qzl").string() + "\nsave " +
            TempFile("after.qze").string() + "\nundo\nsave " + TempFile("back.qze").string() +
            "\nredo\nsave " + TempFile("again.qze").string() + "\n",
        status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(LevelIsSound(LoadLevelFile(TempFile("mid.qzl"), 0).m_contents.m_level));
    EXPECT_TRUE(ReadFileBytes(TempFile("back.qze")) == s0) << output;
    EXPECT_TRUE(ReadFileBytes(TempFile("again.qze")) == ReadFileBytes(TempFile("after.qze")))
        << output;
}

TEST_F(QzbenchScriptTest, RefusalsAndEmptyListsAreSaidAndTheScriptGoesOn)
{
    SaveGridIn();
    const Bytes s1 = Apply(kEditA);
    int status = -1;
    const std::string output =
        RunScript("undo\nredo\ndelete-thing\ndelete-sector sector=9\n" + kEditA + "\nsave " +
                      TempFile("out.qze").string() + "\n",
                  status);
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("line 1: undo: nothing to undo"), std::string::npos) << output;
    EXPECT_NE(output.find("line 2: redo: nothing to redo"), std::string::npos) << output;
    EXPECT_NE(output.find("line 3: delete-thing refused: There is no current thing."),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("line 4: delete-sector refused: sector=9: there are 1 sectors"),
              std::string::npos)
        << output;
    // The refusals changed nothing: the edit after them is the edit alone.
    EXPECT_TRUE(ReadFileBytes(TempFile("out.qze")) == s1) << output;
}

struct BadLine {
    const char* name;
    const char* script;
    int line;
    const char* message;
};

TEST_F(QzbenchScriptTest, ALineThatDoesNotReadStopsTheScriptBeforeAnythingRuns)
{
    SaveGridIn();
    const BadLine cases[] = {
        {"an unknown operation", "# first\n\nfly-away sector=0\n", 3, "no operation \"fly-away\""},
        {"a malformed selection word", "delete-sector sector=x\n", 1, "sector takes an index"},
        {"a word the operation does not take", "delete-sector colour=red\n", 1, "colour"},
        {"undo with a word", "undo 2\n", 1, "undo takes no words"},
        {"save without a file", "save\n", 1, "save takes one file name"},
        {"two games", "delete-thing game=a\ndelete-thing game=b\n", 2, "a script runs in one"},
        {"two render methods", "delete-thing render-method=0\ndelete-thing render-method=2\n", 2,
         "a script runs in one"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path written = TempFile("written.qze");
        std::filesystem::remove(written);
        int status = -1;
        const std::string output = RunScript("save " + written.string() + "\n" + c.script, status);
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find("line " + std::to_string(c.line + 1) + ": "), std::string::npos)
            << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(written));
    }
}

}  // namespace
