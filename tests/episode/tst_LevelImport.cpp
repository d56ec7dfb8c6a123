/*
 * Tests importing a level from a game archive and round-tripping a level project through
 * WriteProject and ReadProject. The project is an empty .qzp file beside a folder named after its
 * stem. The first tests cover how an entry path is matched to a kind, and how ImportArchiveLevel
 * asks a chooser for one level and gathers the files that level needs. Path tests check how entry
 * paths map to host paths, and how the project folder name is cut from the file name. Shared
 * helpers build a box room with one cog, then flatten a level's file table into rows and compare
 * those rows in order. The LevelProject fixture puts a start script and a goals script in the
 * program folder and a second goals script in the user folder, so an export must choose between
 * the two goals scripts.
 */
#include "episode/LevelImport.h"

#include "episode/EpisodeFile.h"
#include "episode/StartGoalsCogs.h"
#include "episode/TestArchive.h"
#include "framework/DataFolders.h"
#include "framework/Exceptions.h"
#include "framework/FileIO.h"
#include "level/GameResources.h"
#include "level/QzlCog.h"
#include "level/QzlWriter.h"
#include "resources/EntryHostPath.h"
#include "resources/MemoryGameArchive.h"
#include "support/FixtureLevels.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies the text one char per byte, for archive entries and for files written to disk.
std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Gives a file's bytes back as a string, keeping any NUL bytes, so contents can be compared with
// expected text.
std::string ReadText(const fs::path& path)
{
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Creates the missing parent folders first, so a test can write at any depth under a fresh temp
// folder.
void WriteText(const fs::path& path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    WriteFileAtomic(path, Bytes(text));
}

// A box room whose one cog runs script.
CQzlSections RoomWithCog(const std::string& script)
{
    CQzlSections level = MakeBoxRoom();
    // The script is named both in the level's cog script list and by the cog that AddCog adds, so
    // the importer can match it against archive files.
    level.m_cogScripts.push_back(script);
    AddCog(level, script, {});
    return level;
}

// One level-file entry, reduced to fields that can be compared: its name, its path, its data as
// text and the offset stored for it.
struct CFileRow {
    std::string name, path, data;
    std::int32_t offset;
};

// Keeps the table's own order, and an entry without data counts as empty. Each entry's stored size
// must equal its data length; this is a nonfatal check tagged with the entry name.
std::vector<CFileRow> Files(const CQzlSections& level)
{
    std::vector<CFileRow> rows;
    for (const auto& entry : level.m_levelFiles.m_entries) {
        const std::vector<std::uint8_t> data = entry->m_data.value_or(std::vector<std::uint8_t>{});
        rows.push_back({entry->m_name, entry->m_path, {data.begin(), data.end()}, entry->m_offset});
        EXPECT_EQ(entry->m_size, static_cast<std::int32_t>(data.size())) << entry->m_name;
    }
    return rows;
}

// The rows are compared position by position, so the expected list fixes both which files were
// taken and their order. A count mismatch stops the test before the loop could index past the end.
void ExpectFiles(const CQzlSections& level, const std::vector<CFileRow>& expected)
{
    const std::vector<CFileRow> actual = Files(level);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].path, expected[i].path);
        EXPECT_EQ(actual[i].data, expected[i].data);
        EXPECT_EQ(actual[i].offset, expected[i].offset);
    }
}

}  // namespace

