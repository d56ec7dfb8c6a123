// The document: its fields, New, Open and Save by file type, Save As, autosave and close.

#include "AppTestSupport.h"

#include "SyntheticGame.h"
#include "app/ChildFrame.h"
#include "app/QzEditDoc.h"
#include "engine/RenderData.h"
#include "episode/StartGoalsCogs.h"
#include "framework/FileIO.h"
#include "level/GameResources.h"
#include "level/LevelFile.h"
#include "level/LevelValidator.h"
#include "level/QzeFile.h"
#include "level/QzlCog.h"
#include "level/QzlReader.h"
#include "level/QzlThing.h"
#include "level/QzlWriter.h"
#include "support/FixtureLevels.h"

#include "app/MainFrame.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so "\r\n" comes back as written; a file that cannot be
// opened gives an empty string, because the failed stream makes the iterator range empty.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode writes the text byte for byte, with no newline translation, and any existing file is
// truncated first. The tests use this for damaged levels, the user's own files and cut copies.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Turns a filesystem path into the QString form that the tests compare document paths, recent-file
// entries and file-dialog answers against.
QString Q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// True when any cog of the level runs exactly this script name. The comparison is exact, so case
// matters, and a script written back in capitals does not match a lower-case name.
bool HasCog(const CQzlSections& level, const char* script)
{
    return std::any_of(level.m_cogs.begin(), level.m_cogs.end(),
                       [script](const auto& cog) { return cog->m_script == script; });
}

// Pointer identity: tells whether this document object is still among the application's open
// documents, whatever its title or path.
bool Contains(const std::vector<CQzEditDoc*>& docs, const CQzEditDoc* doc)
{
    return std::find(docs.begin(), docs.end(), doc) != docs.end();
}

// Episode fields with the distinct title "The Pit", used as the archive's fields. A test can then
// tell whether a load read them from the file or fell back to DefaultDocumentFields().
CDocumentFields OtherFields()
{
    CDocumentFields fields;
    fields.m_episodeTitle = "The Pit";
    fields.m_levelFileName = "01pit.qzl";
    // The message text keeps "\r\n" line ends, in the same form as the default message text.
    fields.m_messageText = "MSGS 0\r\nEND\r\n";
    fields.m_episodeType = 2;
    fields.m_levelKind = 1;
    fields.m_lightPower = 3;
    fields.m_darkPower = 8;
    fields.m_startCogOn = 1;
    fields.m_goalsCogOn = 1;
    return fields;
}

// Adds helpers that write fixture levels under Temp() in either file form and open them through
// the application, as the Open command would.
class QzEditDocTest : public AppTest {
protected:
    // Takes the level by value, so callers pass a fresh fixture or move one in. The name may hold
    // a subfolder, which must already exist (see "store/level.qze"). The episode fields go into
    // the archive with the level.
    fs::path WriteArchive(const std::string& name, CQzlSections level,
                          const CDocumentFields& fields = OtherFields())
    {
        const fs::path path = Temp() / name;
        SaveQzeFile(path, level, fields);
        return path;
    }

    // Writes the game's text form with empty game resources and product 0. This form carries no
    // episode fields, which is why a text level opens with the defaults.
    fs::path WriteTextLevel(const std::string& name, CQzlSections level)
    {
        const fs::path path = Temp() / name;
        SaveQzlFile(path, level, CGameResources{}, 0);
        return path;
    }

    // Returns null when the application refuses the file. In that case the refusal shows up as a
    // single recorded message.
    CQzEditDoc* Open(const fs::path& path) { return m_app->OpenDocumentFile(Q(path)); }

    // Lets the documents and windows that were closed go.
    static void Settle() { QApplication::processEvents(); }
};

// A document built directly on the application, with no file and no window, shows what every new
// document starts from.
TEST_F(QzEditDocTest, NewDocumentHasTheDefaultFieldsAndCommands)
{
    MakeApp();
    // The settings are changed before the document is constructed, because the document copies
    // render mode and light mode into its own state when it is made.
    m_app->m_settings.m_renderMode = 3;
    m_app->m_settings.m_lightMode = 0;
    CQzEditDoc doc(*m_app);

    EXPECT_EQ(doc.m_fields, DefaultDocumentFields());
    // The default message text byte for byte: tab-separated columns, quoted keys and "\r\n" line
    // ends, closed by "END".
    EXPECT_STREQ(CQzEditDoc::kDefaultMessageText,
                 "MSGS 4\r\n\"QZEDIT\"\t\t\t0\t\"Testing Custom Level\"\r\n"
                 "\"QZEDIT_TEXT_00\"\t0\t\"^Objectives\"\r\n"
                 "\"QZEDIT_TEXT_01\"\t0\t\"Mission Description.\"\r\n"
                 "\"GOAL_01000\"\t\t0\t\"Goal Description.\"\r\nEND\r\n");
    EXPECT_EQ(doc.m_state.m_renderMode, 3);
    EXPECT_EQ(doc.m_state.m_lightMode, 0);
    EXPECT_EQ(doc.m_propertyViewId, PropertyView::kSurface);
    EXPECT_EQ(doc.m_pEngine, nullptr);
    EXPECT_TRUE(doc.m_level->m_sectors.empty());
    EXPECT_TRUE(doc.m_level->m_gameTag.empty());
    EXPECT_FALSE(doc.IsModified());
    // Each of the three file commands is handled by the document itself rather than passed on.
    for (const int id : {Cmd::kFileClose, Cmd::kFileSave, Cmd::kFileSaveAs})
        EXPECT_TRUE(doc.HandlesCommand(id)) << id;
}

TEST_F(QzEditDocTest, OpenChoosesTheReaderByTheFilesContent)
{
    MakeApp();
    // A folder whose name ends in ".qzl", so that "levels.qzl/inside" is a file inside it. That
    // file must be read by its content, not by the folder's extension.
    fs::create_directory(Temp() / "levels.qzl");
    struct Case {
        const char* name;
        bool textLevel;  // written as the game's text level, else in the archive form
    };
    // Whatever the name, the content decides.
    const Case cases[] = {
        {"room.qzl", true},        {"ROOM2.QZL", true},          {"backup.qzl.bak", true},
        {"backup.qze.bak", false}, {"levels.qzl/inside", false}, {"room.qze", false},
        {"noextension", false},    {"textnoextension", true},    {"room.tmp", false},
        {"archive.qzl", false},    {"text.qze", true},
    };
    // Every case writes the same two joined rooms, so any difference in the result can only come
    // from the choice of reader.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.textLevel ? WriteTextLevel(c.name, MakeTwoJoinedRooms())
                                          : WriteArchive(c.name, MakeTwoJoinedRooms());
        // Each case checks only its own messages; anything recorded here is printed when the open
        // fails.
        m_messages.clear();
        CQzEditDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr) << m_messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(m_messages.isEmpty());
        EXPECT_EQ(doc->m_level->m_sectors.size(), 2u);
        // The tag "QZ" comes from the fixture level, and each reader must keep it.
        EXPECT_EQ(doc->m_level->m_gameTag, "QZ");
        // The document stores the absolute path, even though the test passes a path built from
        // Temp().
        EXPECT_EQ(doc->PathName(), Q(fs::absolute(path)));
        EXPECT_FALSE(doc->IsModified());
        // The archive form brings its episode fields; the text level has none.
        EXPECT_EQ(doc->m_fields.m_episodeTitle, c.textLevel ? "QzEdit Level" : "The Pit");
        // After every load the start and goals cogs are there.
        EXPECT_TRUE(HasCog(*doc->m_level, kStartCogScript));
        // The start and goals cogs are checked in every case, because both are added after any
        // load, text or archive.
        EXPECT_TRUE(HasCog(*doc->m_level, kGoalsCogScript));
    }
}

// The file holds a start cog but has its start switch off and its goals switch on. After loading,
// the start cog is gone, the goals cog is added, and the script list holds only the goals script.
TEST_F(QzEditDocTest, StartAndGoalsCogsFollowTheFileSwitchesAfterLoad)
{
    MakeApp();
    CQzlSections level = MakeBoxRoom();
    // The start cog and its script entry are put in by hand, so their removal on load can be seen.
    level.m_cogs.push_back(std::make_unique<CQzlCog>(kStartCogScript));
    level.m_cogScripts = {kStartCogScript};
    CDocumentFields fields = OtherFields();
    fields.m_startCogOn = 0;
    fields.m_goalsCogOn = 1;
    CQzEditDoc* doc = Open(WriteArchive("switches.qze", std::move(level), fields));
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(HasCog(*doc->m_level, kStartCogScript));
    EXPECT_TRUE(HasCog(*doc->m_level, kGoalsCogScript));
    EXPECT_EQ(doc->m_level->m_cogScripts, std::vector<std::string>{kGoalsCogScript});
}

