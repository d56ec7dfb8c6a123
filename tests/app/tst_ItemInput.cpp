// The shared input helpers send what a user's mouse and keyboard send: a click selects the row
// after it became current, a double-click comes once, a combo entry is chosen from its open list,
// typing replaces a field's text.

#include "AppTestSupport.h"
#include "widgets/ItemInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ItemInput, ClicksDoubleClicksComboChoicesAndTyping)
{
    EnsureQApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget;
    for (int i = 0; i < 40; ++i)
        list->addItem(QStringLiteral("row %1").arg(i));
    auto* tree = new QTreeWidget;
    auto* parent = new QTreeWidgetItem(tree, {QStringLiteral("parent")});
    auto* child = new QTreeWidgetItem(parent, {QStringLiteral("child")});
    tree->expandAll();
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    auto* editable = new QComboBox;
    editable->setEditable(true);
    editable->addItems({QStringLiteral("0 - none"), QStringLiteral("1 - some")});
    auto* field = new QLineEdit(QStringLiteral("old text"));
    for (QWidget* widget :
         {static_cast<QWidget*>(list), static_cast<QWidget*>(tree), static_cast<QWidget*>(combo),
          static_cast<QWidget*>(editable), static_cast<QWidget*>(field)})
        layout->addWidget(widget);
    window.resize(300, 400);
    window.show();

    // At the moment the current row changes the click has not selected the row yet: the order
    // a handler on currentRowChanged meets.
    bool selectedWhenCurrent = true;
    QObject::connect(list, &QListWidget::currentRowChanged,
                     [&](int row) { selectedWhenCurrent = list->item(row)->isSelected(); });
    const QSignalSpy doubleClicks(list, &QListWidget::itemDoubleClicked);
    ASSERT_TRUE(ClickRow(*list, 35));  // scrolled to first
    EXPECT_EQ(list->currentRow(), 35);
    EXPECT_TRUE(list->item(35)->isSelected());
    EXPECT_FALSE(selectedWhenCurrent);
    EXPECT_EQ(doubleClicks.count(), 0);
    ASSERT_TRUE(DoubleClickRow(*list, 3));
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(list->currentRow(), 3);

    const QSignalSpy treeDoubleClicks(tree, &QTreeWidget::itemDoubleClicked);
    ASSERT_TRUE(ClickTreeItem(*tree, child));
    EXPECT_EQ(tree->currentItem(), child);
    ASSERT_TRUE(DoubleClickTreeItem(*tree, parent));
    EXPECT_EQ(treeDoubleClicks.count(), 1);

    const QSignalSpy activated(combo, &QComboBox::activated);
    ASSERT_TRUE(ChooseComboText(*combo, QStringLiteral("three")));
    EXPECT_EQ(combo->currentIndex(), 2);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.front().front().toInt(), 2);
    // The list of an editable combo box opens at its arrow, not in its text.
    ASSERT_TRUE(ChooseComboText(*editable, QStringLiteral("1 - some")));
    EXPECT_EQ(editable->currentIndex(), 1);
    EXPECT_EQ(editable->currentText(), QStringLiteral("1 - some"));

    TypeInto(*field, QStringLiteral("1.5"));
    EXPECT_EQ(field->text(), QStringLiteral("1.5"));
}
