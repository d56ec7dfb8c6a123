/*
 * Drives the running editor through importing a level from a game archive and exporting a level as
 * a project or text level. A fresh two-level archive is written to the temporary folder, and a
 * hook answers the Levels dialog's next showing by picking a row or pressing Escape. The opened
 * document is then checked for its title, path, level contents, recent files and the product
 * setting. Save and Save As are run with queued or hooked file-dialog answers, covering the filter
 * each product offers, failed exports and a project round trip. Every hook or answer must be set
 * before the call that shows its dialog, because those dialogs are modal.
 */
#include "AppTestSupport.h"

#include "app/MainFrame.h"
#include "app/QzEditApp.h"
#include "app/QzEditDoc.h"
#include "episode/ui/LevelsDlg.h"
#include "framework/FileIO.h"
#include "level/GameResources.h"
#include "level/QzlCog.h"
#include "level/QzlReader.h"
#include "level/QzlWriter.h"
#include "resources/GobArchive.h"
#include "support/FixtureLevels.h"
#include "support/TwoLevelArchive.h"
#include "ui/DialogIds.h"
#include "ui/UiServices.h"
#include "widgets/ItemInput.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Goes through path.string(), so the text is in the platform's narrow encoding before it becomes a
// QString.
QString Q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

class ImportExportTest : public AppTest {
protected:
    // The two-level archive at Temp() / name.
    fs::path WriteGob(const std::string& name)
    {
        const fs::path path = Temp() / name;
        // The content is the same two levels whatever the name, so a test can choose the extension
        // (.gob or .goo) on its own.
        MakeTwoLevelArchive().Save(path);
        return path;
    }

    // Opens through the application's own document opening, so an archive goes through the Levels
    // dialog; the result is null when the open is cancelled or refused.
    CQzEditDoc* Open(const fs::path& path) { return m_app->OpenDocumentFile(Q(path)); }

    // The Levels dialog's next showing chooses row, or cancels with Escape for row -1.
    void AnswerLevels(int row, QStringList* shown = nullptr)
    {
        // The hook must be in place before Open, because the dialog is modal and Open only returns
        // once it is closed. An ASSERT failing inside the lambda leaves only the lambda, not the
        // test.
        OnModal<CLevelsDlg>(m_app.get(), [row, shown](CLevelsDlg& dialog) {
            auto* list = Control<QListWidget>(dialog, Ctl::kLevelsList);
            ASSERT_NE(list, nullptr);
            // The shown rows are gathered while the dialog is up, so the caller can compare them
            // after Open has returned.
            if (shown != nullptr)
                for (int i = 0; i < list->count(); ++i)
                    *shown << list->item(i)->text();
            // A negative row rejects the dialog with Escape, as a user would, instead of clicking
            // Cancel.
            if (row < 0) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
                return;
            }
            // ClickRow makes the row current and selected before OK accepts it.
            ASSERT_TRUE(ClickRow(*list, row));
            Click(dialog, Ctl::kOk);
        });
    }
};

}  // namespace

TEST_F(ImportExportTest, OpeningAnArchiveImportsTheChosenLevel)
{
    MakeApp();
    // Set to 0 first, so the later check for 1 proves that opening a ".goo" archive switched it.
    m_app->m_settings.m_product = 0;
    QStringList shown;
    // Row 1 is the second of the archive's entries, "b.qzl", which decides the expected title
    // below.
    AnswerLevels(1, &shown);
    CQzEditDoc* doc = Open(WriteGob("two.goo"));
    ASSERT_NE(doc, nullptr) << m_messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown, (QStringList{"a.qzl", "b.qzl"}));
    EXPECT_EQ(m_app->m_settings.m_product, 1);  // ".goo" is the expansion's
    // The sectors and the two level files come from the archive's b.qzl entry, and the level files
    // keep their order.
    EXPECT_EQ(doc->m_level->m_sectors.size(), 2u);
    ASSERT_EQ(doc->m_level->m_levelFiles.m_entries.size(), 2u);
    EXPECT_EQ(doc->m_level->m_levelFiles.m_entries[0]->m_name, "lift.cog");
    EXPECT_EQ(doc->m_level->m_levelFiles.m_entries[1]->m_name, "wall.mat");
    // Titled by the level's name, without a path: Save asks for a file and never writes over the
    // archive (the recent files keep the archive, as for any file opened).
    EXPECT_EQ(doc->Title(), QStringLiteral("b.qzl"));
    // An empty path is what makes Save ask for a file, so the archive is never the save target.
    EXPECT_TRUE(doc->PathName().isEmpty());
    EXPECT_TRUE(doc->m_pendingTitle.isEmpty());
    ASSERT_FALSE(m_app->RecentFiles().isEmpty());
    EXPECT_TRUE(m_app->RecentFiles().front().endsWith(QStringLiteral("two.goo")));
    // After an import, both cog switches read 0.
    EXPECT_EQ(doc->m_fields.m_startCogOn, 0);
    EXPECT_EQ(doc->m_fields.m_goalsCogOn, 0);
    // An import is not a change, so closing at once asks nothing.
    EXPECT_FALSE(doc->IsModified());
}

