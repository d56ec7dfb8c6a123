#include "edit/ui/MergeDlg.h"

#include "engine/C3dView.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/UiServices.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using DialogText::Id;

// The help context of a dialog: the help base of resources plus its id.
constexpr unsigned int kHelpContext = HelpContext(Dlg::kMerge);

}  // namespace

CMergeDlg::CMergeDlg(C3dView& engine, EMergeMode mode, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_candidates(MergeCandidates(engine, mode))
{
    const bool surfaces = mode == EMergeMode::Surfaces;
    setObjectName(Id(Dlg::kMerge));
    setWindowTitle(surfaces ? QStringLiteral("Merge Surfaces") : QStringLiteral("Merge Sectors"));

    m_label = new QLabel(
        surfaces ? QStringLiteral("Surface Number") : QStringLiteral("Sector Number"), this);
    m_label->setObjectName(Id(Ctl::kMergeLabel));
    m_list = new QListWidget(this);
    m_list->setObjectName(Id(Ctl::kMergeList));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_label->setBuddy(m_list);
    for (const int candidate : m_candidates)
        m_list->addItem(QString::number(candidate));
    m_list->setMinimumSize(DialogUnits(*this, 60, 60));

    QDialogButtonBox* buttons = MakeDialogButtons(*this, Qt::Horizontal, QStringLiteral("OK"),
                                                  QStringLiteral("Cancel"), kHelpContext);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CMergeDlg::accept);
    // The dialog opens with the first number chosen: the entry the list shows as chosen when it
    // takes the focus is the one OK takes. OK is offered exactly while a number is selected.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    if (auto* ok = buttons->findChild<QPushButton*>(QString::number(Ctl::kOk)))
        EnableWhileSelected(*ok, *m_list);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

CMergeDlg::~CMergeDlg() = default;

int CMergeDlg::exec()
{
    if (m_candidates.empty()) {
        QzMessageBox(QString::fromLatin1(MergeRefusal(m_mode)), QMessageBox::Ok, parentWidget());
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void CMergeDlg::accept()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    m_chosen = m_candidates[static_cast<std::size_t>(m_list->row(selected.front()))];
    QDialog::accept();
}
