/*
 * Shows and edits one corner of a surface: its world vertex's position, its texture coordinates
 * and its light intensities. OnUpdate fills the members from the engine's selected corner and
 * records which surface object and world vertex it showed. ReadForm reads the controls back and,
 * through ShownCorner, returns that same corner only if the level still holds it where the form
 * found it. Leaving a field or stepping its spin applies one of three groups: a position change is
 * a set-vertex operation with an undo step per axis, while texture and light changes are
 * set-vertex operations without one. Each apply then refreshes the other views.
 */
#include "app/VertexView.h"

#include "app/QzEditApp.h"
#include "app/QzEditDoc.h"
#include "app/QzEditView.h"
#include "engine/C3dView.h"
#include "engine/RenderData.h"
#include "framework/FieldText.h"
#include "framework/Indices.h"
#include "level/QzlSector.h"
#include "level/QzlSurface.h"
#include "level/QzlVertex.h"
#include "level/WorldVertex.h"
#include "operations/FormOperations.h"
#include "ui/DialogButtons.h"
#include "ui/FormControls.h"
#include "ui/FormFields.h"
#include "ui/ScrollingForm.h"

#include <QGridLayout>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace {

// What a field of the form is and what leaving it applies.
enum class EApply {
    // Move applies one axis as an undoable set-vertex; Texture and Light write without an undo
    // step, and Texture first moves any position typed but not yet applied.
    Move,
    Texture,
    Light,
};

// A row of the form: its caption, edit id and spin id, which apply leaving it runs, and the step a
// spin arrow moves it by.
struct CVertexField {
    const char* caption;
    int edit;
    int spin;
    EApply apply;
    // A spin arrow's delta of 1 lowers the field by this much.
    float step;
};

// Order here is both layout order and the order DoDataExchange exchanges the fields. Positions and
// intensities step by 0.01, texture coordinates by 1.
constexpr CVertexField kFields[] = {
    {"Vertex X:", Ctl::kVertexX, Ctl::kVertexXSpin, EApply::Move, 0.01f},
    {"Vertex Y:", Ctl::kVertexY, Ctl::kVertexYSpin, EApply::Move, 0.01f},
    {"Vertex Z:", Ctl::kVertexZ, Ctl::kVertexZSpin, EApply::Move, 0.01f},
    {"Texture U:", Ctl::kVertexU, Ctl::kVertexUSpin, EApply::Texture, 1.0f},
    {"Texture V:", Ctl::kVertexV, Ctl::kVertexVSpin, EApply::Texture, 1.0f},
    {"Intensity, Mono:", Ctl::kIntensityMono, Ctl::kIntensityMonoSpin, EApply::Light, 0.01f},
    {"Intensity, Red:", Ctl::kIntensityRed, Ctl::kIntensityRedSpin, EApply::Light, 0.01f},
    {"Intensity, Green:", Ctl::kIntensityGreen, Ctl::kIntensityGreenSpin, EApply::Light, 0.01f},
    {"Intensity, Blue:", Ctl::kIntensityBlue, Ctl::kIntensityBlueSpin, EApply::Light, 0.01f},
};

// Looks a row up by its edit id; it returns null for any id not in kFields, which OnSpin treats as
// a no-op.
const CVertexField* FindField(int edit)
{
    const auto found = std::ranges::find(kFields, edit, &CVertexField::edit);
    return found == std::end(kFields) ? nullptr : found;
}

