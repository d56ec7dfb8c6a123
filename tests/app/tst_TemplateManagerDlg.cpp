// The Template Manager and its entry editor driven by control id: the check boxes (hidden with no
// document) and their filters, numbers with gaps, Add shown at the end and refused for a
// duplicate, Delete renumbering and refused for a referenced entry, header sorting, OK writing the
// user's copy and replacing the product's list, a failed write keeping it; the entry editor's
// "&Add 3do" and "&Add Cog"; the document's and the application's commands.

#include "AppTestSupport.h"

#include "SyntheticGame.h"
#include "app/MainFrame.h"
#include "app/QzEditDoc.h"
#include "engine/3doModel.h"
#include "engine/RenderData.h"
#include "framework/FileIO.h"
#include "framework/Settings.h"
#include "framework/StringUtil.h"
#include "level/QzlSections.h"
#include "level/QzlTemplate.h"
#include "level/QzlThing.h"
#include "level/TemplateList.h"
#include "resources/ui/DragListCtrl.h"
#include "resources/ui/EditTemplateDlg.h"
#include "resources/ui/TemplateManagerDlg.h"
#include "support/FixtureLevels.h"
#include "widgets/ItemInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests the template manager dialog and its entry editor by finding controls by id and driving
// them with clicks, typed text and queued answers for modal and file dialogs. The fixture builds a
// five-entry product list and a two-entry level list; each dialog edits its own working list, and
// its save callback records the names and returns a message that, when not empty, is shown and
// keeps the dialog open. Each test registers its OnModal handler before the click or command that
// opens the modal dialog, since that handler is what answers it. The later tests restart the
// application with a document and trigger the Template Manager command, then check the user's
// written file, the product list and the models of the level's things.
CTemplateEntries Entries(std::initializer_list<std::array<const char*, 3>> rows)
{
    CTemplateEntries entries;
    for (const auto& row : rows)
        entries.push_back(MakeTemplate(row[0], row[1], row[2]));
    return entries;
}

// Fixture whose lists and save callback are shared by every dialog a test opens.
class TemplateManagerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        MakeApp();
        // _base is the root ("none"); _decor and +smoke are based on _base, crate and lamp on
        // _decor, so _base is referenced by #2 and #4 and _decor by #3 and #5.
        m_product = Entries({{"_base", "none", "size=0.05"},
                             {"_decor", "_base", "type=decor"},
                             {"crate", "_decor", "model3d=crate.3do size=0.1"},
                             {"+smoke", "_base", "timer=1"},
                             {"lamp", "_decor", "model3d=lamp.3do"}});
        // The level names only crate and +smoke, so the "used" filter keeps product entries #3 and
        // #4.
        m_level = Entries({{"crate", "", ""}, {"+smoke", "", ""}});
    }

    // The dialog, shown.
    std::unique_ptr<CTemplateManagerDlg> Dialog(bool withLevel)
    {
        // Passing no level hides the check boxes; the callback keeps the names it was handed in
        // m_saved and returns m_saveMessage as the outcome of OK.
        auto dialog = std::make_unique<CTemplateManagerDlg>(
            m_product, withLevel ? &m_level : nullptr, m_app->m_settings,
            [this](const CTemplateEntries& entries) {
                m_saved = Names(entries);
                return m_saveMessage;
            });
        // Shown so that clicks land and isVisible can tell whether OK closed the dialog.
        dialog->show();
        return dialog;
    }

    // Lists are compared by name and order only.
    static std::vector<std::string> Names(const CTemplateEntries& entries)
    {
        std::vector<std::string> names;
        for (const auto& entry : entries)
            names.push_back(entry->m_name);
        return names;
    }

    // "#" and name of each row.
    static QStringList Rows(QDialog& dialog)
    {
        QStringList rows;
        // Column 0 holds the entry's number in the working list, so a filtered view shows gaps
        // such as "3 crate", "5 lamp".
        auto* list = Control<CDragListCtrl>(dialog, Ctl::kTplMgrList);
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            rows << list->topLevelItem(row)->text(0) + " " + list->topLevelItem(row)->text(1);
        return rows;
    }

    // A click on row, with modifiers.
    static void SelectRow(QDialog& dialog, int row,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        auto* list = Control<CDragListCtrl>(dialog, Ctl::kTplMgrList);
        ASSERT_NE(list, nullptr);
        // The row index is streamed into the failure message.
        ASSERT_TRUE(ClickTreeItem(*list, list->topLevelItem(row), modifiers)) << row;
    }

    // A click on the heading of column.
    static void ClickHeading(QDialog& dialog, int column)
    {
        auto* list = Control<CDragListCtrl>(dialog, Ctl::kTplMgrList);
        ASSERT_NE(list, nullptr);
        QHeaderView* header = list->header();
        // The rectangle is clipped to the visible viewport, so a column that is scrolled off or
        // has no width fails the assert rather than clicking some other place.
        const QRect section = QRect(header->sectionViewportPosition(column), 0,
                                    header->sectionSize(column), header->height())
                                  .intersected(header->viewport()->rect());
        ASSERT_FALSE(section.isEmpty()) << column;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, section.center());
        // Lets the sort triggered by the click finish before the rows are read.
        QApplication::processEvents();
    }

    // Edit, Add and Delete must enable and disable together; the state of Edit is returned after
    // the other two are checked against it.
    static bool RowButtonsEnabled(QDialog& dialog)
    {
        const bool edit = Control<QPushButton>(dialog, Ctl::kTplMgrEdit)->isEnabled();
        EXPECT_EQ(Control<QPushButton>(dialog, Ctl::kTplMgrAdd)->isEnabled(), edit);
        EXPECT_EQ(Control<QPushButton>(dialog, Ctl::kTplMgrDelete)->isEnabled(), edit);
        return edit;
    }

    CTemplateEntries m_product;
    CTemplateEntries m_level;
    // Names handed to the save callback on its latest call.
    std::vector<std::string> m_saved;
    // Outcome the save callback returns; tests set it to make OK fail.
    std::string m_saveMessage;
};

