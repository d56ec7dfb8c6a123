/*
 * Exercises the camera and device set-up functions that act on a C3dView. The view matrix is the
 * camera's true state: row 3 holds the translation and column 0 the right axis. m_position,
 * m_forwardAxis and m_upAxis are copies that some calls update and others only read. Holding Alt
 * in the scripted key state turns moves and turns into orbits, and makes set-position merely read
 * the eye back. The rest covers projection, display modes and render size, device order, render
 * states taken from settings, resizing and what an engine frees.
 */
#include "engine/Camera.h"

#include "engine/C3dView.h"
#include "engine/Dsound.h"
#include "engine/PointMarkers.h"
#include "engine/Texture.h"
#include "level/UndoHistory.h"
#include "support/FixtureLevels.h"
#include "support/RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

void ExpectNear(const CVector3& actual, const CVector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Row 3 holds the translation, which is minus the eye position rotated into view space. With
// identity axes and the eye at (1, 2, 3), it is (-1, -2, -3).
CVector3 TranslationRow(const C3dView& view)
{
    return {view.m_camera.m_viewMatrix.m[3][0], view.m_camera.m_viewMatrix.m[3][1],
            view.m_camera.m_viewMatrix.m[3][2]};
}

// Column 0 of the upper 3 x 3 block is the right axis in world space.
CVector3 RightColumn(const C3dView& view)
{
    return {view.m_camera.m_viewMatrix.m[0][0], view.m_camera.m_viewMatrix.m[1][0],
            view.m_camera.m_viewMatrix.m[2][0]};
}

// ---- Position and axes ----

TEST(Camera, SetPositionPlacesTheEyeWhateverTheAxes)
{
    CFixtureEngine f(MakeBoxRoom());
    C3dView& v = f.m_view;

    SetCameraPosition(v, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(v.m_camera.m_position, CVector3(1, 2, 3));
    ExpectNear(TranslationRow(v), {-1, -2, -3});
    ExpectNear(GetCameraPosition(v), {1, 2, 3});

    // Looking along +x: the right axis is up x forward = (0, 0, -1). Setting the axes keeps the
    // translation row and the stored axes; setting the position again puts the eye back.
    SetCameraAxes(v, 1, 0, 0, 0, 1, 0);
    ExpectNear(RightColumn(v), {0, 0, -1});
    ExpectNear(TranslationRow(v), {-1, -2, -3});
    EXPECT_EQ(v.m_camera.m_forwardAxis, CVector3(0, 0, 1));
    CVector3 forward;
    CVector3 up;
    // GetCameraAxes reads the matrix, not the stored fields, so it already reports +x while
    // m_forwardAxis still says +z.
    GetCameraAxes(v, forward, up);
    EXPECT_EQ(forward, CVector3(1, 0, 0));
    EXPECT_EQ(up, CVector3(0, 1, 0));

    SetCameraPosition(v, 1.0f, 2.0f, 3.0f);
    ExpectNear(GetCameraPosition(v), {1, 2, 3});
}

TEST(Camera, MoveGoesAlongTheStoredForwardAxis)
{
    CFixtureEngine f(MakeBoxRoom());
    C3dView& v = f.m_view;
    SetCameraPosition(v, 1.0f, 2.0f, 3.0f);

    // Forward is the stored (0, 0, 1), so z goes from 3 to 5; a negative distance moves back,
    // giving 5 - 0.5 = 4.5.
    MoveCamera(v, 2.0f);
    EXPECT_EQ(v.m_camera.m_position, CVector3(1, 2, 5));
    ExpectNear(GetCameraPosition(v), {1, 2, 5});

    MoveCamera(v, -0.5f);
    ExpectNear(v.m_camera.m_position, {1, 2, 4.5f});
    ExpectNear(GetCameraPosition(v), {1, 2, 4.5f});
}

// ---- Alt: orbiting ----

TEST(Camera, AltHeldSetPositionOnlyReadsThePositionBack)
{
    CFixtureEngine f(MakeBoxRoom());
    C3dView& v = f.m_view;
    SetCameraPosition(v, 1.0f, 2.0f, 3.0f);
    // Putting m_position out of step with the matrix shows that the Alt path takes the position
    // from the matrix.
    v.m_camera.m_position = {9, 9, 9};  // out of step with the matrix
    const D3DMATRIX before = v.m_camera.m_viewMatrix;

    f.m_keys.m_alt = true;
    // With Alt held, the requested (7, 7, 7) is ignored.
    SetCameraPosition(v, 7.0f, 7.0f, 7.0f);
    EXPECT_EQ(v.m_camera.m_viewMatrix, before);
    ExpectNear(v.m_camera.m_position, {1, 2, 3});
}

TEST(Camera, AltHeldMoveChangesTheOrbitDistance)
{
    CFixtureEngine f(MakeBoxRoom());
    C3dView& v = f.m_view;
    SetCameraAxes(v, 1, 0, 0, 0, 1, 0);
    SetCameraPosition(v, 1.0f, 2.0f, 3.0f);
    // m[3][2] is the eye's depth in view space, which the Alt move treats as the orbit distance.
    const float distance = v.m_camera.m_viewMatrix.m[3][2];

    f.m_keys.m_alt = true;
    MoveCamera(v, 0.5f);
    EXPECT_FLOAT_EQ(v.m_camera.m_viewMatrix.m[3][2], distance - 0.5f);
    // The stored forward axis is still +z; the orbit moves along the view's own axis, +x.
    ExpectNear(v.m_camera.m_position, {1.5f, 2, 3});
}

// ---- Rotation ----

TEST(Camera, RotateTurnsAboutTheCameraPositionAndUpdatesTheAxes)
{
    CFixtureEngine f(MakeBoxRoom());
    C3dView& v = f.m_view;
    SetCameraPosition(v, 4.0f, 1.0f, -2.0f);

    // A yaw of 0.1 about +y turns forward (0, 0, 1) into (sin 0.1, 0, cos 0.1) and keeps the eye
    // where it was.
    RotateCamera(v, 0, 1, 0, 0.1f);
    ExpectNear(v.m_camera.m_forwardAxis, {std::sin(0.1f), 0, std::cos(0.1f)});
    ExpectNear(v.m_camera.m_upAxis, {0, 1, 0});
    EXPECT_EQ(v.m_camera.m_position, CVector3(4, 1, -2));
    ExpectNear(GetCameraPosition(v), {4, 1, -2});

    // A tilt then a turn: the right axis stays level.
    RotateCamera(v, 1, 0, 0, 0.3f);
    RotateCamera(v, 0, 1, 0, 0.5f);
    // The check is exact equality, not nearness: after the turn the right axis is exactly level.
    EXPECT_EQ(RightColumn(v).y, 0.0f);
    ExpectNear(GetCameraPosition(v), {4, 1, -2});
    CVector3 forward;
    CVector3 up;
    GetCameraAxes(v, forward, up);
    // The stored axes end up equal to what the matrix reports.
    EXPECT_EQ(v.m_camera.m_forwardAxis, forward);
    EXPECT_EQ(v.m_camera.m_upAxis, up);
}

TEST(Camera, AltHeldRotateKeepsTheTranslationRowAndOrbits)
{
    CFixtureEngine f(MakeBoxRoom());
    C3dView& v = f.m_view;
    SetCameraPosition(v, 4.0f, 1.0f, -2.0f);
    const CVector3 translation = TranslationRow(v);

    f.m_keys.m_alt = true;
    RotateCamera(v, 0, 1, 0, 0.5f);
    // Under Alt the translation row stays bit for bit the same while the axes turn, so the eye
    // swings round the point that row names.
    EXPECT_EQ(TranslationRow(v), translation);
    // The eye has swung about the point the translation names; the next Alt move reads it back.
    const CVector3 eye = GetCameraPosition(v);
    EXPECT_GT(LengthSquared(eye - CVector3(4, 1, -2)), 0.1f);
    // A zero move under Alt changes nothing in the matrix but reads m_position back from it.
    MoveCamera(v, 0.0f);
    ExpectNear(v.m_camera.m_position, eye);
}

TEST(Camera, RotateRefusesTurnsThatTipTheCameraOver)
{
    struct CCase {
        const char* what;
        CVector3 forward;  // starting axes
        CVector3 up;
        CVector3 axis;
        float factor;
    };
    const CCase cases[] = {
        // Forward y = -sin 1.3 = -0.964, beyond 0.95.
        {"tilt beyond 0.95", {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 1.3f},
        {"tilt beyond 0.95 upwards", {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, -1.3f},
        // Forward y = sin 3.0 = 0.14, but the up axis points down.
        {"upside down", {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 3.0f},
        // Rolled by a right angle: the levelled right axis turns round, up points down.
        {"rolled over", {0, 0, 1}, {0, 1, 0}, {0, 0, 1}, 1.5707964f},
        // A camera lying on its side: the right axis is vertical and cannot be levelled.
        {"right axis vertical", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0.0f},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFixtureEngine f(MakeBoxRoom());
        C3dView& v = f.m_view;
        // SetCameraAxes leaves the stored axes alone, so they are set by hand to match the matrix.
        SetCameraAxes(v, c.forward.x, c.forward.y, c.forward.z, c.up.x, c.up.y, c.up.z);
        SetCameraPosition(v, 0.5f, 0.5f, 0.5f);
        v.m_camera.m_forwardAxis = c.forward;
        v.m_camera.m_upAxis = c.up;
        const D3DMATRIX before = v.m_camera.m_viewMatrix;

        // Each case breaks one rule after the turn: forward y beyond 0.95 either way, an up axis
        // pointing down, or a right axis that cannot be made level. The last is refused even for a
        // turn of zero.
        RotateCamera(v, c.axis.x, c.axis.y, c.axis.z, c.factor);
        EXPECT_EQ(v.m_camera.m_viewMatrix, before);
        EXPECT_EQ(v.m_camera.m_forwardAxis, c.forward);
        EXPECT_EQ(v.m_camera.m_upAxis, c.up);
    }

    // Just inside the limit: forward y = -sin 1.2 = -0.932 is accepted.
    CFixtureEngine f(MakeBoxRoom());
    // A fresh engine looks along +z with up +y; tilting by 1.2 about +x gives forward y = -0.932,
    // which is within 0.95.
    RotateCamera(f.m_view, 1, 0, 0, 1.2f);
    EXPECT_NEAR(f.m_view.m_camera.m_forwardAxis.y, -std::sin(1.2f), 1e-6f);
}

// ---- Device set-up ----

TEST(DeviceSetUp, ProjectionFollowsTheEnlargedViewFlagAndTheHorizon)
{
    struct CCase {
        int enlarge;
        float fov;
    };
    // The field of view is pi/3 without the enlarged-view flag and pi/8 with it.
    for (const CCase c : {CCase{0, 3.1415927f / 3.0f}, CCase{1, 3.1415927f / 8.0f}}) {
        SCOPED_TRACE(c.enlarge);
        CFixtureEngine f(MakeBoxRoom());
        C3dView& v = f.m_view;
        f.m_settings.m_horizonDistance = 25.0f;
        f.m_document.m_enlargeView = c.enlarge;
        EXPECT_FLOAT_EQ(FieldOfView(v), c.fov);

        ASSERT_TRUE(SetUpViewAndProjection(v, 800, 600));
        // The y scale is cot(fov / 2); for pi/3 that is 1 / tan(pi/6) = 1.732.
        const float cot = 1.0f / std::tan(c.fov / 2.0f);
        // The aspect here is height * 0.8 / width = 600 * 0.8 / 800 = 0.6, and it scales x.
        const float aspect = 600.0f * 0.8f / 800.0f;
        EXPECT_FLOAT_EQ(v.m_camera.m_nearPlane, 0.05f);
        EXPECT_FLOAT_EQ(v.m_camera.m_farPlane, 25.0f);
        EXPECT_NEAR(v.m_camera.m_projectionMatrix.m[1][1], cot, 1e-5f);
        EXPECT_NEAR(v.m_camera.m_projectionMatrix.m[0][0], aspect * cot, 1e-5f);
        // Depth uses far / (far - near) with near fixed at 0.05, here 25 / 24.95.
        EXPECT_FLOAT_EQ(v.m_camera.m_projectionMatrix.m[2][2], 25.0f / (25.0f - 0.05f));
        EXPECT_FLOAT_EQ(v.m_camera.m_frustum[0], -v.m_camera.m_projectionMatrix.m[0][0] * 0.5f);
        EXPECT_FLOAT_EQ(v.m_camera.m_frustum[1], v.m_camera.m_projectionMatrix.m[0][0] * 0.5f);
        EXPECT_FLOAT_EQ(v.m_camera.m_frustum[2], -v.m_camera.m_projectionMatrix.m[1][1] * 0.5f);
        EXPECT_FLOAT_EQ(v.m_camera.m_frustum[3], v.m_camera.m_projectionMatrix.m[1][1] * 0.5f);
        EXPECT_EQ(v.m_camera.m_worldMatrix, MatrixIdentity());
    }
}

TEST(DeviceSetUp, KeepsTheCameraEvenWithAltHeldAndRefusesEmptySizes)
{
    CFixtureEngine f(MakeBoxRoom());
    C3dView& v = f.m_view;
    SetCameraPosition(v, 3.0f, 1.0f, 2.0f);
    RotateCamera(v, 0, 1, 0, 0.7f);
    const D3DMATRIX camera = v.m_camera.m_viewMatrix;

    // Even with Alt held, the set-up must neither move the camera nor read it back the way orbit
    // moves do.
    f.m_keys.m_alt = true;
    ASSERT_TRUE(SetUpViewAndProjection(v, 640, 480));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(v.m_camera.m_viewMatrix.m[r][c], camera.m[r][c], 1e-5f);
        }
    }
    ExpectNear(GetCameraPosition(v), {3, 1, 2});

    const D3DMATRIX projection = v.m_camera.m_projectionMatrix;
    // A zero or negative size returns false and leaves the projection untouched.
    EXPECT_FALSE(SetUpViewAndProjection(v, 0, 480));
    EXPECT_FALSE(SetUpViewAndProjection(v, 640, -1));
    EXPECT_EQ(v.m_camera.m_projectionMatrix, projection);
}

TEST(DeviceSetUp, DisplayModesAndRenderSize)
{
    CFixtureEngine f(MakeBoxRoom());
    C3dView& v = f.m_view;
    // After the reset the list holds only "None" at entry 0, so added modes start at entry 1.
    ResetDisplayModes(v);
    EXPECT_TRUE(AddDisplayMode(v, 640, 480, 16, 16));
    EXPECT_FALSE(AddDisplayMode(v, 800, 600, 32, 16));  // another known depth
    EXPECT_TRUE(AddDisplayMode(v, 1024, 768, 16, 16));
    EXPECT_TRUE(AddDisplayMode(v, 320, 200, 15, 16));  // not a depth that is compared
    EXPECT_EQ(v.m_viewport.m_displayModes,
              (std::vector<std::string>{"None", "640x480", "1024x768", "320x200"}));

    struct CCase {
        int stretch;
        std::int32_t mode;
        int width;
        int height;
    };
    // StretchMode indexes the mode list; 0 ("None") and any index outside the list fall back to
    // the window's 500 x 400.
    const CCase cases[] = {
        {0, C3dView::kDocumentView, 500, 400},   // "None": the window's size
        {2, C3dView::kDocumentView, 1024, 768},  // entry 2, whatever the window
        {1, C3dView::kDocumentView, 640, 480},
        {4, C3dView::kDocumentView, 500, 400},  // beyond the list
        {-1, C3dView::kDocumentView, 500, 400},
        {2, C3dView::kPreview, 500, 400},  // previews ignore "StretchMode"
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.stretch);
        f.m_settings.m_stretchMode = c.stretch;
        v.m_mode = c.mode;
        ChooseRenderSize(v, 500, 400);
        EXPECT_EQ(v.m_viewport.m_renderWidth, c.width);
        EXPECT_EQ(v.m_viewport.m_renderHeight, c.height);
    }
}

TEST(DeviceSetUp, DeviceAttemptOrder)
{
    struct CCase {
        std::int32_t device;
        int count;
        std::vector<int> order;
    };
    // The preferred device is tried first and the rest keep their order. An index outside
    // 0..count-1 gives the plain order, and a count of 0 gives an empty list.
    const CCase cases[] = {
        {0, 3, {0, 1, 2}},  {2, 3, {2, 0, 1}},
        {1, 3, {1, 0, 2}},  {3, 3, {0, 1, 2}},  // beyond the list: the first entry first
        {-1, 3, {0, 1, 2}}, {0, 0, {}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(DeviceAttemptOrder(c.device, c.count), c.order);
    }
}

TEST(DeviceSetUp, TextureMappingChoosesTheFilter)
{
    // "Texture Mapping" as the options store it: 1 "Nearest", 0 "Linear"; any other non-zero
    // value is point sampling too.
    struct CCase {
        std::int32_t mapping;
        TextureFilter filter;
    };
    const CCase cases[] = {
        {1, TextureFilter::Point}, {0, TextureFilter::Linear}, {7, TextureFilter::Point}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.mapping);
        // The device is declared before the engine so that it is destroyed after it, since the
        // engine holds a pointer to it.
        CRecordingRenderDevice device;  // outlives the engine
        CFixtureEngine f(MakeBoxRoom());
        // 99 marks the filter state so the test can see that the set-up overwrote it.
        device.m_renderStates[RenderState::Filter] = 99;
        f.m_settings.m_textureMapping = c.mapping;
        SetUpRenderStates(f.m_view);  // without a device: nothing to set
        f.m_view.m_device = &device;
        SetUpRenderStates(f.m_view);
        EXPECT_EQ(device.m_renderStates[RenderState::Filter], static_cast<std::uint32_t>(c.filter));
    }
}

TEST(DeviceSetUp, SmoothTexturingIsAnisotropicWhereTheDeviceFiltersSoAndDitheringFollows)
{
    // "Texture Mapping" 0 on a device whose maximum anisotropy is 2 or more filters
    // anisotropically at that maximum; a device below 2 filters linearly and keeps its
    // MaxAnisotropy state. "Texture Dithering" sets the dither state.
    struct CCase {
        std::int32_t mapping;
        std::int32_t dithering;
        std::uint32_t deviceMaximum;
        TextureFilter filter;
        std::uint32_t anisotropy;
        std::uint32_t dither;
    };
    const CCase cases[] = {
        {0, 1, 16, TextureFilter::Anisotropic, 16, 1}, {0, 0, 2, TextureFilter::Anisotropic, 2, 0},
        {0, 1, 1, TextureFilter::Linear, 99, 1},       {0, 0, 0, TextureFilter::Linear, 99, 0},
        {1, 1, 16, TextureFilter::Point, 16, 1},       {5, 0, 8, TextureFilter::Point, 8, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.mapping << " " << c.dithering << " " << c.deviceMaximum);
        CRecordingRenderDevice device;  // outlives the engine
        CFixtureEngine f(MakeBoxRoom());
        device.m_maxAnisotropy = c.deviceMaximum;
        device.m_renderStates[RenderState::MaxAnisotropy] = 99;
        // Dither starts at 7, so both 1 and 0 from the settings show up as writes.
        device.m_renderStates[RenderState::Dither] = 7;
        f.m_settings.m_textureMapping = c.mapping;
        f.m_settings.m_textureDithering = c.dithering;
        f.m_view.m_device = &device;
        SetUpRenderStates(f.m_view);
        EXPECT_EQ(device.m_renderStates[RenderState::Filter], static_cast<std::uint32_t>(c.filter));
        EXPECT_EQ(device.m_renderStates[RenderState::MaxAnisotropy], c.anisotropy);
        EXPECT_EQ(device.m_renderStates[RenderState::Dither], c.dither);
    }
}

TEST(DeviceSetUp, ResizeRemakesOnlyADocumentViewWithADevice)
{
    struct CCase {
        const char* what;
        std::int32_t skip;
        std::int32_t mode;
        int stretch;
        int cx;
        int cy;
        bool remake;
        int width;  // render size afterwards, from 100 x 80
        int height;
    };
    // A remake happens only with a device (m_skip 0), in a document view and at a positive size.
    // Stretch 0 then takes the window's 300 x 200, while stretch 1 remakes but keeps 100 x 80.
    const CCase cases[] = {
        {"window size", 0, C3dView::kDocumentView, 0, 300, 200, true, 300, 200},
        {"display mode", 0, C3dView::kDocumentView, 1, 300, 200, true, 100, 80},
        {"no device", 1, C3dView::kDocumentView, 0, 300, 200, false, 100, 80},
        {"preview", 0, C3dView::kPreview, 0, 300, 200, false, 100, 80},
        {"zero width", 0, C3dView::kDocumentView, 0, 0, 200, false, 100, 80},
        {"zero height", 0, C3dView::kDocumentView, 0, 300, 0, false, 100, 80},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFixtureEngine f(MakeBoxRoom());
        C3dView& v = f.m_view;
        v.m_skip = c.skip;
        v.m_mode = c.mode;
        f.m_settings.m_stretchMode = c.stretch;
        v.m_viewport.m_renderWidth = 100;
        v.m_viewport.m_renderHeight = 80;
        EXPECT_EQ(Resize(v, c.cx, c.cy), c.remake);
        EXPECT_EQ(v.m_viewport.m_renderWidth, c.width);
        EXPECT_EQ(v.m_viewport.m_renderHeight, c.height);
    }
}

// ---- Engine lifetime ----

struct CEngineParts {
    // These are the engine's collaborators; an engine built in a test's inner block is destroyed
    // before them.
    CQzlSections level = MakeBoxRoom();
    CUndoHistory history;
    CSettings settings;
    CDocumentState document;
    CGameResources game;
    CRecordingEngineHost host;
    CScriptedKeyState keys;
    CScriptedClock clock;
    CScriptedRandom random;
};

TEST(EngineLifetime, DrawingIsGatedOnTheDeviceAlone)
{
    CEngineParts p;
    CRecordingRenderDevice device;
    {
        // No input set-up exists to fail: a device is all that drawing needs.
        C3dView view(p.level, p.history, p.settings, p.document, p.game, p.host, p.keys, p.clock,
                     p.random, C3dView::kDocumentView, &device);
        // m_skip 0 means drawing is on, and the texture cache shares the engine's device.
        EXPECT_EQ(view.m_skip, 0);
        EXPECT_EQ(view.m_device, &device);
        EXPECT_EQ(view.m_textureCache->GetDevice(), &device);
        ASSERT_NE(view.m_sound, nullptr);
    }
    {
        // Without a device the engine computes but draws nothing; its sounds are silent.
        C3dView view(p.level, p.history, p.settings, p.document, p.game, p.host, p.keys, p.clock,
                     p.random);
        EXPECT_EQ(view.m_skip, 1);
        EXPECT_EQ(view.m_device, nullptr);
        ASSERT_NE(view.m_sound, nullptr);
        // A silent sound object still exists and answers every load with -1.
        EXPECT_EQ(view.m_sound->LoadSound("door.wav"), -1);
    }
    // Neither construction makes any call to the host.
    EXPECT_TRUE(p.host.m_calls.empty());
}

TEST(EngineLifetime, ClearRenderObjectsFreesModelsTexturesAndMarkers)
{
    CEngineParts p;
    p.level.m_things.push_back(std::make_unique<CQzlThing>());
    C3dView view(p.level, p.history, p.settings, p.document, p.game, p.host, p.keys, p.clock,
                 p.random);
    view.m_thingModels.push_back(std::make_unique<C3doModel>("crate.3do", "dflt.cmp"));
    p.level.m_things[0]->m_model = view.m_thingModels[0].get();
    p.level.m_things[0]->m_modelReady = 1;
    // One marker, so that clearing has something to remove.
    AddPointMarker(view.m_markers, 0.5f, 0.5f, 0.5f, 0xFFFF0000u, 0, p.settings, false);
    ASSERT_FALSE(view.m_markers.empty());

    // Clearing frees the models, markers, animated textures and cached textures the engine owns,
    // and unhooks the level's things from those models. The cache object itself survives, empty.
    view.ClearRenderObjects();
    EXPECT_TRUE(view.m_thingModels.empty());
    EXPECT_TRUE(view.m_markers.empty());
    EXPECT_TRUE(view.m_walk.m_animatedTextures.empty());
    ASSERT_NE(view.m_textureCache, nullptr);
    EXPECT_TRUE(view.m_textureCache->GetTextures().empty());
    EXPECT_EQ(p.level.m_things[0]->m_model, nullptr);
    EXPECT_EQ(p.level.m_things[0]->m_modelReady, 0);
}

}  // namespace