// Enabled while a corner is shown, with their spins.
constexpr int kCornerControls[] = {
    Ctl::kVertexX,     Ctl::kVertexXSpin, Ctl::kVertexY,     Ctl::kVertexYSpin, Ctl::kVertexZ,
    Ctl::kVertexZSpin, Ctl::kVertexU,     Ctl::kVertexUSpin, Ctl::kVertexV,     Ctl::kVertexVSpin,
};
// The fields of a corner, and its position's, empty while the form shows none.
constexpr int kCornerFields[] = {
    Ctl::kVertexU,      Ctl::kVertexV,        Ctl::kIntensityMono,
    Ctl::kIntensityRed, Ctl::kIntensityGreen, Ctl::kIntensityBlue,
};
// Kept apart from kCornerFields because the position fields stay filled without a corner when a
// grid node is shown.
constexpr int kPositionFields[] = {Ctl::kVertexX, Ctl::kVertexY, Ctl::kVertexZ};
// The intensity the base game lights with, and those of the expansion.
constexpr int kMonoControls[] = {Ctl::kIntensityMono, Ctl::kIntensityMonoSpin};
constexpr int kColorControls[] = {
    Ctl::kIntensityRed,       Ctl::kIntensityRedSpin, Ctl::kIntensityGreen,
    Ctl::kIntensityGreenSpin, Ctl::kIntensityBlue,    Ctl::kIntensityBlueSpin,
};

// The apply of the corner corner of surface, whose sector is sector.
CSetVertexParams CornerParams(int surface, int corner, int sector)
{
    // Only the corner's identity is set; each caller then fills the one value it changes
    // (position, texture or intensity).
    CSetVertexParams params;
    params.m_surface = surface;
    params.m_corner = corner;
    params.m_sector = sector;
    return params;
}

// A writable reference to one coordinate of vertex; Z is returned after the switch so that every
// path returns.
float& Coordinate(CWorldVertex& vertex, EAxis axis)
{
    switch (axis) {
    case EAxis::X:
        return vertex.x;
    case EAxis::Y:
        return vertex.y;
    case EAxis::Z:
        break;
    }
    return vertex.z;
}

}  // namespace

CVertexView::CVertexView(CQzEditDoc& doc, QWidget* parent) : CFormView(doc, kId, parent)
{
    QWidget& form = AddScrollingForm(*this);
    CFormLayout layout(form);
    layout.Edit(QStringLiteral("Surface Number:"), Ctl::kVertexSurfaceNumber, true);
    layout.Edit(QStringLiteral("Vertex Number:"), Ctl::kVertexNumber, true);
    QGridLayout& grid = layout.Grid();
    for (const CVertexField& field : kFields) {
        QLineEdit* edit = layout.Edit(QString::fromLatin1(field.caption), field.edit);
        const int id = field.edit;
        // The arrows report the edit id, not the spin id, because OnSpin and Member both key on
        // edit ids.
        QWidget* spin =
            MakeSpinArrows(&form, field.spin, [this, id](int delta) { OnSpin(id, delta); });
        FitSpinArrows(*spin, *edit);
        grid.addWidget(spin, grid.rowCount() - 1, 2);
        switch (field.apply) {
        case EApply::Move: {
            // Maps the edit to its axis, with Z as the fallback, since only the three position
            // rows are Move.
            const EAxis axis = id == Ctl::kVertexX   ? EAxis::X
                               : id == Ctl::kVertexY ? EAxis::Y
                                                     : EAxis::Z;
            OnFocusLeave(*edit, [this, axis] { Move(axis); });
            break;
        }
        case EApply::Texture:
            OnFocusLeave(*edit, [this] { UpdateTexture(); });
            break;
        case EApply::Light:
            OnFocusLeave(*edit, [this] { UpdateLight(); });
            break;
        }
    }
    layout.Finish();

    OnUpdate(nullptr, 0);
}

// Maps an edit id to the member it exchanges with. kIntensityBlue and any id not listed fall to
// m_intensity[3], so callers pass only ids from kFields.
float& CVertexView::Member(int id)
{
    switch (id) {
    case Ctl::kVertexX:
        return m_x;
    case Ctl::kVertexY:
        return m_y;
    case Ctl::kVertexZ:
        return m_z;
    case Ctl::kVertexU:
        return m_u;
    case Ctl::kVertexV:
        return m_v;
    case Ctl::kIntensityMono:
        return m_intensity[0];
    case Ctl::kIntensityRed:
        return m_intensity[1];
    case Ctl::kIntensityGreen:
        return m_intensity[2];
    default:
        break;
    }
    return m_intensity[3];
}

