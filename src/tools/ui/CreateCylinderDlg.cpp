/*
 * Sets up the cylinder and pyramid dialog on CRaisedShapeDlg. The caption follows the mode; the
 * surface outline and the base points are taken before the fields are built, and two own fields,
 * sides and radius, are added, each with spin arrows. ReadOwnFields and WriteOwnFields move those
 * fields to and from m_values. OnDeltaposSpin reads every control, steps one value and writes them
 * all back. LayOut and ValuesRefusal hand m_values to LayOutCylinder and CylinderRefusal.
 */
#include "tools/ui/CreateCylinderDlg.h"

#include "operations/ApplyOperations.h"
#include "tools/Footprint.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"

#include <QLineEdit>

CCreateCylinderDlg::CCreateCylinderDlg(C3dView& engine, int mode, QWidget* parent)
    : CRaisedShapeDlg(engine, Dlg::kCreateCylinder,
                      mode == Dlg::kCreatePyramidMode ? QStringLiteral("Create Pyramid")
                                                      : QStringLiteral("Create Cylinder"),
                      kCylinderFewestNodes, kCylinderOutside, parent)
{
    TakeSurfaceOutline(engine, m_values);
    TakeBasePoints();
    m_sides = AddOwnField(QStringLiteral("Sides:"), Ctl::kCylinderSides,
                          MakeSpinArrows(this, Ctl::kCylinderSidesSpin, [this](int delta) {
                              OnDeltaposSpin(Ctl::kCylinderSidesSpin, delta);
                          }));
    m_radius = AddOwnField(QStringLiteral("Radius:"), Ctl::kCylinderRadius,
                           MakeSpinArrows(this, Ctl::kCylinderRadiusSpin, [this](int delta) {
                               OnDeltaposSpin(Ctl::kCylinderRadiusSpin, delta);
                           }));
    Finish(HelpContext(Dlg::kCreateCylinder));
}

CCreateCylinderDlg::~CCreateCylinderDlg() = default;

bool CCreateCylinderDlg::ReadOwnFields()
{
    // The && stops at a sides field that does not read, so the radius is not read then and
    // m_values keeps its earlier radius. The radius range comes from ApplyWordFloatRange under the
    // keys given.
    return ReadInt(*m_sides, kCylinderFewestSides, kCylinderMostSides, m_values.m_sides) &&
           ReadFloat(*m_radius, ApplyWordFloatRange("create-cylinder", "radius"),
                     m_values.m_radius);
}

void CCreateCylinderDlg::WriteOwnFields()
{
    m_sides->setText(QString::number(m_values.m_sides));
    m_radius->setText(FloatText(m_values.m_radius));
}

void CCreateCylinderDlg::OnDeltaposSpin(int spin, int delta)
{
    // When any field fails to read, the spin does nothing, so a half-typed value is never stepped.
    if (!ReadControls())
        return;
    // Any spin other than the sides spin steps the radius.
    if (spin == Ctl::kCylinderSidesSpin)
        m_values.m_sides = SpinSides(m_values.m_sides, delta);
    else
        m_values.m_radius = SpinRadius(m_values.m_radius, delta);
    // All controls are written back, so both fields show the values just read and stepped.
    WriteControls();
}

CRaisedShape CCreateCylinderDlg::LayOut()
{
    return LayOutCylinder(m_engine, m_values, m_base, m_second);
}

std::optional<std::string> CCreateCylinderDlg::ValuesRefusal() const
{
    return CylinderRefusal(m_values);
}