// A level entry without a name (its path ends in a backslash) is titled by its archive; Save then
// asks for a file and leaves the archive as it was.
TEST_F(ImportExportTest, ALevelWithoutANameIsTitledByItsArchiveAndSaveKeepsTheArchive)
{
    MakeApp();
    const CGameResources game;
    CQzlSections level = MakeBoxRoom();
    const std::string text = WriteQzl(level, game, 0);
    CGobArchive archive;
    // The entry's path ends in a backslash, so its name part is empty. The bytes are the box room
    // as WriteQzl writes it.
    archive.Add("qzl\\x.qzl\\", std::vector<std::uint8_t>(text.begin(), text.end()));
    const fs::path path = Temp() / "odd.gob";
    archive.Save(path);
    // These bytes are kept before the open, so the final comparison covers both the open and the
    // cancelled save.
    const std::vector<std::uint8_t> before = ReadFileBytes(path);

    AnswerLevels(0);
    CQzEditDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr) << m_messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(doc->Title(), QStringLiteral("odd.gob"));
    EXPECT_TRUE(doc->PathName().isEmpty());

    // Save asks for a file; cancelled, nothing is written anywhere.
    m_fileAnswers.push_back(QString());
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(ImportExportTest, ArchiveOpenIsRefusedOrCancelledWithoutChange)
{
    MakeApp();
    // Cancelled: nothing opens, no message.
    AnswerLevels(-1);
    // Cleared so the loop below sees only what the cancelled open said. Other messages are
    // allowed, but none may name the archive.
    m_messages.clear();
    EXPECT_EQ(Open(WriteGob("two.gob")), nullptr);
    EXPECT_TRUE(m_app->Documents().empty());
    for (const QString& message : m_messages)
        EXPECT_FALSE(message.contains(QStringLiteral("two.gob"))) << message.toStdString();

    // With another level open: refused with a message, the product as it was.
    CQzEditDoc* other = m_app->NewDocument();
    ASSERT_NE(other, nullptr);
    m_app->m_settings.m_product = 0;
    for (const char* name : {"two.goo", "project.qzp"}) {
        SCOPED_TRACE(name);
        m_messages.clear();
        // The project is written as an empty file. WriteGob is kept for the archive, which needs
        // the two-level content.
        const fs::path path = name == std::string("project.qzp") ? Temp() / name : WriteGob(name);
        if (name == std::string("project.qzp"))
            WriteFileAtomic(path, {});
        EXPECT_EQ(Open(path), nullptr);
        // Exactly one message, naming the file. The product staying 0 even for ".goo" shows that
        // the refusal comes before the switch seen in the first test.
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_TRUE(m_messages[0].contains(QString::fromLatin1(name)))
            << m_messages[0].toStdString();
        EXPECT_EQ(m_app->Documents().size(), 1u);
        EXPECT_EQ(m_app->m_settings.m_product, 0);
    }
}

