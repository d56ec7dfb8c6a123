#include "app/SurfaceView.h"

#include "app/QzEditDoc.h"
#include "app/QzEditView.h"
#include "commands/EditResult.h"
#include "commands/FinishEdit.h"
#include "edit/Link.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/RenderData.h"
#include "framework/CFormat.h"
#include "framework/Indices.h"
#include "framework/StringUtil.h"
#include "level/GameResources.h"
#include "level/QzlAdjoin.h"
#include "level/QzlSector.h"
#include "operations/FormOperations.h"
#include "ui/FlagDialogs.h"
#include "ui/FormControls.h"
#include "ui/FormFields.h"
#include "ui/ScrollingForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

const QStringList kGeometryModes = {
    QStringLiteral("0 - Not Rendered"),   QStringLiteral("1 - Draw Vertices"),
    QStringLiteral("2 - Draw Wireframe"), QStringLiteral("3 - Draw Solid Color"),
    QStringLiteral("4 - Draw Textured"),  QStringLiteral("5 - Draw Textured"),
};
const QStringList kLightModes = {
    QStringLiteral("0 - Fully Lit"), QStringLiteral("1 - Not Lit"), QStringLiteral("2 - Diffuse"),
    QStringLiteral("3 - Gouraud"),   QStringLiteral("4 - Gouraud"), QStringLiteral("5 - Gouraud"),
};
const QStringList kTextureModes = {
    QStringLiteral("0 - Affine"),
    QStringLiteral("1 - Perspective"),
    QStringLiteral("2 - Perspective"),
    QStringLiteral("3 - Perspective"),
};

// The controls enabled only while the form shows a surface, and those only while it has an
// adjoin.
constexpr int kSurfaceControls[] = {
    Ctl::kSurfaceFlags,      Ctl::kSurfaceFlagsButton, Ctl::kFaceFlags,
    Ctl::kFaceFlagsButton,   Ctl::kSurfaceMaterial,    Ctl::kSurfaceMaterialButton,
    Ctl::kSurfaceGeometry,   Ctl::kSurfaceTexture,     Ctl::kSurfaceLightMode,
    Ctl::kSurfaceExtraLight,
};
constexpr int kAdjoinControls[] = {Ctl::kAdjoinFlagsButton, Ctl::kAdjoinFlags, Ctl::kCopyToOther};
// Always disabled.
constexpr int kAdjoinIndexControl[] = {Ctl::kSurfaceAdjoin};
// The fields that show a surface's values, and its adjoin's: empty while the form shows none.
constexpr int kSurfaceFields[] = {
    Ctl::kSurfaceMaterial, Ctl::kSurfaceFlags,     Ctl::kFaceFlags,         Ctl::kSurfaceGeometry,
    Ctl::kSurfaceTexture,  Ctl::kSurfaceLightMode, Ctl::kSurfaceExtraLight, Ctl::kSurfaceAdjoin,
};
constexpr int kAdjoinFields[] = {Ctl::kAdjoinFlags};

// The edits whose leaving applies the form (the mode lists apply through their own handler).
constexpr int kAppliedOnLeave[] = {
    Ctl::kSurfaceFlags,      Ctl::kFaceFlags,     Ctl::kSurfaceMaterial,
    Ctl::kSurfaceExtraLight, Ctl::kSurfaceAdjoin, Ctl::kAdjoinFlags,
};

// The width of the mode lists' text, in characters, below which they do not shrink.
constexpr int kListMinimumCharacters = 4;

// Selects entry (-1 none) of list and shows its text, unless the list holds text the user typed.
void SelectEntry(QComboBox& list, int entry)
{
    if (HoldsTypedText(list))
        return;
    if (list.currentIndex() != entry)
        list.setCurrentIndex(entry);
    const QString text = entry >= 0 ? list.itemText(entry) : QString();
    if (list.currentText() != text)
        list.setEditText(text);
    // A list narrower than its text shows the text's start, the mode's number.
    if (list.lineEdit() != nullptr && !list.lineEdit()->hasFocus())
        list.lineEdit()->setCursorPosition(0);
}

}  // namespace

