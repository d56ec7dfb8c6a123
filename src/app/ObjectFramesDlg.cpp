/*
 * Edits a copy of one thing's path frames in a modeless window and shows or plays that path in the
 * 3D view. The list selection drives the edit cycle: SelectionChange reads the fields back into
 * the frame they showed, then loads the newly selected frame into the m_x…m_roll members and
 * pushes them to the controls. The proposal buttons fill only those members, so a proposal reaches
 * m_frames at the next SelectionChange. Show and Play place the thing or the camera through the
 * engine. A playback walks a placements vector on m_timer, and EndPlayback puts back the state
 * saved at its start. Engine() and ThingRecord() are checked again on every use, and Apply, OK and
 * Destroy hand the result and the window back to the document.
 */
#include "app/ObjectFramesDlg.h"

#include "app/QzEditDoc.h"
#include "app/QzEditView.h"
#include "app/ThingsView.h"
#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/Camera.h"
#include "engine/EngineHost.h"
#include "engine/ThingModels.h"
#include "framework/CFormat.h"
#include "framework/Indices.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/FormControls.h"
#include "ui/FormFields.h"
#include "ui/UiServices.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// Computed at compile time from the window's id; the Help button passes it to QzHelp.
constexpr unsigned int kHelpContext = HelpContext(CObjectFramesDlg::kId);

// The fields and buttons that need a selected frame, and those of them that also need a model.
constexpr int kFrameControls[] = {
    Ctl::kFrameX,   Ctl::kFrameY,    Ctl::kFrameZ,      Ctl::kFramePitch,
    Ctl::kFrameYaw, Ctl::kFrameRoll, Ctl::kDeleteFrame,
};
// The Center and Camera proposals are in neither list, so they stay enabled even when no frame is
// selected.
constexpr int kModelControls[] = {
    Ctl::kProposeTop,
    Ctl::kProposeBottom,
    Ctl::kProposeLeft,
    Ctl::kProposeRight,
};

// These are the bounds for the FPS field. At 20 the playback timer ticks every lround(1000 / 20) =
// 50 ms, and at 1 it ticks every 1000 ms.
constexpr double kLowestRate = 1.0;
constexpr double kHighestRate = 20.0;

// The angles of a frame as this window shows them: roll, pitch, yaw in the fourth to sixth float.
constexpr std::size_t kRoll = 0;
constexpr std::size_t kPitch = 1;
constexpr std::size_t kYaw = 2;

// Captions are one-based and depend only on position: index 0 shows as "Frame 1", so Refill
// renumbers every line after a delete.
QString FrameLine(std::size_t index)
{
    return QString::fromStdString(FormatC("Frame %d", static_cast<int>(index) + 1));
}

}  // namespace

