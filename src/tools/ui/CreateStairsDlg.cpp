/*
 * Edits the settings for a flight of stairs: the number of steps, total depth and total height,
 * and the direction up or down. ExchangeFields is shared by the constructor, which writes m_params
 * into the edits, and accept, which reads the edits into a copy with a range check after each
 * field. accept then adds the direction, runs StairsParamsRefusal, and commits the copy to
 * m_params only when every step has passed.
 */
#include "tools/ui/CreateStairsDlg.h"

#include "operations/ApplyOperations.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/FormFields.h"
#include "ui/UiServices.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned int kHelpContext = HelpContext(Dlg::kCreateStairs);

// The three fields to or from their controls, in the exchange order.
void ExchangeFields(CFieldExchange& exchange, CStairsParams& params)
{
    exchange.Int(Ctl::kStairsCount, params.m_count);
    exchange.IntRange(Ctl::kStairsCount, params.m_count,
                      ApplyWordIntRange("create-stairs", "count"));
    exchange.Float(Ctl::kStairsTotalDepth, params.m_totalDepth);
    exchange.FloatRange(Ctl::kStairsTotalDepth, params.m_totalDepth,
                        ApplyWordFloatRange("create-stairs", "depth"));
    exchange.Float(Ctl::kStairsTotalHeight, params.m_totalHeight);
    exchange.FloatRange(Ctl::kStairsTotalHeight, params.m_totalHeight,
                        ApplyWordFloatRange("create-stairs", "height"));
}

}  // namespace

// This dialog needs no engine; it only collects numbers into m_params.
CCreateStairsDlg::CCreateStairsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(Dlg::kCreateStairs));
    setWindowTitle(QStringLiteral("Create Stairs"));

    auto* fields = new QFormLayout;
    // The lambda does not return the edit; controls are found later by their numeric object names.
    const auto addEdit = [&](const QString& label, int id) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(id));
        auto* text = new QLabel(label, this);
        text->setBuddy(edit);
        fields->addRow(text, edit);
    };
    addEdit(QStringLiteral("Number of Stairs:"), Ctl::kStairsCount);
    addEdit(QStringLiteral("Total Depth:"), Ctl::kStairsTotalDepth);
    addEdit(QStringLiteral("Total Height:"), Ctl::kStairsTotalHeight);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* directionLayout = new QVBoxLayout(direction);
    m_up = new QRadioButton(QStringLiteral("Up"), direction);
    m_up->setObjectName(QString::number(Ctl::kStairsUp));
    m_down = new QRadioButton(QStringLiteral("Down"), direction);
    m_down->setObjectName(QString::number(Ctl::kStairsDown));
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    // A row with a single widget spans both columns of the form.
    fields->addRow(direction);

    QDialogButtonBox* buttons = MakeDialogButtons(*this, Qt::Vertical, QStringLiteral("&Ok"),
                                                  QStringLiteral("&Cancel"), kHelpContext);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    // The edits start from m_params as constructed.
    CFieldExchange exchange(*this, CFieldExchange::EDirection::ToControls);
    ExchangeFields(exchange, m_params);
    // The direction always starts as Up, whatever m_params.m_up holds.
    m_up->setChecked(true);
}

CCreateStairsDlg::~CCreateStairsDlg() = default;

void CCreateStairsDlg::accept()
{
    // The fields are read into a copy, so a bad field or a refusal leaves m_params as it was.
    CStairsParams params = m_params;
    CFieldExchange exchange(*this, CFieldExchange::EDirection::FromControls);
    ExchangeFields(exchange, params);
    if (!exchange.Ok()) {
        // The failed control is found by its numeric object name, then focused and fully selected
        // for retyping.
        if (auto* edit = findChild<QLineEdit*>(QString::number(exchange.FailedControl()))) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    // The direction is read only after the numbers have passed, since nothing in it can fail.
    params.m_up = m_up->isChecked();
    if (const std::optional<std::string> refusal = StairsParamsRefusal(params)) {
        QzMessageBox(QString::fromStdString(*refusal), QMessageBox::Ok, this);
        return;
    }
    // m_params is updated only after every check has passed.
    m_params = params;
    QDialog::accept();
}
