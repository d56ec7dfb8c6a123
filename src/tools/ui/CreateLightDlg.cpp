/*
 * Edits the settings for a new light: a start colour, and optionally, when distance dependent, an
 * end colour and a distance. Colours and the dependent flag start from the settings, and the
 * distance from m_distance. UpdateControls enables the end-colour and distance controls only while
 * the box is checked, and marks Apply as available after any change. OnApply reads and
 * range-checks the distance, validates the whole CLightParams, stores the colours and flag in the
 * settings, and runs the create-light operation through m_run when one is given, or directly on
 * the engine otherwise. OK is Apply followed by closing.
 */
#include "tools/ui/CreateLightDlg.h"

#include "engine/C3dView.h"
#include "engine/ui/GlSurface.h"
#include "framework/Settings.h"
#include "operations/ApplyOperations.h"
#include "operations/BuilderOperations.h"
#include "ui/ColorDialog.h"
#include "ui/ColorSwatch.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/DialogText.h"
#include "ui/FormFields.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <optional>
#include <utility>

namespace {

using DialogText::Id;

// A colour setting 0x00BBGGRR as a colour, and back.
}  // namespace

// m_run is moved in and may be empty; OnApply checks it before use. The colours start as the
// settings' stored values.
CCreateLightDlg::CCreateLightDlg(C3dView& engine, CSettings& settings, QWidget* parent,
                                 CEngineRun run)
    : QDialog(parent), m_engine(engine), m_settings(settings), m_run(std::move(run)),
      m_startColor(settings.m_startColor), m_endColor(settings.m_endColor)
{
    setObjectName(Id(Dlg::kCreateLight));
    setWindowTitle(QStringLiteral("Create Light"));

    auto* fields = new QGridLayout;
    auto* startLabel = new QLabel(QStringLiteral("Start Color:"), this);
    m_startSwatch = new CColorSwatch(this);
    m_startSwatch->setObjectName(Id(Ctl::kLightStartColor));
    m_distanceDependent = new QCheckBox(QStringLiteral("Distance Dependent"), this);
    m_distanceDependent->setObjectName(Id(Ctl::kLightDistanceDependent));
    m_endLabel = new QLabel(QStringLiteral("End Color:"), this);
    m_endLabel->setObjectName(Id(Ctl::kLightEndColorLabel));
    m_endSwatch = new CColorSwatch(this);
    m_endSwatch->setObjectName(Id(Ctl::kLightEndColor));
    m_distanceLabel = new QLabel(QStringLiteral("Distance:"), this);
    m_distanceLabel->setObjectName(Id(Ctl::kLightDistanceLabel));
    m_distanceEdit = new QLineEdit(this);
    m_distanceEdit->setObjectName(Id(Ctl::kLightDistance));
    m_distanceLabel->setBuddy(m_distanceEdit);
    fields->addWidget(startLabel, 0, 0);
    fields->addWidget(m_startSwatch, 0, 1);
    fields->addWidget(m_distanceDependent, 1, 0, 1, 2);
    fields->addWidget(m_endLabel, 2, 0);
    fields->addWidget(m_endSwatch, 2, 1);
    fields->addWidget(m_distanceLabel, 3, 0);
    fields->addWidget(m_distanceEdit, 3, 1);
    // Column 1 gets a minimum width in dialog units, so the colour swatches keep a usable size.
    fields->setColumnMinimumWidth(1, DialogUnits(*this, 50, 0).width());
    fields->setRowStretch(4, 1);

    QDialogButtonBox* buttons =
        MakeDialogButtons(*this, Qt::Vertical, QStringLiteral("&OK"), QStringLiteral("&Cancel"),
                          HelpContext(Dlg::kCreateLight));
    m_apply = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    m_apply->setObjectName(Id(Ctl::kLightApply));
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(m_distanceDependent, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    // Each swatch passes its own colour member by reference, so OnColor updates the right one.
    connect(m_startSwatch, &QPushButton::clicked, this,
            [this] { OnColor(*m_startSwatch, m_startColor); });
    connect(m_endSwatch, &QPushButton::clicked, this,
            [this] { OnColor(*m_endSwatch, m_endColor); });

    // The fields as the settings left them; the distance is not kept.
    m_startSwatch->SetColor(SettingColor(m_startColor));
    m_endSwatch->SetColor(SettingColor(m_endColor));
    // Any nonzero setting counts as checked.
    m_distanceDependent->setChecked(settings.m_lightDirect != 0);
    // Writing to the controls needs no range check.
    CFieldExchange exchange(*this, CFieldExchange::EDirection::ToControls);
    exchange.Float(Ctl::kLightDistance, m_distance);
    UpdateControls();
    // UpdateControls always enables Apply, so Apply is disabled again here; the dialog opens with
    // Apply greyed out until something changes.
    m_apply->setEnabled(false);
}

CCreateLightDlg::~CCreateLightDlg() = default;

void CCreateLightDlg::UpdateControls()
{
    const bool distance = m_distanceDependent->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(m_endLabel), static_cast<QWidget*>(m_endSwatch),
          static_cast<QWidget*>(m_distanceLabel), static_cast<QWidget*>(m_distanceEdit)})
        control->setEnabled(distance);
    // Apply is never disabled again after a change, including after a successful apply.
    m_apply->setEnabled(true);
}