CSurfaceView::CSurfaceView(CQzEditDoc& doc, QWidget* parent) : CFormView(doc, kId, parent)
{
    QWidget& form = AddScrollingForm(*this);
    CFormLayout layout(form);
    layout.Edit(QStringLiteral("Surface Number:"), Ctl::kSurfaceNumber, true);
    MakeReadOnly(*layout.ButtonEdit(QStringLiteral("Material:"), Ctl::kSurfaceMaterialButton,
                                    Ctl::kSurfaceMaterial));
    layout.ButtonEdit(QStringLiteral("Surface Flags:"), Ctl::kSurfaceFlagsButton,
                      Ctl::kSurfaceFlags);
    layout.ButtonEdit(QStringLiteral("Face Flags:"), Ctl::kFaceFlagsButton, Ctl::kFaceFlags);
    m_geometryList =
        layout.Combo(QStringLiteral("Geometry:"), Ctl::kSurfaceGeometry, kGeometryModes);
    m_lightList = layout.Combo(QStringLiteral("Light Mode:"), Ctl::kSurfaceLightMode, kLightModes);
    m_textureList = layout.Combo(QStringLiteral("Texture:"), Ctl::kSurfaceTexture, kTextureModes);
    layout.Edit(QStringLiteral("Extra Light:"), Ctl::kSurfaceExtraLight);
    layout.Edit(QStringLiteral("Adjoin:"), Ctl::kSurfaceAdjoin);
    layout.ButtonEdit(QStringLiteral("Adjoin Flag:"), Ctl::kAdjoinFlagsButton, Ctl::kAdjoinFlags);
    layout.Button(QStringLiteral("Copy To Other"), Ctl::kCopyToOther);
    layout.Finish();

    for (const int id : kAppliedOnLeave)
        OnFocusLeave(*form.findChild<QWidget*>(QString::number(id)), [this] { UpdateSurface(); });
    for (QComboBox* list : {m_geometryList, m_lightList, m_textureList}) {
        // Each list spans the form, wide enough for its longest entry in the column's width; its
        // size hint does not ask for more, so that a narrower column scrolls no form sideways.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(kListMinimumCharacters);
        OnFocusLeave(*list, [this, list] { OnModeListLeft(*list); });
    }
    const auto clicked = [this, &form](int id, void (CSurfaceView::*handler)()) {
        connect(form.findChild<QPushButton*>(QString::number(id)), &QPushButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    clicked(Ctl::kSurfaceMaterialButton, &CSurfaceView::OnMaterial);
    clicked(Ctl::kSurfaceFlagsButton, &CSurfaceView::OnSurfaceFlags);
    clicked(Ctl::kFaceFlagsButton, &CSurfaceView::OnFaceFlags);
    clicked(Ctl::kAdjoinFlagsButton, &CSurfaceView::OnAdjoinFlags);
    clicked(Ctl::kCopyToOther, &CSurfaceView::OnCopyToOther);

    OnUpdate(nullptr, 0);
}

int CSurfaceView::LeadingNumberEntry(std::string_view text, int count, int current)
{
    const int number = AtoiC(std::string(text).c_str());
    if (number < 0)
        return -1;
    return number < count ? number : current;
}

void CSurfaceView::DoDataExchange(CFieldExchange& exchange)
{
    if (exchange.Saving()) {
        m_texture = m_textureList->currentIndex();
        m_lightMode = m_lightList->currentIndex();
        m_geometry = m_geometryList->currentIndex();
    } else {
        SelectEntry(*m_textureList, m_texture);
        SelectEntry(*m_lightList, m_lightMode);
        SelectEntry(*m_geometryList, m_geometry);
    }
    exchange.Index(Ctl::kSurfaceNumber, m_surfaceIndex);
    exchange.Hex(Ctl::kSurfaceFlags, m_surfaceFlags);
    exchange.Hex(Ctl::kFaceFlags, m_faceFlags);
    exchange.Text(Ctl::kSurfaceMaterial, m_material);
    exchange.Float(Ctl::kSurfaceExtraLight, m_extraLight);
    exchange.Int(Ctl::kSurfaceAdjoin, m_adjoinIndex);
    exchange.Hex(Ctl::kAdjoinFlags, m_adjoinFlags);
}

void CSurfaceView::PushToControls()
{
    {
        CFieldExchange exchange(*this, CFieldExchange::EDirection::ToControls);
        DoDataExchange(exchange);
    }
    // Fields with nothing to show are empty; the members keep what they held.
    if (m_surfaceIndex < 0)
        ClearFields(*this, kSurfaceFields);
    if (m_surfaceIndex < 0 || !InRange(Document().m_level->m_adjoins, m_adjoinIndex))
        ClearFields(*this, kAdjoinFields);
}

void CSurfaceView::OnUpdate(CDocView*, long)
{
    const C3dView* engine = Document().m_pEngine;
    const CQzlSections& level = *Document().m_level;
    const int current = engine != nullptr ? engine->m_selection.m_surface : -1;
    const CQzlSurface* record =
        InRange(level.m_surfaces, current) && Document().m_state.m_sectorMode == 0
            ? At(level.m_surfaces, current).get()
            : nullptr;
    if (FillWaitsForTypedText(record != m_shown))
        return;
    m_shown = record;
    bool adjoined = false;
    m_geometryCleared = m_lightModeCleared = m_textureCleared = false;
    if (record != nullptr) {
        const CQzlSurface& surface = *record;
        m_surfaceIndex = current;
        m_shownSector = engine->m_selection.m_sector;
        m_material = InRange(level.m_materials, surface.m_material)
                         ? ToLowerAscii(At(level.m_materials, surface.m_material)->m_name)
                         : std::string();
        m_surfaceFlags = surface.m_surfaceFlags;
        m_faceFlags = surface.m_faceFlags;
        // A mode beyond its list selects no entry; the apply then keeps the record's mode
        // unless the user clears the list.
        m_geometry =
            surface.m_geo >= 0 && surface.m_geo < m_geometryList->count() ? surface.m_geo : -1;
        m_lightMode =
            surface.m_light >= 0 && surface.m_light < m_lightList->count() ? surface.m_light : -1;
        m_texture =
            surface.m_tex >= 0 && surface.m_tex < m_textureList->count() ? surface.m_tex : -1;
        m_extraLight = surface.m_extraLight;
        m_adjoinIndex = surface.m_adjoin;
        adjoined = InRange(level.m_adjoins, m_adjoinIndex);
        if (adjoined)
            m_adjoinFlags = At(level.m_adjoins, m_adjoinIndex)->m_flags;
    } else {
        m_surfaceIndex = -1;
        m_adjoinIndex = -1;
    }

    EnableControls(*this, kSurfaceControls, m_surfaceIndex >= 0);
    EnableControls(*this, kAdjoinIndexControl, false);
    EnableControls(*this, kAdjoinControls, adjoined);
    PushToControls();
}

bool CSurfaceView::UpdateSurface()
{
    // A form that shows no surface has nothing to write (its empty fields are not read).
    if (m_surfaceIndex < 0)
        return false;
    C3dView* engine = Document().m_pEngine;
    const bool read =
        ReadFields(*this, m_applying, [this](CFieldExchange& fields) { DoDataExchange(fields); });
    // A field that does not read leaves the records as they were. The surface written is the one
    // the form shows, while the level holds it where the form found it.
    CQzlSections& level = *Document().m_level;
    const int shown = m_surfaceIndex;
    if (!read || engine == nullptr || !InRange(level.m_surfaces, shown) ||
        At(level.m_surfaces, shown).get() != m_shown)
        return false;

    CSetSurfaceParams fields;
    fields.m_surface = shown;
    // The current sector, or the one that was current when the form took a surface that is no
    // longer current.
    fields.m_sector =
        shown == engine->m_selection.m_surface ? engine->m_selection.m_sector : m_shownSector;
    fields.m_surfaceFlags = m_surfaceFlags;
    fields.m_faceFlags = m_faceFlags;
    // A list the fill left without a selection keeps the record's mode; one the user cleared
    // stores -1.
    const auto mode = [](int selected, bool cleared) {
        return selected >= 0 || cleared ? std::optional<int>(selected) : std::nullopt;
    };
    fields.m_geometry = mode(m_geometry, m_geometryCleared);
    fields.m_lightMode = mode(m_lightMode, m_lightModeCleared);
    fields.m_texture = mode(m_texture, m_textureCleared);
    fields.m_extraLight = m_extraLight;
    fields.m_material = m_material;
    // The adjoin the form shows, written when it is the surface's own.
    fields.m_adjoin = m_adjoinIndex;
    fields.m_adjoinFlags = m_adjoinFlags;
    {
        const CQzEditView::CDeviceScope scope(Document().View3d());
        // A form's apply takes no undo step.
        if (!RunOperation(*engine, Op::kSetSurface, fields, EUndoStep::kNone))
            return false;
    }
    Document().UpdateAllViews(this);
    return true;
}

void CSurfaceView::OnModeListLeft(QComboBox& list)
{
    const std::string text = list.currentText().toStdString();
    const int entry = LeadingNumberEntry(text, list.count(), list.currentIndex());
    // A negative number clears the list and the apply stores -1; a number beyond the list leaves
    // the selection, and whether the user cleared it, as it was.
    bool& cleared = &list == m_geometryList ? m_geometryCleared
                    : &list == m_lightList  ? m_lightModeCleared
                                            : m_textureCleared;
    if (entry >= 0)
        cleared = false;
    else if (AtoiC(text.c_str()) < 0)
        cleared = true;
    SelectEntry(list, entry);
    UpdateSurface();
}

void CSurfaceView::OnMaterial()
{
    const std::optional<CMaterialChoice> chosen = Document().PickMaterial(m_material, kPickInLevel);
    if (!chosen)
        return;
    m_material = chosen->m_name;
    PushToControls();
    UpdateSurface();
}

void CSurfaceView::OnFlagButton(const CFlagDialogTemplate& dialog, std::uint32_t& flags)
{
    if (!EditFlagsInDialog(dialog, flags, this))
        return;
    PushToControls();
    UpdateSurface();
}

void CSurfaceView::OnSurfaceFlags()
{
    OnFlagButton(SurfaceFlagsTemplate(), m_surfaceFlags);
}

void CSurfaceView::OnFaceFlags()
{
    OnFlagButton(FaceFlagsTemplate(), m_faceFlags);
}

void CSurfaceView::OnAdjoinFlags()
{
    OnFlagButton(AdjoinFlagsTemplate(), m_adjoinFlags);
}

void CSurfaceView::OnCopyToOther()
{
    C3dView* engine = Document().m_pEngine;
    if (engine == nullptr)
        return;
    if (!UpdateSurface())
        return;
    // The look of the surface the apply wrote.
    const CQzEditView::CDeviceScope scope(Document().View3d());
    FinishEdit(*engine, CopyLookToTwin(*engine, m_surfaceIndex));
}
