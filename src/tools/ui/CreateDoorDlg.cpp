/*
 * Lets the user pick a door template in a model pane and choose, for front and back, a simple or
 * sunken side with a depth, plus a back "connect" option and one of four opening directions.
 * Values collects the pane's template and extents together with the button states into
 * CDoorDialogValues. ApplyEnables feeds those values to DoorDialogEnables, which decides which
 * depth edits, the connect box and OK are enabled, and it reruns whenever a side option or the
 * model changes. accept repeats that check, reads both depths against kDoorDepthRange, keeps them
 * in m_values for the next Values call, and sets m_params only once DoorValuesRefusal has nothing
 * against them.
 */
#include "tools/ui/CreateDoorDlg.h"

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

// The control id is stored as the object name, so the button can be found by its number the way
// the other dialogs use findChild.
QRadioButton* Radio(QWidget* parent, const char* text, int id)
{
    auto* button = new QRadioButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    return button;
}

// A side's group: "Simple", "Sunken" and "Depth:" in rows; the layout for what follows.
QGridLayout* SideGroup(QGroupBox* group, QRadioButton* simple, QRadioButton* sunken,
                       QLineEdit* depth)
{
    // The layout is returned so the caller can append more rows; the back group puts its connect
    // box in row 3, below the depth in row 2.
    auto* layout = new QGridLayout(group);
    layout->addWidget(simple, 0, 0, 1, 2);
    layout->addWidget(sunken, 1, 0, 1, 2);
    auto* label = new QLabel(QStringLiteral("Depth:"), group);
    label->setBuddy(depth);
    layout->addWidget(label, 2, 0);
    layout->addWidget(depth, 2, 1);
    return layout;
}

}  // namespace

CCreateDoorDlg::CCreateDoorDlg(C3dView& engine, QWidget* parent) : QDialog(parent), m_engine(engine)
{
    setObjectName(QString::number(Dlg::kCreateDoor));
    setWindowTitle(QStringLiteral("Create Door"));

    // The pane lists only templates that pass IsDoorTemplateName; NoDoorTemplateText is used when
    // none do.
    m_pane = new CTemplateModelPane(engine, IsDoorTemplateName, NoDoorTemplateText, this);

    auto* front = new QGroupBox(QStringLiteral("Front"), this);
    m_frontSimple = Radio(front, "Simple", Ctl::kFrontSimple);
    m_frontSunken = Radio(front, "Sunken", Ctl::kFrontSunken);
    // The edit starts with the depth held in m_values, which accept updates, so the dialog shows
    // the depths of the last accepted run.
    m_frontDepth = NumberEdit(front, Ctl::kFrontDepth, m_values.m_frontDepth);
    SideGroup(front, m_frontSimple, m_frontSunken, m_frontDepth);

    auto* back = new QGroupBox(QStringLiteral("Back"), this);
    m_backSimple = Radio(back, "Simple", Ctl::kBackSimple);
    m_backSunken = Radio(back, "Sunken", Ctl::kBackSunken);
    m_backDepth = NumberEdit(back, Ctl::kBackDepth, m_values.m_backDepth);
    m_connect = new QCheckBox(QStringLiteral("Connect to Opposite Surface"), back);
    m_connect->setObjectName(QString::number(Ctl::kConnectOpposite));
    SideGroup(back, m_backSimple, m_backSunken, m_backDepth)->addWidget(m_connect, 3, 0, 1, 2);

    auto* opening = new QGroupBox(QStringLiteral("Opening"), this);
    auto* openingLayout = new QGridLayout(opening);
    const struct {
        const char* text;
        int id;
    } directions[] = {{"Up", Ctl::kOpeningUp},
                      {"Down", Ctl::kOpeningDown},
                      {"Left", Ctl::kOpeningLeft},
                      {"Right", Ctl::kOpeningRight}};
    // The four openings form a two-by-two grid: i = 0 Up at (0,0), 1 Down at (0,1), 2 Left at
    // (1,0), 3 Right at (1,1). The index i is also the direction number that Values reports.
    for (int i = 0; i < 4; ++i) {
        m_opening[i] = Radio(opening, directions[i].text, directions[i].id);
        openingLayout->addWidget(m_opening[i], i / 2, i % 2);
    }

    // Only the side options and the connect box rerun the enables; choosing an opening direction
    // does not affect them.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             m_frontSimple, m_frontSunken, m_backSimple, m_backSunken, m_connect})
        connect(button, &QAbstractButton::clicked, this, &CCreateDoorDlg::ApplyEnables);

    QDialogButtonBox* buttons = ModelDialogButtons(*this, Dlg::kCreateDoor, m_ok);

    auto* options = new QVBoxLayout;
    options->addWidget(front);
    options->addWidget(back);
    options->addWidget(opening);
    options->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pane, 0, Qt::AlignTop);
    layout->addLayout(options);
    layout->addWidget(buttons);

    // setChecked does not emit clicked, so these defaults do not call ApplyEnables on their own.
    m_frontSunken->setChecked(true);
    m_backSunken->setChecked(true);
    m_opening[0]->setChecked(true);
    // The connection is made before ShowFirst, so any ModelChosen that ShowFirst emits already
    // updates the enables.
    connect(m_pane, &CTemplateModelPane::ModelChosen, this, &CCreateDoorDlg::ApplyEnables);
    m_pane->ShowFirst();
    FitDialog(*this, DialogUnits(*this, 300, 170));
}

