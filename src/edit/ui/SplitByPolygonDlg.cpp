/*
 * Collects the sides, the radius and the snap flag of a regular polygon split. The centre and the
 * direction point are fixed at construction from the first two picked grid nodes. ReadControls
 * validates the fields into m_values, and WriteControls shows m_values again. The spin arrows
 * read, step and write back. View and OK both go through ComputePolygon, which reads the fields,
 * computes the corners and passes them to ShowCorners. OK then asks SplitPolygonRefusal about the
 * picked nodes before closing. exec refuses before showing anything when the centre and the
 * direction point coincide.
 */
#include "edit/ui/SplitByPolygonDlg.h"

#include "engine/C3dView.h"
#include "operations/ApplyOperations.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <vector>

namespace {

using DialogText::Id;

// The help context of a dialog: the help base of resources plus its id.
constexpr unsigned int kHelpContext = HelpContext(Dlg::kSplitByPolygon);

// A group box holding widgets side by side.
QGroupBox* Group(QWidget* parent, const QString& title, std::initializer_list<QWidget*> widgets)
{
    // The group's layout is parented to the group, and the widgets added to it move into the
    // group.
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(group);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return group;
}

}  // namespace

CSplitByPolygonDlg::CSplitByPolygonDlg(C3dView& engine, QWidget* parent)
    : QDialog(parent), m_engine(engine)
{
    const std::vector<CVector3>& nodes = engine.m_selection.m_pickedNodes;
    // With no picked node the centre is a default CVector3. With fewer than two nodes the
    // direction equals the centre, so the distance is zero and exec refuses.
    m_centre = nodes.empty() ? CVector3{} : nodes[0];
    m_direction = nodes.size() < 2 ? m_centre : nodes[1];

    setObjectName(Id(Dlg::kSplitByPolygon));
    setWindowTitle(QStringLiteral("Split by Polygon"));

    m_sidesEdit = new QLineEdit(this);
    m_sidesEdit->setObjectName(Id(Ctl::kPolygonSides));
    m_radiusEdit = new QLineEdit(this);
    m_radiusEdit->setObjectName(Id(Ctl::kPolygonRadius));
    m_snapCheck = new QCheckBox(QStringLiteral("Snap vertices to grid"), this);
    m_snapCheck->setObjectName(Id(Ctl::kPolygonSnap));
    // Both edits get at least 40 horizontal dialog units.
    const int editWidth = DialogUnits(*this, 40, 0).width();
    m_sidesEdit->setMinimumWidth(editWidth);
    m_radiusEdit->setMinimumWidth(editWidth);

    // The lambdas pass their spin's id, so one handler serves both spins.
    QWidget* sidesSpin = MakeSpinArrows(this, Ctl::kPolygonSidesSpin, [this](int delta) {
        OnDeltaposSpin(Ctl::kPolygonSidesSpin, delta);
    });
    QWidget* radiusSpin = MakeSpinArrows(this, Ctl::kPolygonRadiusSpin, [this](int delta) {
        OnDeltaposSpin(Ctl::kPolygonRadiusSpin, delta);
    });

    QDialogButtonBox* buttons = MakeDialogButtons(*this, Qt::Vertical, QStringLiteral("&Ok"),
                                                  QStringLiteral("&Cancel"), kHelpContext);
    // ActionRole keeps View from closing the dialog; it only recomputes and shows the corners.
    auto* view = buttons->addButton(QStringLiteral("&View"), QDialogButtonBox::ActionRole);
    view->setObjectName(Id(Ctl::kPolygonView));
    connect(view, &QPushButton::clicked, this, [this] { ComputePolygon(); });

    auto* values = new QVBoxLayout;
    values->addWidget(Group(this, QStringLiteral("Sides"), {m_sidesEdit, sidesSpin}));
    values->addWidget(Group(this, QStringLiteral("Radius"), {m_radiusEdit, radiusSpin}));
    values->addWidget(Group(this, QStringLiteral("Snap"), {m_snapCheck}));
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(values);
    layout->addWidget(buttons);

    // Fills the controls from the starting m_values before the dialog is shown.
    WriteControls();
}

CSplitByPolygonDlg::~CSplitByPolygonDlg() = default;

