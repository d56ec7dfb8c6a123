/*
 * Shows a texture mapping read from the engine in six edits with spin arrows and a mirror box, and
 * writes it back to the engine. The constructor reads the mapping and the corner count once. Every
 * later path (a spin step, the mirror box, Apply, OK) goes through ReadFields, which reads the
 * controls into a copy and commits it to m_mapping only when every check passes. The first of
 * these paths to read successfully saves the engine's undo state once. Spins, the mirror box and
 * Apply then write the mapping straight to the engine, while OK closes the dialog and runs the
 * texture-coordinates operation.
 */
#include "app/TextureCoordinatesDlg.h"

#include "app/QzEditView.h"
#include "commands/Undo.h"
#include "engine/C3dView.h"
#include "operations/EditOperations.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/FormFields.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// One row of the dialog: its caption and the ids of its edit and of its spin arrows; OnSpin
// switches on the spin id.
struct CTextureRow {
    const char* caption;
    int edit;
    int spin;
};

// Row order is layout order, top to bottom; ShowFields and ReadFields address the edits by id, not
// by this order.
constexpr CTextureRow kRows[] = {
    {"Start Vertex:", Ctl::kTexStartVertex, Ctl::kTexStartVertexSpin},
    {"U Offset:", Ctl::kTexUOffset, Ctl::kTexUOffsetSpin},
    {"V Offset:", Ctl::kTexVOffset, Ctl::kTexVOffsetSpin},
    {"U Scale:", Ctl::kTexUScale, Ctl::kTexUScaleSpin},
    {"V Scale:", Ctl::kTexVScale, Ctl::kTexVScaleSpin},
    {"Angle:", Ctl::kTexAngle, Ctl::kTexAngleSpin},
};

}  // namespace

CTextureCoordinatesDlg::CTextureCoordinatesDlg(C3dView& engine, CQzEditView* view)
    : QDialog(view), m_engine(engine), m_view(view)
{
    setObjectName(QString::number(Dlg::kTextureCoordinates));
    setWindowTitle(QStringLiteral("Texture Coordinates"));

    auto* grid = new QGridLayout;
    int row = 0;
    for (const CTextureRow& entry : kRows) {
        auto* label = new QLabel(QString::fromLatin1(entry.caption), this);
        auto* edit = new QLineEdit(this);
        // The id as object name is what lets ReadFields' findChild locate this edit from the
        // failing control's id.
        edit->setObjectName(QString::number(entry.edit));
        label->setBuddy(edit);
        // Each row's arrows report their own spin id, so one OnSpin serves all six rows.
        const int spin = entry.spin;
        // The spins' tops are their larger ends: the up arrow sends +1, which lowers the value.
        QWidget* arrows = MakeSpinArrows(
            this, spin, [this, spin](int delta) { OnSpin(spin, delta); }, true);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(arrows, row, 2);
        ++row;
    }
    m_mirror = new QCheckBox(QStringLiteral("Mirror:"), this);
    m_mirror->setObjectName(QString::number(Ctl::kTexMirror));
    // Right-to-left direction puts the box after its caption, like the labels above; spanning two
    // columns keeps it under the labels and edits.
    m_mirror->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(m_mirror, row, 0, 1, 2, Qt::AlignLeft);
    // A click applies at once, as a spin step does; ReadFields picks up the new check state.
    connect(m_mirror, &QCheckBox::clicked, this, [this] { OnApply(); });

    QDialogButtonBox* buttons =
        MakeDialogButtons(*this, Qt::Vertical, QStringLiteral("&OK"), QStringLiteral("&Cancel"),
                          HelpContext(Dlg::kTextureCoordinates));
    QPushButton* apply = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(QString::number(Ctl::kTexApply));
    // Off so that pressing Enter in an edit does not trigger Apply as the focused-button default.
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Fills m_mapping and m_corners from the engine. m_corners bounds the start vertex in
    // ReadFields and goes to the refusal check and to StepStartVertex.
    CurrentTextureMapping(m_engine, m_mapping, m_corners);
    ShowFields();
    FitDialog(*this, DialogUnits(*this, 200, 120));
}

CTextureCoordinatesDlg::~CTextureCoordinatesDlg() = default;