CCreateDoorDlg::~CCreateDoorDlg() = default;

// The depths come from m_values, not from the edits, so typing in a depth field does not change
// the enables until accept stores it.
CDoorDialogValues CCreateDoorDlg::Values() const
{
    CDoorDialogValues values = m_values;
    values.m_template = m_pane->TemplateName();
    values.m_x = m_pane->Extents().x;
    values.m_y = m_pane->Extents().y;
    values.m_z = m_pane->Extents().z;
    values.m_frontSunken = m_frontSunken->isChecked();
    values.m_backSunken = m_backSunken->isChecked();
    values.m_connect = m_connect->isChecked();
    values.m_direction = 0;
    // The loop counts down, so the lowest checked index wins. For example, with only Left checked,
    // i = 2 is taken; with nothing checked, the direction stays 0.
    for (int i = 3; i >= 0; --i)
        if (m_opening[i]->isChecked())
            values.m_direction = i;
    return values;
}

void CCreateDoorDlg::ApplyEnables()
{
    // The same rule function is used here and in accept, so the on-screen state and the final
    // check cannot disagree.
    const CDoorDialogEnables enables = DoorDialogEnables(Values());
    m_frontDepth->setEnabled(enables.m_frontDepth);
    m_backDepth->setEnabled(enables.m_backDepth);
    m_connect->setEnabled(enables.m_connect);
    m_ok->setEnabled(enables.m_ok);
}

// The steps run cheapest first. First the enable rule is checked, then the two typed depths, then
// the engine-level refusal. Any failure returns early and leaves the dialog open.
void CCreateDoorDlg::accept()
{
    CDoorDialogValues values = Values();
    if (!DoorDialogEnables(values).m_ok)
        return;
    if (!ReadRangeField(*this, *m_frontDepth, kDoorDepthRange, values.m_frontDepth) ||
        !ReadRangeField(*this, *m_backDepth, kDoorDepthRange, values.m_backDepth))
        return;
    // The depths are kept as soon as they pass their range, even if the refusal below stops the
    // dialog, so a reopened Values shows them.
    m_values.m_frontDepth = values.m_frontDepth;
    m_values.m_backDepth = values.m_backDepth;
    const CDoorParams params = DoorParamsFromDialog(values);
    // When there is no refusal, PassesCheck receives an empty string.
    if (!PassesCheck(*this, DoorValuesRefusal(m_engine, params).value_or(std::string())))
        return;
    // m_params holds the door only after every check has passed.
    m_params = params;
    QDialog::accept();
}