// Lays out three columns: the list with Add and Delete, the fields with the proposal buttons, and
// the Show, Play and dialog buttons. It then fills the list, which selects and shows the first
// frame if there is one.
CObjectFramesDlg::CObjectFramesDlg(std::vector<CWorldVertex> frames, int thing, C3dView& engine,
                                   CThingsView& view)
    : QDialog(&view), m_doc(view.Document()), m_view(view), m_engine(&engine), m_thing(thing),
      m_frames(std::move(frames))
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("Object Frames"));
    setModal(false);

    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(Ctl::kFrameList));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(DialogUnits(*this, 60, 80));
    left->addWidget(m_list);
    // Turning off autoDefault keeps a focused button from becoming the default, so Enter in a
    // field does not press it.
    const auto button = [this](const QString& caption, int id, std::function<void()> handler) {
        auto* pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(QString::number(id));
        pushButton->setAutoDefault(false);
        connect(pushButton, &QPushButton::clicked, this, std::move(handler));
        return pushButton;
    };
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(button(QStringLiteral("&Add"), Ctl::kAddFrame, [this] { OnAdd(); }));
    listButtons->addWidget(
        button(QStringLiteral("&Delete"), Ctl::kDeleteFrame, [this] { OnDelete(); }));
    left->addLayout(listButtons);
    top->addLayout(left);

    auto* middle = new QVBoxLayout;
    auto* fields = new QGridLayout;
    const auto edit = [this, fields](const QString& caption, int id) {
        auto* label = new QLabel(caption, this);
        auto* line = new QLineEdit(this);
        line->setObjectName(QString::number(id));
        label->setBuddy(line);
        const int row = fields->rowCount();
        fields->addWidget(label, row, 0);
        fields->addWidget(line, row, 1);
    };
    edit(QStringLiteral("X:"), Ctl::kFrameX);
    edit(QStringLiteral("Y:"), Ctl::kFrameY);
    edit(QStringLiteral("Z:"), Ctl::kFrameZ);
    edit(QStringLiteral("Pitch:"), Ctl::kFramePitch);
    edit(QStringLiteral("Yaw:"), Ctl::kFrameYaw);
    edit(QStringLiteral("Roll:"), Ctl::kFrameRoll);
    // FPS belongs to the window, not to a frame: SelectionChange never loads it from a frame, so
    // it keeps its value across selections.
    edit(QStringLiteral("FPS:"), Ctl::kFramesPerSecond);
    middle->addLayout(fields);
    auto* proposals = new QGridLayout;
    proposals->addWidget(
        button(QStringLiteral("C&enter"), Ctl::kProposeCenter, [this] { OnCenter(); }), 0, 0);
    proposals->addWidget(
        button(QStringLiteral("&Camera"), Ctl::kProposeCamera, [this] { OnCamera(); }), 0, 1);
    proposals->addWidget(
        button(QStringLiteral("&Top"), Ctl::kProposeTop, [this] { OnTopBottom(1.0f); }), 1, 0);
    proposals->addWidget(
        button(QStringLiteral("&Bottom"), Ctl::kProposeBottom, [this] { OnTopBottom(-1.0f); }), 1,
        1);
    proposals->addWidget(
        button(QStringLiteral("&Left"), Ctl::kProposeLeft, [this] { OnLeftRight(-1.0f); }), 2, 0);
    proposals->addWidget(
        button(QStringLiteral("&Right"), Ctl::kProposeRight, [this] { OnLeftRight(1.0f); }), 2, 1);
    middle->addLayout(proposals);
    middle->addStretch(1);
    top->addLayout(middle);

    auto* right = new QVBoxLayout;
    right->addWidget(
        button(QStringLiteral("&Show Object"), Ctl::kShowObject, [this] { OnShowObject(); }));
    right->addWidget(
        button(QStringLiteral("&Play Object"), Ctl::kPlayObject, [this] { OnPlayObject(); }));
    right->addWidget(
        button(QStringLiteral("&Show Camera"), Ctl::kShowCamera, [this] { OnShowCamera(); }));
    right->addWidget(
        button(QStringLiteral("&Play Camera"), Ctl::kPlayCamera, [this] { OnPlayCamera(); }));
    right->addStretch(1);
    QDialogButtonBox* buttons =
        MakeDialogButtons(*this, Qt::Vertical, QStringLiteral("&OK"), QStringLiteral("&Cancel"),
                          Ctl::kFramesHelp, [] { QzHelp(kHelpContext); });
    // Apply runs OnApply directly and leaves the window open; OK reaches the same code through
    // accept.
    QPushButton* apply = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(QString::number(Ctl::kFramesApply));
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    right->addWidget(buttons);
    top->addLayout(right);

    // The selection, not the current row: a click makes the row current before it selects it.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { SelectionChange(); });
    // The timer's interval is set only when a playback starts (StartPlayback).
    connect(&m_timer, &QTimer::timeout, this, [this] { PlaybackStep(); });

    // With no frames the list selects nothing, the fields show the member defaults (zeros, FPS 20)
    // and the frame controls are disabled.
    Refill();
}

