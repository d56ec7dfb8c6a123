/*
 * Lets the user pick an elevator template in a model pane, choose up or down, and set shaft and
 * sub-shaft heights, with a box to connect the shaft to the opposite surface. Values gathers the
 * template, its extents and the button states; the heights are left at the defaults of
 * CElevatorDialogValues. ElevatorDialogEnables turns those values into the shaft-height enable and
 * the OK enable. Loading a model copies its height into the sub-shaft edit. accept checks the
 * enables, reads both heights against the operation's ranges, builds the params and stores them
 * only when ElevatorValuesRefusal has nothing against them.
 */
#include "tools/ui/CreateElevatorDlg.h"

#include "engine/ui/PreviewWidget.h"
#include "operations/ApplyOperations.h"
#include "operations/BuilderOperations.h"
#include "tools/ui/TemplateModelPane.h"
#include "ui/DialogIds.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// "Height:" and its edit in row of layout.
void HeightRow(QGridLayout* layout, int row, QLineEdit* edit)
{
    // The label takes the edit's parent, so it sits in the same group box as the edit.
    auto* label = new QLabel(QStringLiteral("Height:"), edit->parentWidget());
    label->setBuddy(edit);
    layout->addWidget(label, row, 0);
    layout->addWidget(edit, row, 1);
}

}  // namespace

CCreateElevatorDlg::CCreateElevatorDlg(C3dView& engine, QWidget* parent)
    : QDialog(parent), m_engine(engine)
{
    setObjectName(QString::number(Dlg::kCreateElevator));
    setWindowTitle(QStringLiteral("Create Elevator"));
    // A default-constructed value set supplies the starting text of both height edits.
    const CElevatorDialogValues defaults;

    // Only templates that pass IsElevatorTemplateName are listed; NoElevatorTemplateText is used
    // when none are.
    m_pane = new CTemplateModelPane(engine, IsElevatorTemplateName, NoElevatorTemplateText, this);
    m_pane->Preview().SetModelCameraHeight(kPreviewCameraHeight);

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    m_up = new QRadioButton(QStringLiteral("Up"), direction);
    m_up->setObjectName(QString::number(Ctl::kDirectionUp));
    m_down = new QRadioButton(QStringLiteral("Down"), direction);
    m_down->setObjectName(QString::number(Ctl::kDirectionDown));
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    auto* shaft = new QGroupBox(QStringLiteral("Shaft"), this);
    m_shaftHeight = NumberEdit(shaft, Ctl::kShaftHeight, defaults.m_shaftHeight);
    m_connect = new QCheckBox(QStringLiteral("Connect to Opposite Surface"), shaft);
    m_connect->setObjectName(QString::number(Ctl::kConnectOpposite));
    auto* shaftLayout = new QGridLayout(shaft);
    HeightRow(shaftLayout, 0, m_shaftHeight);
    shaftLayout->addWidget(m_connect, 1, 0, 1, 2);
    // Of the option controls, only the connect box reruns the enables; the direction buttons do
    // not.
    connect(m_connect, &QCheckBox::clicked, this, &CCreateElevatorDlg::ApplyEnables);

    auto* subShaft = new QGroupBox(QStringLiteral("Sub-Shaft"), this);
    m_subShaftHeight = NumberEdit(subShaft, Ctl::kSubShaftHeight, defaults.m_subShaftHeight);
    // The grid is created inline and belongs to the sub-shaft group, which has only this one row.
    HeightRow(new QGridLayout(subShaft), 0, m_subShaftHeight);

    QDialogButtonBox* buttons = ModelDialogButtons(*this, Dlg::kCreateElevator, m_ok);

    auto* options = new QVBoxLayout;
    options->addWidget(direction);
    options->addWidget(shaft);
    options->addWidget(subShaft);
    options->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pane, 0, Qt::AlignTop);
    layout->addLayout(options);
    layout->addWidget(buttons);

    // setChecked does not emit clicked, so this default does not trigger ApplyEnables by itself.
    m_up->setChecked(true);
    // The connection is made before ShowFirst, so any ModelChosen it emits already reaches
    // OnModelChosen.
    connect(m_pane, &CTemplateModelPane::ModelChosen, this, &CCreateElevatorDlg::OnModelChosen);
    m_pane->ShowFirst();
    FitDialog(*this, DialogUnits(*this, 280, 150));
}

CCreateElevatorDlg::~CCreateElevatorDlg() = default;

// The heights are not read here; they keep the defaults until accept reads the edits. As a result,
// typed heights do not affect the enables.
CElevatorDialogValues CCreateElevatorDlg::Values() const
{
    CElevatorDialogValues values;
    values.m_template = m_pane->TemplateName();
    values.m_x = m_pane->Extents().x;
    values.m_y = m_pane->Extents().y;
    values.m_z = m_pane->Extents().z;
    values.m_up = m_up->isChecked();
    values.m_connect = m_connect->isChecked();
    return values;
}

void CCreateElevatorDlg::ApplyEnables()
{
    const CElevatorDialogEnables enables = ElevatorDialogEnables(Values());
    m_shaftHeight->setEnabled(enables.m_shaftHeight);
    m_ok->setEnabled(enables.m_ok);
}

void CCreateElevatorDlg::OnModelChosen(bool loaded)
{
    // Every model read sets the sub-shaft to the model's height; without a game archive the
    // extents, and so the sub-shaft, stay as they were.
    if (loaded)
        m_subShaftHeight->setText(DialogNumber(m_pane->Extents().y));
    // The enables are refreshed even when no model was read, because the template choice may still
    // have changed.
    ApplyEnables();
}

void CCreateElevatorDlg::accept()
{
    CElevatorDialogValues values = Values();
    if (!ElevatorDialogEnables(values).m_ok)
        return;
    // The sub-shaft height is read before the shaft height, so if both are bad, the sub-shaft
    // error is reported first. Either failure stops the dialog without changing m_params.
    if (!ReadRangeField(*this, *m_subShaftHeight,
                        ApplyWordFloatRange("create-elevator", "sub-shaft"),
                        values.m_subShaftHeight) ||
        !ReadRangeField(*this, *m_shaftHeight, ApplyWordFloatRange("create-elevator", "shaft"),
                        values.m_shaftHeight))
        return;
    const CElevatorParams params = ElevatorParamsFromDialog(values);
    if (!PassesCheck(*this, ElevatorValuesRefusal(m_engine, params).value_or(std::string())))
        return;
    // m_params is set only after every check has passed.
    m_params = params;
    QDialog::accept();
}
