/*
 * Edits a carve choice: the two carve angles, the catwalk flag and the carve texture, all kept in
 * m_choice. The constructor builds the form and then fills it from m_choice through OnInitDialog.
 * The Texture button hands m_choice to PickCarveMaterial and shows the name it holds afterwards.
 * OK reads both angles through ReadAngle, builds a copy of the choice and asks CarveChoiceRefusal
 * about it. Only a choice with no refusal replaces m_choice and closes the dialog.
 */
#include "edit/ui/CarveSectorSurfaceDlg.h"

#include "engine/C3dView.h"
#include "operations/ApplyOperations.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <utility>

namespace {

using DialogText::Id;

// The help context of a dialog: the help base of resources plus its id.
constexpr unsigned int kHelpContext = HelpContext(Dlg::kCarveSectorSurface);

// A float as the framework shows it: six significant digits.
QString FloatText(float value)
{
    // 'g' with precision 6 keeps six significant digits: 45.5f shows as "45.5" and 1234567.0f as
    // "1.23457e+06".
    return QString::number(static_cast<double>(value), 'g', 6);
}

}  // namespace

CCarveSectorSurfaceDlg::CCarveSectorSurfaceDlg(C3dView& engine, QWidget* parent)
    : QDialog(parent), m_engine(engine)
{
    setObjectName(Id(Dlg::kCarveSectorSurface));
    setWindowTitle(QStringLiteral("Carve Sector/Surface"));

    // Makes an edit named by its id and a label whose buddy is that edit, so the label's mnemonic
    // moves the focus to the edit; the pair is unpacked by structured bindings below.
    const auto labelled = [this](const QString& text, int id) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(Id(id));
        auto* label = new QLabel(text, this);
        label->setBuddy(edit);
        return std::pair{label, edit};
    };
    const auto [upDownLabel, upDown] =
        labelled(QStringLiteral("Up/Down Angle:"), Ctl::kUpDownAngle);
    const auto [leftRightLabel, leftRight] =
        labelled(QStringLiteral("Left/Right Angle:"), Ctl::kLeftRightAngle);
    const auto [textureLabel, textureName] =
        labelled(QStringLiteral("Texture:"), Ctl::kCarveTextureName);
    m_upDown = upDown;
    m_leftRight = leftRight;
    m_textureName = textureName;
    // The texture name is only shown; the Texture button is the one way to change it.
    m_textureName->setEnabled(false);
    m_catwalk = new QCheckBox(QStringLiteral("Create Catwalk"), this);
    m_catwalk->setObjectName(Id(Ctl::kCreateCatwalk));
    auto* texture = new QPushButton(QStringLiteral("&Texture"), this);
    texture->setObjectName(Id(Ctl::kCarveTexture));
    // With auto-default off, Enter in a field does not press Texture.
    texture->setAutoDefault(false);
    connect(texture, &QPushButton::clicked, this, &CCarveSectorSurfaceDlg::OnTexture);

    auto* fields = new QGridLayout;
    fields->addWidget(upDownLabel, 0, 0);
    fields->addWidget(m_upDown, 0, 1);
    fields->addWidget(leftRightLabel, 1, 0);
    fields->addWidget(m_leftRight, 1, 1);
    // The catwalk box spans both the label column and the field column.
    fields->addWidget(m_catwalk, 2, 0, 1, 2);
    fields->addWidget(textureLabel, 3, 0);
    fields->addWidget(m_textureName, 3, 1);
    fields->addWidget(texture, 3, 2);
    // Keeps the field column at least 60 horizontal dialog units wide.
    fields->setColumnMinimumWidth(1, DialogUnits(*this, 60, 0).width());

    QDialogButtonBox* buttons =
        MakeDialogButtons(*this, Qt::Horizontal, QStringLiteral("&OK"), QStringLiteral("&Cancel"),
                          Ctl::kCarveHelp, [this] { OnHelp(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    // Runs last because it writes into every control created above.
    OnInitDialog();
}

CCarveSectorSurfaceDlg::~CCarveSectorSurfaceDlg() = default;

void CCarveSectorSurfaceDlg::OnInitDialog()
{
    m_upDown->setText(FloatText(m_choice.m_upDown));
    m_leftRight->setText(FloatText(m_choice.m_leftRight));
    m_catwalk->setChecked(m_choice.m_catwalk);
    m_textureName->setText(QString::fromStdString(m_choice.m_textureName));
    // The angle fields are disabled unless CarveAnglesEditable allows them; accept still reads
    // both fields either way.
    const bool angles = CarveAnglesEditable(m_engine);
    m_upDown->setEnabled(angles);
    m_leftRight->setEnabled(angles);
}

void CCarveSectorSurfaceDlg::OnTexture()
{
    // When the pick returns false, the shown name is left as it was.
    if (PickCarveMaterial(m_engine, m_choice))
        m_textureName->setText(QString::fromStdString(m_choice.m_textureName));
}

void CCarveSectorSurfaceDlg::OnHelp()
{
    QzHelp(kHelpContext);
}

// Parses the trimmed text as a float, so " 30 " gives 30. On failure it shows one message, focuses
// the field, selects its text and returns false with value untouched; "abc" gives "Please enter a
// number.".
bool CCarveSectorSurfaceDlg::ReadAngle(QLineEdit& edit, float& value)
{
    bool number = false;
    const float angle = edit.text().trimmed().toFloat(&number);
    QString message;
    if (!number)
        message = QStringLiteral("Please enter a number.");
    else if (!CarveAngleInRange(angle))
        message = QString::fromStdString(NumberRangeText(ApplyWordFloatRange("carve", "up-down")));
    // A parse failure and a range failure share the same report path.
    if (!message.isEmpty()) {
        QzMessageBox(message, QMessageBox::Ok, this);
        edit.setFocus();
        edit.selectAll();
        return false;
    }
    value = angle;
    return true;
}

void CCarveSectorSurfaceDlg::accept()
{
    // The fields in exchange order; the first that does not read stops it.
    float upDown = 0.0f;
    float leftRight = 0.0f;
    // The || short-circuits: when up/down fails, left/right is not read, so one OK shows at most
    // one message.
    if (!ReadAngle(*m_upDown, upDown) || !ReadAngle(*m_leftRight, leftRight))
        return;
    // Works on a copy, so a refused choice never reaches m_choice and the fields keep what was
    // typed.
    CCarveChoice choice = m_choice;
    choice.m_upDown = upDown;
    choice.m_leftRight = leftRight;
    choice.m_catwalk = m_catwalk->isChecked();
    if (const std::optional<std::string> refusal = CarveChoiceRefusal(choice)) {
        QzMessageBox(QString::fromStdString(*refusal), QMessageBox::Ok, this);
        return;
    }
    m_choice = choice;
    QDialog::accept();
}