TEST_F(TemplateManagerTest, WithoutADocumentEveryEntryIsListedAndTheCheckBoxesAreHidden)
{
    // Both filters are switched on to show they are ignored when there is no document.
    m_app->m_settings.m_templatesUsed = 1;
    m_app->m_settings.m_templatesSimple = 1;
    auto dialog = Dialog(false);
    EXPECT_TRUE(Control<QCheckBox>(*dialog, Ctl::kTplMgrUsed)->isHidden());
    EXPECT_TRUE(Control<QCheckBox>(*dialog, Ctl::kTplMgrSimple)->isHidden());
    EXPECT_EQ(Rows(*dialog), (QStringList{"1 _base", "2 _decor", "3 crate", "4 +smoke", "5 lamp"}));
    EXPECT_EQ(dialog->windowTitle(), "Template Manager");
    auto* list = Control<CDragListCtrl>(*dialog, Ctl::kTplMgrList);
    EXPECT_EQ(list->headerItem()->text(3), "Parameters");
    // Column 2 is "Based On" and column 3 "Parameters", here of crate, row 2.
    EXPECT_EQ(list->topLevelItem(2)->text(2), "_decor");
    EXPECT_EQ(list->topLevelItem(2)->text(3), "model3d=crate.3do size=0.1");
    // No row is selected at first, so the row buttons start disabled.
    EXPECT_FALSE(RowButtonsEnabled(*dialog));
    SelectRow(*dialog, 1);
    EXPECT_TRUE(RowButtonsEnabled(*dialog));
    // Ctrl with the click takes the selection away, and the buttons with it.
    SelectRow(*dialog, 1, Qt::ControlModifier);
    EXPECT_FALSE(RowButtonsEnabled(*dialog));
}

