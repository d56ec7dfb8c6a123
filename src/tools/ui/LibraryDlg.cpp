/*
 * Provides a small base dialog that is built row by row into a form layout, and a library group
 * dialog built on it. Callers add edits and group lists with AddEdit and AddGroupList, then call
 * AddButtons last, which puts OK, Cancel and Help under the form. CLibraryGroupDlg shows a
 * read-only file name and the sorted group names. On OK it keeps the first selected group's name
 * and closes only when a group is selected.
 */
#include "tools/ui/LibraryDlg.h"

#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/UiServices.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using DialogText::Id;

}  // namespace

// The id names the dialog and is kept to build the Help button's context.
CLibraryDlg::CLibraryDlg(int dialogId, const QString& caption, QWidget* parent)
    : QDialog(parent), m_dialogId(dialogId)
{
    setObjectName(Id(dialogId));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_fields = new QFormLayout;
    layout->addLayout(m_fields);
}

QLineEdit* CLibraryDlg::AddEdit(const QString& label, int id, const std::string& text,
                                bool readOnly)
{
    auto* edit = new QLineEdit(QString::fromStdString(text), this);
    edit->setObjectName(Id(id));
    edit->setReadOnly(readOnly);
    // Wide enough for about twenty 'M' characters of the edit's font.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    m_fields->addRow(label, edit);
    return edit;
}

QListWidget* CLibraryDlg::AddGroupList(const std::vector<std::string>& names)
{
    auto* list = new QListWidget(this);
    list->setObjectName(Id(Ctl::kGroupNames));
    for (const std::string& name : names)
        list->addItem(QString::fromStdString(name));
    // Sorted after filling, so the shown order does not depend on the order of names.
    list->sortItems();
    m_fields->addRow(QStringLiteral("Group Names:"), list);
    return list;
}

// The buttons go at the end of the dialog's vertical layout, under the form. That is why the rows
// must be added first. Cancel is the default button. The OK button is returned so that the caller
// can enable or disable it.
QPushButton* CLibraryDlg::AddButtons()
{
    auto* buttons = new QDialogButtonBox(Qt::Horizontal, this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(Id(Ctl::kOk));
    auto* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(Id(Ctl::kCancel));
    cancel->setDefault(true);
    auto* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(Id(Ctl::kHelp));
    connect(buttons, &QDialogButtonBox::accepted, this, &CLibraryDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLibraryDlg::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { QzHelp(HelpContext(m_dialogId)); });
    layout()->addWidget(buttons);
    return ok;
}

std::string CLibraryDlg::Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

CLibraryGroupDlg::CLibraryGroupDlg(int dialogId, const QString& caption, const QString& fileLabel,
                                   const std::string& fileName,
                                   const std::vector<std::string>& groupNames, QWidget* parent)
    : CLibraryDlg(dialogId, caption, parent), m_fileName(fileName)
{
    AddEdit(fileLabel, Ctl::kLibraryFile, fileName, true);
    m_list = AddGroupList(groupNames);
    m_ok = AddButtons();
    // Without a chosen group OK would save or load the sectors that have no group name.
    EnableWhileSelected(*m_ok, *m_list);
}

// If nothing is selected, the dialog stays open and the group name is left unchanged. Otherwise
// the first selected item's text becomes the group name.
void CLibraryGroupDlg::accept()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    m_groupName = selected.front()->text().toStdString();
    QDialog::accept();
}