// A path gives the index of the first kind text it contains, in table order, or -1 if it contains
// none. Matching ignores case: "3DO\\CRATE.3DO" gives 1, the same as ".3do". "episode.qz" is not
// matched by ".qzl", and .uni and .spr entries are not taken.
TEST(LevelImport, EntryKindsAreTestedInTableOrder)
{
    const struct {
        const char* path;
        int kind;  // index in the test order, -1 for not taken
    } cases[] = {
        {"misc\\ai\\guard.ai", 5},
        {"3do\\mat\\wall.mat", 0},
        {"3DO\\CRATE.3DO", 1},
        {"qzl\\canyon.qzl", 2},
        {"cog\\door.cog", 3},
        {"sound\\boom.wav", 4},
        {"misc\\cmp\\dark.cmp", 6},
        {"misc\\par\\a.par", 7},
        {"misc\\per\\a.per", 8},
        {"misc\\pup\\a.pup", 9},
        {"misc\\snd\\a.snd", 10},
        {"3do\\key\\walk.key", 11},
        {"episode.qz", -1},
        {"misc\\cogstrings.uni", -1},
        {"misc\\spr\\glow.spr", -1},
        // The first text that occurs decides, wherever it stands.
        {"3do\\x.mat.3do", 0},
        {"cog\\a.cog.wav", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ArchiveEntryKindOf(c.path), c.kind);
    }
    // Copy order: ".3do", ".key", ".mat", ".cog", ".wav", ".ai", ".cmp", ".par", ".per", ".pup",
    // ".snd".
    std::vector<std::string> copied(11);
    // m_copyOrder counts from 1, and 0 marks a kind that is not copied. An order of 1 therefore
    // fills slot 0; for example, ".3do" lands first.
    for (const CArchiveEntryKind& kind : ArchiveEntryKinds())
        if (kind.m_copyOrder > 0)
            copied[static_cast<std::size_t>(kind.m_copyOrder - 1)] = kind.m_text;
    EXPECT_EQ(copied, (std::vector<std::string>{".3do", ".key", ".mat", ".cog", ".wav", ".ai",
                                                ".cmp", ".par", ".per", ".pup", ".snd"}));
}

// Holds two levels, a.qzl and b.qzl, each with one cog. It also holds files of each taken kind,
// plus entries that are not taken (episode.qz, .spr, .uni). b.qzl is added before a.qzl, and the
// chooser still receives them in name order. Script names differ in case from their entries: the
// level says LIFT.COG, the archive says COG\\Lift.cog.
class LevelImportArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        const CGameResources game;
        CQzlSections a = RoomWithCog("door.cog");
        CQzlSections b = RoomWithCog("LIFT.COG");
        m_levelB = WriteQzl(b, game, 0);
        m_archive.Add("episode.qz", Bytes("episode"));
        m_archive.Add("qzl\\b.qzl", Bytes(m_levelB));
        m_archive.Add("qzl\\a.qzl", Bytes(WriteQzl(a, game, 0)));
        m_archive.Add("cog\\door.cog", Bytes("door script"));
        m_archive.Add("COG\\Lift.cog", Bytes("lift script"));
        m_archive.Add("sound\\boom.wav", Bytes("boom!"));
        m_archive.Add("3do\\mat\\dirt.mat", Bytes("dirt"));
        m_archive.Add("mat\\wall.mat", Bytes("wall mat"));
        m_archive.Add("3do\\crate.3do", Bytes("crate model"));
        m_archive.Add("3do\\key\\walk.key", Bytes("walk"));
        m_archive.Add("misc\\ai\\guard.ai", Bytes("ai"));
        m_archive.Add("misc\\spr\\glow.spr", Bytes("sprite"));
        m_archive.Add("misc\\cogstrings.uni", Bytes("MSGS 0"));
    }

    CMemoryGameArchive m_archive;
    // The exact text written for level b, so the import can be checked byte for byte against it.
    std::string m_levelB;
};