TEST_F(TemplateManagerTest, FiltersShowNumbersWithGapsAndAreKeptInTheSettings)
{
    auto dialog = Dialog(true);
    auto* used = Control<QCheckBox>(*dialog, Ctl::kTplMgrUsed);
    auto* simple = Control<QCheckBox>(*dialog, Ctl::kTplMgrSimple);
    EXPECT_FALSE(used->isHidden());
    // The numbers keep the entries' positions in the product list.
    used->click();
    EXPECT_EQ(Rows(*dialog), (QStringList{"3 crate", "4 +smoke"}));
    // Each click is written to the settings at once, not when the dialog closes.
    EXPECT_EQ(m_app->m_settings.m_templatesUsed, 1);
    simple->click();
    EXPECT_EQ(Rows(*dialog), (QStringList{"3 crate"}));
    EXPECT_EQ(m_app->m_settings.m_templatesSimple, 1);
    used->click();
    // With "used" off and "simple" on, crate and lamp remain of the five.
    EXPECT_EQ(Rows(*dialog), (QStringList{"3 crate", "5 lamp"}));
    EXPECT_EQ(m_app->m_settings.m_templatesUsed, 0);

    // A new dialog starts from the settings.
    auto again = Dialog(true);
    // The new dialog reads its check boxes back from the settings the first dialog changed.
    EXPECT_FALSE(Control<QCheckBox>(*again, Ctl::kTplMgrUsed)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(*again, Ctl::kTplMgrSimple)->isChecked());
    EXPECT_EQ(Rows(*again), (QStringList{"3 crate", "5 lamp"}));
}

TEST_F(TemplateManagerTest, AddShowsTheNewEntryAtTheEndAndRefusesADuplicate)
{
    m_app->m_settings.m_templatesUsed = 1;
    auto dialog = Dialog(true);
    // With "used" on, row 0 is crate, not _base.
    SelectRow(*dialog, 0);  // crate
    OnModal<CEditTemplateDlg>(m_app.get(), [](CEditTemplateDlg& editor) {
        EXPECT_EQ(editor.objectName(), Id(Dlg::kAddTemplate));
        EXPECT_EQ(editor.windowTitle(), "Add Template");
        auto* name = Control<QLineEdit>(editor, Ctl::kTplEntryName);
        EXPECT_FALSE(name->isReadOnly());
        // The editor starts from the selected entry's name, and its based-on is fixed.
        EXPECT_EQ(name->text(), "crate");
        EXPECT_TRUE(Control<QLineEdit>(editor, Ctl::kTplEntryBasedOn)->isReadOnly());
        EXPECT_EQ(Control<QPlainTextEdit>(editor, Ctl::kTplEntryParams)->font().family(),
                  "Courier New");
        TypeInto(*name, QStringLiteral("bigcrate"));
        Click(editor, Ctl::kOk);
    });
    Click(*dialog, Ctl::kTplMgrAdd);
    // Shown at the end although the level does not use it.
    EXPECT_EQ(Rows(*dialog), (QStringList{"3 crate", "4 +smoke", "6 bigcrate"}));
    ASSERT_EQ(dialog->WorkingList().size(), 6U);
    // The new entry takes crate's parameters; its based-on and model follow from them, the model
    // read out of "model3d=crate.3do".
    EXPECT_EQ(dialog->WorkingList()[5]->m_basedOn, "_decor");
    EXPECT_EQ(dialog->WorkingList()[5]->m_model, "crate.3do");

    // Row 1 is +smoke; the name "LAMP" clashes with "lamp", so the duplicate check ignores case.
    SelectRow(*dialog, 1);
    OnModal<CEditTemplateDlg>(m_app.get(), [](CEditTemplateDlg& editor) {
        TypeInto(*Control<QLineEdit>(editor, Ctl::kTplEntryName), QStringLiteral("LAMP"));
        Click(editor, Ctl::kOk);
    });
    Click(*dialog, Ctl::kTplMgrAdd);
    EXPECT_EQ(m_messages, QStringList{"The specified template name exist already."});
    // The refused name leaves the working list at six entries.
    EXPECT_EQ(dialog->WorkingList().size(), 6U);
}

