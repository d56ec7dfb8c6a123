/*
 * Base for dialogs that build textured faces. The constructor only makes an unattached form
 * layout. The derived dialog adds its rows with AddEdit and AddCheck, then calls Finish. Finish
 * adds the buttons, places the form beside them, takes the look and name from the current surface
 * and copies the members into the controls through the derived Exchange. OK copies them back in
 * the same Exchange order, then asks Refusal, then runs Accepted and closes. The Texture button
 * replaces the look and the shown name from the material picker.
 */
#include "tools/ui/TexturedShapeDlg.h"

#include "edit/CarveCommand.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "framework/Indices.h"
#include "level/QzlMaterial.h"
#include "level/QzlSections.h"
#include "tools/Column.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/FormFields.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

CTexturedShapeDlg::CTexturedShapeDlg(C3dView& engine, int id, const QString& title, QWidget* parent)
    : QDialog(parent), m_engine(engine)
{
    setObjectName(QString::number(id));
    setWindowTitle(title);
    // The layout has no parent yet; Finish adopts it into the dialog's layout, so rows added after
    // Finish would still land in it.
    m_fields = new QFormLayout;
}

CTexturedShapeDlg::~CTexturedShapeDlg() = default;

QLineEdit* CTexturedShapeDlg::AddEdit(const QString& label, int id)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    auto* text = new QLabel(label, this);
    text->setBuddy(edit);
    m_fields->addRow(text, edit);
    return edit;
}

QCheckBox* CTexturedShapeDlg::AddCheck(const QString& text, int id)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::number(id));
    m_fields->addRow(box);
    return box;
}

// Records which edit holds the name, so OnTexture can update it. Until an exchange has run, the id
// stays -1 and OnTexture updates no edit.
void CTexturedShapeDlg::ExchangeTextureName(CFieldExchange& exchange, int id)
{
    m_textureNameId = id;
    exchange.Text(id, m_textureName);
}

void CTexturedShapeDlg::Finish(unsigned int helpContext)
{
    QDialogButtonBox* buttons = MakeDialogButtons(*this, Qt::Vertical, QStringLiteral("&OK"),
                                                  QStringLiteral("&Cancel"), helpContext);
    // ActionRole keeps the Texture button from accepting or rejecting the dialog; it only runs
    // OnTexture.
    auto* texture = buttons->addButton(QStringLiteral("&Texture"), QDialogButtonBox::ActionRole);
    texture->setObjectName(QString::number(Ctl::kLookTexture));
    connect(texture, &QPushButton::clicked, this, &CTexturedShapeDlg::OnTexture);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(m_fields);
    layout->addWidget(buttons);

    // The new faces look like the surface they are built on until another material is picked.
    const CQzlSections& level = m_engine.GetLevel();
    // The look is taken only when the selected surface index is valid, and the name only when that
    // look's material index is valid as well. Otherwise the look keeps its default and the name
    // stays empty.
    if (InRange(level.m_surfaces, m_engine.m_selection.m_surface)) {
        m_look = CurrentSurfaceLook(m_engine);
        if (InRange(level.m_materials, m_look.m_material))
            m_textureName = QString::fromStdString(At(level.m_materials, m_look.m_material)->m_name)
                                .toLower()
                                .toStdString();
    }
    // The exchange runs after the look and name are set, so the controls show them.
    CFieldExchange exchange(*this, CFieldExchange::EDirection::ToControls);
    Exchange(exchange);
}

void CTexturedShapeDlg::OnTexture()
{
    // The picker opens with no name preselected; an empty result means the user cancelled.
    const std::optional<CMaterialChoice> material =
        m_engine.GetHost().PickMaterial("", kPickInLevel);
    if (!material)
        return;
    TakeMaterialLook(m_look, *material);
    // The picked name is kept as the picker gives it, without the lower-casing Finish applies.
    m_textureName = material->m_name;
    if (auto* name = findChild<QLineEdit*>(QString::number(m_textureNameId)))
        name->setText(QString::fromStdString(m_textureName));
}

void CTexturedShapeDlg::accept()
{
    // Reads the controls back into the members in the derived exchange order. The exchange records
    // the first control that failed.
    CFieldExchange exchange(*this, CFieldExchange::EDirection::FromControls);
    Exchange(exchange);
    if (!exchange.Ok()) {
        // Only a failed line edit gets focus and selection; the framework has already shown its
        // message.
        if (auto* edit = findChild<QLineEdit*>(QString::number(exchange.FailedControl()))) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    // The builder's check runs only once every field has been read.
    if (const std::optional<std::string> refusal = Refusal()) {
        QzMessageBox(QString::fromStdString(*refusal), QMessageBox::Ok, this);
        return;
    }
    // Accepted runs while the dialog is still open, before QDialog::accept closes it.
    Accepted();
    QDialog::accept();
}

void ExchangeCheck(const CFieldExchange& exchange, QCheckBox& box, bool& value)
{
    // Once an earlier field has failed, later check boxes are neither read nor written.
    if (!exchange.Ok())
        return;
    if (exchange.Saving())
        value = box.isChecked();
    else
        box.setChecked(value);
}