CObjectFramesDlg::~CObjectFramesDlg()
{
    // The engine may be going too: a playback is only stopped here.
    m_timer.stop();
}

// m_engine serves only as an identity to compare with the document's engine. Once the document
// holds another engine or none, this returns null and every handler that uses it returns early.
C3dView* CObjectFramesDlg::Engine() const
{
    return m_doc.m_pEngine == m_engine ? m_engine : nullptr;
}

// m_thing is an index into the level's thing list and is checked on each call. A null Engine()
// also gives null here, so a non-null record implies a non-null Engine().
CQzlThing* CObjectFramesDlg::ThingRecord() const
{
    if (Engine() == nullptr || !InRange(m_doc.m_level->m_things, m_thing))
        return nullptr;
    return At(m_doc.m_level->m_things, m_thing).get();
}

// A model whose node list is empty counts as no model.
bool CObjectFramesDlg::HasModel() const
{
    const CQzlThing* thing = ThingRecord();
    return thing != nullptr && thing->m_model != nullptr && !thing->m_model->m_nodes.empty();
}

// Bounds are computed lazily, at most once per invalidation. The returned pointer points into the
// model record, not into a copy.
const CBoundingBox* CObjectFramesDlg::ModelBox() const
{
    if (!HasModel())
        return nullptr;
    CQzlThing& thing = *ThingRecord();
    if (!thing.m_model->m_boundsValid)
        ComputeThingBounds(*m_engine, thing);
    return &thing.m_model->m_bounds;
}

// The same routine serves both directions; the direction is carried by the CFieldExchange it
// receives.
void CObjectFramesDlg::DoDataExchange(CFieldExchange& exchange)
{
    exchange.Float(Ctl::kFrameX, m_x);
    exchange.Float(Ctl::kFrameY, m_y);
    exchange.Float(Ctl::kFrameZ, m_z);
    exchange.Float(Ctl::kFramePitch, m_pitch);
    exchange.Float(Ctl::kFrameYaw, m_yaw);
    exchange.Float(Ctl::kFrameRoll, m_roll);
    exchange.Float(Ctl::kFramesPerSecond, m_fps);
    // When reading, this checks m_fps against 1…20, so an entry such as 25 makes the pull fail.
    exchange.FloatRange(Ctl::kFramesPerSecond, m_fps, kLowestRate, kHighestRate);
}

bool CObjectFramesDlg::PullFields()
{
    // Reads through DoDataExchange in the from-controls direction. ReadFields gets m_pulling as
    // its guard flag.
    return ReadFields(*this, m_pulling, [this](CFieldExchange& fields) { DoDataExchange(fields); });
}

void CObjectFramesDlg::PushFields()
{
    CFieldExchange exchange(*this, CFieldExchange::EDirection::ToControls);
    DoDataExchange(exchange);
}

// Under single selection at most one item is selected; the row of that item is the frame index.
int CObjectFramesDlg::ListedFrame() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.front());
}

// The model buttons also need a frame, so they are never enabled while the frame fields are
// disabled.
void CObjectFramesDlg::EnableFields()
{
    const bool selected = ListedFrame() >= 0;
    EnableControls(*this, kFrameControls, selected);
    EnableControls(*this, kModelControls, selected && HasModel());
}

