/*
 * Checks the dialog that asks which level of a multi-level file to open, built from a CTree of
 * level entries. The tests check its title, text, list order, initial selection and single Ok
 * button. They also check that the chosen row lands in m_selected after Ok or a double-click.
 * Levels builds the input tree and Rows reads the list back as text, so a whole list compares in
 * one expectation. An empty selection or an empty tree keeps the dialog open on Ok with m_selected
 * at -1, and Escape rejects it.
 */
#include "AppTestSupport.h"

#include "episode/ui/LevelsDlg.h"
#include "resources/Tree.h"
#include "ui/DialogIds.h"
#include "widgets/ItemInput.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

// Makes one CTreeObject per path in the given order, with offsets counting up from 0 and each size
// 10; an empty list gives a tree with no entries.
CTree Levels(std::initializer_list<const char*> paths)
{
    CTree tree;
    std::int32_t offset = 0;
    for (const char* path : paths)
        tree.m_entries.push_back(std::make_unique<CTreeObject>(path, offset++, 10));
    return tree;
}

// Reads every row's text from top to bottom, so a test compares the whole list with one
// QStringList.
QStringList Rows(QListWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    return rows;
}

}  // namespace

TEST(LevelsDlg, ListsTheLevelsInOrderWithTheFirstSelected)
{
    EnsureQApplication();
    const CTree levels = Levels({"qzl\\canyon.qzl", "qzl\\base.qzl", "qzl\\zeta.qzl"});
    CLevelsDlg dialog(levels);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Levels"));
    EXPECT_EQ(dialog.objectName(), Id(Dlg::kLevels));
    auto* text = Control<QLabel>(dialog, Ctl::kLevelsText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("You have opened a GOB/GOO file containing multiple "
                                           "levels. In the list below you must select the level "
                                           "you want to view in QzEdit."));
    auto* list = Control<QListWidget>(dialog, Ctl::kLevelsList);
    ASSERT_NE(list, nullptr);
    // The list's order, not sorted again; names without folders.
    EXPECT_EQ(Rows(*list), (QStringList{"canyon.qzl", "base.qzl", "zeta.qzl"}));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->item(0)->isSelected());
    auto* ok = Control<QPushButton>(dialog, Ctl::kOk);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("&Ok"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(dialog.findChild<QPushButton*>(Id(Ctl::kCancel)), nullptr);  // no Cancel button

    // Moving the selection from row 0 to row 2 shows that Ok reports the clicked row rather than
    // the one selected on opening.
    ASSERT_TRUE(ClickRow(*list, 2));
    EXPECT_TRUE(list->item(2)->isSelected());
    EXPECT_FALSE(list->item(0)->isSelected());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // m_selected holds the row index, here 2 for "zeta.qzl".
    EXPECT_EQ(dialog.m_selected, 2);
}

TEST(LevelsDlg, ADoubleClickOnALevelOpensIt)
{
    EnsureQApplication();
    const CTree levels = Levels({"qzl\\canyon.qzl", "qzl\\base.qzl", "qzl\\zeta.qzl"});
    CLevelsDlg dialog(levels);
    dialog.show();
    auto* list = Control<QListWidget>(dialog, Ctl::kLevelsList);
    ASSERT_NE(list, nullptr);
    // A double-click on row 1 accepts and closes the dialog with no Ok click, and records that
    // row.
    ASSERT_TRUE(DoubleClickRow(*list, 1));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_selected, 1);
}

TEST(LevelsDlg, OkWithoutSelectionStaysOpenAndEscapeCancels)
{
    EnsureQApplication();
    // Runs twice: once with two levels whose first selection is removed, once with no levels,
    // where nothing can be selected.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "no levels" : "selection cleared");
        const CTree levels = empty ? Levels({}) : Levels({"qzl\\a.qzl", "qzl\\b.qzl"});
        CLevelsDlg dialog(levels);
        dialog.show();
        auto* list = Control<QListWidget>(dialog, Ctl::kLevelsList);
        ASSERT_NE(list, nullptr);
        if (!empty) {  // a Ctrl+click takes the selection away
            ASSERT_TRUE(ClickRow(*list, 0, Qt::ControlModifier));
        }
        EXPECT_TRUE(list->selectedItems().isEmpty());
        // With nothing selected, Ok leaves the dialog shown and m_selected at -1.
        QTest::mouseClick(Control<QPushButton>(dialog, Ctl::kOk), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.m_selected, -1);

        // With no Cancel button, Escape is the way out; it rejects and leaves m_selected at -1.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.m_selected, -1);
    }
}