TEST_F(ImportExportTest, SaveAsOffersTheProductsArchiveAndKeepsAProjectPath)
{
    MakeApp();
    CQzEditDoc* doc = m_app->NewDocument();
    ASSERT_NE(doc, nullptr);
    QStringList filters;
    std::vector<QString> answers;
    // Records each request's filter and pops the next queued answer. An empty queue gives an empty
    // string, that is, a cancel. The old hook is put back after the two calls.
    const CFileDialogHook old = SetFileDialogHook([&](CFileDialogRequest& request) {
        filters << request.filter;
        if (answers.empty())
            return QString();
        const QString answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    m_app->m_settings.m_product = 0;
    // No answer is queued, so this Save As is cancelled, but its filter for product 0 is still
    // recorded.
    doc->OnFileSaveAs();
    m_app->m_settings.m_product = 1;
    answers.push_back(Q(Temp() / "canyon.qzp"));
    doc->SetModifiedFlag(true);
    // The document is flagged as modified first, so the check below shows that an export to a
    // project leaves the flag set.
    doc->OnFileSaveAs();
    SetFileDialogHook(old);
    ASSERT_EQ(filters.size(), 2);
    // The filters use the pipe-separated form and end in a double pipe. Only the last entry
    // depends on the product: GOB for 0, GOO for 1.
    const QString common =
        QStringLiteral("QzEdit Files (*.qze)|*.qze|QzEdit Project Files (*.qzp)|*.qzp|"
                       "Korvath/Varnok Level Files (*.qzl)|*.qzl|");
    EXPECT_EQ(filters[0], common + QStringLiteral("GOB Files (*.gob)|*.gob||"));
    EXPECT_EQ(filters[1], common + QStringLiteral("GOO Files (*.goo)|*.goo||"));

    // The project became the document's path; the export leaves the modified flag.
    EXPECT_EQ(doc->PathName(), Q(Temp() / "canyon.qzp"));
    EXPECT_TRUE(doc->IsModified());
    // The project is written as a folder named after the project file's stem, holding episode.qz
    // and qzl/qzedit.qzl.
    EXPECT_TRUE(fs::is_regular_file(Temp() / "canyon" / "episode.qz"));
    EXPECT_TRUE(fs::is_regular_file(Temp() / "canyon" / "qzl" / "qzedit.qzl"));
}

TEST_F(ImportExportTest, AFailedExportIsReportedAndTheLevelStaysModified)
{
    MakeApp();
    CQzEditDoc* doc = m_app->NewDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    m_messages.clear();
    // The "missing" folder does not exist, so the export fails. The check below shows it is not
    // created either.
    EXPECT_FALSE(doc->SaveAs(Q(Temp() / "missing" / "p.qzp")));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(QStringLiteral("p.qzp"))) << m_messages[0].toStdString();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->PathName().isEmpty());
    EXPECT_FALSE(fs::exists(Temp() / "missing"));
}

TEST_F(ImportExportTest, AnExportedProjectOpensAsTheSameLevel)
{
    MakeApp();
    CQzEditDoc* doc = m_app->NewDocument();
    ASSERT_NE(doc, nullptr);
    *doc->m_level = MakeTwoJoinedRooms();
    doc->m_history.Clear();
    AddLevelFile(*doc->m_level, "wall.mat", "wall");
    // A backslash-separated path, which must come back unchanged from the project.
    doc->m_level->m_levelFiles.m_entries[0]->m_path = "mat\\wall.mat";
    // CRLF line ends, which must survive the round trip byte for byte.
    doc->m_fields.m_messageText = "MSGS 0\r\nEND\r\n";
    doc->m_fields.m_lightPower = 2;
    doc->m_fields.m_startCogOn = doc->m_fields.m_goalsCogOn = 0;
    ASSERT_TRUE(doc->SaveAs(Q(Temp() / "round.qzp"))) << doc->LastError().toStdString();
    // The expected level file is produced with the same writer and resources before the document
    // closes. It is compared at the end with qzl/qzedit.qzl in the project folder.
    const std::string written = WriteQzl(*doc->m_level, m_app->m_product.m_resources, 0);
    CloseWithoutSaving(*doc);
    // Pending events are run before the document list is checked for being empty.
    QApplication::processEvents();
    ASSERT_TRUE(m_app->Documents().empty());

    CQzEditDoc* back = Open(Temp() / "round.qzp");
    ASSERT_NE(back, nullptr) << m_messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(back->m_fields.m_messageText, "MSGS 0\r\nEND\r\n");
    EXPECT_EQ(back->m_fields.m_lightPower, 2);
    EXPECT_EQ(back->m_level->m_sectors.size(), 2u);
    ASSERT_EQ(back->m_level->m_levelFiles.m_entries.size(), 1u);
    EXPECT_EQ(back->m_level->m_levelFiles.m_entries[0]->m_path, "mat\\wall.mat");
    // A reopened project keeps the project as its path and opens unmodified, unlike an imported
    // archive level.
    EXPECT_EQ(back->PathName(), Q(Temp() / "round.qzp"));
    EXPECT_FALSE(back->IsModified());
    const std::vector<std::uint8_t> onDisk = ReadFileBytes(Temp() / "round" / "qzl" / "qzedit.qzl");
    EXPECT_EQ(std::string(onDisk.begin(), onDisk.end()), written);
}