void CVertexView::DoDataExchange(CFieldExchange& exchange)
{
    exchange.Index(Ctl::kVertexSurfaceNumber, m_surfaceIndex);
    exchange.Index(Ctl::kVertexNumber, m_cornerIndex);
    // Exchanges every row through Member, in kFields order.
    for (const CVertexField& field : kFields)
        exchange.Float(field.edit, Member(field.edit));
}

void CVertexView::PushToControls()
{
    {
        CFieldExchange exchange(*this, CFieldExchange::EDirection::ToControls);
        DoDataExchange(exchange);
    }
    // Without a corner the fields show nothing (the position fields a picked grid node, when
    // there is one to show); the members keep what they held.
    if (m_cornerIndex >= 0)
        return;
    ClearFields(*this, kCornerFields);
    if (!m_showsNode)
        ClearFields(*this, kPositionFields);
}

// The engine's selected corner, resolved step by step: the selected vertex surface (non-null), its
// corner, then that corner's world vertex. No engine, or any index out of range, gives an empty
// CCorner.
CVertexView::CCorner CVertexView::CurrentCorner() const
{
    const C3dView* engine = Document().m_pEngine;
    if (engine == nullptr)
        return {};
    CQzlSections& level = *Document().m_level;
    const int surfaceIndex = engine->m_selection.m_vertexSurface;
    if (!InRange(level.m_surfaces, surfaceIndex) || At(level.m_surfaces, surfaceIndex) == nullptr)
        return {};
    CQzlSurface& surface = *At(level.m_surfaces, surfaceIndex);
    if (!InRange(surface.m_vertices, engine->m_selection.m_vertex))
        return {};
    CQzlVertex& corner = At(surface.m_vertices, engine->m_selection.m_vertex);
    if (!InRange(level.m_worldVertices, corner.m_worldVertex))
        return {};
    return {&surface, &corner, &At(level.m_worldVertices, corner.m_worldVertex)};
}

// The corner the form was filled from, checked to be the same objects: the surface pointer must
// equal m_shownSurface and the corner must still reference m_shownWorldVertex. If surfaces were
// removed or reordered, or the corner now points elsewhere, the result is empty and nothing is
// written.
CVertexView::CCorner CVertexView::ShownCorner() const
{
    CQzlSections& level = *Document().m_level;
    if (Document().m_pEngine == nullptr || m_cornerIndex < 0 ||
        !InRange(level.m_surfaces, m_surfaceIndex) ||
        At(level.m_surfaces, m_surfaceIndex).get() != m_shownSurface)
        return {};
    CQzlSurface& surface = *At(level.m_surfaces, m_surfaceIndex);
    if (!InRange(surface.m_vertices, m_cornerIndex))
        return {};
    CQzlVertex& corner = At(surface.m_vertices, m_cornerIndex);
    if (corner.m_worldVertex != m_shownWorldVertex ||
        !InRange(level.m_worldVertices, corner.m_worldVertex))
        return {};
    return {&surface, &corner, &At(level.m_worldVertices, corner.m_worldVertex)};
}

// The engine's current sector while the form's surface and corner are still the selected ones,
// else the sector recorded at fill. It dereferences the engine, so callers reach it only after
// ShownCorner succeeded, which requires one.
int CVertexView::ShownSector() const
{
    const C3dView& engine = *Document().m_pEngine;
    return m_surfaceIndex == engine.m_selection.m_vertexSurface &&
                   m_cornerIndex == engine.m_selection.m_vertex
               ? engine.m_selection.m_sector
               : m_shownSector;
}