// The round trip goes open, edit a field, Save As archive, then load the copy. The fields and the
// level geometry must match what the document holds.
TEST_F(QzEditDocTest, ArchiveFormRoundTripKeepsTheLevelAndTheEpisodeFields)
{
    MakeApp();
    CQzEditDoc* doc = Open(WriteArchive("first.qze", MakeLCorridor()));
    ASSERT_NE(doc, nullptr);
    // The level kind is changed after loading, so the saved fields differ from the file's and the
    // round trip cannot pass by simply copying the original bytes.
    doc->m_fields.m_levelKind = 2;
    const fs::path copy = Temp() / "copy.qze";
    ASSERT_TRUE(doc->SaveAs(Q(copy)));

    const CQzeContents back = LoadQzeFile(copy);
    // The writer always produces version 5, whatever version was read.
    EXPECT_EQ(back.m_version, 5);
    EXPECT_EQ(back.m_document, doc->m_fields);
    EXPECT_EQ(back.m_document.m_episodeTitle, "The Pit");
    EXPECT_EQ(back.m_level.m_sectors.size(), 3u);
    EXPECT_EQ(back.m_level.m_worldVertices, doc->m_level->m_worldVertices);
    EXPECT_EQ(back.m_level.m_adjoins.size(), doc->m_level->m_adjoins.size());
    // An empty list from the validator means the saved level has no problems.
    EXPECT_TRUE(ValidateLevel(back.m_level).empty());
}

// Files before version 3 end with the level; whatever follows it is not read.
TEST_F(QzEditDocTest, OldArchiveFormKeepsTheDefaultEpisodeFields)
{
    // Older archives stop after the level. Only version 3 and later carry episode fields, so
    // version 2 must open with the defaults even though field bytes follow the level.
    MakeApp();
    struct Case {
        char version;
        bool fieldsRead;
    };
    // Each version is the ASCII digit that goes into the header, for example '2' gives the header
    // "QZ2".
    for (const Case c : {Case{'2', false}, Case{'3', true}, Case{'5', true}}) {
        SCOPED_TRACE(c.version);
        // A level without surfaces needs no conversion of older versions.
        CQzlSections level = MakeEmptyLevel();
        // The current writer's bytes, whose header this loop then rewrites.
        std::vector<std::uint8_t> bytes = WriteQzeBytes(level, OtherFields());
        // Bytes 1 to 3 must hold "QZ5", which places the version digit at byte 3.
        ASSERT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "QZ5");
        // Only the version digit changes. The rest of the bytes, fields included, stay as version
        // 5 wrote them.
        bytes[3] = static_cast<std::uint8_t>(c.version);
        // The file name carries the digit, for example "v2.qze", so each case writes its own file.
        const fs::path path = Temp() / (std::string("v") + c.version + ".qze");
        WriteFileAtomic(path, bytes);

        CQzEditDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        // Version 2 ignores the trailing fields and gets DefaultDocumentFields(); versions 3 and 5
        // read them back as OtherFields().
        EXPECT_EQ(doc->m_fields, c.fieldsRead ? OtherFields() : DefaultDocumentFields());
        // The level arrived (the game's resource lists may add the materials of models).
        ASSERT_GE(doc->m_level->m_materials.size(), 1u);
        EXPECT_EQ(doc->m_level->m_materials[0]->m_name, level.m_materials[0]->m_name);
    }
}

// New reads a per-product file from the program folder: "new.qze" for product 0 and
// "newvarnok.qze" for product 1. The file's episode fields and level become the untitled
// document's.
TEST_F(QzEditDocTest, NewReadsTheNewLevelFileOfTheProduct)
{
    MakeApp();
    CDocumentFields korvath = OtherFields();
    korvath.m_episodeTitle = "Korvath room";
    CDocumentFields varnok = OtherFields();
    varnok.m_episodeTitle = "Varnok rooms";
    CQzlSections one = MakeBoxRoom();
    CQzlSections two = MakeTwoJoinedRooms();
    SaveQzeFile(ProgramDir() / "new.qze", one, korvath);
    SaveQzeFile(ProgramDir() / "newvarnok.qze", two, varnok);

    // The product setting alone chooses which of the two files New reads.
    m_app->m_settings.m_product = 0;
    CQzEditDoc* base = m_app->NewDocument();
    EXPECT_EQ(base->m_fields.m_episodeTitle, "Korvath room");
    EXPECT_EQ(base->m_level->m_sectors.size(), 1u);
    EXPECT_TRUE(HasCog(*base->m_level, kStartCogScript));
    // A document made from the new-level file counts as unchanged and has no path, so saving it
    // asks for a name.
    EXPECT_FALSE(base->IsModified());
    EXPECT_TRUE(base->PathName().isEmpty());

    m_app->m_settings.m_product = 1;
    CQzEditDoc* expansion = m_app->NewDocument();
    EXPECT_EQ(expansion->m_fields.m_episodeTitle, "Varnok rooms");
    EXPECT_EQ(expansion->m_level->m_sectors.size(), 2u);

    // Without the file, or with a damaged one: the empty level, the default fields, no message.
    fs::remove(ProgramDir() / "newvarnok.qze");
    // Product 0's file is replaced by 11 bytes that begin like an archive header and hold no valid
    // level. Product 1's file was removed just before, so the loop below covers both the damaged
    // and the missing case.
    WriteText(ProgramDir() / "new.qze", std::string("\x03QZ5garbage", 11));
    // Both failures end the same way: an empty level with no cogs, the default fields, and no
    // message at all.
    for (const int product : {0, 1}) {
        SCOPED_TRACE(product);
        m_app->m_settings.m_product = product;
        CQzEditDoc* doc = m_app->NewDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->m_level->m_sectors.empty());
        EXPECT_TRUE(doc->m_level->m_cogs.empty());
        EXPECT_EQ(doc->m_fields, DefaultDocumentFields());
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

// The new-level files that ship in the program folder.
TEST_F(QzEditDocTest, ShippedNewLevelsArePlayableRooms)
{
    // Checks the new-level files that the fixture's program folder provides, rather than files the
    // test writes itself. Each must be a valid one-room level with a player start.
    MakeApp();
    for (const int product : {0, 1}) {
        SCOPED_TRACE(product);
        m_app->m_settings.m_product = product;
        CQzEditDoc* doc = m_app->NewDocument();
        ASSERT_NE(doc, nullptr);
        const CQzlSections& level = *doc->m_level;
        EXPECT_FALSE(level.m_gameTag.empty());  // the 3D view makes its engine only then
        // An empty list from the validator means the shipped level has no problems.
        EXPECT_TRUE(ValidateLevel(level).empty());
        ASSERT_EQ(level.m_sectors.size(), 1u);
        // Six surfaces: the single room is a closed box.
        EXPECT_EQ(level.m_sectors[0]->m_surfaces.size(), 6u);
        // The "walkplayer" thing is the start the test requires, and it must stand in that only
        // sector.
        const auto start =
            std::find_if(level.m_things.begin(), level.m_things.end(),
                         [](const auto& thing) { return thing->m_name == "walkplayer"; });
        ASSERT_NE(start, level.m_things.end());
        EXPECT_EQ((*start)->m_sector, 0);
        EXPECT_EQ(doc->m_fields, DefaultDocumentFields());
        EXPECT_TRUE(HasCog(level, kStartCogScript));
        EXPECT_TRUE(HasCog(level, kGoalsCogScript));
        // Every material the room uses is in the product's game (the materials of the player's
        // model come from the models' folder).
        const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(product);
        for (const auto& material : level.m_materials) {
            // The position found is an output of Find and is not checked here. A result of 1 is
            // treated as found, in either the materials tree or the models tree.
            int position = 0;
            EXPECT_TRUE(game->m_resources.m_treeMaterials.Find(material->m_name, position) == 1 ||
                        game->m_resources.m_tree3do.Find(material->m_name, position) == 1)
                << material->m_name;
        }
    }
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('\n')).toStdString();
}