// If a valid row is selected, the fields of the frame shown so far (m_selected) are read and
// stored back, and the selected row is loaded. For example, with frame 0 shown and a click on
// frame 2, the edits go into m_frames[0], m_frames[2] fills the fields and m_selected becomes 2.
// When the row equals m_selected, the call only commits the fields, which is why Apply, OK and
// Play call it.
bool CObjectFramesDlg::SelectionChange()
{
    const int row = ListedFrame();
    if (row >= 0 && row < static_cast<int>(m_frames.size())) {
        if (m_selected >= 0 && m_selected < static_cast<int>(m_frames.size())) {
            if (!PullFields()) {
                // The frame shown keeps its fields until they read.
                const QSignalBlocker blocker(m_list);
                // Signals are blocked so that moving the selection back does not re-enter this
                // method.
                m_list->setCurrentRow(m_selected);
                return false;
            }
            CWorldVertex& shown = m_frames[static_cast<std::size_t>(m_selected)];
            shown.x = m_x;
            shown.y = m_y;
            shown.z = m_z;
            // The angles are stored roll, pitch, yaw in extra[0..2], in a different order from the
            // fields.
            shown.extra[kRoll] = m_roll;
            shown.extra[kPitch] = m_pitch;
            shown.extra[kYaw] = m_yaw;
        }
        const CWorldVertex& frame = m_frames[static_cast<std::size_t>(row)];
        m_x = frame.x;
        m_y = frame.y;
        m_z = frame.z;
        m_roll = frame.extra[kRoll];
        m_pitch = frame.extra[kPitch];
        m_yaw = frame.extra[kYaw];
        m_selected = row;
    }
    // Runs even with no valid row, so the controls always match the members and the enabled state
    // matches the selection.
    PushFields();
    EnableFields();
    return true;
}

// m_selected is reset before the reselect so that old fields are not stored under a shifted index.
// For example, after frame 0 of 3 is deleted, index 0 names the former frame 1, and the deleted
// frame's fields would overwrite it. Signals are blocked during the rebuild, so the selection is
// handled exactly once, by the explicit call below.
void CObjectFramesDlg::Refill()
{
    {
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (std::size_t i = 0; i < m_frames.size(); ++i)
            m_list->addItem(FrameLine(i));
        m_selected = -1;
        m_list->setCurrentRow(m_frames.empty() ? -1 : 0);
    }
    SelectionChange();
}

// The early pull matters because SelectionChange runs only after the push_back. Without it, a
// field that does not read would still leave a new frame appended.
void CObjectFramesDlg::OnAdd()
{
    // The fields of the frame shown go into it first; a field that does not read adds nothing.
    if (m_selected >= 0 && !PullFields())
        return;
    // A new frame starts zero-initialised; it is not a copy of the shown frame.
    m_frames.push_back(CWorldVertex{});
    m_list->addItem(FrameLine(m_frames.size() - 1));
    {
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(static_cast<int>(m_frames.size()) - 1);
    }
    SelectionChange();
}

// Unsaved field edits of the deleted frame are dropped, and the first remaining frame becomes the
// shown one.
void CObjectFramesDlg::OnDelete()
{
    const int row = ListedFrame();
    if (row < 0 || row >= static_cast<int>(m_frames.size()))
        return;
    m_frames.erase(m_frames.begin() + row);
    Refill();
}

// Takes the thing's own position and angles into the fields only; the selected frame changes at
// the next SelectionChange.
void CObjectFramesDlg::OnCenter()
{
    const CQzlThing* thing = ThingRecord();
    if (thing == nullptr)
        return;
    m_x = thing->m_position.x;
    m_y = thing->m_position.y;
    m_z = thing->m_position.z;
    m_pitch = thing->m_pitch;
    m_yaw = thing->m_yaw;
    m_roll = thing->m_roll;
    PushFields();
}

// OnCenter sets and pushes the fields first; the offset is then added and pushed again. For
// example, with box y from -16 to 48, Top raises the thing's y by 64.
void CObjectFramesDlg::OnTopBottom(float sign)
{
    const CBoundingBox* box = ModelBox();
    if (box == nullptr)
        return;
    OnCenter();
    m_y += sign * (box->max.y - box->min.y);
    PushFields();
}

// The offset is the larger horizontal extent along the direction (cos yaw, -sin yaw). For example,
// if m_yaw converts to 0 and the width is 32, Right adds 32 to x and leaves z unchanged.
void CObjectFramesDlg::OnLeftRight(float sign)
{
    const CBoundingBox* box = ModelBox();
    if (box == nullptr)
        return;
    const float width = std::max(box->max.x - box->min.x, box->max.z - box->min.z);
    OnCenter();
    const float yaw = ModelDegreesToRadians(m_yaw);
    m_x += sign * width * std::cos(yaw);
    m_z -= sign * width * std::sin(yaw);
    PushFields();
}

