// A level whose surfaces must be renumbered while cogs whose scripts are found nowhere hold
// values: each writer of the text level (Save As ".qzl", the GOB/GOO archive of Test Level, the
// project) asks once, naming those cogs; Yes writes their values as they are while the other
// cogs follow their surfaces, No writes nothing.

#include "episode/LevelImport.h"
#include "episode/StartGoalsCogs.h"
#include "episode/TestArchive.h"
#include "framework/DataFolders.h"
#include "framework/Exceptions.h"
#include "framework/FileIO.h"
#include "level/GameResources.h"
#include "level/QzeFile.h"
#include "level/QzlReader.h"
#include "level/QzlSections.h"
#include "level/QzlWriter.h"
#include "resources/GobArchive.h"
#include "support/FixtureLevels.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two joined rooms after an edit appended a surface to the first room (a copy of its first wall,
// as a split leaves it): the first room's surfaces are no longer one run. Cogs 0 and 2 use
// scripts found nowhere; cog 1 uses the level's own "door.cog", whose one symbol is a surface.
// Every cog names surface 6, the second room's first.
CQzlSections EditedRoomsWithCogs()
{
    CQzlSections level = MakeTwoJoinedRooms();
    auto copy = std::make_unique<CQzlSurface>(*level.m_surfaces[0], true, false);
    copy->m_adjoin = -1;
    level.m_surfaces.push_back(std::move(copy));
    level.m_sectors[0]->m_surfaces.push_back(static_cast<std::int32_t>(level.m_surfaces.size()) -
                                             1);
    AddLevelFile(level, "door.cog", "symbols\nsurface door\nend\n");
    AddCog(level, "Lost.COG", {"6"});
    AddCog(level, "door.cog", {"6"});
    AddCog(level, "gone.cog", {"6", "1"});
    return level;
}

// One writer of the text level: writes level into dir asking ask, and gives the level's text
// when something was written.
struct CWriterCase {
    const char* name;
    std::function<std::optional<std::string>(CQzlSections&, const fs::path& dir,
                                             const CogValuesQuestion&)>
        write;
};

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

const CWriterCase kWriters[] = {
    {"save as .qzl",
     [](CQzlSections& level, const fs::path& dir,
        const CogValuesQuestion& ask) -> std::optional<std::string> {
         if (!SaveQzlFile(dir / "level.qzl", level, CGameResources(), 0, ask))
             return std::nullopt;
         return Text(ReadFileBytes(dir / "level.qzl"));
     }},
    {"archive",
     [](CQzlSections& level, const fs::path& dir,
        const CogValuesQuestion& ask) -> std::optional<std::string> {
         CDocumentFields fields = DefaultDocumentFields();
         const CTestArchive built =
             SaveTestArchive(dir / "test.gob", level, fields, {}, CGameResources(), 0, ask);
         if (built.m_cancelled)
             return std::nullopt;
         const CGobArchive& archive = built.m_archive;
         for (std::size_t i = 0; i < archive.GetEntries().size(); ++i)
             if (archive.GetEntries()[i].m_path == "qzl\\qzedit.qzl") {
                 const auto data = archive.GetData(i);
                 return std::string(data.begin(), data.end());
             }
         ADD_FAILURE() << "no level in the archive";
         return "";
     }},
    {"project",
     [](CQzlSections& level, const fs::path& dir,
        const CogValuesQuestion& ask) -> std::optional<std::string> {
         CDocumentFields fields = DefaultDocumentFields();
         fields.m_startCogOn = fields.m_goalsCogOn = 0;
         const CProjectExport written =
             WriteProject(dir / "p.qzp", fields, level, CGameResources(), 0, CDataFolders{}, ask);
         if (written.m_cancelled)
             return std::nullopt;
         EXPECT_TRUE(written.m_skipped.empty()) << written.m_skipped.front();
         return Text(ReadFileBytes(dir / "p" / "qzl" / "qzedit.qzl"));
     }},
};

class KeepCogValuesTest : public TempFolderTest {};