// SaveAs chooses by extension. A ".qzl" name only exports the level and leaves the document as it
// was; an archive name becomes the document's path and title and goes to the top of the recent
// files.
TEST_F(QzEditDocTest, SaveAsMakesArchiveFilesThePathAndKeepsItForTextExports)
{
    MakeApp();
    CQzEditDoc* doc = Open(WriteArchive("a.qze", MakeBoxRoom()));
    ASSERT_NE(doc, nullptr);
    const QString original = doc->PathName();
    // The document is marked modified first, so the test can see that the text export does not
    // clear the flag.
    doc->SetModifiedFlag(true);

    // A text export: path, title, modified flag and recent files stay.
    const QStringList recent = m_app->RecentFiles();
    // Exporting to a ".qzl" name writes the text form but is not a save of the document.
    ASSERT_TRUE(doc->SaveAs(Q(Temp() / "export.qzl")));
    // The export holds the level: its rooms, walls and corners, and a valid level.
    const CQzlSections exported = LoadQzlFile(Temp() / "export.qzl", 0);
    EXPECT_EQ(exported.m_sectors.size(), doc->m_level->m_sectors.size());
    EXPECT_EQ(exported.m_surfaces.size(), doc->m_level->m_surfaces.size());
    EXPECT_EQ(exported.m_worldVertices.size(), doc->m_level->m_worldVertices.size());
    EXPECT_TRUE(ValidateLevel(exported).empty());
    // Path, title, modified flag and recent files all stay as they were before the export.
    EXPECT_EQ(doc->PathName(), original);
    EXPECT_EQ(doc->Title(), QStringLiteral("a.qze"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(m_app->RecentFiles(), recent);

    // The archive form through the dialog: a name typed without extension gets ".qze".
    m_fileAnswers.push_back(Q(Temp() / "b"));
    // The dialog answer "b" has no extension, and the archive form adds ".qze" to it.
    doc->OnCommand(Cmd::kFileSaveAs);
    ASSERT_EQ(m_fileDialogs, QStringList{QStringLiteral("Save As")});
    const QString saved = Q(Temp() / "b.qze");
    EXPECT_TRUE(fs::exists(Temp() / "b.qze"));
    EXPECT_EQ(doc->PathName(), saved);
    EXPECT_EQ(doc->Title(), QStringLiteral("b.qze"));
    EXPECT_FALSE(doc->IsModified());
    // The saved archive becomes the first entry of the recent files.
    EXPECT_EQ(m_app->RecentFiles().value(0), saved);

    // Cancel writes nothing.
    doc->SetModifiedFlag(true);
    // No file answer is queued, so the dialog is cancelled. The path stays, the flag stays set,
    // and no message is shown.
    doc->OnCommand(Cmd::kFileSaveAs);
    EXPECT_EQ(doc->PathName(), saved);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(QzEditDocTest, SaveWritesTheTypeOfTheDocumentsPath)
{
    MakeApp();
    CQzEditDoc* text = Open(WriteTextLevel("room.qzl", MakeTwoJoinedRooms()));
    ASSERT_NE(text, nullptr);
    // A change only this save can carry: sector 1's ambient light.
    text->m_level->m_sectors[1]->m_ambientLight = 0.25f;
    text->SetModifiedFlag(true);
    // The document's path is a ".qzl", so Save writes the text form to that same file again.
    EXPECT_TRUE(text->OnCommand(Cmd::kFileSave));
    // The text level again, to the same file; the export leaves the document modified.
    EXPECT_FLOAT_EQ(LoadQzlFile(Temp() / "room.qzl", 0).m_sectors[1]->m_ambientLight, 0.25f);
    // Saving to a text path still counts as an export, so the document stays modified.
    EXPECT_TRUE(text->IsModified());

    // An untitled document asks for a name.
    CQzEditDoc* untitled = m_app->NewDocument();
    untitled->SetModifiedFlag(true);
    m_fileAnswers.push_back(Q(Temp() / "named.qze"));
    // An untitled document has no path, so DoFileSave opens the one Save As dialog and takes the
    // queued name.
    EXPECT_TRUE(untitled->DoFileSave());
    EXPECT_EQ(m_fileDialogs.size(), 1);
    EXPECT_EQ(untitled->PathName(), Q(Temp() / "named.qze"));
    EXPECT_FALSE(untitled->IsModified());
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(QzEditDocTest, AFailedSaveKeepsTheFileThatWasThereAndSaysSo)
{
    MakeApp();
    CQzEditDoc* doc = Open(WriteArchive("doc.qze", MakeBoxRoom()));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);

    // A level the text writer refuses (a sector lists a surface the level lacks).
    const fs::path oldText = Temp() / "old.qzl";
    // Existing content that a failed save must leave intact.
    WriteText(oldText, "keep me");
    // Surface index 99 does not exist in the level, so the text writer refuses it. Nothing may
    // reach the old file.
    doc->m_level->m_sectors[0]->m_surfaces.push_back(99);
    // The failing SaveAs returns false and records exactly one "Cannot save" message.
    EXPECT_FALSE(doc->SaveAs(Q(oldText)));
    EXPECT_EQ(ReadText(oldText), "keep me");
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith(QStringLiteral("Cannot save \"")))
        << m_messages[0].toStdString();
    // The bad index is removed again, so the next failure comes only from the destination.
    doc->m_level->m_sectors[0]->m_surfaces.pop_back();

    // A folder that cannot be written.
    const fs::path locked = Temp() / "locked";
    fs::create_directory(locked);
    const fs::path oldArchive = locked / "old.qze";
    WriteText(oldArchive, "keep me too");
    // Read and search but no write permission on the folder, so files inside it can be read but
    // not created or replaced.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Tries to create a file to see whether the permissions really hold. When they do not, for the
    // super user, the target becomes a path under the regular file "doc.qze", which can never be
    // created.
    const bool writable = std::ofstream(locked / "probe").is_open();
    // Permissions do not stop the super user: a "folder" that is a file then.
    const fs::path target = writable ? Temp() / "doc.qze" / "x.qze" : oldArchive;
    m_messages.clear();
    // The second failure also keeps the old file. The document keeps its modified flag and its own
    // path.
    EXPECT_FALSE(doc->SaveAs(Q(target)));
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(ReadText(oldArchive), "keep me too");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->PathName(), Q(Temp() / "doc.qze"));
    // Gives the folder its permissions back, so its contents can be removed after the test.
    fs::permissions(locked, fs::perms::owner_all);
}

// Run once for each file form. Save onto a read-only file is refused before anything is touched,
// and Save As to another name still works afterwards.
TEST_F(QzEditDocTest, SaveKeepsAReadOnlyFileAndSaveAsStaysOpen)
{
    MakeApp();
    for (const char* name : {"locked.qze", "locked.qzl"}) {
        SCOPED_TRACE(name);
        const fs::path path = std::string_view(name).ends_with(".qzl")
                                  ? WriteTextLevel(name, MakeBoxRoom())
                                  : WriteArchive(name, MakeBoxRoom());
        CQzEditDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        // 0444 is read-only for owner, group and others.
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        // A fixed access and modification time. The check below can then show that the refused
        // save neither rewrote the file nor touched it.
        const ::timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        const std::string before = ReadText(path);
        doc->m_level->m_sectors[0]->m_ambientLight = 0.25f;
        doc->SetModifiedFlag(true);

        m_messages.clear();
        // The save goes through the main frame's command, as the menu would send it.
        TriggerCommand(*m_app->m_pMainFrame, Cmd::kFileSave);
        // Exactly one message, naming the file and saying it is read-only.
        EXPECT_EQ(m_messages.join(QLatin1Char('|')).toStdString(),
                  "Cannot write \"" + path.string() + "\": the file is read-only.");
        // The file as it was; the document with its change, still to be saved.
        EXPECT_EQ(ReadText(path), before);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // 07777 keeps the permission bits and the special bits, so any change to them by the save
        // would show.
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        // The modification time is still the one set above, so nothing was written in place and
        // nothing was replaced.
        EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_FLOAT_EQ(doc->m_level->m_sectors[0]->m_ambientLight, 0.25f);

        // Save As under another name.
        const fs::path other = Temp() / ("other-" + std::string(name));
        m_messages.clear();
        m_fileAnswers.push_back(Q(other));
        TriggerCommand(*m_app->m_pMainFrame, Cmd::kFileSaveAs);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
        // LoadLevelFile reads either form, so one check serves both the archive and the text copy.
        EXPECT_FLOAT_EQ(LoadLevelFile(other, 0).m_contents.m_level.m_sectors[0]->m_ambientLight,
                        0.25f);
        // The flag is cleared so the close that follows asks no question.
        doc->SetModifiedFlag(false);
        CloseWithoutSaving(*doc);
    }
}

// Each bad file is refused with one message naming it. The already open, modified document must
// come through with its level, flag and path unchanged.
TEST_F(QzEditDocTest, ADamagedFileGivesAMessageAndLeavesTheOpenDocumentsAlone)
{
    MakeApp();
    CQzEditDoc* open = Open(WriteArchive("good.qze", MakeTwoJoinedRooms()));
    ASSERT_NE(open, nullptr);
    // The open document gets an unsaved change, so a load that wrongly replaced or reset it would
    // show.
    open->SetModifiedFlag(true);
    open->m_level->m_sectors[0]->m_ambientLight = 0.75f;

    CQzlSections room = MakeLCorridor();
    const std::vector<std::uint8_t> good = WriteQzeBytes(room, OtherFields());
    // Half of a valid archive, which ends inside the level.
    const std::vector<std::uint8_t> truncated(
        good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    WriteFileAtomic(Temp() / "truncated.qze", truncated);
    WriteText(Temp() / "garbage.qze", "this is not a level");
    // A text level whose header claims far more world vertices than the file holds.
    WriteText(Temp() / "garbage.qzl", "SECTION: GEORESOURCE\nWorld vertices 99999999\n");
    WriteText(Temp() / "archive.gob", "GOB");

    // The list includes a file that was never written, so a missing file is covered too.
    for (const char* name :
         {"truncated.qze", "garbage.qze", "garbage.qzl", "missing.qze", "archive.gob"}) {
        SCOPED_TRACE(name);
        m_messages.clear();
        EXPECT_EQ(Open(Temp() / name), nullptr);
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_TRUE(m_messages[0].contains(QString::fromLatin1(name)))
            << m_messages[0].toStdString();
        // Still exactly one document, and it is the same object as before.
        ASSERT_EQ(m_app->Documents().size(), 1u);
        EXPECT_EQ(m_app->Documents()[0], open);
        EXPECT_EQ(open->m_level->m_sectors.size(), 2u);
        EXPECT_FLOAT_EQ(open->m_level->m_sectors[0]->m_ambientLight, 0.75f);
        EXPECT_TRUE(open->IsModified());
        EXPECT_EQ(open->PathName(), Q(Temp() / "good.qze"));
    }
}

// A row of count box rooms along x, each 1 wide, 1.5 high and 2 deep.
CQzlSections MakeRowOfRooms(int count)
{
    // Each room i is the box from x = i to i + 1, y from 0 to 1.5 and z from 0 to 2. For a count
    // of 2, rooms [0,1] and [1,2] share the plane x = 1.
    CQzlSections level = MakeEmptyLevel();
    for (int i = 0; i < count; ++i)
        AddBoxSector(level, {static_cast<float>(i), 0.0f, 0.0f},
                     {static_cast<float>(i) + 1.0f, 1.5f, 2.0f});
    // Rooms are only added in the loop above; the level is finished once, after all of them.
    FinishFixture(level);
    return level;
}

// The middle of a surface's corners.
CVector3 Centroid(const CQzlSections& level, int surface)
{
    // The surface's corners are indices into the level's world vertices, not positions.
    const auto& corners = level.m_surfaces[static_cast<std::size_t>(surface)]->m_vertices;
    CVector3 sum;
    for (const CQzlVertex& c : corners) {
        const CWorldVertex& w = level.m_worldVertices[static_cast<std::size_t>(c.m_worldVertex)];
        sum = sum + CVector3(w.x, w.y, w.z);
    }
    // The average of the corners. For corners (0,0,0), (1,0,0), (1,0,2) and (0,0,2) it gives (0.5,
    // 0, 1).
    return sum * (1.0f / static_cast<float>(corners.size()));
}

// A damaged file of every type the Open command reads is refused with a message whose first line
// names the file and says in words what is wrong with it; the reader's account of where follows
// in a paragraph of its own. Nothing opens.
TEST_F(QzEditDocTest, ADamagedFileIsNamedAndItsFaultSaidInWords)
{
    // Each refusal has two paragraphs separated by a blank line. The first is "Cannot open", the
    // quoted path and the fault in words; the second is the reader's own account, which must not
    // be empty.
    MakeApp();
    const std::string text = ReadText(WriteTextLevel("whole.qzl", MakeTwoJoinedRooms()));
    const std::vector<std::uint8_t> archive =
        ReadFileBytes(WriteArchive("whole.qze", MakeTwoJoinedRooms()));
    // The first count bytes of an archive as a string, for writing a cut copy with WriteText.
    const auto bytes = [](const std::vector<std::uint8_t>& from, std::size_t count) {
        return std::string(from.begin(), from.begin() + static_cast<long>(count));
    };
    // The wording for an archive that ends too early.
    const std::string missing = "part of it is missing: it was cut short or is damaged.";
    const struct {
        const char* name;
        std::string content;
        std::string words;
    } cases[] = {
        {"tiny.qzl", text.substr(0, 35), "it is damaged, or it is not a level text file."},
        {"cut.qze", bytes(archive, archive.size() / 2), missing},
        // Text of no level section.
        {"noise.qze", std::string(300, 'x'), "it is damaged, or it is not a QzEdit level."},
        {"noise.gob", "GOB " + std::string(300, '\xff'),
         "it is damaged, or it is not a game archive."},
        {"noise.goo", std::string(10, 'G'), "it is damaged, or it is not a game archive."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Temp() / c.name;
        WriteText(path, c.content);
        m_messages.clear();
        EXPECT_EQ(Open(path), nullptr);
        ASSERT_EQ(m_messages.size(), 1);
        // Splits the message at the blank line. Exactly two paragraphs must result.
        const QStringList paragraphs = m_messages[0].split(QStringLiteral("\n\n"));
        ASSERT_EQ(paragraphs.size(), 2) << m_messages[0].toStdString();
        // Compared in full, so both the quoted path and the exact wording for each file type are
        // checked.
        EXPECT_EQ(paragraphs[0].toStdString(), "Cannot open \"" + path.string() + "\": " + c.words);
        EXPECT_FALSE(paragraphs[1].isEmpty());
        // No document exists after any of the refusals.
        EXPECT_TRUE(m_app->Documents().empty());
    }
}

TEST_F(QzEditDocTest, ATextLevelCutShortIsOfferedAsANewLevelAndOpensNothingOnNo)
{
    // The application starts shown with one document titled "QzEdit1". With the archive opened
    // next there are two documents before each case, and three after a Yes.
    StartShownWithDocument();
    CQzEditDoc* open = Open(WriteArchive("open.qze", MakeTwoJoinedRooms()));
    ASSERT_NE(open, nullptr);
    open->SetModifiedFlag(true);

    // Twenty rooms make the text level long enough to cut inside its SECTORS section. The two
    // things in sector 3 and the cog give it later sections to lose or keep.
    CQzlSections rooms = MakeRowOfRooms(20);
    for (const char* name : {"walker", "watcher"}) {
        auto thing = std::make_unique<CQzlThing>();
        thing->m_template = "ghost";
        thing->m_name = name;
        thing->m_sector = 3;
        rooms.m_things.push_back(std::move(thing));
    }
    auto cog = std::make_unique<CQzlCog>();
    cog->m_script = "door.cog";
    cog->m_values = {"1", "2"};
    rooms.m_cogs.push_back(std::move(cog));
    const std::string whole = ReadText(WriteTextLevel("whole.qzl", std::move(rooms)));
    // Cut at 80 % (inside the sectors), a copy whose sectors stop after 6 of 20 with the sections
    // after them whole, and cuts after the last sector's surface line, in its middle and in the
    // middle of the comment line before the next section.
    const std::string cut = whole.substr(0, whole.size() * 4 / 5);
    // The blank line before the block of sector 6, the seventh sector. Everything before it holds
    // sectors 0 to 5.
    const std::size_t seventh = whole.find("\n\nSECTOR    6\n");
    // The comment line that starts the section after the sectors. The short copy resumes here, and
    // the comment cut ends just inside it.
    const std::size_t afterSectors = whole.find("\n######### AI Classes");
    ASSERT_NE(seventh, std::string::npos);
    // Six whole sectors, then every later section whole. The level still says 20 sectors, so the
    // reader meets the next section early.
    const std::string shortSectors = whole.substr(0, seventh) + whole.substr(afterSectors);
    const std::size_t lastSurfaces = whole.rfind("SURFACES");
    // Ends 13 characters after the start of the last "SURFACES" keyword, inside that line.
    const std::string inLine = whole.substr(0, lastSurfaces + 13);
    // Ends just after the newline of that line, so the sectors are complete and nothing follows
    // them.
    const std::string afterLine = whole.substr(0, whole.find('\n', lastSurfaces) + 1);
    // Ten characters after the comment line's start: its newline and nine '#', ending before " AI
    // Classes".
    const std::string inComment = whole.substr(0, afterSectors + 10);
    // The number of the line on which text ends (at its end), or on which its part at begins.
    const auto lineOf = [](const std::string& text, std::size_t at) {
        const bool afterLineEnd = at == text.size() && text.ends_with('\n');
        return QString::number(
            std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') +
            (afterLineEnd ? 0 : 1));
    };
    // The wording shared by the two cuts that fall after the SECTORS section.
    const QString thingsEnd = QStringLiteral(
        "it is cut short (a level ends with the \"end\" line of its THINGS section).");
    const struct {
        const char* name;
        std::string text;
        QString reason;  // after the file's name
        std::size_t sectors;
        std::size_t things;
    } cases[] = {
        {"cut.qzl", cut,
         QStringLiteral("ends at line %1, inside the SECTORS section: it is cut short (5 of 20 "
                        "sectors).")
             .arg(lineOf(cut, cut.size())),
         6, 0},
        {"short.qzl", shortSectors,
         QStringLiteral("is cut short at line %1: its SECTORS section ends early (6 of 20 "
                        "sectors).")
             .arg(lineOf(shortSectors, shortSectors.find("Section: AICLASS"))),
         6, 2},
        {"cut.qzl.bak", cut,
         QStringLiteral("ends at line %1, inside the SECTORS section: it is cut short (5 of 20 "
                        "sectors).")
             .arg(lineOf(cut, cut.size())),
         6, 0},
        {"line.qzl", inLine,
         QStringLiteral("ends at line %1, in the middle of a line of the SECTORS section: it is "
                        "cut short.")
             .arg(lineOf(inLine, inLine.size())),
         20, 0},
        {"sectors.qzl", afterLine,
         QStringLiteral("ends at line %1, after the SECTORS section: ")
                 .arg(lineOf(afterLine, afterLine.size())) +
             thingsEnd,
         20, 0},
        {"comment.qzl", inComment,
         QStringLiteral("ends at line %1, after the SECTORS section: ")
                 .arg(lineOf(inComment, inComment.size())) +
             thingsEnd,
         20, 0},
    };
    // Each case is answered No first, then Yes through the Open command. The document made on Yes
    // is checked, used in an engine and closed again before the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Temp() / c.name;
        WriteText(path, c.text);
        // The question names the path, gives the reason and asks on a paragraph of its own.
        const QString question = QStringLiteral("The file \"%1\" %2\n\nOpen what was read as a "
                                                "new level?")
                                     .arg(Q(path), c.reason);
        // No: nothing opens, nothing more is said.
        m_messages.clear();
        // The one queued answer is No.
        m_answers = {QMessageBox::No};
        EXPECT_EQ(Open(path), nullptr);
        // The question is the only thing said on No.
        EXPECT_EQ(m_messages.join(QLatin1Char('|')).toStdString(), question.toStdString());
        // Still only the start document and the open archive.
        EXPECT_EQ(m_app->Documents().size(), 2u);

        // Yes, through the Open command: a new untitled document, modified, with what was read.
        m_messages.clear();
        m_answers = {QMessageBox::Yes};
        m_fileAnswers = {Q(path)};
        // Opening through the command, with the path as the file dialog's answer, must ask the
        // same question and say nothing more.
        TriggerCommand(*m_app->m_pMainFrame, Cmd::kFileOpen);
        EXPECT_EQ(m_messages, QStringList{question});
        ASSERT_EQ(m_app->Documents().size(), 3u);
        // The new document is the last in the list.
        CQzEditDoc* doc = m_app->Documents().back();
        EXPECT_TRUE(doc->PathName().isEmpty());
        EXPECT_TRUE(doc->Title().startsWith(QStringLiteral("QzEdit")))
            << doc->Title().toStdString();
        // The title is a fresh untitled name, never the start document's.
        EXPECT_NE(doc->Title(), QStringLiteral("QzEdit1"));  // the document of the start
        // What was read is unsaved work, so the document starts modified.
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->m_level->m_sectors.size(), c.sectors);
        EXPECT_EQ(doc->m_level->m_things.size(), c.things);
        EXPECT_EQ(doc->m_fields, DefaultDocumentFields());
        // The new document appears only once: it is not among the documents that came before it.
        EXPECT_FALSE(Contains(
            std::vector<CQzEditDoc*>(m_app->Documents().begin(), m_app->Documents().end() - 1),
            doc));
        // The autosave file is the untitled document's, in the current folder: never the cut
        // file's name beside it.
        EXPECT_EQ(doc->MakeAutosavePath(),
                  QDir::current().filePath(doc->Title() + QStringLiteral(".tmp")));
        // Save asks for a name (cancelled here): the cut file is never written over.
        m_fileDialogs.clear();
        // Makes the new document the active window, so the main frame's Save command goes to it.
        m_app->m_pMainFrame->MdiArea()->setActiveSubWindow(doc->Frame());
        // The document has no path, so Save opens Save As. No file answer is queued, so it is
        // cancelled and the cut file stays byte for byte.
        TriggerCommand(*m_app->m_pMainFrame, Cmd::kFileSave);
        EXPECT_EQ(m_fileDialogs, QStringList{QStringLiteral("Save As")});
        EXPECT_EQ(ReadText(path), c.text);
        EXPECT_TRUE(doc->IsModified());
        // What was read works in the 3D view's engine: every render record is built.
        C3dView& engine = GiveDocumentEngine(*doc, std::move(*doc->m_level));
        RebuildAll(engine, true);
        EXPECT_EQ(engine.GetLevel().m_sectors.size(), c.sectors);
        DropEngine();
        CloseWithoutSaving(*doc);
        // Lets the closed document and its window be deleted before the count of documents is
        // checked.
        Settle();

        // The other document as it was.
        EXPECT_EQ(m_app->Documents().size(), 2u);
        EXPECT_EQ(open->m_level->m_sectors.size(), 2u);
        EXPECT_TRUE(open->IsModified());
    }
    // The whole file opens as itself.
    m_messages.clear();
    // The complete text, written at the start, opens under its own path, unmodified and with no
    // question.
    CQzEditDoc* doc = Open(Temp() / "whole.qzl");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(doc->m_level->m_sectors.size(), 20u);
    EXPECT_EQ(doc->m_level->m_things.size(), 2u);
    EXPECT_EQ(doc->PathName(), Q(Temp() / "whole.qzl"));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(QzEditDocTest, OnlyRegularFilesOpen)
{
    MakeApp();
    // A folder with an archive's extension, and a named pipe with a text level's extension:
    // neither is a regular file.
    const fs::path folder = Temp() / "folder.qze";
    fs::create_directory(folder);
    const fs::path pipe = Temp() / "pipe.qzl";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    EXPECT_EQ(Open(folder), nullptr);
    EXPECT_EQ(Open(pipe), nullptr);
    // Dropped on the main window.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(Q(folder))});
    // The drag must be accepted on entering, or Qt does not deliver the drop that follows.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_app->m_pMainFrame, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_app->m_pMainFrame, &drop);

    // Paths in these messages use the platform's native separators.
    const QString isFolder = QStringLiteral("Cannot open \"%1\": it is a folder, not a file.")
                                 .arg(QDir::toNativeSeparators(Q(folder)));
    // Three refusals in order: the folder opened directly, the pipe, then the dropped folder.
    EXPECT_EQ(m_messages.join(QLatin1Char('|')).toStdString(),
              (QStringList{isFolder,
                           QStringLiteral("Cannot open \"%1\": it is not a regular file.")
                               .arg(QDir::toNativeSeparators(Q(pipe))),
                           isFolder})
                  .join(QLatin1Char('|'))
                  .toStdString());
    EXPECT_TRUE(m_app->Documents().empty());
}

TEST_F(QzEditDocTest, ARecentFileThatNoLongerOpensLeavesTheList)
{
    MakeApp();
    // A path that opens, one that was never written, and one that is now a folder.
    const QString good = Q(WriteArchive("good.qze", MakeBoxRoom()));
    const QString gone = Q(Temp() / "gone.qze");
    const QString nowAFolder = Q(Temp() / "became-a-folder.qze");
    fs::create_directory(Temp() / "became-a-folder.qze");
    // Each added entry goes to the top, so the list reads newest first.
    for (const QString& path : {good, gone, nowAFolder})
        m_app->AddToRecentFileList(path);
    ASSERT_EQ(m_app->RecentFiles(), (QStringList{nowAFolder, gone, good}));

    // The first recent-file command opens the top entry. The folder fails and its entry is
    // removed.
    EXPECT_TRUE(m_app->OnCommand(Cmd::kFileMru1));  // the folder
    EXPECT_EQ(m_app->RecentFiles(), (QStringList{gone, good}));
    // The missing file is now on top, and it fails and leaves the list the same way.
    EXPECT_TRUE(m_app->OnCommand(Cmd::kFileMru1));  // the missing file
    EXPECT_EQ(m_app->RecentFiles(), QStringList{good});
    EXPECT_EQ(m_messages.size(), 2);
    EXPECT_TRUE(m_app->Documents().empty());
    // One that opens stays.
    EXPECT_TRUE(m_app->OnCommand(Cmd::kFileMru1));
    EXPECT_EQ(m_app->RecentFiles(), QStringList{good});
    EXPECT_EQ(m_app->Documents().size(), 1u);
}

TEST_F(QzEditDocTest, SavingThroughALinkWritesItsFileWithItsPermissions)
{
    MakeApp();
    fs::create_directory(Temp() / "store");
    const fs::path archive = WriteArchive("store/level.qze", MakeBoxRoom());
    const fs::path text = WriteTextLevel("store/level.qzl", MakeBoxRoom());
    // Distinct permissions on each target (0640 and 0600), so the test can see that the save kept
    // them.
    fs::permissions(archive,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::permissions(text, fs::perms::owner_read | fs::perms::owner_write);
    // An absolute link to the archive.
    fs::create_symlink(archive, Temp() / "link.qze");
    // A relative link, resolved from the folder of the link itself, Temp().
    fs::create_symlink("store/level.qzl", Temp() / "link.qzl");

    for (const char* link : {"link.qze", "link.qzl"}) {
        SCOPED_TRACE(link);
        CQzEditDoc* doc = Open(Temp() / link);
        ASSERT_NE(doc, nullptr);
        doc->m_level->m_sectors[0]->m_ambientLight = 0.5f;
        doc->SetModifiedFlag(true);
        EXPECT_TRUE(doc->OnCommand(Cmd::kFileSave));
        // The link is still a link after the save, not a file put in its place.
        EXPECT_TRUE(fs::is_symlink(Temp() / link));
        const fs::path target = fs::canonical(Temp() / link);
        // The real file is still the one in "store", and it holds the change.
        EXPECT_EQ(target.parent_path(), fs::canonical(Temp() / "store"));
        EXPECT_FLOAT_EQ(LoadLevelFile(target, 0).m_contents.m_level.m_sectors[0]->m_ambientLight,
                        0.5f);
    }
    // The masks compare only permission bits, which must be exactly as set before the saves.
    EXPECT_EQ(fs::status(archive).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::status(text).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('\n')).toStdString();
}

// A door cog names surface 7 (a wall of the room that is sector 0); the level lists its sectors'
// surfaces out of sector order, so the text export must renumber them.
TEST_F(QzEditDocTest, ATextExportKeepsCogsOnTheirSurfaces)
{
    MakeApp();
    // The level is built fresh each time, because each archive takes its own level by move.
    const auto makeLevel = [] {
        CQzlSections level = MakeTwoJoinedRooms();
        std::swap(level.m_sectors[0], level.m_sectors[1]);  // sector 0 lists 6..11, 1 lists 0..5
        auto cog = std::make_unique<CQzlCog>("door.cog");
        // The cog's first value names surface 7. With the swap, sector 0 lists surfaces 6 to 11,
        // so surface 7 is the second of sector 0.
        cog->m_values = {"7", "0"};
        level.m_cogs.push_back(std::move(cog));
        return level;
    };
    // The door's position before any renumbering. The exported file must still name a surface at
    // this position.
    const CVector3 door = Centroid(makeLevel(), 7);

    // The export runs once with the game's cog scripts present and once with them cleared.
    for (const bool gameSetUp : {true, false}) {
        SCOPED_TRACE(gameSetUp);
        if (!gameSetUp)
            m_app->m_product.m_resources.m_treeCogs.m_entries.clear();  // the stock script is gone
        CQzEditDoc* doc = Open(WriteArchive(gameSetUp ? "game.qze" : "nogame.qze", makeLevel()));
        ASSERT_NE(doc, nullptr);
        const fs::path out = Temp() / (gameSetUp ? "game.qzl" : "nogame.qzl");
        ASSERT_TRUE(doc->SaveAs(Q(out)));

        const CQzlSections back = LoadQzlFile(out, 0);
        // The text form writes the script name in capitals, so "DOOR.COG" is the name to search
        // for.
        const auto it = std::find_if(back.m_cogs.begin(), back.m_cogs.end(),
                                     [](const auto& c) { return c->m_script == "DOOR.COG"; });
        ASSERT_NE(it, back.m_cogs.end());
        // The surface number the exported cog names.
        const int named = std::stoi((*it)->m_values.at(0));
        // The named surface has the door's centroid, whether the numbers changed or not.
        EXPECT_EQ(Centroid(back, named), door) << "the cog names surface " << named;
        const QString status = m_app->m_pMainFrame->statusBar()->currentMessage();
        if (gameSetUp) {
            // The export writes sector 0's surfaces first, so old 6 to 11 become 0 to 5, and 7
            // becomes 1.
            EXPECT_EQ(named, 1);  // renumbered with the game's script
        } else {
            // Without the script the surfaces keep their order, so 7 still names the door. The
            // status text says so.
            EXPECT_EQ(named, 7);
            EXPECT_TRUE(status.contains(QStringLiteral("kept their order")))
                << status.toStdString();
        }
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('\n')).toStdString();
        // Closing returns true here; the document is closed at the end of each run.
        EXPECT_TRUE(doc->OnCloseDocument());
    }
}

// The .qzl save recomputes the collide boxes the game uses.
TEST_F(QzEditDocTest, ATextExportCarriesFreshCollideBoxes)
{
    MakeApp();
    // Two rooms side by side, both given the same sector flag value.
    CQzlSections level = MakeRowOfRooms(2);
    for (auto& sector : level.m_sectors)
        sector->m_flags = 0x1000;
    CQzEditDoc* doc = Open(WriteArchive("boxes.qze", std::move(level)));
    ASSERT_NE(doc, nullptr);
    CQzlSections& L = *doc->m_level;
    // Sector 0's ceiling goes from 1.5 to 3; sector 1 loses its floor (no box can be made).
    for (std::size_t w = 0; w < 8; ++w)
        if (L.m_worldVertices[w].y == 1.5f)
            L.m_worldVertices[w].y = 3.0f;
    // Sector 1 loses its floor. The export must then drop its box and its flag.
    std::erase(L.m_sectors[1]->m_surfaces, BoxSurface(L, 1, kBoxFloor));
    ASSERT_TRUE(doc->SaveAs(Q(Temp() / "boxes.qzl")));

    const std::string text = ReadText(Temp() / "boxes.qzl");
    const CQzlSections back = LoadQzlFile(Temp() / "boxes.qzl", 0);
    ASSERT_EQ(back.m_sectors.size(), 2u);
    // Sector 0 keeps the flag, because a box can still be made for it.
    EXPECT_EQ(back.m_sectors[0]->m_flags, 0x1000u);
    // The box reaches the raised ceiling at 3, so it was computed again at export rather than
    // copied.
    EXPECT_NEAR(back.m_sectors[0]->m_collideBox.max.y, 3.0f, 1e-4f);
    EXPECT_NEAR(back.m_sectors[0]->m_collideBox.min.y, 0.0f, 1e-4f);
    // Sector 1 comes back with no flag.
    EXPECT_EQ(back.m_sectors[1]->m_flags, 0u);
    // One COLLIDEBOX line: sector 0's.
    EXPECT_EQ(text.find("COLLIDEBOX"), text.rfind("COLLIDEBOX"));
}

// A level without a game tag (a document that was never filled) is written with the product's
// tag and opens again.
TEST_F(QzEditDocTest, ATextExportWithoutAGameTagOpensAgain)
{
    MakeApp();
    CQzEditDoc* doc = m_app->NewDocument();
    *doc->m_level = MakeBoxRoom();
    // Clears the undo history after the level was replaced underneath the document.
    doc->m_history.Clear();
    // A level with an empty game tag. The export writes the product's tag, which is why the file
    // opens again.
    doc->m_level->m_gameTag.clear();
    ASSERT_TRUE(doc->SaveAs(Q(Temp() / "untagged.qzl")));
    CQzEditDoc* back = Open(Temp() / "untagged.qzl");
    ASSERT_NE(back, nullptr) << m_messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(back->m_level->m_sectors.size(), 1u);
}

TEST_F(QzEditDocTest, FileDialogsStartInTheDocumentsFolder)
{
    MakeApp();
    std::vector<CFileDialogRequest> requests;
    std::deque<std::pair<QString, int>> answers;  // path and filter chosen
    // Records every file dialog request. It answers from the queue, setting the chosen filter, or
    // with an empty string, which cancels. The returned old hook is put back at the end.
    const CFileDialogHook old = SetFileDialogHook([&](CFileDialogRequest& request) {
        requests.push_back(request);
        if (answers.empty())
            return QString();
        const auto [path, filter] = answers.front();
        answers.pop_front();
        request.chosenFilter = filter;
        return path;
    });
    fs::create_directories(Temp() / "a" / "b");
    // The document's file lies in "a/b", which gives Save As its starting folder.
    CQzEditDoc* doc = Open(WriteArchive("a/b/level.qze", MakeBoxRoom()));
    ASSERT_NE(doc, nullptr);
    const QString folderB = Q(Temp() / "a" / "b");

    // Save As of a document with a file: its folder. The text-level filter (the third) gives a
    // bare name ".qzl", the archive filter ".qze".
    answers.push_back({Q(Temp() / "a" / "bare"), 2});
    // Filter 2, the text-level filter, adds ".qzl" to "bare". Filter 0, the archive filter, adds
    // ".qze" to "plain".
    doc->OnCommand(Cmd::kFileSaveAs);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].folder, folderB);
    // Each file holds the document's level in its own form (the other form would not load).
    const auto expectTheLevel = [doc](const CQzlSections& back) {
        EXPECT_EQ(back.m_worldVertices, doc->m_level->m_worldVertices);
        EXPECT_EQ(back.m_sectors.size(), doc->m_level->m_sectors.size());
        EXPECT_EQ(back.m_surfaces.size(), doc->m_level->m_surfaces.size());
    };
    // Each file must load in its own form, so each was written in the form its filter asked for.
    expectTheLevel(LoadQzlFile(Temp() / "a" / "bare.qzl", 0));
    answers.push_back({Q(Temp() / "a" / "plain"), 0});
    doc->OnCommand(Cmd::kFileSaveAs);
    expectTheLevel(LoadQzeFile(Temp() / "a" / "plain.qze").m_level);
    // No file is written under the bare names themselves.
    EXPECT_FALSE(fs::exists(Temp() / "a" / "bare"));
    EXPECT_FALSE(fs::exists(Temp() / "a" / "plain"));
    // The text export left the path alone; the archive save made "plain.qze" the path.
    EXPECT_EQ(doc->PathName(), Q(Temp() / "a" / "plain.qze"));

    // Open: the active document's folder, now "a".
    m_app->m_pMainFrame->MdiArea()->setActiveSubWindow(doc->Frame());
    // The Open dialog starts in the active document's folder, now "a". No answer is queued, so it
    // is cancelled.
    m_app->OnCommand(Cmd::kFileOpen);
    // Three requests so far: two for Save As and one for Open.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[2].save);
    EXPECT_EQ(requests[2].folder, Q(Temp() / "a"));

    // An untitled document: the folder of the file chosen last.
    CQzEditDoc* untitled = m_app->NewDocument();
    answers.push_back({Q(Temp() / "a" / "b" / "named.qze"), 0});
    // An untitled document has no folder of its own, so the dialog starts where the last chosen
    // file lay, "a".
    untitled->OnCommand(Cmd::kFileSaveAs);
    m_app->m_pMainFrame->MdiArea()->setActiveSubWindow(untitled->Frame());
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].folder, Q(Temp() / "a"));
    CQzEditDoc* another = m_app->NewDocument();
    // That save chose "a/b/named.qze", so the next untitled document's dialog starts in "a/b".
    another->OnCommand(Cmd::kFileSaveAs);
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[4].folder, folderB);
    // Puts the previous hook back, so later tests get the usual file dialogs.
    SetFileDialogHook(old);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(QzEditDocTest, AutosaveKeepsTheModifiedFlagAndThePath)
{
    MakeApp();
    fs::create_directory(Temp() / "levels");
    // A name with two dots, so the test can see which extension the autosave name replaces.
    CQzEditDoc* doc = Open(WriteArchive("levels/my.level.qze", MakeBoxRoom()));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    const QStringList recent = m_app->RecentFiles();

    // Only the last extension is replaced: "my.level.qze" becomes "my.level.tmp".
    doc->m_autosavePath = doc->MakeAutosavePath();
    EXPECT_EQ(doc->m_autosavePath, Q(Temp() / "levels" / "my.level.tmp"));
    // The autosave is written in the archive form, even though it carries the ".tmp" extension.
    ASSERT_TRUE(doc->SaveAutosave());
    EXPECT_EQ(LoadQzeFile(Temp() / "levels" / "my.level.tmp").m_level.m_sectors.size(), 1u);
    // The autosave changes none of the following: the modified flag, path, title or recent files.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->PathName(), Q(Temp() / "levels" / "my.level.qze"));
    EXPECT_EQ(doc->Title(), QStringLiteral("my.level.qze"));
    EXPECT_EQ(m_app->RecentFiles(), recent);

    // So closing still asks about the unsaved edits; No closes and the autosave file goes.
    m_answers.push_back(QMessageBox::No);
    // The close still asks about unsaved changes. On No it closes and removes the autosave file.
    EXPECT_TRUE(doc->OnCloseDocument());
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Save changes to my.level.qze?")});
    EXPECT_FALSE(fs::exists(Temp() / "levels" / "my.level.tmp"));
    EXPECT_FALSE(Contains(m_app->Documents(), doc));
    // Lets the closed document and its window be deleted before the next test.
    Settle();
}

