#pragma once
// Input as a user gives it to lists, trees, tables, combo boxes and fields: a mouse click or
// double-click at the place the item is drawn (scrolled into view first, as a user scrolls to
// it), keys typed into a field. Widget tests drive every selection through these, never through
// setCurrentRow or setText: a click reaches the widget's handlers in the order Qt sends them
// (the current item changes before the selection does), which those calls skip.

#include <QModelIndex>
#include <QString>
#include <Qt>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// A left click at the centre of index's rectangle in view; false (with a test failure added)
// when the item has no visible place.
bool ClickItem(QAbstractItemView& view, const QModelIndex& index,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A double-click there, as the mouse sends it: press, release, press, double-click, release.
bool DoubleClickItem(QAbstractItemView& view, const QModelIndex& index);

// The same by row, by item, by cell.
bool ClickRow(QListWidget& list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool DoubleClickRow(QListWidget& list, int row);
bool ClickTreeItem(QTreeWidget& tree, QTreeWidgetItem* item,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool DoubleClickTreeItem(QTreeWidget& tree, QTreeWidgetItem* item);
bool ClickCell(QTableWidget& table, int row, int column);
bool DoubleClickCell(QTableWidget& table, int row, int column);

// The row of list whose text is text (exactly); -1 with a test failure added when none is.
int RowOf(QListWidget& list, const QString& text);

// Opens combo's list with a click and takes its entry at index with the arrow keys and Return.
bool ChooseComboItem(QComboBox& combo, int index);
// The same by the entry's text.
bool ChooseComboText(QComboBox& combo, const QString& text);

// Clicks into field, selects all it holds with the keyboard and types text over it.
void TypeInto(QLineEdit& field, const QString& text);
// Presses a key on widget (Tab, Return, Delete ...).
void PressKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