int CSplitByPolygonDlg::exec()
{
    // The negated > also refuses a NaN length, not only zero.
    if (!(VectorLength(m_direction - m_centre) > 0.0f)) {
        QzMessageBox(QString::fromLatin1(kSplitPolygonSameNodes), QMessageBox::Ok, parentWidget());
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

bool CSplitByPolygonDlg::ReadControls()
{
    bool ok = false;
    // toInt accepts only an integer: " 6 " gives 6, while "6.0" fails and shows the range message.
    const int sides = m_sidesEdit->text().trimmed().toInt(&ok);
    // A non-integer and an out-of-range count get the same range text. The radius is checked only
    // after the sides pass, so one message appears per read.
    if (!ok || !ApplyWordIntRange("split-by-polygon", "sides").Holds(sides)) {
        QzMessageBox(QString::fromStdString(
                         IntegerRangeText(ApplyWordIntRange("split-by-polygon", "sides"))),
                     QMessageBox::Ok, this);
        m_sidesEdit->setFocus();
        m_sidesEdit->selectAll();
        return false;
    }
    const float radius = m_radiusEdit->text().trimmed().toFloat(&ok);
    if (!ok || !ApplyWordFloatRange("split-by-polygon", "radius").Holds(radius)) {
        QzMessageBox(QString::fromStdString(
                         NumberRangeText(ApplyWordFloatRange("split-by-polygon", "radius"))),
                     QMessageBox::Ok, this);
        m_radiusEdit->setFocus();
        m_radiusEdit->selectAll();
        return false;
    }
    // Changes a copy, so m_values stays as it was when SplitPolygonValuesRefusal objects.
    CSplitPolygonValues values = m_values;
    values.m_sides = sides;
    values.m_radius = radius;
    values.m_snap = m_snapCheck->isChecked();
    if (const std::optional<std::string> refusal = SplitPolygonValuesRefusal(values)) {
        QzMessageBox(QString::fromStdString(*refusal), QMessageBox::Ok, this);
        return false;
    }
    m_values = values;
    return true;
}

void CSplitByPolygonDlg::WriteControls()
{
    m_sidesEdit->setText(QString::number(m_values.m_sides));
    m_radiusEdit->setText(QString::number(static_cast<double>(m_values.m_radius), 'g', 6));
    m_snapCheck->setChecked(m_values.m_snap);
}

// Reads the fields before stepping, so typed values are stepped rather than lost; an invalid field
// blocks the step altogether.
void CSplitByPolygonDlg::OnDeltaposSpin(int spin, int delta)
{
    if (!ReadControls())
        return;
    // Any spin id other than the sides spin steps the radius.
    if (spin == Ctl::kPolygonSidesSpin)
        m_values.m_sides = StepPolygonSides(m_values.m_sides, delta);
    else
        m_values.m_radius = StepPolygonRadius(m_values.m_radius, delta);
    WriteControls();
}

bool CSplitByPolygonDlg::ComputePolygon()
{
    if (!ReadControls())
        return false;
    const std::optional<std::vector<CVector3>> corners =
        ComputeSplitPolygon(m_engine, m_centre, m_direction, m_values);
    // An empty result from ComputeSplitPolygon is reported with the same message exec uses for
    // coinciding nodes.
    if (!corners) {
        QzMessageBox(QString::fromLatin1(kSplitPolygonSameNodes), QMessageBox::Ok, this);
        return false;
    }
    ShowCorners(*corners);
    return true;
}

void CSplitByPolygonDlg::ShowCorners(const std::vector<CVector3>& corners)
{
    // Virtual, so a subclass can wrap the drawing; the base only forwards to ShowSplitPolygon.
    ShowSplitPolygon(m_engine, corners);
}

void CSplitByPolygonDlg::accept()
{
    // The corners are computed and shown first. The refusal then judges the engine's picked nodes
    // as they stand after that, and a refusal leaves the dialog open.
    if (!ComputePolygon())
        return;
    if (const char* refusal = SplitPolygonRefusal(m_engine.m_selection.m_pickedNodes)) {
        QzMessageBox(QString::fromLatin1(refusal), QMessageBox::Ok, this);
        return;
    }
    QDialog::accept();
}
