/*
 * Lets the user pick one colour map from the list the picker offers for adding, and applies it to
 * the level through the change runner. The constructor fills a single-selection list and builds
 * the OK/Apply/Cancel/Help button column. OnApply reads the selected name and hands the runner two
 * forms of the same change: one that takes any view, and one bound to this dialog's view. OnOK is
 * OnApply followed by accept, so OK with nothing selected still closes the dialog.
 */
#include "resources/ui/SelectColorMapDlg.h"

#include "commands/Questions.h"
#include "engine/C3dView.h"
#include "operations/ListOperations.h"
#include "resources/ui/ResourceListControls.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/UiServices.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr unsigned int kHelpContext = HelpContext(Dlg::kSelectColorMap);

}  // namespace

CSelectColorMapDlg::CSelectColorMapDlg(C3dView& view, CLevelChangeRunner change, QWidget* parent)
    : QDialog(parent), m_view(view), m_change(std::move(change))
{
    setObjectName(QString::number(Dlg::kSelectColorMap));
    setWindowTitle(QStringLiteral("Select Color Map"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(Ctl::kSelectColorMapList));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    SetColumnList(*m_list);
    for (const std::string& name :
         PickerNames(view.GetLevel(), view.GetGame(), EPicker::ColorMap, kPickToAdd))
        m_list->addItem(DialogText::Text(name));
    // Selecting the first row gives Apply and OK something to act on as soon as the list has
    // entries. With an empty list nothing is selected, and OnApply returns without making a
    // change.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    const auto button = [this](const char* text, int id) {
        return DialogText::Button(this, text, id);
    };
    QPushButton* ok = button("&OK", Ctl::kOk);
    ok->setDefault(true);
    QPushButton* apply = button("&Apply", Ctl::kApplyNow);
    QPushButton* cancel = button("&Cancel", Ctl::kCancel);
    QPushButton* help = button("&Help", Ctl::kHelp);
    connect(ok, &QPushButton::clicked, this, &CSelectColorMapDlg::OnOK);
    connect(apply, &QPushButton::clicked, this, &CSelectColorMapDlg::OnApply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { QzHelp(kHelpContext); });
    auto* buttons = new QVBoxLayout;
    for (QPushButton* each : {ok, apply, cancel, help})
        buttons->addWidget(each);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void CSelectColorMapDlg::OnApply()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected item counts. Under single selection there is never more than one.
    const std::string name = selected.front()->text().toLatin1().toStdString();
    const CListNameParams params{name};
    // select captures params by reference, so the runner must call it before OnApply returns;
    // params does not outlive this call.
    const auto select = [&params](C3dView& view) {
        return RunOperation(view, Op::kSelectColorMap, params, EUndoStep::kHeld);
    };
    // The runner receives both the view-taking operation and a version already applied to m_view;
    // which of them it calls is left to the runner.
    m_change(select, [&] { return select(m_view); });
}

void CSelectColorMapDlg::OnOK()
{
    OnApply();
    accept();
}