TEST_F(QzEditDocTest, CloseWritesTheViewSettingsAndDeletesOnlyItsAutosaveFile)
{
    MakeApp();
    CQzEditDoc* saved = Open(WriteArchive("saved.qze", MakeBoxRoom()));
    CQzEditDoc* never = Open(WriteArchive("never.qze", MakeBoxRoom()));
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(never, nullptr);
    // Only "saved" writes an autosave file.
    saved->m_autosavePath = saved->MakeAutosavePath();
    ASSERT_TRUE(saved->SaveAutosave());
    ASSERT_TRUE(fs::exists(Temp() / "saved.tmp"));
    // A file at the autosave name of "never", which that document never wrote.
    WriteText(Temp() / "never.tmp", "someone else's");

    saved->m_state.m_renderMode = 4;
    saved->m_state.m_lightMode = 0;
    // Closing through the command writes the view settings back to the application and deletes the
    // document's own autosave file.
    EXPECT_TRUE(saved->OnCommand(Cmd::kFileClose));
    EXPECT_FALSE(fs::exists(Temp() / "saved.tmp"));
    EXPECT_EQ(m_app->m_settings.m_renderMode, 4);
    EXPECT_EQ(m_app->m_settings.m_lightMode, 0);
    // Only "never" remains open.
    EXPECT_EQ(m_app->Documents(), std::vector<CQzEditDoc*>{never});

    EXPECT_TRUE(never->OnCloseDocument());
    // "never" made no autosave file, so the file at its name is not its own and stays.
    EXPECT_EQ(ReadText(Temp() / "never.tmp"), "someone else's");
    EXPECT_TRUE(m_app->Documents().empty());
    EXPECT_TRUE(m_messages.isEmpty());
    Settle();
}