void CVertexView::OnUpdate(CDocView*, long)
{
    const C3dView* engine = Document().m_pEngine;
    const CCorner current = CurrentCorner();
    const int cornerIndex = current.corner != nullptr ? engine->m_selection.m_vertex : -1;
    const int worldVertex = current.corner != nullptr ? current.corner->m_worldVertex : -1;
    // A different surface object, corner index or world vertex marks the selection as changed;
    // when FillWaitsForTypedText returns true, the members and fields are left as they are.
    if (FillWaitsForTypedText(current.surface != m_shownSurface || cornerIndex != m_cornerIndex ||
                              worldVertex != m_shownWorldVertex))
        return;
    m_shownSurface = current.surface;
    m_shownWorldVertex = worldVertex;
    m_showsNode = false;
    if (current.corner != nullptr) {
        m_surfaceIndex = engine->m_selection.m_vertexSurface;
        m_cornerIndex = cornerIndex;
        m_shownSector = engine->m_selection.m_sector;
        m_x = current.vertex->x;
        m_y = current.vertex->y;
        m_z = current.vertex->z;
        m_u = current.corner->m_u;
        m_v = current.corner->m_v;
        std::copy(std::begin(current.corner->m_intensity), std::end(current.corner->m_intensity),
                  m_intensity.begin());
    } else {
        // Without a corner, Surface Number still shows the selected surface rather than the vertex
        // surface.
        m_surfaceIndex = engine != nullptr ? engine->m_selection.m_surface : -1;
        m_cornerIndex = -1;
        // The grid node picked last shows in the disabled position fields.
        if (engine != nullptr && Document().m_state.m_gridOn != 0 &&
            !engine->m_selection.m_pickedNodes.empty()) {
            const CVector3& node = engine->m_selection.m_pickedNodes.back();
            m_x = node.x;
            m_y = node.y;
            m_z = node.z;
            m_showsNode = true;
        }
    }

    const bool shown = m_cornerIndex >= 0;
    // Product 0 enables the mono intensity and product 1 the colour ones; any other value enables
    // neither.
    const int product = Document().m_app.m_settings.m_product;
    EnableControls(*this, kCornerControls, shown);
    EnableControls(*this, kMonoControls, shown && product == 0);
    EnableControls(*this, kColorControls, shown && product == 1);
    PushToControls();
}

CVertexView::CCorner CVertexView::ReadForm()
{
    // A form that shows no corner has nothing to write (its empty fields are not read).
    if (m_cornerIndex < 0)
        return {};
    const bool read =
        ReadFields(*this, m_applying, [this](CFieldExchange& fields) { DoDataExchange(fields); });
    // Fetched after the read, so a failed read and a vanished corner both return empty.
    const CCorner current = ShownCorner();
    if (!read || current.corner == nullptr)
        return {};

    // The forms show six significant digits: a field left as it was shown keeps the exact value.
    const auto keep = [this](int id, float record) {
        const QLineEdit* edit = findChild<QLineEdit*>(QString::number(id));
        if (edit != nullptr && edit->text().toStdString() == FloatFieldText(record))
            Member(id) = record;
    };
    keep(Ctl::kVertexX, current.vertex->x);
    keep(Ctl::kVertexY, current.vertex->y);
    keep(Ctl::kVertexZ, current.vertex->z);
    keep(Ctl::kVertexU, current.corner->m_u);
    keep(Ctl::kVertexV, current.corner->m_v);
    keep(Ctl::kIntensityMono, current.corner->m_intensity[0]);
    keep(Ctl::kIntensityRed, current.corner->m_intensity[1]);
    keep(Ctl::kIntensityGreen, current.corner->m_intensity[2]);
    keep(Ctl::kIntensityBlue, current.corner->m_intensity[3]);
    return current;
}

float CVertexView::FormCoordinate(EAxis axis) const
{
    return axis == EAxis::X ? m_x : axis == EAxis::Y ? m_y : m_z;
}

bool CVertexView::MoveAlong(EAxis axis)
{
    const CCorner current = ShownCorner();
    if (current.corner == nullptr)
        return false;
    // An unchanged coordinate runs no operation, so leaving a field without editing it adds no
    // undo step.
    if (FormCoordinate(axis) == Coordinate(*current.vertex, axis))
        return false;
    CSetVertexParams move = CornerParams(m_surfaceIndex, m_cornerIndex, ShownSector());
    // Only the axis typed is set in the params; the axis value is the index into m_position.
    move.m_position.at(static_cast<std::size_t>(axis)) = FormCoordinate(axis);
    // Each move is an undo step of its own.
    return Document().RunOnEngine(
        [&](C3dView& engine) { return RunOperation(engine, Op::kSetVertex, move); });
}

