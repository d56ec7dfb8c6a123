/*
 * Shows the dialog that expands a surface into a rectangular, cylindrical or circular new sector.
 * Each shape gets a group holding its radio button and the edits of its own fields. kControls ties
 * each EExpandField to its control id and label, and index f there is also the index into m_edits.
 * kShapeControls does the same for the radio buttons in m_shapes. The values start from
 * ExpandDefaults(box) and are checked against that same box. ChooseShape keeps the radio buttons
 * and the enabled edits in step with m_values.m_shape. accept commits m_values only when every
 * field and the combined check pass.
 */
#include "tools/ui/ExpandSurfaceDlg.h"

#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/UiServices.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstddef>

namespace {

using DialogText::Id;

// The help context of a dialog: the help base of resources plus its id.
constexpr unsigned int kHelpContext = HelpContext(Dlg::kExpandSurface);

// Links one value of CExpandValues to the edit that shows it and to that edit's label.
struct CFieldControl {
    EExpandField field;
    int id;
    const char* label;
};

// The fields in the dialog's order, as kExpandFields lists them.
constexpr std::array<CFieldControl, kExpandFields.size()> kControls{{
    {EExpandField::Left, Ctl::kExpandLeft, "Left of Surface:"},
    {EExpandField::Right, Ctl::kExpandRight, "Right of Surface:"},
    {EExpandField::Top, Ctl::kExpandTop, "Top of Surface:"},
    {EExpandField::Bottom, Ctl::kExpandBottom, "Bottom of Surface:"},
    {EExpandField::Depth, Ctl::kExpandDepth, "Depth of new Sector:"},
    {EExpandField::CylinderHeight, Ctl::kExpandCylinderHeight, "Height of new Sector:"},
    {EExpandField::CylinderWidth, Ctl::kExpandCylinderWidth, "Width of Sides:"},
    {EExpandField::CylinderSides, Ctl::kExpandCylinderSides, "Number of Sides:"},
    {EExpandField::CircleHeight, Ctl::kExpandCircleHeight, "Height of Side:"},
    {EExpandField::CircleWidth, Ctl::kExpandCircleWidth, "Width of Side:"},
    {EExpandField::CircleSides, Ctl::kExpandCircleSides, "Number of Sides:"},
}};

struct CShapeControl {
    EExpandShape shape;
    int id;
    const char* text;
};
// Index s here is also the index into m_shapes.
constexpr std::array<CShapeControl, 3> kShapeControls{{
    {EExpandShape::Rectangular, Ctl::kExpandRectangular, "Rectangular"},
    {EExpandShape::Cylindrical, Ctl::kExpandCylindrical, "Cylindrical"},
    {EExpandShape::Circular, Ctl::kExpandCircular, "Circular"},
}};

// A number as the dialog shows it: up to six significant digits.
QString Number(double value)
{
    // The C locale always writes '.' as the decimal mark, which matches the C-locale parse in
    // accept. With 'g' and 6 digits, 0.1234567 shows as "0.123457" and 1234567 as "1.23457e+06".
    return QLocale::c().toString(value, 'g', 6);
}

}  // namespace

CExpandSurfaceDlg::CExpandSurfaceDlg(const CExpandBox& box, QWidget* parent)
    : QDialog(parent), m_values(ExpandDefaults(box)), m_box(box)
{
    setObjectName(Id(Dlg::kExpandSurface));
    setWindowTitle(QStringLiteral("Expand Surface"));

    auto* layout = new QVBoxLayout(this);
    for (std::size_t s = 0; s < kShapeControls.size(); ++s) {
        const CShapeControl& shape = kShapeControls[s];
        auto* group = new QGroupBox(this);
        auto* groupLayout = new QVBoxLayout(group);
        auto* button = new QRadioButton(QString::fromLatin1(shape.text), group);
        button->setObjectName(Id(shape.id));
        // The three buttons stand in separate groups: a click clears the other two itself.
        button->setAutoExclusive(false);
        // The shape is captured by value, so each button chooses its own shape.
        connect(button, &QRadioButton::clicked, this,
                [this, which = shape.shape] { ChooseShape(which); });
        m_shapes[s] = button;
        groupLayout->addWidget(button);
        auto* form = new QFormLayout;
        for (std::size_t f = 0; f < kControls.size(); ++f) {
            const CFieldControl& control = kControls[f];
            // Fields of the other shapes are skipped here and added when their own group is built.
            if (ExpandFieldShape(control.field) != shape.shape)
                continue;
            const double value = ExpandFieldValue(m_values, control.field);
            // A whole-number field is shown as its integer part, so 6.0 shows as "6" rather than
            // through Number.
            auto* edit = new QLineEdit(ExpandFieldIsWhole(control.field)
                                           ? QString::number(static_cast<int>(value))
                                           : Number(value),
                                       group);
            edit->setObjectName(Id(control.id));
            auto* label = new QLabel(QString::fromLatin1(control.label), group);
            label->setBuddy(edit);
            form->addRow(label, edit);
            m_edits[f] = edit;
        }
        groupLayout->addLayout(form);
        layout->addWidget(group);
    }

    QDialogButtonBox* buttons = MakeDialogButtons(*this, Qt::Horizontal, QStringLiteral("&OK"),
                                                  QStringLiteral("&Cancel"), kHelpContext);
    layout->addWidget(buttons);

    // Checks Rectangular and disables the edits of the other two shapes before the dialog is
    // shown.
    ChooseShape(EExpandShape::Rectangular);
}

CExpandSurfaceDlg::~CExpandSurfaceDlg() = default;

void CExpandSurfaceDlg::ChooseShape(EExpandShape shape)
{
    m_values.m_shape = shape;
    // The buttons are not auto-exclusive, so each one is set here. That leaves only the chosen
    // shape checked.
    for (std::size_t s = 0; s < kShapeControls.size(); ++s)
        m_shapes[s]->setChecked(kShapeControls[s].shape == shape);
    for (std::size_t f = 0; f < kControls.size(); ++f)
        m_edits[f]->setEnabled(ExpandFieldEnabled(kControls[f].field, shape));
}

void CExpandSurfaceDlg::accept()
{
    CExpandValues values = m_values;
    // Every field is read in kControls order, disabled ones too. The first field that fails shows
    // its range text, gets focus and selection, and stops the read.
    for (std::size_t f = 0; f < kControls.size(); ++f) {
        const EExpandField field = kControls[f].field;
        QLineEdit* edit = m_edits[f];
        const bool whole = ExpandFieldIsWhole(field);
        bool read = false;
        const QString text = edit->text().trimmed();
        // A whole-number field is parsed with toInt, so "2.5" fails there. Other fields accept any
        // C-locale double.
        const double value =
            whole ? QLocale::c().toInt(text, &read) : QLocale::c().toDouble(text, &read);
        if (!read || !ExpandValueInRange(field, value, m_box)) {
            QzMessageBox(QString::fromStdString(ExpandRangeText(field, m_box)), QMessageBox::Ok,
                         this);
            edit->setFocus();
            edit->selectAll();
            return;
        }
        SetExpandFieldValue(values, field, value);
    }
    // After each field passes on its own, the values as a whole are checked against the box.
    if (const std::optional<std::string> refusal = ExpandValuesRefusal(values, m_box)) {
        QzMessageBox(QString::fromStdString(*refusal), QMessageBox::Ok, this);
        return;
    }
    // m_values changes only here, so a refused or cancelled dialog keeps the values it had.
    m_values = values;
    QDialog::accept();
}