TEST_F(TemplateManagerTest, EditChangesOnlyTheParameters)
{
    auto dialog = Dialog(false);
    // Without a level all five rows show, so row 4 is lamp.
    SelectRow(*dialog, 4);
    OnModal<CEditTemplateDlg>(m_app.get(), [](CEditTemplateDlg& editor) {
        EXPECT_EQ(editor.windowTitle(), "EditTemplate");
        EXPECT_TRUE(Control<QLineEdit>(editor, Ctl::kTplEntryName)->isReadOnly());
        auto* params = Control<QPlainTextEdit>(editor, Ctl::kTplEntryParams);
        params->clear();
        // Typed and pasted text arrives in lower case; Return makes a line break.
        QTest::keyClicks(params, "Model3d=Torch");
        QTest::keyClick(params, Qt::Key_Return);
        QApplication::clipboard()->setText(QStringLiteral(".3DO"));
        params->paste();
        EXPECT_EQ(params->toPlainText(), "model3d=torch\n.3do");
        // After the input checks the text is replaced with a model name that ends in ".3do".
        params->setPlainText("model3d=torch.3do");
        Click(editor, Ctl::kOk);
    });
    Click(*dialog, Ctl::kTplMgrEdit);
    const CQzlTemplate& lamp = *dialog->WorkingList()[4];
    EXPECT_EQ(lamp.m_name, "lamp");
    EXPECT_EQ(lamp.m_params, "model3d=torch.3do");
    // The model is derived again from the new parameters.
    EXPECT_EQ(lamp.m_model, "torch.3do");
    EXPECT_EQ(Control<CDragListCtrl>(*dialog, Ctl::kTplMgrList)->topLevelItem(4)->text(3),
              "model3d=torch.3do");
    // The product's list is untouched until OK.
    EXPECT_EQ(m_product[4]->m_params, "model3d=lamp.3do");
}

TEST_F(TemplateManagerTest, DeleteRenumbersAndRefusesAReferencedEntry)
{
    auto dialog = Dialog(false);
    // Row 1 is _decor; crate (#3) is the first entry that refers to it, so its number is named in
    // the message.
    SelectRow(*dialog, 1);
    Click(*dialog, Ctl::kTplMgrDelete);
    EXPECT_EQ(m_messages, QStringList{"The selected template entry at #2 cannot be\n"
                                      "deleted since it is referenced at entry #3."});
    EXPECT_EQ(dialog->WorkingList().size(), 5U);
    // Row 2 is crate, which nothing refers to; +smoke and lamp move up to #3 and #4.
    SelectRow(*dialog, 2);
    Click(*dialog, Ctl::kTplMgrDelete);
    EXPECT_EQ(Rows(*dialog), (QStringList{"1 _base", "2 _decor", "3 +smoke", "4 lamp"}));
    // The delete clears the selection.
    EXPECT_FALSE(RowButtonsEnabled(*dialog));
}

TEST_F(TemplateManagerTest, HeaderClicksToggleTheSortDirection)
{
    auto dialog = Dialog(false);
    // Ascending by name in ASCII order: '+' (43) before '_' (95) before the lower-case letters, so
    // +smoke, _base, _decor, crate, lamp.
    const QStringList byNameUp{"4 +smoke", "1 _base", "2 _decor", "3 crate", "5 lamp"};
    const QStringList byNameDown{"5 lamp", "3 crate", "2 _decor", "1 _base", "4 +smoke"};
    SelectRow(*dialog, 0);
    ClickHeading(*dialog, 1);
    const QStringList first = Rows(*dialog);
    // The first click's direction is not fixed, so either order is accepted; the second click must
    // flip it.
    EXPECT_TRUE(first == byNameUp || first == byNameDown) << first.join(",").toStdString();
    // Sorting clears the selection.
    EXPECT_FALSE(RowButtonsEnabled(*dialog));
    ClickHeading(*dialog, 1);
    EXPECT_EQ(Rows(*dialog), first == byNameUp ? byNameDown : byNameUp);

    // The direction lives on into the next dialog.
    const QStringList last = Rows(*dialog);
    auto again = Dialog(false);
    // The new dialog's first click on the same heading flips the direction the old dialog left.
    ClickHeading(*again, 1);
    EXPECT_EQ(Rows(*again), last == byNameUp ? byNameDown : byNameUp);

    // "Based On" compares the based-on names; "Parameters" does not sort.
    ClickHeading(*dialog, 3);
    // A click on "Parameters" leaves the order as it was.
    EXPECT_EQ(Rows(*dialog), last);
    ClickHeading(*dialog, 2);
    const QStringList byBase = Rows(*dialog);
    // Descending order puts _base, whose based-on "none" is the greatest, first; direction and the
    // order of ties are not fixed, so other fronts are accepted.
    EXPECT_TRUE(byBase.front() == "2 _decor" || byBase.front() == "1 _base" ||
                byBase.front() == "3 crate")
        << byBase.join(",").toStdString();
    ClickHeading(*dialog, 0);
    const QStringList byNumber = Rows(*dialog);
    // Ascending by number starts at 1 _base, descending at 5 lamp.
    EXPECT_TRUE(byNumber.front() == "1 _base" || byNumber.front() == "5 lamp");
}