// Reloads the position from the record into the members and into the three position fields only.
// The move may have been refused or may have changed other coordinates, while typed texture and
// light text stays as typed.
void CVertexView::ShowPosition()
{
    const CCorner current = ShownCorner();
    if (current.corner == nullptr)
        return;
    m_x = current.vertex->x;
    m_y = current.vertex->y;
    m_z = current.vertex->z;
    CFieldExchange exchange(*this, CFieldExchange::EDirection::ToControls);
    for (const int id : {Ctl::kVertexX, Ctl::kVertexY, Ctl::kVertexZ})
        exchange.Float(id, Member(id));
}

// Returns whether the vertex moved; the position is shown again and the other views are updated
// even when it did not.
bool CVertexView::Move(EAxis axis)
{
    if (ReadForm().corner == nullptr)
        return false;
    const bool moved = MoveAlong(axis);
    ShowPosition();
    Document().UpdateAllViews(this);
    return moved;
}

// Single-axis entry points onto Move.
bool CVertexView::MoveX()
{
    return Move(EAxis::X);
}

bool CVertexView::MoveY()
{
    return Move(EAxis::Y);
}

bool CVertexView::MoveZ()
{
    return Move(EAxis::Z);
}

bool CVertexView::UpdateTexture()
{
    const CCorner shown = ReadForm();
    if (shown.corner == nullptr)
        return false;
    // A position typed but not yet applied moves the vertex first, with the checks of a move,
    // rather than being written over the world vertex unchecked. The axes are those typed: a
    // move in a surface's plane may change another coordinate.
    std::vector<EAxis> typed;
    // The typed axes are collected before any move, because a move along one axis may change
    // another coordinate of the record and make that axis look typed.
    for (const EAxis axis : {EAxis::X, EAxis::Y, EAxis::Z})
        if (FormCoordinate(axis) != Coordinate(*shown.vertex, axis))
            typed.push_back(axis);
    for (const EAxis axis : typed)
        MoveAlong(axis);
    if (!typed.empty())
        ShowPosition();
    // Looked up again, because a move may have left the form's corner no longer where it was.
    const CCorner current = ShownCorner();
    if (current.corner == nullptr)
        return false;
    CSetVertexParams texture = CornerParams(m_surfaceIndex, m_cornerIndex, ShownSector());
    texture.m_texture = {m_u, m_v};
    {
        const CQzEditView::CDeviceScope scope(Document().View3d());
        // The texture coordinates and the light take no undo step.
        RunOperation(*Document().m_pEngine, Op::kSetVertex, texture, EUndoStep::kNone);
    }
    Document().UpdateAllViews(this);
    return true;
}

bool CVertexView::UpdateLight()
{
    const CCorner current = ReadForm();
    if (current.corner == nullptr)
        return false;
    // All four intensities are written, including those whose fields are disabled for the current
    // product.
    CSetVertexParams light = CornerParams(m_surfaceIndex, m_cornerIndex, ShownSector());
    light.m_intensity = m_intensity;
    {
        const CQzEditView::CDeviceScope scope(Document().View3d());
        RunOperation(*Document().m_pEngine, Op::kSetVertex, light, EUndoStep::kNone);
    }
    Document().UpdateAllViews(this);
    return true;
}

void CVertexView::OnSpin(int id, int delta)
{
    const CVertexField* field = FindField(id);
    // ReadForm comes first so that typed text is the starting value and untouched fields keep
    // their exact record values.
    if (field == nullptr || ReadForm().corner == nullptr)
        return;
    // Subtracts the step: with X at 1.00 and a delta of 1 the field becomes 0.99, and U at 5
    // becomes 4.
    Member(id) -= field->step * static_cast<float>(delta);
    // Shown before the apply, because Move, UpdateTexture and UpdateLight read the controls again,
    // which would otherwise restore the old value.
    PushToControls();
    switch (field->apply) {
    case EApply::Move:
        Move(id == Ctl::kVertexX ? EAxis::X : id == Ctl::kVertexY ? EAxis::Y : EAxis::Z);
        break;
    case EApply::Texture:
        UpdateTexture();
        break;
    case EApply::Light:
        UpdateLight();
        break;
    }
}