TEST_F(KeepCogValuesTest, AskedOnceNamingTheCogsYesWritesNoWritesNothing)
{
    for (const CWriterCase& writer : kWriters) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(writer.name) + (yes ? " yes" : " no"));
            const fs::path dir = m_dir / (std::string(writer.name) + (yes ? "-yes" : "-no"));
            fs::create_directories(dir);
            CQzlSections level = EditedRoomsWithCogs();
            const std::vector<std::int32_t> firstRoom = level.m_sectors[0]->m_surfaces;
            std::vector<std::string> asked;
            const std::optional<std::string> text =
                writer.write(level, dir, [&](std::string_view question) {
                    asked.emplace_back(question);
                    return yes;
                });

            ASSERT_EQ(asked.size(), 1u);
            const std::string& question = asked[0];
            EXPECT_NE(question.find("cog 0 (script \"lost.cog\") and cog 2 (script \"gone.cog\")"),
                      std::string::npos)
                << question;
            EXPECT_EQ(question.find("cog 1 "), std::string::npos) << question;
            EXPECT_NE(question.find("as they are?"), std::string::npos) << question;

            if (!yes) {
                EXPECT_FALSE(text.has_value());
                EXPECT_TRUE(fs::is_empty(dir)) << "something was written";
                EXPECT_EQ(level.m_sectors[0]->m_surfaces, firstRoom) << "the level was changed";
                EXPECT_EQ(level.m_cogs[1]->m_values, std::vector<std::string>{"6"});
                continue;
            }
            ASSERT_TRUE(text.has_value());
            // The appended surface now follows the first room's run, so the second room's first
            // surface is 7: the door cog follows it, the cogs without scripts keep their values.
            CQzlSections back;
            ReadQzl(back,
                    std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()),
                    0);
            EXPECT_EQ(back.m_sectors[0]->m_surfaces,
                      (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
            EXPECT_EQ(back.m_sectors[1]->m_surfaces.front(), 7);
            ASSERT_EQ(back.m_cogs.size(), 3u);
            EXPECT_EQ(back.m_cogs[0]->m_values, std::vector<std::string>{"6"});
            EXPECT_EQ(back.m_cogs[1]->m_values, std::vector<std::string>{"7"});
            EXPECT_EQ(back.m_cogs[2]->m_values, (std::vector<std::string>{"6", "1"}));
        }
    }
}

TEST_F(KeepCogValuesTest, NothingToAskWhenNoValueNeedsRenumbering)
{
    // In sector order; renumbered with every script found; kept in the file's order (each room
    // one run); no question at all.
    const auto inOrder = [] {
        CQzlSections level = MakeTwoJoinedRooms();
        AddCog(level, "lost.cog", {"6"});
        return level;
    };
    const auto scriptsFound = [] {
        CQzlSections level = EditedRoomsWithCogs();
        level.m_cogs.erase(level.m_cogs.begin() + 2);
        level.m_cogs.erase(level.m_cogs.begin());
        return level;
    };
    const auto runsKept = [] {
        CQzlSections level = MakeTwoJoinedRooms();
        std::swap(level.m_sectors[0], level.m_sectors[1]);
        AddCog(level, "lost.cog", {"6"});
        return level;
    };
    for (const auto& make :
         {std::function<CQzlSections()>(inOrder), std::function<CQzlSections()>(scriptsFound),
          std::function<CQzlSections()>(runsKept)}) {
        for (const CWriterCase& writer : kWriters) {
            SCOPED_TRACE(writer.name);
            const CTempFolder dir;
            CQzlSections level = make();
            int asked = 0;
            EXPECT_TRUE(writer.write(level, dir.Path(), [&](std::string_view) {
                ++asked;
                return false;
            }));
            EXPECT_EQ(asked, 0);
        }
    }
}

TEST(KeepCogValues, TheQuestionOfOneCogAndTheWriteWithoutAQuestion)
{
    CQzlSections level = EditedRoomsWithCogs();
    level.m_cogs.pop_back();
    EXPECT_EQ(CogsThatCannotBeRenumbered(level, CGameResources()), std::vector<int>{0});
    const std::string question =
        KeepCogValuesQuestion(level, CogsThatCannotBeRenumbered(level, CGameResources()));
    EXPECT_NE(question.find("the values of cog 0 (script \"lost.cog\") cannot be renumbered: "
                            "neither the game nor the level holds its script."),
              std::string::npos)
        << question;
    // Without a question the writer refuses, as it always did, and changes nothing.
    const std::vector<std::int32_t> firstRoom = level.m_sectors[0]->m_surfaces;
    EXPECT_EQ(AskAboutUnknownCogValues(level, CGameResources(), {}), EUnknownCogValues::refuse);
    EXPECT_THROW(WriteQzl(level, CGameResources(), 0), CArchiveException);
    EXPECT_EQ(level.m_sectors[0]->m_surfaces, firstRoom);
}

}  // namespace
