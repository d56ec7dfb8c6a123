/*
 * The sector form's code: the constructor lays out one labelled edit per field plus a tint swatch,
 * makes leaving an edit apply the form and gives each button its picker or dialog, then fills the
 * form once. OnUpdate copies the engine's current sector into the members and PushToControls shows
 * them. UpdateSector reads the controls back through DoDataExchange and writes the record with the
 * set-sector operation, inside a device scope on the 3D view. m_shown ties the typed text to the
 * record it was filled from, so an apply after the selection moved still targets that record, or
 * nothing.
 */
#include "app/SectorView.h"

#include "app/ColorsPage.h"
#include "app/QzEditDoc.h"
#include "app/QzEditView.h"
#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "framework/Indices.h"
#include "level/GameResources.h"
#include "level/QzlSector.h"
#include "operations/FormOperations.h"
#include "ui/ColorDialog.h"
#include "ui/FlagDialogs.h"
#include "ui/FormControls.h"
#include "ui/FormFields.h"
#include "ui/ScrollingForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The controls enabled only while the form shows a sector.
constexpr int kSectorControls[] = {
    Ctl::kSectorFlags,          Ctl::kSectorColorMap, Ctl::kSectorAmbientLight,
    Ctl::kSectorSound,          Ctl::kSectorVolume,   Ctl::kSectorFlagsButton,
    Ctl::kSectorColorMapButton, Ctl::kSectorTint,     Ctl::kSectorExtraLight,
};

// The fields that show a sector's values: empty while the form shows none.
constexpr int kSectorFields[] = {
    Ctl::kSectorFlags,  Ctl::kSectorColorMap,   Ctl::kSectorAmbientLight, Ctl::kSectorSound,
    Ctl::kSectorVolume, Ctl::kSectorExtraLight, Ctl::kSectorGroupName,
};

// The edits whose leaving applies the form.
constexpr int kAppliedOnLeave[] = {
    Ctl::kSectorFlags,  Ctl::kSectorColorMap,   Ctl::kSectorAmbientLight, Ctl::kSectorSound,
    Ctl::kSectorVolume, Ctl::kSectorExtraLight, Ctl::kSectorGroupName,
};

}  // namespace

CSectorView::CSectorView(CQzEditDoc& doc, QWidget* parent) : CFormView(doc, kId, parent)
{
    QWidget& form = AddScrollingForm(*this);
    CFormLayout layout(form);
    layout.Edit(QStringLiteral("Sector Number:"), Ctl::kSectorNumber, true);
    layout.ButtonEdit(QStringLiteral("Flags:"), Ctl::kSectorFlagsButton, Ctl::kSectorFlags);
    // The colour map edit is made read-only, so its name changes through its button and
    // OnColorMap, which also reloads the sector's textures.
    MakeReadOnly(*layout.ButtonEdit(QStringLiteral("Color Map:"), Ctl::kSectorColorMapButton,
                                    Ctl::kSectorColorMap));
    layout.Edit(QStringLiteral("Ambient Light:"), Ctl::kSectorAmbientLight);
    layout.ButtonEdit(QStringLiteral("Sound:"), Ctl::kSectorSoundButton, Ctl::kSectorSound);
    layout.Edit(QStringLiteral("Volume:"), Ctl::kSectorVolume);
    layout.Edit(QStringLiteral("Extra Light:"), Ctl::kSectorExtraLight);
    layout.Edit(QStringLiteral("Group Name:"), Ctl::kSectorGroupName);

    QGridLayout& grid = layout.Grid();
    // The tint row goes below every row the layout has made, and the empty row after it takes the
    // spare height, keeping the fields together at the top.
    const int tintRow = grid.rowCount();
    auto* tintLabel = new QLabel(QStringLiteral("Tint:"), &form);
    m_swatch = new CColorSwatch(&form);
    // Named by its control id like the layout's controls, so lookups by id find it (kSectorTint is
    // one of kSectorControls).
    m_swatch->setObjectName(QString::number(Ctl::kSectorTint));
    m_swatch->setAutoDefault(false);
    tintLabel->setBuddy(m_swatch);
    grid.addWidget(tintLabel, tintRow, 0);
    grid.addWidget(m_swatch, tintRow, 1);
    grid.setRowStretch(tintRow + 1, 1);

    // Each listed edit applies the whole form when it loses focus, not only its own field.
    for (const int id : kAppliedOnLeave)
        OnFocusLeave(*form.findChild<QWidget*>(QString::number(id)), [this] { UpdateSector(); });
    const auto button = [&form](int id) {
        return form.findChild<QPushButton*>(QString::number(id));
    };
    connect(button(Ctl::kSectorFlagsButton), &QPushButton::clicked, this, [this] { OnFlags(); });
    connect(button(Ctl::kSectorColorMapButton), &QPushButton::clicked, this,
            [this] { OnColorMap(); });
    connect(button(Ctl::kSectorSoundButton), &QPushButton::clicked, this, [this] { OnSound(); });
    connect(m_swatch, &QPushButton::clicked, this, [this] { OnTint(); });

    // The first fill, so a new form shows the current sector, or empty disabled fields, before any
    // document update.
    OnUpdate(nullptr, 0);
}

