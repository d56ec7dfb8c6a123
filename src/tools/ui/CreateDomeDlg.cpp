/*
 * Shows a form for the dome builder's settings: depth, texture, number of splits and three choices
 * about curving and placement. The constructor adds the fields and disables the two curve boxes
 * unless exactly two grid nodes are picked. Exchange moves values between the controls and the
 * members, with a range check after each number. Params packs the members and the inherited look
 * into a CDomeParams, and Refusal runs the dome validation on that same package.
 */
#include "tools/ui/CreateDomeDlg.h"

#include "engine/C3dView.h"
#include "operations/ApplyOperations.h"
#include "ui/DialogIds.h"
#include "ui/FormFields.h"

#include <QCheckBox>

namespace {

constexpr unsigned int kHelpContext = HelpContext(Dlg::kCreateDome);

}  // namespace

// Fields are added in the order they appear on screen, and Finish comes last, after every control
// exists.
CCreateDomeDlg::CCreateDomeDlg(C3dView& engine, QWidget* parent)
    : CTexturedShapeDlg(engine, Dlg::kCreateDome, QStringLiteral("Create Dome"), parent)
{
    AddEdit(QStringLiteral("Depth of Dome:"), Ctl::kDomeDepth);
    AddEdit(QStringLiteral("Texture:"), Ctl::kDomeTextureName);
    AddEdit(QStringLiteral("Number of splits:"), Ctl::kDomeSplits);
    m_curveUpBox = AddCheck(QStringLiteral("Curved around up vector"), Ctl::kDomeCurveAroundUp);
    m_curvePlaneBox =
        AddCheck(QStringLiteral("Curved around plane vector"), Ctl::kDomeCurveAroundPlane);
    m_outsideBox = AddCheck(QStringLiteral("Outside (same sector)"), Ctl::kDomeOutside);
    // The curves follow the line of two grid nodes; without it they cannot be chosen.
    const bool twoNodes = engine.m_selection.m_pickedNodes.size() == 2;
    // A disabled box still takes part in Exchange, so m_curveAroundUp and m_curveAroundPlane keep
    // their values and still reach Params.
    m_curveUpBox->setEnabled(twoNodes);
    m_curvePlaneBox->setEnabled(twoNodes);
    Finish(kHelpContext);
}

CCreateDomeDlg::~CCreateDomeDlg() = default;

void CCreateDomeDlg::Exchange(CFieldExchange& exchange)
{
    // Each number is read first and then range-checked, so the range call sees the value just
    // taken from the edit. The range comes from the operation's own word table, not from constants
    // here.
    exchange.Float(Ctl::kDomeDepth, m_depth);
    exchange.FloatRange(Ctl::kDomeDepth, m_depth, ApplyWordFloatRange("create-dome", "depth"));
    ExchangeTextureName(exchange, Ctl::kDomeTextureName);
    exchange.Int(Ctl::kDomeSplits, m_splits);
    exchange.IntRange(Ctl::kDomeSplits, m_splits, ApplyWordIntRange("create-dome", "splits"));
    ExchangeCheck(exchange, *m_curveUpBox, m_curveAroundUp);
    ExchangeCheck(exchange, *m_curvePlaneBox, m_curveAroundPlane);
    ExchangeCheck(exchange, *m_outsideBox, m_outside);
}

// The texture name field is not copied here; the builder gets the texture only through m_look.
CDomeParams CCreateDomeDlg::Params() const
{
    CDomeParams params;
    params.m_depth = m_depth;
    params.m_splits = m_splits;
    params.m_look = m_look;
    params.m_curveAroundUp = m_curveAroundUp;
    params.m_curveAroundPlane = m_curveAroundPlane;
    params.m_outside = m_outside;
    return params;
}

// Validation runs on exactly the package Params hands to the builder, so what is checked is what
// gets built.
std::optional<std::string> CCreateDomeDlg::Refusal() const
{
    return DomeParamsRefusal(Params());
}