// What the autosave finds at its name and did not make itself: a file of the user's, a folder,
// links, a named pipe. It is never written, followed or deleted: the autosave goes to the next
// free name, says so in the status text, and deletes only that file when the document closes.
TEST_F(QzEditDocTest, AutosaveLeavesAlonePathsItDidNotMake)
{
    MakeApp();
    m_app->m_settings.m_autosave = 1;  // an autosave at every third tick
    // The autosave setting of 1 saves on every third tick, so three ticks make exactly one
    // autosave.
    const auto autosave = [this] {
        for (int tick = 0; tick < 3; ++tick)
            m_app->m_pMainFrame->OnAutosaveTimer();
    };
    const auto message = [this] { return m_app->m_pMainFrame->statusBar()->currentMessage(); };
    struct stat was {};
    // lstat does not follow links, so a link is compared as itself. Inode, type, size and
    // modification time must be unchanged.
    const auto sameThing = [&was](const fs::path& path) {
        struct stat now {};
        return ::lstat(path.c_str(), &now) == 0 && now.st_ino == was.st_ino &&
               now.st_mode == was.st_mode && now.st_size == was.st_size &&
               now.st_mtim.tv_nsec == was.st_mtim.tv_nsec;
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a file", [](const fs::path& p) { WriteText(p, "the user's notes"); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a link to a file",
         [](const fs::path& p) {
             WriteText(p.parent_path() / "notes.txt", "linked notes");
             fs::create_symlink("notes.txt", p);
         }},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink("nothing.qze", p); }},
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so the names taken by one case do not affect the next.
        const std::string folderName = "case" + std::to_string(n++);
        const fs::path folder = Temp() / folderName;
        fs::create_directory(folder);
        const fs::path level = WriteArchive(folderName + "/levelC.qze", MakeBoxRoom());
        // The usual autosave name of "levelC.qze", already taken by the case's object.
        const fs::path taken = folder / "levelC.tmp";
        c.make(taken);
        ASSERT_EQ(::lstat(taken.c_str(), &was), 0);
        // is_regular_file follows links, so for the link to a file this reads the linked notes.
        const std::string notes = fs::is_regular_file(taken) ? ReadText(taken) : std::string();

        CQzEditDoc* doc = Open(level);
        ASSERT_NE(doc, nullptr);
        m_app->m_pMainFrame->SetMessageText(QString());
        // The first autosave moves to "levelC-2.tmp" and names the taken file in the status text.
        autosave();
        const fs::path written = folder / "levelC-2.tmp";
        EXPECT_EQ(doc->m_autosavePath, Q(written));
        EXPECT_EQ(LoadQzeFile(written).m_level.m_sectors.size(), 1u);
        EXPECT_EQ(message(), QStringLiteral("Autosaved to levelC-2.tmp (levelC.tmp is taken)."));
        EXPECT_TRUE(sameThing(taken));
        EXPECT_EQ(fs::is_regular_file(taken) ? ReadText(taken) : std::string(), notes);
        // The dangling link was not followed, so nothing was created at its target.
        EXPECT_FALSE(fs::exists(folder / "nothing.qze"));

        // The next autosave writes its own file again.
        doc->m_level->m_sectors[0]->m_ambientLight = 0.5f;
        // A second autosave writes the same "-2" file with the new change. The taken object stays
        // the same thing it was.
        autosave();
        EXPECT_EQ(doc->m_autosavePath, Q(written));
        EXPECT_FLOAT_EQ(LoadQzeFile(written).m_level.m_sectors[0]->m_ambientLight, 0.5f);
        EXPECT_TRUE(sameThing(taken));

        EXPECT_TRUE(doc->OnCloseDocument());
        // Closing deletes only the autosave's own file; the taken object is still there as it was.
        EXPECT_FALSE(fs::exists(written));
        EXPECT_TRUE(sameThing(taken));
        EXPECT_EQ(fs::is_regular_file(taken) ? ReadText(taken) : std::string(), notes);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
        Settle();
    }

    // The usual name while it is free, without a word; a file the user puts there after the
    // autosave's own file went (here: deleted by the user) is the user's.
    const fs::path level = WriteArchive("levelD.qze", MakeBoxRoom());
    CQzEditDoc* doc = Open(level);
    ASSERT_NE(doc, nullptr);
    m_app->m_pMainFrame->SetMessageText(QString());
    // The free usual name is used, and nothing appears in the status text.
    autosave();
    EXPECT_EQ(doc->m_autosavePath, Q(Temp() / "levelD.tmp"));
    EXPECT_TRUE(fs::is_regular_file(Temp() / "levelD.tmp"));
    EXPECT_TRUE(message().isEmpty()) << message().toStdString();
    fs::remove(Temp() / "levelD.tmp");
    // The user's file takes the place of the autosave file that was deleted, so the autosave no
    // longer treats that name as its own.
    WriteText(Temp() / "levelD.tmp", "mine now");
    // The next autosave leaves the user's file and moves to "levelD-2.tmp".
    autosave();
    EXPECT_EQ(doc->m_autosavePath, Q(Temp() / "levelD-2.tmp"));
    EXPECT_EQ(ReadText(Temp() / "levelD.tmp"), "mine now");
    // The same when the user writes over the autosave's file in place.
    WriteText(Temp() / "levelD-2.tmp", "mine as well");
    // The "-2" file was overwritten by the user, so it is no longer the autosave's own. The
    // autosave moves on to "-3". The status text still names "levelD.tmp" as the taken name.
    autosave();
    EXPECT_EQ(doc->m_autosavePath, Q(Temp() / "levelD-3.tmp"));
    EXPECT_EQ(ReadText(Temp() / "levelD-2.tmp"), "mine as well");
    EXPECT_EQ(message(), QStringLiteral("Autosaved to levelD-3.tmp (levelD.tmp is taken)."));
    EXPECT_TRUE(doc->OnCloseDocument());
    // Closing leaves both user files and removes only "levelD-3.tmp".
    EXPECT_EQ(ReadText(Temp() / "levelD.tmp"), "mine now");
    EXPECT_EQ(ReadText(Temp() / "levelD-2.tmp"), "mine as well");
    EXPECT_FALSE(fs::exists(Temp() / "levelD-3.tmp"));
    Settle();
}

