/*
 * Turns held arrow and page keys into camera steps timed to the frame-rate setting. Begin records
 * which key pair drives the camera and the start time. Each Tick then moves, turns or tilts the
 * camera once per frame period while a key of that pair is held, asks the host for a frame, and
 * goes inactive when both keys are up. StepCamera is a separate single fixed step.
 */
#include "engine/CameraKeys.h"

#include "engine/C3dView.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/EngineHost.h"
#include "engine/KeyState.h"
#include "framework/DocumentState.h"
#include "framework/Settings.h"

#include <algorithm>

namespace {

// The first key of a pair steps positively and the second negatively.
struct CKeyPair {
    EKey first;
    EKey second;
};

CKeyPair PairOf(ECameraKeys which)
{
    switch (which) {
    case ECameraKeys::Turn:
        return {EKey::Right, EKey::Left};
    case ECameraKeys::Tilt:
        return {EKey::PageUp, EKey::PageDown};
    case ECameraKeys::Move:
    // Any value other than Turn or Tilt uses the movement pair.
    default:
        return {EKey::Up, EKey::Down};
    }
}

}  // namespace

void StepCamera(C3dView& view, bool forward)
{
    MoveCamera(view, forward ? 0.05f : -0.05f);
    view.GetHost().RequestFrame(true);
}

void CCameraKeyStepper::Begin(C3dView& view, ECameraKeys which)
{
    if (view.GetDocument().m_editMode == EEditMode::None) {
        view.m_selection.m_thing = -1;
        view.m_selection.m_surface = -1;
    }
    m_which = which;
    // The first step waits one full period after Begin.
    m_t0 = view.GetClock().Milliseconds();
    m_active = true;
}

bool CCameraKeyStepper::Tick(C3dView& view)
{
    if (!m_active) {
        return false;
    }
    const KeyState& keys = view.GetKeys();
    const CKeyPair pair = PairOf(m_which);
    const bool first = keys.IsKeyDown(pair.first);
    const bool second = keys.IsKeyDown(pair.second);
    if (!first && !second) {
        m_active = false;
        return false;
    }

    const std::uint32_t t = view.GetClock().Milliseconds();
    const std::int32_t rate = std::max<std::int32_t>(1, view.GetSettings().m_frameRate);
    // For example, a rate of 30 gives 33 ms. A rate of 0 or below is treated as 1, giving 1000 ms,
    // and rates above 1000 give 0, so every tick steps.
    const std::uint32_t period = 1000u / static_cast<std::uint32_t>(rate);
    // Unsigned difference: a counter that wrapped still gives the time passed.
    if (t - m_t0 < period) {
        return true;
    }

    float s = 0.1f;
    // Shift takes precedence over Ctrl when both are held.
    if (keys.IsShiftDown()) {
        s = 0.2f;
    } else if (keys.IsCtrlDown()) {
        s = 0.05f;
    }
    // With both keys of the pair held, the negative direction wins.
    if (second) {
        s = -s;
    }

    switch (m_which) {
    case ECameraKeys::Move:
        MoveCamera(view, s);
        break;
    case ECameraKeys::Turn:
        RotateCamera(view, 0.0f, 1.0f, 0.0f, s);
        break;
    case ECameraKeys::Tilt: {
        const CVector3& f = view.m_camera.m_forwardAxis;
        const CVector3& u = view.m_camera.m_upAxis;
        // These are the x and z of forward x up, the opposite of the right axis that SetCameraAxes
        // builds. Dropping y makes the tilt turn about a horizontal axis.
        const float cx = f.y * u.z - f.z * u.y;
        const float cz = f.x * u.y - f.y * u.x;
        RotateCamera(view, cx, 0.0f, cz, s);
        break;
    }
    }
    view.GetHost().RequestFrame(true);
    m_t0 = t;
    return true;
}
