/*
 * Shows the dialog that sets how a selected surface is extruded. It has type and shape radio
 * buttons, three direction edits, and three depth edits, each paired with a list of the surface's
 * corners. ApplyEnables works out which controls are enabled through ExtrudeDialogEnables. It uses
 * the chosen type, whether the first list is on "All Vertices", and m_twoNodes, and it runs after
 * every type or first-vertex change. accept parses the six number fields against ranges from
 * ApplyWordFloatRange and gathers the radio and list choices. It turns them into CExtrudeParams
 * and stores them in m_params only when ExtrudeParamsRefusal finds nothing.
 */
#include "tools/ui/ExtrudeSurfaceDlg.h"

#include "engine/C3dView.h"
#include "framework/Indices.h"
#include "level/QzlSections.h"
#include "operations/ApplyOperations.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/UiServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace {

using DialogText::Id;

// The help context of a dialog: the help base of resources plus its id.
constexpr unsigned int kHelpContext = HelpContext(Dlg::kExtrudeSurface);

QLineEdit* NumberEdit(QWidget* parent, int id, float value)
{
    // The float is widened to double and shown with up to six significant digits, so 0.1f shows as
    // "0.1".
    auto* edit = new QLineEdit(QString::number(static_cast<double>(value), 'g', 6), parent);
    edit->setObjectName(Id(id));
    return edit;
}

// Radio buttons that share a parent are mutually exclusive by default in Qt. The type buttons and
// the shape buttons therefore each form their own exclusive set through their group box.
QRadioButton* Radio(QWidget* parent, const char* text, int id)
{
    auto* button = new QRadioButton(QString::fromLatin1(text), parent);
    button->setObjectName(Id(id));
    return button;
}

QComboBox* VertexList(QWidget* parent, int id)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(Id(id));
    return list;
}

}  // namespace