// A save onto what is not a regular file (here a named pipe) is refused with a message that
// names it, whatever the type the name asks for; the pipe stays and the document keeps its path.
TEST_F(QzEditDocTest, SaveAsOntoANamedPipeIsRefused)
{
    MakeApp();
    CQzEditDoc* doc = Open(WriteArchive("doc.qze", MakeBoxRoom()));
    ASSERT_NE(doc, nullptr);
    // The names cover the archive, text and temporary extensions plus a ".qzp". Each must be
    // refused the same way.
    for (const char* name : {"pipe.qze", "pipe.qzl", "pipe.qzp", "pipe.tmp"}) {
        SCOPED_TRACE(name);
        const fs::path pipe = Temp() / name;
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        m_messages.clear();
        m_fileAnswers.push_back(Q(pipe));
        // The Save As command takes the pipe's path from the queued file answer.
        TriggerCommand(*m_app->m_pMainFrame, Cmd::kFileSaveAs);
        EXPECT_EQ(m_messages.join(QLatin1Char('|')).toStdString(),
                  "Cannot write \"" + pipe.string() + "\": it is not a regular file.");
        struct stat st {};
        ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
        // lstat shows the pipe is still a pipe: the save neither replaced it nor wrote to it.
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(doc->PathName(), Q(Temp() / "doc.qze"));
    }
    EXPECT_FALSE(fs::exists(Temp() / "pipe"));  // no project folder either
    CloseWithoutSaving(*doc);
}