TEST_F(LevelImportArchive, TakesTheChosenLevelItsOwnCogsAndEveryOtherFile)
{
    std::vector<std::string> shown;
    std::optional<CImportedLevel> imported =
        ImportArchiveLevel(m_archive, 0, [&](const CTree& levels) -> std::optional<int> {
            for (const auto& entry : levels.m_entries)
                shown.push_back(entry->m_name);
            // Index 1 of the sorted list picks b.qzl.
            return 1;
        });
    EXPECT_EQ(shown, (std::vector<std::string>{"a.qzl", "b.qzl"}));
    ASSERT_TRUE(imported.has_value());
    EXPECT_EQ(imported->m_name, "b.qzl");
    // Only b's cog is kept. door.cog belongs only to level a, so it is left out of the file table.
    ASSERT_EQ(imported->m_level.m_cogs.size(), 1u);
    // Each expected offset below is the sum of the earlier data sizes. boom! is 5 bytes, so
    // crate.3do starts at 5; adding 11, 4, 2, 11 and 4 gives 16, 20, 22, 33 and 37. wall.mat is
    // taken by its extension even though it sits outside the 3do folder.
    EXPECT_EQ(imported->m_level.m_cogs[0]->m_script, "LIFT.COG");
    // door.cog is used only by the other level; names and paths in lower case, offsets in name
    // order running from 0.
    ExpectFiles(imported->m_level, {
                                       {"boom.wav", "sound\\boom.wav", "boom!", 0},
                                       {"crate.3do", "3do\\crate.3do", "crate model", 5},
                                       {"dirt.mat", "3do\\mat\\dirt.mat", "dirt", 16},
                                       {"guard.ai", "misc\\ai\\guard.ai", "ai", 20},
                                       {"lift.cog", "cog\\lift.cog", "lift script", 22},
                                       {"walk.key", "3do\\key\\walk.key", "walk", 33},
                                       {"wall.mat", "mat\\wall.mat", "wall mat", 37},
                                   });
    // The level itself is as the archive holds it.
    CQzlSections level = std::move(imported->m_level);
    // m_levelB was written from a level whose file table was not filled by an import. Clearing the
    // table the import filled makes the rest comparable byte for byte.
    level.m_levelFiles.m_entries.clear();
    EXPECT_EQ(WriteQzl(level, CGameResources(), 0), m_levelB);
}

TEST_F(LevelImportArchive, CancelBadChoiceAndBadLevel)
{
    // A chooser that returns nullopt cancels the import without an error.
    EXPECT_FALSE(
        ImportArchiveLevel(m_archive, 0, [](const CTree&) { return std::nullopt; }).has_value());
    // Index 2 is past the two levels, so it is refused with an archive error rather than clamped.
    EXPECT_THROW(ImportArchiveLevel(m_archive, 0, [](const CTree&) { return 2; }),
                 CArchiveException);

    // A level cut short is refused, not taken for all of it.
    CMemoryGameArchive bad;
    // Only the first half of level b's text is stored, which should make reading it fail.
    bad.Add("qzl\\short.qzl", Bytes(m_levelB.substr(0, m_levelB.size() / 2)));
    EXPECT_THROW(ImportArchiveLevel(bad, 0, [](const CTree&) { return 0; }), CArchiveException);

    // No level at all: the chooser sees an empty list.
    CMemoryGameArchive none;
    none.Add("cog\\door.cog", Bytes("x"));
    // Starting at 99 proves the chooser really ran: if it were never called, the count would stay
    // 99 and the check below would fail.
    std::size_t count = 99;
    EXPECT_FALSE(ImportArchiveLevel(none, 0, [&](const CTree& levels) -> std::optional<int> {
                     count = levels.m_entries.size();
                     return std::nullopt;
                 }).has_value());
    EXPECT_EQ(count, 0u);
}