TEST_F(TemplateManagerTest, OkHandsTheListOverAndAFailureKeepsTheDialogOpen)
{
    auto dialog = Dialog(false);
    dialog->show();
    // A non-empty message makes the callback fail.
    m_saveMessage = "Cannot write \"korvath.dat\".";
    Click(*dialog, Ctl::kOk);
    EXPECT_EQ(m_messages, QStringList{"Cannot write \"korvath.dat\"."});
    EXPECT_TRUE(dialog->isVisible());
    // The failing callback was still handed all five entries.
    EXPECT_EQ(m_saved.size(), 5U);
    m_saveMessage.clear();
    Click(*dialog, Ctl::kOk);
    // With an empty message OK accepts the dialog.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(TemplateManagerTest, AddModelAndCogFillTheParameters)
{
    // The upper-case file name shows that the name and the parameters take it in lower case.
    const std::filesystem::path model = Temp() / "disk" / "Torch.3DO";
    const std::string text = MakeSynthetic3do("torch", "metal.mat", 8, 8, 0.5f, 0.5f, 1.0f);
    std::filesystem::create_directories(model.parent_path());
    WriteFileAtomic(model, std::vector<std::uint8_t>(text.begin(), text.end()));
    // The radius the model states is what size and movesize must become.
    const std::string radius = ModelRadiusText(text);
    ASSERT_FALSE(radius.empty());

    // The editor is built directly with its fields set; exec below opens it, and OnModal answers
    // it.
    CEditTemplateDlg editor(Dlg::kAddTemplate);
    editor.m_name = "lamp";
    editor.m_basedOn = "_decor";
    editor.m_params = "model3d=lamp.3do size=0.1 movesize=0.2 mass=2";
    OnModal<CEditTemplateDlg>(m_app.get(), [&](CEditTemplateDlg& shown) {
        // Each file answer is queued just before the click that opens a file dialog, which takes
        // it in turn.
        m_fileAnswers.push_back(QString::fromStdString(model.string()));
        Click(shown, Ctl::kTplEntryAdd3do);
        m_fileAnswers.push_back(QStringLiteral("/somewhere/Torch.COG"));
        // The cog path gives "cog=torch.cog": folder dropped, lower case, appended at the end.
        Click(shown, Ctl::kTplEntryAddCog);
        // A model that cannot be read changes nothing.
        m_fileAnswers.push_back(QStringLiteral("/nowhere/gone.3do"));
        Click(shown, Ctl::kTplEntryAdd3do);
        Click(shown, Ctl::kTplEntryAdd3do);  // Cancel
        Click(shown, Ctl::kOk);
    });
    ASSERT_EQ(editor.exec(), QDialog::Accepted);
    // Each file dialog's title is recorded in the order the dialogs opened.
    EXPECT_EQ(m_fileDialogs, (QStringList{"Add 3do", "Add Cog", "Add 3do", "Add 3do"}));
    EXPECT_EQ(editor.m_name, "torch");
    EXPECT_EQ(editor.m_params,
              "model3d=torch.3do size=" + radius + " movesize=" + radius + " mass=2 cog=torch.cog");
}

TEST_F(TemplateManagerTest, TheCommandsWriteTheUserCopyAndReplaceTheProductList)
{
    // The application is restarted with a shown document so that the command path is used.
    EndApp();
    CQzEditDoc* doc = StartShownWithDocument();
    ASSERT_NE(doc, nullptr);
    // Cleared so the check below shows the command does not mark the document modified.
    doc->SetModifiedFlag(false);
    const std::size_t count = m_app->m_product.m_resources.m_templates.size();
    ASSERT_GT(count, 2U);
    // The installed file is read before the command so it can be compared afterwards.
    const std::string installed = [&] {
        const auto bytes = ReadFileBytes(ProgramDir() / "korvath.dat");
        return std::string(bytes.begin(), bytes.end());
    }();

    bool shown = false;
    OnModal<CTemplateManagerDlg>(m_app.get(), [&](CTemplateManagerDlg& dialog) {
        shown = true;
        EXPECT_FALSE(Control<QCheckBox>(dialog, Ctl::kTplMgrUsed)->isHidden());
        SelectRow(dialog, 0);
        // The root is referenced, so this produces the one message expected below.
        Click(dialog, Ctl::kTplMgrDelete);  // the root is referenced: refused
        const int last = static_cast<int>(dialog.WorkingList().size()) - 1;
        // The last entry is deleted; the count below expects exactly one entry to go.
        SelectRow(dialog, last);
        Click(dialog, Ctl::kTplMgrDelete);
        Click(dialog, Ctl::kOk);
    });
    TriggerCommand(*m_app->m_pMainFrame, Cmd::kTemplateManager);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(m_messages.size(), 1) << m_messages.join("|").toStdString();
    EXPECT_TRUE(m_messages[0].startsWith("The selected template entry at #1 cannot be\n"));
    // On OK the product's list is replaced by the working list.
    EXPECT_EQ(m_app->m_product.m_resources.m_templates.size(), count - 1);
    const auto written = ReadFileBytes(UserDataDir() / "korvath.dat");
    // The user's copy parses back to the same names in the same order as the new product list.
    const CTemplateEntries read = ReadTemplateList(
        std::string_view(reinterpret_cast<const char*>(written.data()), written.size()));
    EXPECT_EQ(Names(read), Names(m_app->m_product.m_resources.m_templates));
    // The installed default stays as it came.
    const auto after = ReadFileBytes(ProgramDir() / "korvath.dat");
    EXPECT_EQ(std::string(after.begin(), after.end()), installed);
}

TEST_F(TemplateManagerTest, TheOpenLevelsThingsTakeTheirModelsFromTheNewList)
{
    EndApp();
    CQzEditDoc* doc = StartShownWithDocument();
    ASSERT_NE(doc, nullptr);
    // A box room with one crate at the origin; RebuildAll loads its model from the current list.
    CQzlSections level = MakeBoxRoom();
    AddCrate(level, 0, {0.0f, 0.0f, 0.0f});
    C3dView& engine = GiveDocumentEngine(*doc, std::move(level));
    RebuildAll(engine, false);
    const CQzlThing& crate = *doc->m_level->m_things.front();
    ASSERT_NE(crate.m_model, nullptr);
    EXPECT_EQ(ToLowerAscii(crate.m_model->m_fileName), "crate.3do");
    doc->SetModifiedFlag(false);

    OnModal<CTemplateManagerDlg>(m_app.get(), [&](CTemplateManagerDlg& dialog) {
        int row = 0;
        // The row is found by index in the working list, which matches the tree's row only while
        // no filter or sort hides or moves rows.
        while (dialog.WorkingList()[static_cast<std::size_t>(row)]->m_name != "crate")
            ++row;
        SelectRow(dialog, row);
        OnModal<CEditTemplateDlg>(m_app.get(), [](CEditTemplateDlg& editor) {
            Control<QPlainTextEdit>(editor, Ctl::kTplEntryParams)
                ->setPlainText("model3d=lamp.3do size=0.1");
            Click(editor, Ctl::kOk);
        });
        Click(dialog, Ctl::kTplMgrEdit);
        Click(dialog, Ctl::kOk);
    });
    TriggerCommand(*m_app->m_pMainFrame, Cmd::kTemplateManager);
    // The same thing object now holds the model named by the edited template.
    ASSERT_NE(crate.m_model, nullptr);
    EXPECT_EQ(ToLowerAscii(crate.m_model->m_fileName), "lamp.3do");
    // Replacing the list and the models does not mark the document modified.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(TemplateManagerTest, AWriteThatFailsKeepsTheProductListAndSaysSo)
{
    // The user's data folder cannot be made: a file has its place.
    WriteFileAtomic(UserDataDir(), std::vector<std::uint8_t>{'x'});
    const std::vector<std::string> before = Names(m_app->m_product.m_resources.m_templates);
    ASSERT_FALSE(before.empty());
    OnModal<CTemplateManagerDlg>(m_app.get(), [&](CTemplateManagerDlg& dialog) {
        // The failed write keeps the dialog open; Cancel then ends it.
        Click(dialog, Ctl::kOk);
        EXPECT_TRUE(dialog.isVisible());
        Click(dialog, Ctl::kCancel);
    });
    TriggerCommand(*m_app->m_pMainFrame, Cmd::kTemplateManager);
    ASSERT_EQ(m_messages.size(), 1);
    // The message names the file and says the list was kept.
    EXPECT_TRUE(m_messages[0].contains("korvath.dat")) << m_messages[0].toStdString();
    EXPECT_TRUE(m_messages[0].contains("The template list was not changed."));
    EXPECT_EQ(Names(m_app->m_product.m_resources.m_templates), before);
}

// Damaged lists: an empty record in the product's and the level's list, an empty name, a
// template based on itself, two based on each other, "model3d=" at the very end. Every row takes
// every button; OK refuses the list the file cannot hold, with the entry's number.
TEST_F(TemplateManagerTest, DamagedListsHoldEveryButtonAndOkSaysWhatCannotBeWritten)
{
    // An empty record in the product's list at position 1, followed by a nameless entry, a
    // self-based entry, two entries based on each other and one ending in "model3d=".
    m_product.insert(m_product.begin() + 1, nullptr);
    m_product.push_back(MakeTemplate("", "none", "x=1"));
    m_product.push_back(MakeTemplate("self", "self", "model3d="));
    m_product.push_back(MakeTemplate("a", "b", "y=1"));
    m_product.push_back(MakeTemplate("b", "a", "no equals here"));
    m_level.insert(m_level.begin(), nullptr);
    for (const bool usedOnly : {false, true}) {
        SCOPED_TRACE(usedOnly);
        m_app->m_settings.m_templatesUsed = usedOnly ? 1 : 0;
        std::string problem;
        // The callback runs the real list writer, so OK fails on whatever the file format cannot
        // hold.
        CTemplateManagerDlg dialog(m_product, &m_level, m_app->m_settings,
                                   [&problem](const CTemplateEntries& entries) {
                                       std::string text;
                                       TemplateListText(entries, text, problem);
                                       return problem;
                                   });
        dialog.show();
        // Ten product records less the empty one give nine entries.
        ASSERT_EQ(dialog.WorkingList().size(), 9U);  // the empty record is not copied
        // The numbers follow the working list, so the dropped record leaves no gap.
        const QStringList expected =
            usedOnly ? QStringList{"3 crate", "4 +smoke"}
                     : QStringList{"1 _base", "2 _decor", "3 crate", "4 +smoke", "5 lamp",
                                   "6 ",      "7 self",   "8 a",     "9 b"};
        EXPECT_EQ(Rows(dialog), expected);
        // Every heading is clicked once so each sort runs over the damaged entries.
        for (int column = 0; column < 4; ++column)
            ClickHeading(dialog, column);
        const int rows = Control<CDragListCtrl>(dialog, Ctl::kTplMgrList)->topLevelItemCount();
        // Each visible row is opened with Edit and accepted unchanged, then used for Add under the
        // name new<row>.
        for (int row = 0; row < rows; ++row) {
            SelectRow(dialog, row);
            OnModal<CEditTemplateDlg>(m_app.get(),
                                      [](CEditTemplateDlg& editor) { Click(editor, Ctl::kOk); });
            Click(dialog, Ctl::kTplMgrEdit);
            SelectRow(dialog, row);
            OnModal<CEditTemplateDlg>(m_app.get(), [row](CEditTemplateDlg& editor) {
                TypeInto(*Control<QLineEdit>(editor, Ctl::kTplEntryName),
                         QStringLiteral("new%1").arg(row));
                Click(editor, Ctl::kOk);
            });
            Click(dialog, Ctl::kTplMgrAdd);
        }
        // Each Add appended exactly one entry.
        EXPECT_EQ(dialog.WorkingList().size(), 9U + static_cast<std::size_t>(rows));
        // Delete every row from the bottom up: referenced bases are refused. A delete refills
        // the list by the filters, which may hide the rows added last.
        auto* list = Control<CDragListCtrl>(dialog, Ctl::kTplMgrList);
        // Walking from the bottom keeps the rows above valid as rows are deleted.
        for (int row = list->topLevelItemCount(); row-- > 0;) {
            // A delete can shrink the list by more than one row, so indexes past its end are
            // skipped.
            if (row >= list->topLevelItemCount())
                continue;
            SelectRow(dialog, row);
            Click(dialog, Ctl::kTplMgrDelete);
        }
        m_messages.clear();
        Click(dialog, Ctl::kOk);
        // In the used-only pass the nameless entry was hidden and survived, so the writer refuses
        // it and the dialog does not accept.
        if (usedOnly) {
            // The empty name was not shown, so it was not deleted: the file cannot hold it.
            ASSERT_EQ(m_messages.size(), 1);
            EXPECT_TRUE(m_messages[0].endsWith("The template name is empty."))
                << m_messages[0].toStdString();
            EXPECT_TRUE(m_messages[0].startsWith("Template #")) << m_messages[0].toStdString();
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        } else {
            EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
            // The callback's writer found nothing it could not hold.
            EXPECT_EQ(problem, "");
        }
    }
}

// "&Add 3do" on hostile model files: only a file with a line beginning with "radius" changes the
// parameters; nothing else does, and nothing crashes.
TEST_F(TemplateManagerTest, AddModelOnHostileFiles)
{
    const std::filesystem::path folder = Temp() / "hostile";
    // A folder named like a model file.
    std::filesystem::create_directories(folder / "dir.3do");
    const auto write = [&folder](const char* name, const std::string& text) {
        WriteFileAtomic(folder / name, std::vector<std::uint8_t>(text.begin(), text.end()));
        return folder / name;
    };
    const std::string before = "model3d=old.3do size=0.1";
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::string params;  // after
        QString name;        // the name field after
    };
    // A radius counts only on its own line, after any blanks, in any case; a bare CR does not end
    // a line, and the name field follows the file only when the radius was found.
    const Case cases[] = {
        {"an empty file", write("empty.3do", ""), before, "lamp"},
        {"no radius line", write("none.3do", "3do 2.1\nsections: 1\n"), before, "lamp"},
        {"CR only, the radius not first", write("cr.3do", "3do 2.1\rradius 0.5\r"), before, "lamp"},
        {"a 100 KB line, then the radius without line end",
         write("long.3do", std::string(100000, 'x') + "\nRADIUS  0.75"),
         "model3d=long.3do size=0.75", "long"},
        {"tabs before the radius", write("tab.3do", "\tradius\t0.5\n"), "model3d=tab.3do size=0.5",
         "tab"},
        {"a folder of that name", folder / "dir.3do", before, "lamp"},
        {"no such file", folder / "gone.3do", before, "lamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEditTemplateDlg editor(Dlg::kEditTemplate);
        editor.m_name = "lamp";
        editor.m_params = before;
        OnModal<CEditTemplateDlg>(m_app.get(), [&c, this](CEditTemplateDlg& shown) {
            m_fileAnswers.push_back(QString::fromStdString(c.file.string()));
            Click(shown, Ctl::kTplEntryAdd3do);
            // The name changes to the file's stem only where the radius was read.
            EXPECT_EQ(Control<QLineEdit>(shown, Ctl::kTplEntryName)->text(), c.name);
            Click(shown, Ctl::kOk);
        });
        ASSERT_EQ(editor.exec(), QDialog::Accepted);
        EXPECT_EQ(editor.m_params, c.params);
        // None of these files produces a message.
        EXPECT_TRUE(m_messages.isEmpty());
    }

    // NUL bytes in the radius line: taken as they stand, the file name still goes in.
    CEditTemplateDlg editor(Dlg::kEditTemplate);
    editor.m_params = "size=1";
    // The length 12 keeps the NUL byte and everything after it in the file.
    const std::filesystem::path nul = write("nul.3do", std::string("radius 0\0.5\n", 12));
    OnModal<CEditTemplateDlg>(m_app.get(), [&nul, this](CEditTemplateDlg& shown) {
        m_fileAnswers.push_back(QString::fromStdString(nul.string()));
        Click(shown, Ctl::kTplEntryAdd3do);
        Click(shown, Ctl::kOk);
    });
    ASSERT_EQ(editor.exec(), QDialog::Accepted);
    // The parameters had no model3d, so it is appended after a space.
    EXPECT_NE(editor.m_params.find(" model3d=nul.3do"), std::string::npos) << editor.m_params;
}

}  // namespace