// The position is the camera's eye; the angles are derived from its look and up axes.
void CObjectFramesDlg::OnCamera()
{
    const C3dView* engine = Engine();
    if (engine == nullptr)
        return;
    CVector3 look;
    CVector3 up;
    GetCameraAxes(*engine, look, up);
    const CFrameAngles angles = CameraAnglesFromAxes(look, up);
    const CVector3& eye = engine->m_camera.m_position;
    m_x = eye.x;
    m_y = eye.y;
    m_z = eye.z;
    m_roll = angles.roll;
    m_yaw = angles.yaw;
    m_pitch = angles.pitch;
    PushFields();
}

// Every engine change in this file happens inside a CDeviceScope on the document's 3D view. Only
// the camera branch requests a forced frame.
void CObjectFramesDlg::Place(const CWorldVertex& placement)
{
    C3dView* engine = Engine();
    if (engine == nullptr)
        return;
    const CQzEditView::CDeviceScope scope(m_doc.View3d());
    if (m_playing == EPlayback::camera) {
        engine->m_camera.m_viewMatrix = ViewMatrixFromAngles(
            placement.extra[kPitch], placement.extra[kYaw], placement.extra[kRoll]);
        SetCameraPosition(*engine, placement.x, placement.y, placement.z);
        engine->GetHost().RequestFrame(true);
    } else if (ThingRecord() != nullptr) {
        // SetThingOrientation takes its angles as yaw, roll, pitch.
        SetThingOrientation(*engine, m_thing, placement.x, placement.y, placement.z,
                            placement.extra[kYaw], placement.extra[kRoll], placement.extra[kPitch]);
    }
}

// Ending a playback first restores the saved state before the new placement. Because ThingRecord
// is non-null, Engine() is too.
void CObjectFramesDlg::OnShowObject()
{
    EndPlayback();
    if (ThingRecord() == nullptr || !PullFields())
        return;
    const CQzEditView::CDeviceScope scope(m_doc.View3d());
    SetThingOrientation(*Engine(), m_thing, m_x, m_y, m_z, m_yaw, m_roll, m_pitch);
}

// Uses the field values, so edits show before they are committed to a frame.
void CObjectFramesDlg::OnShowCamera()
{
    EndPlayback();
    C3dView* engine = Engine();
    if (engine == nullptr || !PullFields())
        return;
    const CQzEditView::CDeviceScope scope(m_doc.View3d());
    engine->m_camera.m_viewMatrix = ViewMatrixFromAngles(m_pitch, m_yaw, m_roll);
    SetCameraPosition(*engine, m_x, m_y, m_z);
    engine->GetHost().RequestFrame(true);
}

// For example, FPS 20 gives 50 ms and FPS 3 gives lround(333.3) = 333 ms. m_fps is within 1…20
// only because both callers pull the fields first.
void CObjectFramesDlg::StartPlayback(EPlayback kind, std::vector<CWorldVertex> placements)
{
    m_playing = kind;
    m_placements = std::move(placements);
    m_next = 0;
    m_timer.setInterval(static_cast<int>(std::lround(1000.0 / static_cast<double>(m_fps))));
    m_timer.start();
    PlaybackStep();
}

