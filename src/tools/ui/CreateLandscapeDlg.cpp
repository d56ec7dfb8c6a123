/*
 * Edits the settings for a new landscape: number of splits and maximum and minimum depth, plus a
 * texture whose name is shown but chosen only through the Texture button. m_params starts from
 * LandscapeDefaults for the engine. Exchange(false) writes m_params and m_textureName into the
 * controls; Exchange(true) reads and range-checks the controls into a copy and commits it only if
 * every field passes. OnTexture and accept both read the fields first, so typed values survive a
 * texture change, and accept refuses with a message when LandscapeParamsRefusal objects.
 */
#include "tools/ui/CreateLandscapeDlg.h"

#include "edit/CarveCommand.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "framework/Indices.h"
#include "level/QzlSections.h"
#include "operations/ApplyOperations.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/FormFields.h"
#include "ui/UiServices.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

using DialogText::Id;

constexpr unsigned int kHelpContext = HelpContext(Dlg::kCreateLandscape);

}  // namespace

CCreateLandscapeDlg::CCreateLandscapeDlg(C3dView& engine, QWidget* parent)
    : QDialog(parent), m_params(LandscapeDefaults(engine)), m_engine(engine)
{
    setObjectName(Id(Dlg::kCreateLandscape));
    setWindowTitle(QStringLiteral("Create Landscape"));

    auto* form = new QFormLayout;
    // The lambda returns the edit, so the caller can adjust a single row, as the texture row does.
    const auto addRow = [this, form](const QString& label, int id) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(Id(id));
        auto* text = new QLabel(label, this);
        text->setBuddy(edit);
        form->addRow(text, edit);
        return edit;
    };
    // The texture edit is disabled because the name can only be changed through the Texture
    // button.
    addRow(QStringLiteral("Texture:"), Ctl::kLandscapeTextureName)->setEnabled(false);
    addRow(QStringLiteral("Number of Splits:"), Ctl::kLandscapeSplits);
    addRow(QStringLiteral("Maximum Depth:"), Ctl::kLandscapeMaxDepth);
    addRow(QStringLiteral("Minimum Depth:"), Ctl::kLandscapeMinDepth);

    QDialogButtonBox* buttons = MakeDialogButtons(*this, Qt::Vertical, QStringLiteral("&OK"),
                                                  QStringLiteral("&Cancel"), kHelpContext);
    // An ActionRole button does not close the dialog; it only runs OnTexture.
    auto* texture = buttons->addButton(QStringLiteral("&Texture"), QDialogButtonBox::ActionRole);
    texture->setObjectName(Id(Ctl::kLandscapeTexture));
    connect(texture, &QPushButton::clicked, this, &CCreateLandscapeDlg::OnTexture);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The material's name as the level lists it, in lower case.
    const CQzlSections& level = m_engine.GetLevel();
    // If the look's material index is not in the level's list, m_textureName keeps its initial
    // value.
    if (InRange(level.m_materials, m_params.m_look.m_material))
        m_textureName =
            QString::fromStdString(At(level.m_materials, m_params.m_look.m_material)->m_name)
                .toLower()
                .toStdString();
    Exchange(false);
}

CCreateLandscapeDlg::~CCreateLandscapeDlg() = default;

// The work is done on copies, so a failed read leaves m_params untouched. Reading the name back
// into a local copy means the disabled field can never change m_textureName.
bool CCreateLandscapeDlg::Exchange(bool reading)
{
    CLandscapeParams params = m_params;
    CFieldExchange exchange(*this, reading ? CFieldExchange::EDirection::FromControls
                                           : CFieldExchange::EDirection::ToControls);
    std::string name = m_textureName;
    exchange.Text(Ctl::kLandscapeTextureName, name);
    exchange.Int(Ctl::kLandscapeSplits, params.m_splits);
    exchange.IntRange(Ctl::kLandscapeSplits, params.m_splits,
                      ApplyWordIntRange("create-landscape", "splits"));
    exchange.Float(Ctl::kLandscapeMaxDepth, params.m_maxDepth);
    exchange.FloatRange(Ctl::kLandscapeMaxDepth, params.m_maxDepth,
                        ApplyWordFloatRange("create-landscape", "max"));
    exchange.Float(Ctl::kLandscapeMinDepth, params.m_minDepth);
    exchange.FloatRange(Ctl::kLandscapeMinDepth, params.m_minDepth,
                        ApplyWordFloatRange("create-landscape", "min"));
    // Writing to the controls cannot fail, so there is nothing to check.
    if (!reading)
        return true;
    if (!exchange.Ok()) {
        // The failed control is found by its numeric object name, then focused and fully selected
        // so the user can retype it.
        if (auto* edit = findChild<QLineEdit*>(Id(exchange.FailedControl()))) {
            edit->setFocus();
            edit->selectAll();
        }
        return false;
    }
    m_params = params;
    return true;
}

void CCreateLandscapeDlg::OnTexture()
{
    // The picker starts at the current name and lists only materials in the level.
    const std::optional<CMaterialChoice> material =
        m_engine.GetHost().PickMaterial(m_textureName, kPickInLevel);
    // A cancelled pick changes nothing.
    if (!material)
        return;
    // The fields are read before the new look is applied, because the final Exchange(false)
    // rewrites every control from m_params; without this read, typed splits or depths would be
    // lost. If a field is bad, the picked material is dropped.
    if (!Exchange(true))
        return;
    TakeMaterialLook(m_params.m_look, *material);
    m_textureName = material->m_name;
    Exchange(false);
}

// The fields are read into m_params first, so the refusal check sees what the user typed.
void CCreateLandscapeDlg::accept()
{
    if (!Exchange(true))
        return;
    if (const std::optional<std::string> refusal = LandscapeParamsRefusal(m_params)) {
        QzMessageBox(QString::fromStdString(*refusal), QMessageBox::Ok, this);
        return;
    }
    QDialog::accept();
}