CExtrudeSurfaceDlg::CExtrudeSurfaceDlg(const C3dView& engine, bool twoNodes, QWidget* parent)
    : QDialog(parent), m_twoNodes(twoNodes)
{
    setObjectName(Id(Dlg::kExtrudeSurface));
    setWindowTitle(QStringLiteral("Extrude Surface"));
    // The edits start from a default-constructed CExtrudeDialogValues.
    const CExtrudeDialogValues defaults;

    auto* typeGroup = new QGroupBox(QStringLiteral("Type"), this);
    m_newSector = Radio(typeGroup, "New Sector", Ctl::kExtrudeNewSector);
    m_keepWithSector = Radio(typeGroup, "Keep with Sector", Ctl::kExtrudeKeepWithSector);
    m_connectOpposite =
        Radio(typeGroup, "Connect to Opposite Surface", Ctl::kExtrudeConnectOpposite);
    m_newSectorHidden = Radio(typeGroup, "New Sector (Hidden)", Ctl::kExtrudeNewSectorHidden);
    auto* typeLayout = new QVBoxLayout(typeGroup);
    // clicked fires only on user clicks, so the setChecked calls at the end of the constructor do
    // not reach OnTypeChange. ApplyEnables is called there directly instead.
    for (QRadioButton* button :
         {m_newSector, m_keepWithSector, m_connectOpposite, m_newSectorHidden}) {
        typeLayout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, &CExtrudeSurfaceDlg::OnTypeChange);
    }

    auto* directions = new QGroupBox(QStringLiteral("Directions"), this);
    m_leftRight = NumberEdit(directions, Ctl::kExtrudeLeftRightAngle, defaults.leftRightAngle);
    m_upDown = NumberEdit(directions, Ctl::kExtrudeUpDownAngle, defaults.upDownAngle);
    m_indent = NumberEdit(directions, Ctl::kExtrudeIndent, defaults.indent);
    auto* directionLayout = new QGridLayout(directions);
    int row = 0;
    for (const auto& [text, edit] :
         {std::pair{"Left/Right Angle:", m_leftRight}, std::pair{"Up/Down Angle:", m_upDown},
          std::pair{"Indent:", m_indent}}) {
        auto* label = new QLabel(QString::fromLatin1(text), directions);
        label->setBuddy(edit);
        directionLayout->addWidget(label, row, 0);
        directionLayout->addWidget(edit, row, 1);
        ++row;
    }

    auto* depths = new QGroupBox(QStringLiteral("Depths:"), this);
    m_depth = NumberEdit(depths, Ctl::kExtrudeDepth, defaults.depth);
    m_depth2 = NumberEdit(depths, Ctl::kExtrudeDepth2, defaults.depth2);
    m_depth3 = NumberEdit(depths, Ctl::kExtrudeDepth3, defaults.depth3);
    m_first = VertexList(depths, Ctl::kExtrudeFirstVertex);
    m_second = VertexList(depths, Ctl::kExtrudeSecondVertex);
    m_third = VertexList(depths, Ctl::kExtrudeThirdVertex);
    auto* depthLayout = new QGridLayout(depths);
    row = 0;
    // Each depth edit stands in the same row as the vertex list it goes with.
    for (const auto& [edit, list] : {std::pair{m_depth, m_first}, std::pair{m_depth2, m_second},
                                     std::pair{m_depth3, m_third}}) {
        depthLayout->addWidget(edit, row, 0);
        depthLayout->addWidget(list, row, 1);
        ++row;
    }

    auto* shapeGroup = new QGroupBox(QStringLiteral("Shape"), this);
    m_parallelogram = Radio(shapeGroup, "Parallelogram", Ctl::kExtrudeParallelogram);
    m_rotatedEnd = Radio(shapeGroup, "Rotated End Surface", Ctl::kExtrudeRotatedEnd);
    auto* shapeLayout = new QVBoxLayout(shapeGroup);
    shapeLayout->addWidget(m_parallelogram);
    shapeLayout->addWidget(m_rotatedEnd);

    QDialogButtonBox* buttons =
        MakeDialogButtons(*this, Qt::Vertical, QStringLiteral("&OK"), QStringLiteral("&Cancel"),
                          Ctl::kHelp, [this] { OnHelp(); });

    auto* left = new QVBoxLayout;
    left->addWidget(typeGroup);
    left->addWidget(shapeGroup);
    auto* middle = new QVBoxLayout;
    middle->addWidget(directions);
    middle->addWidget(depths);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addWidget(buttons);

    // The lists: "All Vertices" first in the first one, then "Vertex %d" for each corner.
    const CQzlSections& level = engine.GetLevel();
    // If the selected surface index is out of range, corners stays 0. The first list then holds
    // only "All Vertices" and the other two lists stay empty.
    std::size_t corners = 0;
    if (InRange(level.m_surfaces, engine.m_selection.m_surface))
        corners = At(level.m_surfaces, engine.m_selection.m_surface)->m_vertices.size();
    // Only the first list gets the extra entry, so its index i+1 is Vertex i while the other
    // lists' index i is Vertex i. With 4 corners, the first list has 5 entries and the others have
    // 4.
    m_first->addItem(
        QString::fromLatin1(kAllVerticesText.data(), static_cast<int>(kAllVerticesText.size())));
    for (std::size_t i = 0; i < corners; ++i) {
        const QString text = QStringLiteral("Vertex %1").arg(i);
        for (QComboBox* list : {m_first, m_second, m_third})
            list->addItem(text);
    }
    for (QComboBox* list : {m_first, m_second, m_third}) {
        // At least three rows are shown. 5 entries give 6 visible rows, and an empty list gives 3.
        list->setMaxVisibleItems(std::max(list->count(), 2) + 1);
        list->setCurrentIndex(0);
    }
    // Connected after the indexes are set, so filling the lists does not run the handler.
    connect(m_first, &QComboBox::currentIndexChanged, this,
            &CExtrudeSurfaceDlg::OnFirstVertexChange);

    m_newSector->setChecked(true);
    m_parallelogram->setChecked(true);
    // Applies the starting choices (New Sector, Parallelogram, "All Vertices") before the dialog
    // is shown.
    ApplyEnables();
    FitDialog(*this, DialogUnits(*this, 280, 150));
}

CExtrudeSurfaceDlg::~CExtrudeSurfaceDlg() = default;

// Falls through to NewSectorHidden whenever none of the first three buttons is checked.
EExtrudeType CExtrudeSurfaceDlg::Type() const
{
    if (m_newSector->isChecked())
        return EExtrudeType::NewSector;
    if (m_keepWithSector->isChecked())
        return EExtrudeType::KeepWithSector;
    if (m_connectOpposite->isChecked())
        return EExtrudeType::ConnectOpposite;
    return EExtrudeType::NewSectorHidden;
}

