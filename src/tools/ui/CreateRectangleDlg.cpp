/*
 * Adds width and depth fields to the raised-shape dialog and supplies the rectangle-specific steps
 * that the base calls for. ReadOwnFields and WriteOwnFields move the two numbers between the edits
 * and m_values. LayOut builds the footprint from the values and the base's m_base and m_second
 * nodes, and ValuesRefusal validates the values.
 */
#include "tools/ui/CreateRectangleDlg.h"

#include "operations/ApplyOperations.h"
#include "tools/Footprint.h"
#include "ui/DialogIds.h"

#include <QLineEdit>

// The base receives the fewest-nodes and outside constants for rectangles along with the dialog's
// id and title.
CCreateRectangleDlg::CCreateRectangleDlg(C3dView& engine, QWidget* parent)
    : CRaisedShapeDlg(engine, Dlg::kCreateRectangle, QStringLiteral("Create Rectangle"),
                      kRectangleFewestNodes, kRectangleOutside, parent)
{
    m_width = AddOwnField(QStringLiteral("Width:"), Ctl::kRectangleWidth);
    m_depth = AddOwnField(QStringLiteral("Depth:"), Ctl::kRectangleDepth);
    Finish(HelpContext(Dlg::kCreateRectangle));
}

CCreateRectangleDlg::~CCreateRectangleDlg() = default;

// && stops at the first failure, so depth is not read when width is out of range. The ranges come
// from the create-column word table.
bool CCreateRectangleDlg::ReadOwnFields()
{
    return ReadFloat(*m_width, ApplyWordFloatRange("create-column", "width"), m_values.m_width) &&
           ReadFloat(*m_depth, ApplyWordFloatRange("create-column", "depth"), m_values.m_depth);
}

void CCreateRectangleDlg::WriteOwnFields()
{
    m_width->setText(FloatText(m_values.m_width));
    m_depth->setText(FloatText(m_values.m_depth));
}

// m_base and m_second are inherited; this step only hands them, with the values, to
// LayOutRectangle.
CRaisedShape CCreateRectangleDlg::LayOut()
{
    return LayOutRectangle(m_engine, m_values, m_base, m_second);
}

std::optional<std::string> CCreateRectangleDlg::ValuesRefusal() const
{
    return RectangleRefusal(m_values);
}