// An entry path is accepted only when every part is a plain name. The refused cases below are:
// parts that climb above the folder, a rooted path, a drive path, a control character, an empty
// part (doubled or trailing separator), a "." part, or an empty path. Both backslash and slash
// work as separators.
TEST(LevelImport, RelativeEntryPathsStayInsideTheFolder)
{
    const fs::path folder = "/projects/p";
    const struct {
        const char* path;
        const char* host;  // nullptr: refused
    } cases[] = {
        {"3do\\mat\\wall.mat", "/projects/p/3do/mat/wall.mat"},
        {"cog/door.cog", "/projects/p/cog/door.cog"},
        {"wall.mat", "/projects/p/wall.mat"},
        {"..\\..\\evil.cog", nullptr},
        {"cog\\..\\..\\evil.cog", nullptr},
        {"\\etc\\passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"C:\\x.cog", nullptr},
        {"cog\\a\x01.cog", nullptr},
        {"cog\\\\a.cog", nullptr},
        {"cog\\", nullptr},
        {"cog\\.\\a.cog", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // nullopt means refused. Accepted results are compared as fs::path values, so the expected
        // separators are the host's.
        const std::optional<fs::path> host = EntryRelativeHostPath(folder, c.path);
        if (c.host == nullptr)
            EXPECT_FALSE(host);
        else
            EXPECT_EQ(host, fs::path(c.host));
    }
}

// Only the file name's extension is cut. Dots in folder names stay, as in "/my.levels/a", and
// "canyon.v2.qzp" loses only ".qzp". A name without a dot is returned unchanged.
TEST(LevelImport, ProjectFolderIsCutAtTheLastDotOfTheFileName)
{
    EXPECT_EQ(ProjectFolder("/my.levels/a.qzp"), fs::path("/my.levels/a"));
    EXPECT_EQ(ProjectFolder("/levels/canyon.v2.qzp"), fs::path("/levels/canyon.v2"));
    EXPECT_EQ(ProjectFolder("/my.levels/plain"), fs::path("/my.levels/plain"));
}

class LevelProject : public TempFolderTest {
protected:
    LevelProject()
    {
        // Every field is set away from its default value, so the round trip below shows that each
        // field is both written and read back.
        m_fields = DefaultDocumentFields();
        m_fields.m_episodeTitle = "Canyon Run";
        m_fields.m_levelFileName = "Canyon.QZL";
        m_fields.m_messageText = "MSGS 1\r\n\"QZEDIT\"\t0\t\"Canyon\"\r\nEND\r\n";
        m_fields.m_episodeType = 2;
        m_fields.m_levelKind = 1;
        m_fields.m_lightPower = 3;
        m_fields.m_darkPower = 4;
        // The start script exists only in the program folder, while the goals script exists in
        // both. The export test expects start from program and goals from user.
        WriteText(m_dir / "program" / kStartCogScript, "installed start");
        WriteText(m_dir / "program" / kGoalsCogScript, "installed goals");
        WriteText(m_dir / "user" / kGoalsCogScript, "user goals");
        // The program folder is listed first and the user folder second.
        m_data = {m_dir / "program", m_dir / "user"};
    }

    CDocumentFields m_fields;
    CDataFolders m_data;
};

TEST_F(LevelProject, ExportThenImportGivesTheSameFieldsLevelTextAndFiles)
{
    CQzlSections level = RoomWithCog("door.cog");
    // Table order is door.cog [0], dirt.mat [1], boom.wav [2], so index 1 set below is dirt.mat.
    AddLevelFile(level, "door.cog", "door script");
    level.m_levelFiles.m_entries[0]->m_path = "cog\\door.cog";
    AddLevelFile(level, "dirt.mat", "dirt");
    AddLevelFile(level, "boom.wav", "boom!");  // no path: its kind's folder
    level.m_levelFiles.m_entries[1]->m_path = "3do\\mat\\dirt.mat";

    const fs::path project = m_dir / "canyon.qzp";
    const CProjectExport written =
        WriteProject(project, m_fields, level, CGameResources(), 0, m_data);
    // gtest builds the streamed message only when the check fails, so front() is called only on a
    // list that is not empty.
    EXPECT_TRUE(written.m_skipped.empty()) << written.m_skipped.front();
    // The project file itself stays empty; everything goes into the folder named after its stem.
    EXPECT_EQ(fs::file_size(project), 0u);
    const fs::path folder = m_dir / "canyon";
    const std::string levelText = WriteQzl(level, CGameResources(), 0);
    // The name Canyon.QZL is written as canyon.qzl under qzl.
    EXPECT_EQ(ReadText(folder / "qzl" / "canyon.qzl"), levelText);
    EXPECT_EQ(ReadText(folder / "cog" / kStartCogScript), "installed start");
    EXPECT_EQ(ReadText(folder / "cog" / kGoalsCogScript), "user goals");
    EXPECT_EQ(ReadText(folder / "sound" / "boom.wav"), "boom!");
    // The document's message text becomes misc/cogstrings.uni unchanged, CRLFs included.
    EXPECT_EQ(ReadText(folder / "misc" / "cogstrings.uni"), m_fields.m_messageText);
    // Kind folders are created even when no file goes into them.
    for (const char* sub : {"3do/key", "misc/spr", "misc/pup", "mat"})
        EXPECT_TRUE(fs::is_directory(folder / sub)) << sub;

    CProjectContents read = ReadProject(project, DefaultDocumentFields(), 0);
    EXPECT_TRUE(read.m_skipped.empty());
    // The export lower-cased the level file name, the episode reader reads its lines in lower
    // case.
    EXPECT_EQ(m_fields.m_levelFileName, "canyon.qzl");
    CDocumentFields expected = m_fields;
    // The title comes back in lower case because the episode reader lower-cases its lines.
    expected.m_episodeTitle = "canyon run";
    EXPECT_EQ(read.m_fields, expected);
    CQzlSections again = std::move(read.m_level);
    // Files come back in name order, including the start and goals scripts copied at export. The
    // offsets follow the sizes: 5 for boom!, 4 for dirt and 11 for door script give 5, 9 and 20,
    // and 10 for user goals gives 30.
    ExpectFiles(again, {
                           {"boom.wav", "sound\\boom.wav", "boom!", 0},
                           {"dirt.mat", "3do\\mat\\dirt.mat", "dirt", 5},
                           {"door.cog", "cog\\door.cog", "door script", 9},
                           {"qzedit_goals.cog", "cog\\qzedit_goals.cog", "user goals", 20},
                           {"qzedit_start.cog", "cog\\qzedit_start.cog", "installed start", 30},
                       });
    // Only the file table differs from the exported level, so with it cleared the level text must
    // match exactly.
    again.m_levelFiles.m_entries.clear();
    EXPECT_EQ(WriteQzl(again, CGameResources(), 0), levelText);
}

TEST_F(LevelProject, ExportWithoutALevelFileNameWritesTheLevelUnderTheDefaultName)
{
    CQzlSections level = MakeBoxRoom();
    // An empty name should make the export fall back to kDefaultLevelFileName.
    m_fields.m_levelFileName.clear();
    const fs::path project = m_dir / "blank.qzp";
    const CProjectExport written =
        WriteProject(project, m_fields, level, CGameResources(), 0, m_data);
    EXPECT_TRUE(written.m_skipped.empty()) << written.m_skipped.front();
    // The level and the episode line both name the default, as in Test Level's archive; the
    // document's own field stays empty.
    EXPECT_EQ(ReadText(m_dir / "blank" / "qzl" / kDefaultLevelFileName),
              WriteQzl(level, CGameResources(), 0));
    EXPECT_NE(ReadText(m_dir / "blank" / "episode.qz").find(kDefaultLevelFileName),
              std::string::npos);
    // The default is used only for the written files; the caller's field stays empty.
    EXPECT_TRUE(m_fields.m_levelFileName.empty());

    CProjectContents read = ReadProject(project, DefaultDocumentFields(), 0);
    EXPECT_TRUE(read.m_skipped.empty());
    // On reading, the field takes the name found in the project, which is the default.
    EXPECT_EQ(read.m_fields.m_levelFileName, kDefaultLevelFileName);
    // Only the sector counts are compared, as a sign that the level was read back.
    EXPECT_EQ(read.m_level.m_sectors.size(), level.m_sectors.size());
}

TEST_F(LevelProject, ExportRefusesPathsOutsideTheProjectAndListsThem)
{
    CQzlSections level = MakeBoxRoom();
    const char* hostile[] = {"..\\..\\evil.cog", "\\abs.cog", "C:\\drive.cog", "cog\\bad\x07.cog"};
    // Four level files, x0.cog to x3.cog, are each given a path that is refused: one that climbs
    // out, a rooted one, a drive one, and one with a control character.
    for (const char* path : hostile) {
        AddLevelFile(
            level, std::string("x") + std::to_string(level.m_levelFiles.m_entries.size()) + ".cog",
            "bad");
        level.m_levelFiles.m_entries.back()->m_path = path;
    }
    // A fifth escape, through the level file name, brings the expected skip count to 5.
    m_fields.m_levelFileName = "../../escape.qzl";
    // Turning off the start and goals cogs keeps their files out of the export, so only the
    // hostile rows are counted.
    m_fields.m_startCogOn = m_fields.m_goalsCogOn = 0;
    // The project's parent must exist, or WriteProject throws, as the missing case below shows.
    fs::create_directories(m_dir / "deep" / "er");
    const CProjectExport written =
        WriteProject(m_dir / "deep" / "er" / "p.qzp", m_fields, level, CGameResources(), 0, m_data);
    EXPECT_EQ(written.m_skipped.size(), 5u);
    EXPECT_FALSE(fs::exists(m_dir / "evil.cog"));
    EXPECT_FALSE(fs::exists(m_dir / "deep" / "evil.cog"));
    EXPECT_FALSE(fs::exists(m_dir / "escape.qzl"));
    EXPECT_FALSE(fs::exists(m_dir / "deep" / "escape.qzl"));
    EXPECT_FALSE(fs::exists("/abs.cog"));
    // Skipped rows do not stop the export; the episode file is still written.
    EXPECT_TRUE(fs::exists(m_dir / "deep" / "er" / "p" / "episode.qz"));

    // A project file that cannot be made stops the export before any folder is made.
    EXPECT_THROW(
        WriteProject(m_dir / "missing" / "p.qzp", m_fields, level, CGameResources(), 0, m_data),
        CFileException);
    // The failure comes before any project folder is made under missing.
    EXPECT_FALSE(fs::exists(m_dir / "missing"));

    // A file where the project folder should be: refused, and the new project file goes again.
    WriteText(m_dir / "blocked", "a file");
    // A plain file named blocked sits where the project folder must go.
    EXPECT_THROW(WriteProject(m_dir / "blocked.qzp", m_fields, level, CGameResources(), 0, m_data),
                 CFileException);
    // The project file created for this attempt is removed again, and the blocking file keeps its
    // contents.
    EXPECT_FALSE(fs::exists(m_dir / "blocked.qzp"));
    EXPECT_EQ(ReadText(m_dir / "blocked"), "a file");
}

TEST_F(LevelProject, ImportReadsEveryRowInNameOrder)
{
    // The dot in my.levels must not be taken for the extension, so the folder is a.
    const fs::path project = m_dir / "my.levels" / "a.qzp";
    WriteText(project, "");
    const fs::path folder = m_dir / "my.levels" / "a";
    WriteText(folder / "misc" / "b.uni", "second");
    // The explicit length keeps the NUL and the tail after it in the file.
    WriteText(folder / "misc" / std::string("a.uni"), std::string("first\0tail", 10));
    WriteText(folder / "3do" / "mat" / "dirt.mat", "dirt");
    WriteText(folder / "mat" / "WALL.MAT", "wall");
    WriteText(folder / "misc" / "spr" / "glow.spr", "glow");
    WriteText(folder / "mat" / "readme.txt", "not a material");
    WriteText(folder / "mat" / "back\\slash.mat", "a name no level file can have");

    const CProjectContents read = ReadProject(project, DefaultDocumentFields(), 0);
    // a.uni is read before b.uni, so b.uni's text is the one kept.
    EXPECT_EQ(read.m_fields.m_messageText, "second");  // the last one read wins
    // One of the rows written above is reported as skipped.
    EXPECT_EQ(read.m_skipped.size(), 1u);
    // Unlike the archive import, .spr files are taken here and name case is kept. The sort ignores
    // case: WALL.MAT comes after glow.spr, though 'W' sorts before 'd' by byte value.
    ExpectFiles(read.m_level, {
                                  {"dirt.mat", "3do\\mat\\dirt.mat", "dirt", 0},
                                  {"glow.spr", "misc\\spr\\glow.spr", "glow", 4},
                                  {"WALL.MAT", "mat\\WALL.MAT", "wall", 8},
                              });

    // The text up to a NUL byte.
    fs::remove(folder / "misc" / "b.uni");
    EXPECT_EQ(ReadProject(project, DefaultDocumentFields(), 0).m_fields.m_messageText, "first");

    // A level that is not whole refuses the import and names the file.
    WriteText(folder / "qzl" / "broken.qzl", "SECTION: GEORESOURCE\nWorld vertices 99999999\n");
    try {
        ReadProject(project, DefaultDocumentFields(), 0);
        ADD_FAILURE() << "a broken level was taken";
    } catch (const CArchiveException& e) {
        EXPECT_NE(std::string(e.what()).find("broken.qzl"), std::string::npos) << e.what();
    }

    // A project file that does not exist gives a file error, not an archive error.
    EXPECT_THROW(ReadProject(m_dir / "none.qzp", DefaultDocumentFields(), 0), CFileException);
}