void CTextureCoordinatesDlg::ShowFields()
{
    CFieldExchange exchange(*this, CFieldExchange::EDirection::ToControls);
    exchange.Int(Ctl::kTexStartVertex, m_mapping.m_startVertex);
    exchange.Float(Ctl::kTexUOffset, m_mapping.m_uOffset);
    exchange.Float(Ctl::kTexVOffset, m_mapping.m_vOffset);
    exchange.Float(Ctl::kTexUScale, m_mapping.m_uScale);
    exchange.Float(Ctl::kTexVScale, m_mapping.m_vScale);
    exchange.Float(Ctl::kTexAngle, m_mapping.m_angle);
    m_mirror->setChecked(m_mapping.m_mirror != 0);
}

bool CTextureCoordinatesDlg::ReadFields()
{
    // Work on a copy: on any failure below m_mapping stays as it was, so a rejected entry never
    // reaches the engine.
    CTextureMapping mapping = m_mapping;
    CFieldExchange exchange(*this, CFieldExchange::EDirection::FromControls);
    exchange.Int(Ctl::kTexStartVertex, mapping.m_startVertex);
    // The range is 0..corners-1, clamped so it stays valid with no corners: 4 corners allow 0..3,
    // and 0 corners allow only 0.
    exchange.IntRange(Ctl::kTexStartVertex, mapping.m_startVertex, 0, std::max(m_corners - 1, 0));
    exchange.Float(Ctl::kTexUOffset, mapping.m_uOffset);
    exchange.Float(Ctl::kTexVOffset, mapping.m_vOffset);
    exchange.Float(Ctl::kTexUScale, mapping.m_uScale);
    exchange.Float(Ctl::kTexVScale, mapping.m_vScale);
    exchange.Float(Ctl::kTexAngle, mapping.m_angle);
    if (!exchange.Ok()) {
        // Focus and select the edit that failed, so it can be retyped.
        if (auto* edit = findChild<QLineEdit*>(QString::number(exchange.FailedControl()))) {
            edit->setFocus();
            edit->selectAll();
        }
        return false;
    }
    mapping.m_mirror = m_mirror->isChecked() ? 1 : 0;
    // Checks the mapping as a whole after the per-field reads; a refusal text is shown and nothing
    // is committed.
    if (const std::optional<std::string> refusal = TextureMappingRefusal(mapping, m_corners)) {
        QzMessageBox(QString::fromStdString(*refusal), QMessageBox::Ok, this);
        return false;
    }
    m_mapping = mapping;
    return true;
}

// Saves the engine's undo state before the dialog's first change only, so every apply and the
// final OK share one snapshot of the state the dialog started from.
void CTextureCoordinatesDlg::SnapshotOnce()
{
    if (m_snapshotTaken)
        return;
    SaveUndoState(m_engine);
    m_snapshotTaken = true;
}

void CTextureCoordinatesDlg::OnSpin(int spin, int delta)
{
    // What was typed counts: the fields are read before the step.
    if (!ReadFields())
        return;
    // Unknown spin ids return before anything is shown or applied.
    switch (spin) {
    case Ctl::kTexStartVertexSpin:
        m_mapping.m_startVertex = StepStartVertex(m_mapping.m_startVertex, delta, m_corners);
        break;
    case Ctl::kTexAngleSpin:
        m_mapping.m_angle = StepTextureAngle(m_mapping.m_angle, delta);
        break;
    case Ctl::kTexUOffsetSpin:
        m_mapping.m_uOffset = StepTextureValue(m_mapping.m_uOffset, delta);
        break;
    case Ctl::kTexVOffsetSpin:
        m_mapping.m_vOffset = StepTextureValue(m_mapping.m_vOffset, delta);
        break;
    case Ctl::kTexUScaleSpin:
        m_mapping.m_uScale = StepTextureValue(m_mapping.m_uScale, delta);
        break;
    case Ctl::kTexVScaleSpin:
        m_mapping.m_vScale = StepTextureValue(m_mapping.m_vScale, delta);
        break;
    default:
        return;
    }
    // Show the stepped value before applying: OnApply reads the controls again, and without this
    // the old text would overwrite the step.
    ShowFields();
    OnApply();
}

void CTextureCoordinatesDlg::OnApply()
{
    if (!ReadFields())
        return;
    SnapshotOnce();
    const CQzEditView::CDeviceScope device(m_view);
    ApplyTextureMapping(m_engine, m_mapping);
}

// Invalid fields keep the dialog open. The snapshot is taken before the close, so OK without an
// earlier Apply still saves the prior state; the operation then runs with EUndoStep::kHeld.
void CTextureCoordinatesDlg::accept()
{
    if (!ReadFields())
        return;
    SnapshotOnce();
    QDialog::accept();
    const CQzEditView::CDeviceScope device(m_view);
    RunOperation(m_engine, Op::kTextureCoordinates, m_mapping, EUndoStep::kHeld);
}
