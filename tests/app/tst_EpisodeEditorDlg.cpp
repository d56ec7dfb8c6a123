// The Episode Editor driven by control id: the fields shown, OK storing every field (and marking
// the document modified only when one changed), Cancel changing nothing, stored values outside
// the lists kept, and the document's command opening it modally.

#include "AppTestSupport.h"

#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "commands/CommandIds.h"
#include "episode/StartGoalsCogs.h"
#include "episode/ui/EpisodeEditorDlg.h"
#include "ui/DialogIds.h"
#include "widgets/ItemInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>

#include <string>

namespace {

class EpisodeEditorDlgTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQApplication(); }

    // Each test starts from the default document fields, and the dialog writes its results back
    // into this same object, so the tests read the outcome straight from m_fields.
    CDocumentFields m_fields = DefaultDocumentFields();
    // Counts calls of the callback handed to the dialog: 1 means the document was marked modified
    // once, 0 means not at all.
    int m_modified = 0;
};

QComboBox* List(QWidget& dialog, int id)
{
    return Control<QComboBox>(dialog, id);
}

// Keeps the list order, so comparing against a QStringList checks both the texts and their
// positions.
QStringList Items(QComboBox& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

TEST_F(EpisodeEditorDlgTest, ShowsTheFieldsAndTheLists)
{
    // Each list gets its own index here, so a mix-up between lists shows up; type 2 is the third
    // entry, "Multi Player".
    m_fields.m_episodeType = 2;
    m_fields.m_levelKind = 1;
    m_fields.m_lightPower = 6;
    m_fields.m_darkPower = 7;
    CEpisodeEditorDlg dialog(m_fields, [this] { ++m_modified; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Episode Editor"));
    EXPECT_EQ(Control<QLineEdit>(dialog, Ctl::kEpisodeTitle)->text(),
              QStringLiteral("QzEdit Level"));
    EXPECT_EQ(Control<QLineEdit>(dialog, Ctl::kEpisodeLevelFile)->text(),
              QStringLiteral("qzedit.qzl"));
    // Only the first three type names are fixed; the list has a fourth entry whose text is not
    // checked.
    EXPECT_EQ(Items(*List(dialog, Ctl::kEpisodeType)).mid(0, 3),
              (QStringList{"Single User", "Death Match", "Multi Player"}));
    EXPECT_EQ(List(dialog, Ctl::kEpisodeType)->count(), 4);
    EXPECT_EQ(Items(*List(dialog, Ctl::kEpisodeKind)),
              (QStringList{"Level", "Cut Scene", "Decision"}));
    // Both power lists have 9 entries: "None" plus four shared names come first, and the last four
    // differ between light and dark.
    const QStringList light = Items(*List(dialog, Ctl::kEpisodeLightPower));
    const QStringList dark = Items(*List(dialog, Ctl::kEpisodeDarkPower));
    ASSERT_EQ(light.size(), 9);
    ASSERT_EQ(dark.size(), 9);
    EXPECT_EQ(light.front(), QStringLiteral("None"));
    EXPECT_EQ(light.mid(0, 5), dark.mid(0, 5));
    for (int i = 5; i < 9; ++i)
        EXPECT_FALSE(dark.contains(light[i])) << i;
    // The stored numbers serve directly as list positions, as the indexes 2, 1, 6 and 7 show.
    EXPECT_EQ(List(dialog, Ctl::kEpisodeType)->currentIndex(), 2);
    EXPECT_EQ(List(dialog, Ctl::kEpisodeKind)->currentIndex(), 1);
    EXPECT_EQ(List(dialog, Ctl::kEpisodeLightPower)->currentIndex(), 6);
    EXPECT_EQ(List(dialog, Ctl::kEpisodeDarkPower)->currentIndex(), 7);
    // The message text is shown with the control's own line ends.
    const QString objectives = Control<QTextEdit>(dialog, Ctl::kEpisodeObjectives)->toPlainText();
    EXPECT_TRUE(objectives.startsWith(QStringLiteral("MSGS 4\n\"QZEDIT\"")));
    EXPECT_FALSE(objectives.contains(QLatin1Char('\r')));
}

TEST_F(EpisodeEditorDlgTest, OkStoresEveryFieldAndMarksModified)
{
    CEpisodeEditorDlg dialog(m_fields, [this] { ++m_modified; });
    dialog.show();
    TypeInto(*Control<QLineEdit>(dialog, Ctl::kEpisodeTitle), QStringLiteral("Deep Mine"));
    TypeInto(*Control<QLineEdit>(dialog, Ctl::kEpisodeLevelFile), QStringLiteral("MINE.QZL"));
    // ChooseComboItem reports whether the pick succeeded; 3 is the last type entry, and 8 is the
    // last power entry.
    ASSERT_TRUE(ChooseComboItem(*List(dialog, Ctl::kEpisodeType), 3));
    ASSERT_TRUE(ChooseComboItem(*List(dialog, Ctl::kEpisodeKind), 2));
    ASSERT_TRUE(ChooseComboItem(*List(dialog, Ctl::kEpisodeLightPower), 8));
    ASSERT_TRUE(ChooseComboItem(*List(dialog, Ctl::kEpisodeDarkPower), 5));
    Control<QTextEdit>(dialog, Ctl::kEpisodeObjectives)
        ->setPlainText(QStringLiteral("MSGS 1\n\"A\"\t0\t\"B\"\nEND\n"));
    Click(dialog, Ctl::kOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_fields.m_episodeTitle, "Deep Mine");
    // Lower-cased only when the episode file is written.
    EXPECT_EQ(m_fields.m_levelFileName, "MINE.QZL");
    EXPECT_EQ(m_fields.m_episodeType, 3);
    EXPECT_EQ(m_fields.m_levelKind, 2);
    EXPECT_EQ(m_fields.m_lightPower, 8);
    EXPECT_EQ(m_fields.m_darkPower, 5);
    // Stored with the message file's CR LF line ends.
    EXPECT_EQ(m_fields.m_messageText, "MSGS 1\r\n\"A\"\t0\t\"B\"\r\nEND\r\n");
    // Exactly one call, even though every field changed.
    EXPECT_EQ(m_modified, 1);
}

TEST_F(EpisodeEditorDlgTest, UnchangedOkAndCancelLeaveTheFields)
{
    // Bare line feeds in the stored text and values outside the lists (a damaged file) stay
    // byte for byte when nothing was edited.
    m_fields.m_messageText = "MSGS 0\nEND\n";
    // The type list ends at index 3, so 7 and -2 match no entry and the list shows no selection
    // (-1); OK must not store that -1 back.
    m_fields.m_episodeType = 7;
    m_fields.m_lightPower = -2;
    const CDocumentFields before = m_fields;
    {
        CEpisodeEditorDlg dialog(m_fields, [this] { ++m_modified; });
        EXPECT_EQ(List(dialog, Ctl::kEpisodeType)->currentIndex(), -1);
        Click(dialog, Ctl::kOk);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Compares the whole struct, so any field touched by the unchanged OK fails here.
    EXPECT_EQ(m_fields, before);
    EXPECT_EQ(m_modified, 0);

    CEpisodeEditorDlg dialog(m_fields, [this] { ++m_modified; });
    dialog.show();
    TypeInto(*Control<QLineEdit>(dialog, Ctl::kEpisodeTitle), QStringLiteral("Other"));
    ASSERT_TRUE(ChooseComboItem(*List(dialog, Ctl::kEpisodeKind), 1));
    Control<QTextEdit>(dialog, Ctl::kEpisodeObjectives)->setPlainText(QStringLiteral("x"));
    // Cancel comes after edits to a text field, a list and the message text, and none of them may
    // reach the fields.
    Click(dialog, Ctl::kCancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_fields, before);
    EXPECT_EQ(m_modified, 0);
}

class EpisodeEditorLevelFileTest : public AppTest {};

TEST_F(EpisodeEditorLevelFileTest, AnEmptyLevelFileIsRefusedWithAMessage)
{
    CDocumentFields fields = DefaultDocumentFields();
    const CDocumentFields before = fields;
    int modified = 0;
    CEpisodeEditorDlg dialog(fields, [&modified] { ++modified; });
    dialog.show();
    QLineEdit& levelFile = *Control<QLineEdit>(dialog, Ctl::kEpisodeLevelFile);
    // Two refused inputs: an empty field and one holding only spaces.
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(typed.toStdString());
        // m_messages collects every message box shown during the test, so each pass must raise
        // exactly one.
        m_messages.clear();
        // Typing "x" and deleting it empties the field through key events; for the second case
        // three spaces are then typed, and the ASSERT confirms the field holds exactly that.
        TypeInto(levelFile, QStringLiteral("x"));
        PressKey(levelFile, Qt::Key_Backspace);
        if (!typed.isEmpty())
            TypeInto(levelFile, typed);
        ASSERT_EQ(levelFile.text(), typed);
        Click(dialog, Ctl::kOk);
        EXPECT_EQ(m_messages,
                  QStringList{QStringLiteral("Please enter the name of the level file.")});
        // The refusal keeps the dialog open and stores nothing.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(fields, before);
        EXPECT_EQ(modified, 0);
    }
    // A name: stored, the dialog closes.
    m_messages.clear();
    TypeInto(levelFile, QStringLiteral("mine.qzl"));
    Click(dialog, Ctl::kOk);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(fields.m_levelFileName, "mine.qzl");
    EXPECT_EQ(modified, 1);
}

class EpisodeEditorCommandTest : public AppTest {};

TEST_F(EpisodeEditorCommandTest, CommandOpensTheDialogOnTheDocument)
{
    CQzEditDoc* doc = StartShownWithDocument();
    ASSERT_NE(doc, nullptr);
    // Clearing the flag first means the later IsModified checks reflect only this command.
    doc->SetModifiedFlag(false);
    {
        // The lambda answers the modal dialog the command opens. The scope ends this answer before
        // the second one is set up, and Answered() shows the dialog really appeared.
        CModalAnswer answer([](QWidget& dialog) {
            // The dialog's object name carries its dialog id as a number.
            EXPECT_EQ(dialog.objectName(), QString::number(Dlg::kEpisodeEditor));
            ASSERT_TRUE(ChooseComboItem(*List(dialog, Ctl::kEpisodeLightPower), 6));
            Click(dialog, Ctl::kCancel);
        });
        TriggerCommand(*m_app->m_pMainFrame, Cmd::kEpisodeEditor);
        EXPECT_TRUE(answer.Answered());
    }
    // 0 is the default light power, so Cancel kept the document's value despite the pick of 6.
    EXPECT_EQ(doc->m_fields.m_lightPower, 0);
    EXPECT_FALSE(doc->IsModified());

    CModalAnswer answer([](QWidget& dialog) {
        ASSERT_TRUE(ChooseComboItem(*List(dialog, Ctl::kEpisodeLightPower), 6));
        Click(dialog, Ctl::kOk);
    });
    TriggerCommand(*m_app->m_pMainFrame, Cmd::kEpisodeEditor);
    EXPECT_TRUE(answer.Answered());
    // With OK the pick reaches the document's own fields, and the dialog's callback sets the
    // modified flag.
    EXPECT_EQ(doc->m_fields.m_lightPower, 6);
    EXPECT_TRUE(doc->IsModified());
}

}  // namespace