void CCreateLightDlg::OnColor(CColorSwatch& swatch, std::uint32_t& color)
{
    std::optional<QColor> chosen;
    {
        // The wait cursor lasts only while the colour dialog is open, because it is scoped to this
        // block.
        const CWaitCursor wait;
        chosen = QzGetColor(SettingColor(color), this);
    }
    // A cancelled colour choice leaves both the colour and Apply unchanged.
    if (!chosen)
        return;
    // Only the member is updated here; the settings take the colour when Apply or OK succeeds.
    color = ColorSetting(*chosen);
    UpdateControls();
    swatch.SetColor(SettingColor(color));
}

bool CCreateLightDlg::OnApply()
{
    const CWaitCursor wait;
    // The distance is read into a local copy, so m_distance changes only after both the range
    // check and the refusal have passed.
    float distance = m_distance;
    CFieldExchange exchange(*this, CFieldExchange::EDirection::FromControls);
    exchange.Float(Ctl::kLightDistance, distance);
    exchange.FloatRange(Ctl::kLightDistance, distance,
                        ApplyWordFloatRange("create-light", "distance"));
    if (!exchange.Ok()) {
        m_distanceEdit->setFocus();
        m_distanceEdit->selectAll();
        return false;
    }
    // The distance is included even when the light is not distance dependent; LightParamsRefusal
    // receives all four values.
    const bool dependent = m_distanceDependent->isChecked();
    const CLightParams params{m_startColor, m_endColor, distance, dependent};
    if (const std::optional<std::string> refusal = LightParamsRefusal(params)) {
        QzMessageBox(QString::fromStdString(*refusal), QMessageBox::Ok, this);
        return false;
    }
    m_distance = distance;
    // The settings are updated only after validation, so a refused light leaves them as they were.
    m_settings.m_startColor = m_startColor;
    m_settings.m_endColor = m_endColor;
    m_settings.m_lightDirect = dependent ? 1 : 0;

    const auto edit = [&params](C3dView& engine) {
        return RunOperation(engine, Op::kCreateLight, params);
    };
    // With a runner, the operation is handed over for it to run; without one, it runs directly on
    // m_engine.
    if (m_run)
        m_run(edit);
    else
        edit(m_engine);
    return true;
}

void CCreateLightDlg::accept()
{
    // OK applies again even if Apply was just pressed, and the dialog closes only when that apply
    // succeeds.
    if (OnApply())
        QDialog::accept();
}
