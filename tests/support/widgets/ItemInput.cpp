#include "widgets/ItemInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Where index is drawn in view's viewport, scrolled into view; null point when it is not shown.
bool ItemPoint(QAbstractItemView& view, const QModelIndex& index, QPoint& point)
{
    if (!index.isValid()) {
        ADD_FAILURE() << "no such item in " << view.objectName().toStdString();
        return false;
    }
    view.scrollTo(index);
    const QRect rect = view.visualRect(index);
    if (!rect.isValid() || !view.viewport()->rect().intersects(rect)) {
        ADD_FAILURE() << "the item has no visible place in " << view.objectName().toStdString();
        return false;
    }
    point = rect.intersected(view.viewport()->rect()).center();
    return true;
}

}  // namespace

bool ClickItem(QAbstractItemView& view, const QModelIndex& index, Qt::KeyboardModifiers modifiers)
{
    QPoint point;
    if (!ItemPoint(view, index, point))
        return false;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, point);
    QApplication::processEvents();
    return true;
}

bool DoubleClickItem(QAbstractItemView& view, const QModelIndex& index)
{
    QPoint point;
    if (!ItemPoint(view, index, point))
        return false;
    // The first click of the pair, then the second, whose press the platform reports as a
    // double-click, and its release.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QApplication::processEvents();
    return true;
}

bool ClickRow(QListWidget& list, int row, Qt::KeyboardModifiers modifiers)
{
    return ClickItem(list, list.model()->index(row, 0), modifiers);
}

bool DoubleClickRow(QListWidget& list, int row)
{
    return DoubleClickItem(list, list.model()->index(row, 0));
}

bool ClickTreeItem(QTreeWidget& tree, QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers)
{
    if (item == nullptr) {
        ADD_FAILURE() << "no item to click in " << tree.objectName().toStdString();
        return false;
    }
    return ClickItem(tree, tree.indexFromItem(item), modifiers);
}

bool DoubleClickTreeItem(QTreeWidget& tree, QTreeWidgetItem* item)
{
    if (item == nullptr) {
        ADD_FAILURE() << "no item to double-click in " << tree.objectName().toStdString();
        return false;
    }
    return DoubleClickItem(tree, tree.indexFromItem(item));
}

bool ClickCell(QTableWidget& table, int row, int column)
{
    return ClickItem(table, table.model()->index(row, column));
}

bool DoubleClickCell(QTableWidget& table, int row, int column)
{
    return DoubleClickItem(table, table.model()->index(row, column));
}

int RowOf(QListWidget& list, const QString& text)
{
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->text() == text)
            return row;
    ADD_FAILURE() << "not listed in " << list.objectName().toStdString() << ": "
                  << text.toStdString();
    return -1;
}

bool ChooseComboItem(QComboBox& combo, int index)
{
    if (index < 0 || index >= combo.count()) {
        ADD_FAILURE() << "no entry " << index << " in " << combo.objectName().toStdString();
        return false;
    }
    // A click on the arrow: it opens the list of every combo box, where a click into the text of
    // an editable one only places the cursor.
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect arrow = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxArrow, &combo);
    QTest::mouseClick(&combo, Qt::LeftButton, Qt::NoModifier,
                      arrow.isValid() ? arrow.center() : combo.rect().center());
    QAbstractItemView* popup = combo.view();
    if (!QTest::qWaitFor([popup] { return popup->isVisible(); }, 2000)) {
        ADD_FAILURE() << "the list of " << combo.objectName().toStdString() << " did not open";
        return false;
    }
    // In the open list the entry is reached with the arrow keys and taken with Return: a click
    // that Qt's test events put into the open list's viewport never reaches the list's own
    // handling of the release, while keys reach it as the keyboard's do.
    QTest::keyClick(popup, Qt::Key_Home);
    for (int step = 0; step < index; ++step)
        QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    if (!QTest::qWaitFor([popup] { return !popup->isVisible(); }, 2000)) {
        ADD_FAILURE() << "the list of " << combo.objectName().toStdString() << " stayed open";
        return false;
    }
    // The combo box's window is the active one again, as a desktop makes it once the list is
    // gone (the headless platform leaves the closed list active, once its events have come).
    QTest::qWait(1);
    QWidget* window = combo.window();
    if (window->isVisible() && QApplication::activeWindow() != window) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, 2000)) {
            ADD_FAILURE() << "the window of " << combo.objectName().toStdString()
                          << " is not active again";
            return false;
        }
    }
    QApplication::processEvents();
    return true;
}

bool ChooseComboText(QComboBox& combo, const QString& text)
{
    const int index = combo.findText(text, Qt::MatchExactly);
    if (index < 0) {
        ADD_FAILURE() << "no entry \"" << text.toStdString() << "\" in "
                      << combo.objectName().toStdString();
        return false;
    }
    return ChooseComboItem(combo, index);
}

void TypeInto(QLineEdit& field, const QString& text)
{
    QTest::mouseClick(&field, Qt::LeftButton);
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(&field, Qt::Key_Delete);
    else
        QTest::keyClicks(&field, text);
    QApplication::processEvents();
}

void PressKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(&widget, key, modifiers);
    QApplication::processEvents();
}
