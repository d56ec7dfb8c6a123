// The word keep-cog-values answers the question the writers of the text level ask when cogs whose
// scripts are found nowhere hold values and the surfaces must be renumbered: yes writes those
// values as they are, no (and no word at all) writes nothing and exits 2.

#include "framework/FileIO.h"
#include "level/LevelFile.h"
#include "level/QzeFile.h"
#include "level/QzlReader.h"
#include "level/QzlSections.h"
#include "resources/GobArchive.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/QzbenchProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Values = std::vector<std::string>;

std::string Quote(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// The text level that a command wrote: the file itself, or the level entry of an archive or a
// project folder.
CQzlSections WrittenLevel(const fs::path& out)
{
    std::vector<std::uint8_t> bytes;
    if (out.extension() == ".gob") {
        const CGobArchive archive = CGobArchive::Load(out);
        for (std::size_t i = 0; i < archive.GetEntries().size(); ++i)
            if (archive.GetEntries()[i].m_path == "qzl\\qzedit.qzl") {
                const auto data = archive.GetData(i);
                bytes.assign(data.begin(), data.end());
            }
    } else if (out.extension() == ".qzp") {
        bytes = ReadFileBytes(out.parent_path() / out.stem() / "qzl" / "qzedit.qzl");
    } else {
        bytes = ReadFileBytes(out);
    }
    CQzlSections level;
    ReadQzl(level, bytes, 0);
    return level;
}

class QzbenchKeepCogValuesTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Two joined rooms; cog 0's script is found nowhere, cog 1's is the level's own; both
        // name the second room's first surface.
        CQzlSections level = MakeTwoJoinedRooms();
        AddLevelFile(level, "hatch.cog", "symbols\nsurface hatch\nend\n");
        level.m_levelFiles.m_entries[0]->m_path = "cog\\hatch.cog";
        AddCog(level, "lost.cog", {"6"});
        AddCog(level, "hatch.cog", {"6"});
        m_floor = BoxSurface(level, 0, kBoxFloor);
        SaveQzeFile(m_dir / "in.qze", level, CDocumentFields{});
    }

    // Splits the first room's floor: the new piece is appended to the room's list.
    std::string SplitWords() const
    {
        return "split-surface sector=0 surface=" + std::to_string(m_floor) +
               " node=0.5,0,0.2 node=0.5,0,0.8";
    }

    int m_floor = -1;
};

TEST_F(QzbenchKeepCogValuesTest, TheWordAnswersEveryWriterOfTheTextLevel)
{
    // The split level as a .qze, whose writer renumbers nothing and asks nothing.
    int status = -1;
    std::string output =
        RunQzbenchApply(m_dir / "in.qze", m_dir / "split.qze", SplitWords(), status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("question:"), std::string::npos) << output;
    const CQzlSections split = LoadLevelFile(m_dir / "split.qze", 0).m_contents.m_level;
    ASSERT_EQ(split.m_sectors[0]->m_surfaces.back(),
              static_cast<std::int32_t>(split.m_surfaces.size()) - 1);
    EXPECT_TRUE(LevelIsSound(split));

    const fs::path in = m_dir / "split.qze";
    struct Command {
        std::string words;  // OUT stands for the output path
        std::string out;
    };
    const Command commands[] = {
        {"apply " + Quote(m_dir / "in.qze") + " OUT " + SplitWords(), "applied.qzl"},
        {"write-qzl " + Quote(in) + " OUT", "written.qzl"},
        {"roundtrip " + Quote(in) + " OUT", "round.qzl"},
        {"test-archive " + Quote(in) + " OUT", "test.gob"},
        {"export-project " + Quote(in) + " OUT", "project.qzp"},
    };
    for (const Command& command : commands) {
        for (const std::string answer : {"", " keep-cog-values=no", " keep-cog-values=yes"}) {
            SCOPED_TRACE(command.words + answer);
            const fs::path out =
                m_dir / (answer.empty() ? "none" : answer.substr(17)) / command.out;
            fs::create_directories(out.parent_path());
            std::string words = command.words;
            words.replace(words.find("OUT"), 3, Quote(out));
            output = RunQzbench("LC_ALL=C", words + answer, status);
            EXPECT_NE(output.find("question: The surfaces must be renumbered by sector, but the "
                                  "values of cog 0 (script \"lost.cog\") cannot be renumbered"),
                      std::string::npos)
                << output;
            EXPECT_EQ(output.find("cog 1 "), std::string::npos) << output;
            if (answer != " keep-cog-values=yes") {
                EXPECT_EQ(status, 2) << output;
                EXPECT_NE(output.find("-> no\n"), std::string::npos) << output;
                EXPECT_NE(output.find("nothing written"), std::string::npos) << output;
                EXPECT_TRUE(fs::is_empty(out.parent_path())) << "something was written";
                continue;
            }
            ASSERT_EQ(status, 0) << output;
            EXPECT_NE(output.find("-> yes\n"), std::string::npos) << output;
            const CQzlSections back = WrittenLevel(out);
            // The split piece follows the first room's run: the second room begins at 7. The
            // hatch cog follows its surface; the cog without a script keeps its value.
            EXPECT_EQ(back.m_sectors[1]->m_surfaces.front(), 7);
            ASSERT_EQ(back.m_cogs.size(), 2u);
            EXPECT_EQ(back.m_cogs[0]->m_values, Values{"6"});
            EXPECT_EQ(back.m_cogs[1]->m_values, Values{"7"});
            fs::remove_all(out.parent_path());
        }
    }
}

TEST_F(QzbenchKeepCogValuesTest, TheWordIsRefusedWhereNoWriterAsksAndWhenMalformed)
{
    for (const std::string& words :
         {"write-qzl " + Quote(m_dir / "in.qze") + " " + Quote(m_dir / "o.qzl") +
              " keep-cog-values=maybe",
          "write-qzl " + Quote(m_dir / "in.qze") + " " + Quote(m_dir / "o.qzl") +
              " keep-cog-values=yes keep-cog-values=no",
          "read " + Quote(m_dir / "in.qze") + " keep-cog-values=yes"}) {
        SCOPED_TRACE(words);
        int status = -1;
        const std::string output = RunQzbench("LC_ALL=C", words, status);
        EXPECT_NE(status, 0) << output;
        EXPECT_NE(output.find("usage"), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(m_dir / "o.qzl"));
    }
}

}  // namespace