// The close box of the document window asks the document, which then takes the window away.
TEST_F(QzEditDocTest, ClosingTheWindowClosesTheDocument)
{
    MakeApp();
    CQzEditDoc* doc = m_app->NewDocument();
    // A guarded pointer, which becomes null once the frame object is deleted.
    const QPointer<CChildFrame> frame = doc->Frame();
    ASSERT_FALSE(frame.isNull());

    doc->SetModifiedFlag(true);
    m_answers = {QMessageBox::Cancel};
    // Answering Cancel to the question keeps both the document and its window.
    frame->close();
    // Processes pending events, so a deferred deletion of the frame would already have happened.
    Settle();
    EXPECT_FALSE(frame.isNull());
    EXPECT_TRUE(Contains(m_app->Documents(), doc));

    m_answers = {QMessageBox::No};
    frame->close();
    // Answering No removes the document at once.
    EXPECT_FALSE(Contains(m_app->Documents(), doc));
    Settle();
    // The frame is gone only after events are processed.
    EXPECT_TRUE(frame.isNull());
    // One question for each close attempt.
    EXPECT_EQ(m_messages.size(), 2);
}

TEST_F(QzEditDocTest, CloseAsksAboutUnsavedChanges)
{
    MakeApp();
    struct Case {
        QMessageBox::StandardButton answer;
        bool named;  // the file dialog of an untitled document gives a name
        bool closes;
        bool saves;
    };
    // Yes with a name saves and closes. Yes with the name dialog cancelled keeps the document. No
    // closes without saving. Cancel keeps the document.
    const Case cases[] = {
        {QMessageBox::Yes, true, true, true},
        {QMessageBox::Yes, false, false, false},  // Save As cancelled
        {QMessageBox::No, false, true, false},
        {QMessageBox::Cancel, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const fs::path target = Temp() / ("closed" + std::to_string(n++) + ".qze");
        CQzEditDoc* doc = m_app->NewDocument();
        doc->SetModifiedFlag(true);
        m_messages.clear();
        m_answers = {c.answer};
        // The file answers are cleared, so Save As is cancelled unless this case queues a name.
        m_fileAnswers.clear();
        if (c.named)
            m_fileAnswers.push_back(Q(target));
        const QString question = QStringLiteral("Save changes to %1?").arg(doc->Title());
        EXPECT_EQ(doc->OnCloseDocument(), c.closes);
        EXPECT_EQ(m_messages.value(0), question);
        EXPECT_EQ(Contains(m_app->Documents(), doc), !c.closes);
        // The target file exists only when the close saved.
        EXPECT_EQ(fs::exists(target), c.saves);
    }

    // The main frame asks every document first and closes them afterwards: one question each.
    CQzEditDoc* doc = m_app->NewDocument();
    doc->SetModifiedFlag(true);
    m_messages.clear();
    m_answers = {QMessageBox::No};
    // The question is answered once by SaveModified. The close that follows does not ask again, so
    // there is one message.
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_TRUE(doc->OnCloseDocument());
    EXPECT_EQ(m_messages.size(), 1);
    Settle();
}

TEST_F(QzEditDocTest, EveryDocumentHasAnAutosaveFileOfItsOwn)
{
    MakeApp();
    const QString oldCurrent = QDir::currentPath();
    // The current folder becomes Temp(), so autosave files of untitled documents land there and
    // are removed with it.
    ASSERT_TRUE(QDir::setCurrent(Q(Temp())));

    // Untitled documents: their titles, in the current folder.
    CQzEditDoc* first = m_app->NewDocument();
    CQzEditDoc* second = m_app->NewDocument();
    first->m_autosavePath = first->MakeAutosavePath();
    second->m_autosavePath = second->MakeAutosavePath();
    // Untitled documents get their autosave names from their distinct titles.
    EXPECT_NE(first->m_autosavePath, second->m_autosavePath);
    EXPECT_EQ(first->m_autosavePath, QDir::current().filePath(first->Title() + ".tmp"));
    ASSERT_TRUE(first->SaveAutosave());
    ASSERT_TRUE(second->SaveAutosave());

    // Two files of one name in one folder: the second gets a number.
    CQzEditDoc* archive = Open(WriteArchive("twin.qze", MakeBoxRoom()));
    CQzEditDoc* text = Open(WriteTextLevel("twin.qzl", MakeBoxRoom()));
    ASSERT_NE(archive, nullptr);
    ASSERT_NE(text, nullptr);
    // The archive claims "twin.tmp" first. The text level then gets "twin-2.tmp", because the
    // other document's claimed path counts as taken before any file is written.
    archive->m_autosavePath = archive->MakeAutosavePath();
    text->m_autosavePath = text->MakeAutosavePath();
    EXPECT_EQ(archive->m_autosavePath, Q(Temp() / "twin.tmp"));
    EXPECT_EQ(text->m_autosavePath, Q(Temp() / "twin-2.tmp"));

    // A document whose own file ends in ".tmp" never autosaves over itself.
    CQzEditDoc* tmp = Open(WriteArchive("own.tmp", MakeBoxRoom()));
    ASSERT_NE(tmp, nullptr);
    // "own.tmp" would be the document's own file, so the autosave name moves on to "own-2.tmp".
    EXPECT_EQ(tmp->MakeAutosavePath(), Q(Temp() / "own-2.tmp"));

    // A file without an extension.
    CQzEditDoc* bare = Open(WriteArchive("bare", MakeBoxRoom()));
    ASSERT_NE(bare, nullptr);
    // A name without an extension simply gets ".tmp".
    EXPECT_EQ(bare->MakeAutosavePath(), Q(Temp() / "bare.tmp"));

    // Restores the current folder for the tests that follow.
    EXPECT_TRUE(QDir::setCurrent(oldCurrent));
}

}  // namespace