std::uint32_t CSectorView::PackTint(const std::array<float, 3>& tint)
{
    return PackSectorTint(tint);
}

std::array<float, 3> CSectorView::UnpackTint(std::uint32_t packed)
{
    return UnpackSectorTint(packed);
}

void CSectorView::DoDataExchange(CFieldExchange& exchange)
{
    // The tint is not exchanged: it lives only in m_tint and is shown by the swatch, so the
    // pickers set it directly.
    exchange.Index(Ctl::kSectorNumber, m_sectorIndex);
    exchange.Hex(Ctl::kSectorFlags, m_flags);
    exchange.Text(Ctl::kSectorColorMap, m_colorMap);
    exchange.Float(Ctl::kSectorAmbientLight, m_ambientLight);
    exchange.Text(Ctl::kSectorSound, m_sound);
    exchange.Float(Ctl::kSectorVolume, m_volume);
    exchange.Float(Ctl::kSectorExtraLight, m_extraLight);
    exchange.Text(Ctl::kSectorGroupName, m_groupName);
}

void CSectorView::PushToControls()
{
    {
        CFieldExchange exchange(*this, CFieldExchange::EDirection::ToControls);
        DoDataExchange(exchange);
    }
    // Without a sector the fields show nothing; the members keep what they held.
    if (m_sectorIndex < 0)
        ClearFields(*this, kSectorFields);
    // An invalid QColor shows no tint while there is no sector.
    m_swatch->SetColor(m_sectorIndex >= 0 ? CColorsPage::FromSetting(m_tint) : QColor());
}

void CSectorView::OnUpdate(CDocView*, long)
{
    const C3dView* engine = Document().m_pEngine;
    const CQzlSections& level = *Document().m_level;
    // Without an engine no sector is current, and a selection outside the level's list below also
    // counts as none.
    const int current = engine != nullptr ? engine->m_selection.m_sector : -1;
    const CQzlSector* record =
        InRange(level.m_sectors, current) ? At(level.m_sectors, current).get() : nullptr;
    // The fill may stop here, given whether the record differs from the one shown; m_shown and the
    // members then stay as they were.
    if (FillWaitsForTypedText(record != m_shown))
        return;
    m_shown = record;
    if (record != nullptr) {
        const CSetSectorParams fields = SectorFields(level, current);
        m_sectorIndex = current;
        m_flags = fields.m_flags;
        m_colorMap = fields.m_colorMap;
        m_ambientLight = fields.m_ambientLight;
        m_extraLight = fields.m_extraLight;
        m_tint = fields.m_tint;
        m_sound = fields.m_sound;
        m_volume = fields.m_volume;
        m_groupName = fields.m_groupName;
    } else {
        m_sectorIndex = -1;
    }

    EnableControls(*this, kSectorControls, m_sectorIndex >= 0);
    PushToControls();
}