void CExtrudeSurfaceDlg::ApplyEnables()
{
    const CExtrudeEnables enables =
        ExtrudeDialogEnables(Type(), m_first->currentIndex() <= 0, m_twoNodes);
    m_depth->setEnabled(enables.depth);
    m_connectOpposite->setEnabled(enables.connectOpposite);
    m_leftRight->setEnabled(enables.angles);
    m_upDown->setEnabled(enables.angles);
    m_parallelogram->setEnabled(enables.shapes);
    m_rotatedEnd->setEnabled(enables.shapes);
    m_indent->setEnabled(enables.indent);
    // A disabled indent is reset to "0", because accept reads disabled fields too and would
    // otherwise take a stale value.
    if (!enables.indent)
        m_indent->setText(QStringLiteral("0"));
    for (QWidget* control : std::initializer_list<QWidget*>{m_depth2, m_depth3, m_second, m_third})
        control->setEnabled(enables.moreDepths);
    m_first->setEnabled(enables.firstVertex);
}

// The texts and the check are set before ApplyEnables, because it may disable those same controls.
void CExtrudeSurfaceDlg::OnTypeChange()
{
    const EExtrudeType type = Type();
    if (type == EExtrudeType::KeepWithSector) {
        m_leftRight->setText(QStringLiteral("0"));
        m_upDown->setText(QStringLiteral("0"));
    }
    if (type == EExtrudeType::KeepWithSector || type == EExtrudeType::ConnectOpposite)
        m_parallelogram->setChecked(true);
    ApplyEnables();
}

void CExtrudeSurfaceDlg::OnFirstVertexChange()
{
    ApplyEnables();
}

void CExtrudeSurfaceDlg::OnHelp()
{
    QzHelp(kHelpContext);
}

// The six fields are read in this fixed order, disabled ones included. The first value that
// ReadExtrudeField rejects shows that field's range text, takes focus and stops the read.
void CExtrudeSurfaceDlg::accept()
{
    CExtrudeDialogValues values;
    struct CField {
        QLineEdit* edit;
        CExtrudeRange range;
        float* value;
    };
    const CField fields[] = {
        {m_depth, ApplyWordFloatRange("extrude-surface", "depth"), &values.depth},
        {m_leftRight, ApplyWordFloatRange("extrude-surface", "left-right"), &values.leftRightAngle},
        {m_upDown, ApplyWordFloatRange("extrude-surface", "up-down"), &values.upDownAngle},
        {m_indent, ApplyWordFloatRange("extrude-surface", "indent"), &values.indent},
        {m_depth2, ApplyWordFloatRange("extrude-surface", "depth2"), &values.depth2},
        {m_depth3, ApplyWordFloatRange("extrude-surface", "depth3"), &values.depth3},
    };
    for (const CField& field : fields) {
        // The Latin-1 bytes are passed as pointer and length, valid while text lives.
        const QByteArray text = field.edit->text().toLatin1();
        const auto value = ReadExtrudeField(
            {text.constData(), static_cast<std::size_t>(text.size())}, field.range);
        if (!value) {
            QzMessageBox(QString::fromStdString(ExtrudeRangeText(field.range)), QMessageBox::Ok,
                         this);
            field.edit->setFocus();
            field.edit->selectAll();
            return;
        }
        *field.value = *value;
    }
    values.type = Type();
    // Rotated End is stored as 1 and Parallelogram as 0.
    values.shape = m_rotatedEnd->isChecked() ? 1 : 0;
    // Raw combo indexes are passed on, so the first list's values are offset by its "All Vertices"
    // entry and the other two are not.
    values.firstSelection = m_first->currentIndex();
    values.secondSelection = m_second->currentIndex();
    values.thirdSelection = m_third->currentIndex();
    const CExtrudeParams params = ExtrudeParamsFromDialog(values);
    if (const std::optional<std::string> refusal = ExtrudeParamsRefusal(params)) {
        QzMessageBox(QString::fromStdString(*refusal), QMessageBox::Ok, this);
        return;
    }
    // m_params is replaced only after the refusal check passes, so a refused OK leaves the earlier
    // parameters.
    m_params = params;
    QDialog::accept();
}