TEST_F(ImportExportTest, SaveAsTextLevelAsksBeforeWritingCogValuesThatCannotBeRenumbered)
{
    CQzEditDoc* doc = StartShownWithDocument();
    ASSERT_NE(doc, nullptr);
    // Two joined rooms; cog 0's script is found nowhere, cog 1's is the level's own, and both
    // name the second room's first surface.
    CQzlSections level = MakeTwoJoinedRooms();
    AddLevelFile(level, "door.cog", "symbols\nsurface door\nend\n");
    // Each box room has six surfaces (0–5 and 6–11), so the value "6" is the second room's first
    // surface.
    AddCog(level, "lost.cog", {"6"});
    AddCog(level, "door.cog", {"6"});
    C3dView& engine = GiveDocumentEngine(*doc, std::move(level));
    CMainFrame& frame = *m_app->m_pMainFrame;

    // Split splits the first room's floor and appends the new piece to the room's list.
    engine.m_selection.m_sector = 0;
    engine.m_selection.m_surface = BoxSurface(*doc->m_level, 0, kBoxFloor);
    engine.GetDocument().m_gridOn = 1;
    // The two picked nodes run along z at x = 0.5, across the first room's floor.
    engine.m_selection.m_pickedNodes = {{0.5f, 0, 0.2f}, {0.5f, 0, 0.8f}};
    TriggerCommand(frame, Cmd::kSplit);
    // Twelve surfaces (two rooms of six) plus the new piece make 13.
    ASSERT_EQ(doc->m_level->m_surfaces.size(), 13u);
    ASSERT_EQ(doc->m_level->m_sectors[0]->m_surfaces.back(), 12);

    // No: the question names the cog, nothing else is said and nothing is written.
    const fs::path path = Temp() / "split.qzl";
    m_messages.clear();
    // No answers the question and the path answers the file dialog. The one message expected is
    // the question itself.
    m_answers = {QMessageBox::No};
    m_fileAnswers = {Q(path)};
    TriggerCommand(frame, Cmd::kFileSaveAs);
    ASSERT_EQ(m_messages.size(), 1) << m_messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_messages[0].contains(QStringLiteral("cog 0 (script \"lost.cog\")")))
        << m_messages[0].toStdString();
    // Cog 1's script declares its value as a surface, so it can be renumbered and is not asked
    // about.
    EXPECT_FALSE(m_messages[0].contains(QStringLiteral("cog 1 ")));
    EXPECT_FALSE(fs::exists(path));
    // Answering No leaves the level as it was in memory.
    EXPECT_EQ(doc->m_level->m_sectors[0]->m_surfaces.back(), 12);

    // Yes: written; cog 0 keeps its value, cog 1 follows the surface it named.
    m_messages.clear();
    m_answers = {QMessageBox::Yes};
    m_fileAnswers = {Q(path)};
    TriggerCommand(frame, Cmd::kFileSaveAs);
    ASSERT_EQ(m_messages.size(), 1) << m_messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(fs::exists(path));
    CQzlSections back;
    // Only the written file is renumbered.
    ReadQzl(back, ReadFileBytes(path), 0);
    // Surfaces are written room by room, and room 0 now has seven (0–6). So room 1 starts at 7
    // instead of 6, and cog 1's value follows it to "7".
    EXPECT_EQ(back.m_sectors[1]->m_surfaces.front(), 7);
    ASSERT_EQ(back.m_cogs.size(), 2u);
    EXPECT_EQ(back.m_cogs[0]->m_values, std::vector<std::string>{"6"});
    EXPECT_EQ(back.m_cogs[1]->m_values, std::vector<std::string>{"7"});
}