bool CSectorView::UpdateSector()
{
    // A form that shows no sector has nothing to write (its empty fields are not read).
    if (m_sectorIndex < 0)
        return false;
    C3dView* engine = Document().m_pEngine;
    const bool read =
        ReadFields(*this, m_applying, [this](CFieldExchange& fields) { DoDataExchange(fields); });
    // A field that does not read leaves the record as it was. The sector written is the one the
    // form shows, while the level holds it where the form found it.
    CQzlSections& level = *Document().m_level;
    const int shown = m_sectorIndex;
    // Example: the form was filled for sector 3 and sector 5 is clicked before the edit is left;
    // m_sectorIndex is still 3, so sector 3 is written, but only while slot 3 still holds the same
    // record pointer, not after a deletion shifted another sector into it.
    if (!read || engine == nullptr || !InRange(level.m_sectors, shown) ||
        At(level.m_sectors, shown).get() != m_shown)
        return false;

    CSetSectorParams fields;
    fields.m_sector = shown;
    fields.m_flags = m_flags;
    fields.m_colorMap = m_colorMap;
    fields.m_ambientLight = m_ambientLight;
    fields.m_extraLight = m_extraLight;
    fields.m_tint = m_tint;
    fields.m_sound = m_sound;
    fields.m_volume = m_volume;
    fields.m_groupName = m_groupName;
    {
        // The vertex colours go to the sector's buffers on the 3D view's device.
        // A form's apply takes no undo step.
        const CQzEditView::CDeviceScope scope(Document().View3d());
        // A failed operation returns before UpdateAllViews, so the other views are not refreshed
        // for it.
        if (!RunOperation(*engine, Op::kSetSector, fields, EUndoStep::kNone))
            return false;
    }
    Document().UpdateAllViews(this);
    return true;
}

bool CSectorView::ApplyChosenName(const std::optional<std::string>& chosen, std::string& field)
{
    if (!chosen)
        return false;
    // field is the member itself; the controls must show the new name before UpdateSector reads
    // them back, or the old text would be read over it.
    field = *chosen;
    PushToControls();
    return UpdateSector();
}

void CSectorView::OnFlags()
{
    // The dialog edits m_flags in place and reports false for Cancel; the controls are then pushed
    // for the same read-back reason as ApplyChosenName.
    if (!EditFlagsInDialog(SectorFlagsTemplate(), m_flags, this))
        return;
    PushToControls();
    UpdateSector();
}

void CSectorView::OnColorMap()
{
    if (!ApplyChosenName(Document().PickColorMap(m_colorMap, kPickInLevel), m_colorMap))
        return;
    // The sector's textures decoded through the new colour map, then shown.
    C3dView& engine = *Document().m_pEngine;
    const int sector = m_sectorIndex;
    const CQzEditView::CDeviceScope scope(Document().View3d());
    // Without a texture cache only the edit is finished; with one, the sector's textures are
    // decoded again through the new colour map first.
    if (engine.m_textureCache != nullptr)
        engine.m_textureCache->ReloadSectorTextures(
            CAssetSources{&engine.GetGame(), &engine.GetLevel().m_levelFiles}, engine.GetLevel(),
            sector);
    FinishEdit(engine, CEditResult::OfSector(sector));
}

void CSectorView::OnTint()
{
    const std::optional<QColor> chosen = QzGetColor(CColorsPage::FromSetting(m_tint), this);
    if (!chosen)
        return;
    // UpdateSector writes m_tint as it stands, since no control holds it.
    m_tint = CColorsPage::ToSetting(*chosen);
    m_swatch->SetColor(CColorsPage::FromSetting(m_tint));
    UpdateSector();
}

void CSectorView::OnSound()
{
    // Cancel in the picker leaves the field and the record untouched.
    ApplyChosenName(Document().PickSound(m_sound, kPickInLevel), m_sound);
}
