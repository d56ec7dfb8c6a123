/*
 * Helpers that build and wire common dialog controls. MakeDialogButtons builds an OK, Cancel and
 * Help box whose buttons are named by control id, with OK as the default. It connects the box's
 * signals to the dialog's accept and reject, which may be overridden, and to a help action. The
 * second overload routes Help to QzHelp with a help context. EnableWhileSelected ties a button's
 * enabled state to a view's selection. MakeSpinArrows builds auto-repeating up/down arrows that
 * report a step, and FitSpinArrows sizes them beside a field.
 */
#include "ui/DialogButtons.h"

#include "ui/DialogIds.h"
#include "ui/UiServices.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

QDialogButtonBox* MakeDialogButtons(QDialog& dialog, Qt::Orientation orientation, const QString& ok,
                                    const QString& cancel, int helpId,
                                    const std::function<void()>& help)
{
    auto* buttons = new QDialogButtonBox(orientation, &dialog);
    QPushButton* okButton = buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QString::number(Ctl::kOk));
    okButton->setDefault(true);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole)
        ->setObjectName(QString::number(Ctl::kCancel));
    buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole)
        ->setObjectName(QString::number(helpId));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The dialog is the context object, so the help connection ends when the dialog is destroyed.
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog, help);
    return buttons;
}

QDialogButtonBox* MakeDialogButtons(QDialog& dialog, Qt::Orientation orientation, const QString& ok,
                                    const QString& cancel, unsigned int helpContext)
{
    // The help context is captured by value, so the lambda stays valid after this call returns.
    return MakeDialogButtons(dialog, orientation, ok, cancel, Ctl::kHelp,
                             [helpContext] { QzHelp(helpContext); });
}

void EnableWhileSelected(QPushButton& button, QAbstractItemView& view)
{
    QItemSelectionModel* selection = view.selectionModel();
    // follow runs once at once so the initial state matches the current selection. The button is
    // the connection's context, so the link ends with it.
    const auto follow = [&button, selection] { button.setEnabled(selection->hasSelection()); };
    follow();
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, &button, follow);
}

QWidget* MakeSpinArrows(QWidget* parent, int id, const std::function<void(int)>& step,
                        bool upRaises)
{
    auto* spin = new QWidget(parent);
    spin->setObjectName(QString::number(id));
    auto* layout = new QVBoxLayout(spin);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // delta -1 builds the up arrow and +1 the down arrow. sent flips the sign when upRaises is
    // set: up then sends +1 and down sends -1.
    for (const int delta : {-1, 1}) {
        auto* arrow = new QToolButton(spin);
        arrow->setObjectName(delta < 0 ? QStringLiteral("up") : QStringLiteral("down"));
        arrow->setArrowType(delta < 0 ? Qt::UpArrow : Qt::DownArrow);
        // Auto-repeat makes a held arrow keep emitting clicked, so step runs repeatedly.
        arrow->setAutoRepeat(true);
        const int sent = upRaises ? -delta : delta;
        QObject::connect(arrow, &QToolButton::clicked, spin, [step, sent] { step(sent); });
        layout->addWidget(arrow);
    }
    return spin;
}

void FitSpinArrows(QWidget& spin, const QWidget& field)
{
    constexpr int kArrowWidth = 16;
    // Each arrow gets half the field's hinted height, at least 1, so two arrows stack to about the
    // field's height. For example, a hint of 23 gives two 16-by-11 arrows.
    const int arrowHeight = std::max(field.sizeHint().height() / 2, 1);
    for (QToolButton* arrow : spin.findChildren<QToolButton*>())
        arrow->setFixedSize(kArrowWidth, arrowHeight);
}