// The explicit PullFields reads FPS even when no frame is selected, a case in which
// SelectionChange does not pull. SelectionChange then commits the shown fields, so the path
// includes them. The placements built with false are followed by those built with true, in one
// run.
void CObjectFramesDlg::OnPlayObject()
{
    EndPlayback();
    const CQzlThing* thing = ThingRecord();
    if (thing == nullptr || !PullFields() || !SelectionChange())
        return;
    m_savedPosition = thing->m_position;
    m_savedAngles = {thing->m_roll, thing->m_yaw, thing->m_pitch};
    std::vector<CWorldVertex> placements = FramePathPlacements(m_frames, false);
    const std::vector<CWorldVertex> back = FramePathPlacements(m_frames, true);
    placements.insert(placements.end(), back.begin(), back.end());
    StartPlayback(EPlayback::object, std::move(placements));
}

// All four camera fields are saved so that EndPlayback can restore the camera exactly.
void CObjectFramesDlg::OnPlayCamera()
{
    EndPlayback();
    const C3dView* engine = Engine();
    if (engine == nullptr || !PullFields() || !SelectionChange())
        return;
    m_savedViewMatrix = engine->m_camera.m_viewMatrix;
    m_savedCamera = engine->m_camera.m_position;
    m_savedForward = engine->m_camera.m_forwardAxis;
    m_savedUp = engine->m_camera.m_upAxis;
    StartPlayback(EPlayback::camera, FramePathPlacements(m_frames, false));
}

// With 3 placements, StartPlayback places 0 and two ticks place 1 and 2; the fourth call ends the
// playback and restores. A lost engine also ends it at the next tick.
bool CObjectFramesDlg::PlaybackStep()
{
    if (!Playing())
        return false;
    if (m_next < m_placements.size() && Engine() != nullptr) {
        Place(m_placements[m_next++]);
        return true;
    }
    EndPlayback();
    return false;
}

// m_playing is set to none before any engine call, so a nested call returns at once. If the engine
// is gone, only the timer and the placements are cleared and nothing is restored.
void CObjectFramesDlg::EndPlayback()
{
    if (!Playing())
        return;
    m_timer.stop();
    const EPlayback kind = std::exchange(m_playing, EPlayback::none);
    m_placements.clear();
    C3dView* engine = Engine();
    if (engine == nullptr)
        return;
    const CQzEditView::CDeviceScope scope(m_doc.View3d());
    if (kind == EPlayback::object) {
        if (ThingRecord() != nullptr)
            SetThingOrientation(*engine, m_thing, m_savedPosition.x, m_savedPosition.y,
                                m_savedPosition.z, m_savedAngles.yaw, m_savedAngles.roll,
                                m_savedAngles.pitch);
        return;
    }
    engine->m_camera.m_viewMatrix = m_savedViewMatrix;
    engine->m_camera.m_position = m_savedCamera;
    engine->m_camera.m_forwardAxis = m_savedForward;
    engine->m_camera.m_upAxis = m_savedUp;
    engine->GetHost().RequestFrame(true);
}

// SelectionChange commits the shown fields before the path leaves the window. Engine() is non-null
// here because ThingRecord is.
bool CObjectFramesDlg::OnApply()
{
    EndPlayback();
    if (!SelectionChange())
        return false;
    CQzlThing* thing = ThingRecord();
    if (thing == nullptr)
        return false;
    // The window's own thing takes the path also when another thing has become current since
    // it opened: the things form then shows that other thing, so the path goes straight into
    // the record.
    if (Engine()->m_selection.m_thing == m_thing)
        return m_view.ApplyFrames(m_frames);
    thing->m_frames = m_frames;
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateAllViews(nullptr);
    return true;
}

// Ending the playback first puts the engine back in its starting state before the path is applied.
void CObjectFramesDlg::accept()
{
    EndPlayback();
    // A field that does not read keeps the window open.
    if (!SelectionChange())
        return;
    OnApply();
    Destroy();
}

// m_frames is never written back, so all edits since the last Apply are dropped.
void CObjectFramesDlg::reject()
{
    EndPlayback();
    Destroy();
}

// Deferred deletion is used because Destroy runs inside this window's own handlers.
void CObjectFramesDlg::Destroy()
{
    hide();
    m_doc.ObjectFramesWindowClosing(this);
    deleteLater();
}
