// The walk mode step on fixture levels: the player on the floor and against walls, the probe
// restarts, low headroom, movers through their cycle with sounds (also out of the player's sight),
// partners, switches, riders, the sector's ambient sound, cel animation and the camera's sector.

#include "SyntheticGame.h"
#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/Texture.h"
#include "engine/WalkMode.h"
#include "framework/DocumentState.h"
#include "framework/Settings.h"
#include "level/GameResources.h"
#include "level/QzlSections.h"
#include "level/QzlSector.h"
#include "level/QzlSurface.h"
#include "level/QzlThing.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/RecordingEngineHost.h"
#include "support/RecordingSoundDevice.h"
#include "support/ScriptedInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tolerance for every position, height, volume-free time and cycle value compared below.
constexpr float kEps = 1e-4f;

// A level in walk mode with Collision on, a recording sound device and the level's own WAVs.
class WalkFixture {
public:
    // The engine takes the level by move and a pointer to m_device, which is declared before
    // m_engine so it is built first and destroyed last; the reference members are bound after the
    // engine exists, so the body may use m_level.
    explicit WalkFixture(CQzlSections level, const std::vector<std::string>& sounds = {})
        : m_engine(std::move(level), &m_device)
    {
        // Each name in sounds is stored in the level as a file holding the same small synthetic
        // WAV, so the engine can find a file by each of those names; names not listed have no
        // file.
        for (const std::string& name : sounds) {
            const std::vector<std::uint8_t> wav = MakeSyntheticWav(8, 8, 1);
            AddLevelFile(m_level, name, std::string(wav.begin(), wav.end()));
        }
        // Every sector sees every sector, as the visibility pass would give for these rooms.
        for (auto& sector : m_level.m_sectors) {
            // The list is cleared first so each sector holds every index 0..n-1 once; a test that
            // wants a sector out of sight overwrites its list afterwards, as the out-of-sight
            // mover test does for sector 0.
            sector->m_visible.clear();
            for (int i = 0; i < static_cast<int>(m_level.m_sectors.size()); ++i)
                sector->m_visible.push_back(i);
        }
        // This is the baseline the tests vary: PhysicsLeftOutWhileEditingOrPlaced shows render
        // modes 3 and 4 leave physics out, and MoverStartsOnlyWhenItCanRun turns walk mode off.
        m_settings.m_collision = 1;
        m_document.m_renderMode = 0;
        View().m_walk.m_on = 1;
    }

    C3dView& View() { return m_engine.m_view; }

    // A mover of template "door" in sector 0 with frames from -> to and a ghost model at from.
    int AddMover(const CVector3& from, const CVector3& to, float speed = 8.0f, float sleep = 2.0f)
    {
        const int index = AddCrate(m_level, 0, from);
        CQzlThing& thing = *m_level.m_things.back();
        thing.m_frames = {{from.x, from.y, from.z}, {to.x, to.y, to.z}};
        thing.m_runtimeFloat[0] = speed;
        thing.m_runtimeFloat[1] = sleep;
        thing.m_runtimeText[0] = "start.wav";
        thing.m_runtimeText[1] = "move.wav";
        thing.m_runtimeText[2] = "stop.wav";
        // The view's m_thingModels owns the ghost model while the thing keeps a raw pointer to it,
        // so the model lives as long as the view. Both m_position and the translation row of
        // m_placement start at from, and the tests read both as the mover travels.
        auto model = std::make_unique<C3doModel>("ghost", "dflt.cmp");
        model->BuildGhost(0x00FFFFFF);
        model->m_position = from;
        model->m_placement.m[3][0] = from.x;
        model->m_placement.m[3][1] = from.y;
        model->m_placement.m[3][2] = from.z;
        thing.m_model = model.get();
        thing.m_modelReady = 1;
        View().m_thingModels.push_back(std::move(model));
        // The index into m_things is what the tests store in a surface's m_triggeredThing or in
        // another mover's m_runtimeIndex.
        return index;
    }

    // Places the player: camera, forward axis, and the previous and proposed positions.
    void Place(const CVector3& previous, const CVector3& proposed,
               const CVector3& forward = {0.0f, 0.0f, 1.0f})
    {
        CCameraState& camera = View().m_camera;
        camera.m_forwardAxis = forward;
        // The camera stands 0.05 behind proposed along forward, so position + forward × 0.05 is
        // the proposed point, the same relation Frame uses; previous is the start of the move and
        // the focus point is its proposed end.
        camera.m_position = proposed - forward * 0.05f;
        camera.m_walkPreviousPosition = previous;
        camera.m_focusPoint = proposed;
    }

    // One frame as the frame routine runs it: focus point, step, focus point kept.
    void Frame()
    {
        CCameraState& camera = View().m_camera;
        // The focus point is rebuilt from the camera, so the step sees the player where the last
        // step left it.
        camera.m_focusPoint = camera.m_position + camera.m_forwardAxis * 0.05f;
        WalkModeStep(View());
        // The result becomes the next frame's start, so a player who does not walk proposes no
        // movement, and only a mover, like the rider's elevator, changes the camera.
        camera.m_walkPreviousPosition = camera.m_position + camera.m_forwardAxis * 0.05f;
    }

    // Lines of the sound log that play or stop a buffer.
    std::vector<std::string> PlayLog() const
    {
        // Volume and position lines are left out, so per-frame comparisons see only starts and
        // stops; Count reads those other lines by their exact text.
        std::vector<std::string> out;
        for (const std::string& line : m_device.m_log)
            if (line.find(" play ") != std::string::npos || line.ends_with(" stop"))
                out.push_back(line);
        return out;
    }

    long Count(const std::string& line) const
    {
        // Whole lines are compared, not substrings, so "#0 play once" never counts "#0 play loop".
        return std::count(m_device.m_log.begin(), m_device.m_log.end(), line);
    }

    CRecordingSoundDevice m_device;  // outlives the engine
    CFixtureEngine m_engine;
    CQzlSections& m_level = m_engine.m_level;
    CSettings& m_settings = m_engine.m_settings;
    CDocumentState& m_document = m_engine.m_document;
};

// Each axis is checked separately and tagged with what, so a failing table row names itself.
void ExpectNear(const CVector3& got, const CVector3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, kEps) << what;
    EXPECT_NEAR(got.y, want.y, kEps) << what;
    EXPECT_NEAR(got.z, want.z, kEps) << what;
}

// A texture with cels cels and no device.
std::unique_ptr<CTexture> MakeTexture(int cels)
{
    // The texture has a bitmap but no device, so only its cel counters change. The caller owns it
    // and must keep it alive while a surface or the view's animation list points to it.
    auto texture = std::make_unique<CTexture>("anim.mat", "dflt.cmp");
    texture->m_image = std::make_unique<CBitmapImage>();
    texture->m_image->ReadMat(MakeSyntheticMat(4, 4, cels, 1), CPalette{}, "anim.mat");
    return texture;
}

}  // namespace

TEST(WalkModeStep, StandsAtEyeHeightAndClimbsAStepAhead)
{
    // Sector 0 from (0, 0, 0) to (1, 1, 1), sector 1 beside it with its floor at 0.1.
    auto makeLevel = [] {
        CQzlSections level = MakeEmptyLevel();
        AddBoxSector(level, {0, 0, 0}, {1, 1, 1});
        AddBoxSector(level, {1, 0.1f, 0}, {2, 1, 1});
        FinishFixture(level);
        return level;
    };
    struct Case {
        const char* what;
        CVector3 at;
        CVector3 forward;
        float eye;
    };
    const Case cases[] = {
        {"floor", {0.5f, 0.6f, 0.5f}, {0, 0, 1}, 0.15f},
        {"step ahead", {0.98f, 0.6f, 0.5f}, {1, 0, 0}, 0.25f},
        {"step behind", {0.98f, 0.6f, 0.5f}, {-1, 0, 0}, 0.15f},
    };
    // Each case gets a fresh level and fixture, since the step changes the camera and the
    // selection.
    for (const Case& c : cases) {
        WalkFixture f(makeLevel());
        f.View().m_selection.m_sector = 0;
        f.Place(c.at, c.at, c.forward);
        WalkModeStep(f.View());
        EXPECT_NEAR(f.View().m_camera.m_position.y, c.eye, kEps) << c.what;
        EXPECT_NEAR(f.View().m_camera.m_focusPoint.y, c.eye, kEps) << c.what;
        EXPECT_EQ(f.View().m_selection.m_sector, 0) << c.what;
        EXPECT_TRUE(LevelIsSound(f.m_level)) << c.what;
    }
}

// Each case sets one condition and starts the player at y 0.6, well above the 0.15 eye height. A
// step that ran its physics would lower the camera, so y staying at 0.6 shows the physics was left
// out.
TEST(WalkModeStep, PhysicsLeftOutWhileEditingOrPlaced)
{
    const struct {
        const char* what;
        void (*set)(WalkFixture&);
    } cases[] = {
        {"current surface", [](WalkFixture& f) { f.View().m_selection.m_surface = 0; }},
        {"current thing", [](WalkFixture& f) { f.View().m_selection.m_thing = 0; }},
        {"camera placed", [](WalkFixture& f) { f.View().m_camera.m_jump = 1; }},
        {"lock", [](WalkFixture& f) { f.m_settings.m_lock = 1; }},
        {"sector edit mode", [](WalkFixture& f) { f.m_document.m_editMode = EEditMode::Sector; }},
        {"sector mode", [](WalkFixture& f) { f.m_document.m_sectorMode = 1; }},
        {"render mode 3", [](WalkFixture& f) { f.m_document.m_renderMode = 3; }},
        {"render mode 4", [](WalkFixture& f) { f.m_document.m_renderMode = 4; }},
    };
    // Each case gets a fresh box room, so a flag set by one case does not carry into the next.
    for (const auto& c : cases) {
        WalkFixture f(MakeBoxRoom());
        f.View().m_selection.m_sector = 0;
        c.set(f);
        f.Place({0.5f, 0.6f, 0.5f}, {0.5f, 0.6f, 0.5f});
        WalkModeStep(f.View());
        EXPECT_NEAR(f.View().m_camera.m_position.y, 0.6f, kEps) << c.what;
    }
    // Nothing below the player: the current sector is none and the camera stays.
    WalkFixture f(MakeBoxRoom());
    f.View().m_selection.m_sector = 0;
    // The room's floor is at 0, so at y = -2 no floor lies below: the selection becomes -1 and the
    // camera keeps its height.
    f.Place({0.5f, -2.0f, 0.5f}, {0.5f, -2.0f, 0.5f});
    WalkModeStep(f.View());
    EXPECT_EQ(f.View().m_selection.m_sector, -1);
    EXPECT_NEAR(f.View().m_camera.m_position.y, -2.0f, kEps);
}

TEST(WalkModeStep, WallsPushThePlayerToItsRadius)
{
    struct Case {
        const char* what;
        CVector3 proposed;
        CVector3 want;
    };
    const Case cases[] = {
        {"straight at the wall", {0.95f, 0.15f, 0.5f}, {0.925f, 0.15f, 0.5f}},
        {"slides along the wall", {0.96f, 0.15f, 0.6f}, {0.925f, 0.15f, 0.6f}},
        {"corner pushes from both walls", {0.96f, 0.15f, 0.97f}, {0.925f, 0.15f, 0.925f}},
        {"free in the room", {0.6f, 0.15f, 0.6f}, {0.6f, 0.15f, 0.6f}},
    };
    for (const Case& c : cases) {
        WalkFixture f(MakeBoxRoom());
        f.View().m_selection.m_sector = 0;
        f.Place({0.5f, 0.15f, 0.5f}, c.proposed);
        const CVector3 camera = f.View().m_camera.m_position;
        WalkModeStep(f.View());
        // The camera moves by the same x and z offsets as the focus point; its y offset is 0
        // because it starts at eye height 0.15 above the floor at 0.
        ExpectNear(f.View().m_camera.m_focusPoint, c.want, c.what);
        // The camera moves with the player.
        ExpectNear(f.View().m_camera.m_position - camera,
                   CVector3(c.want.x - c.proposed.x, 0.15f - camera.y, c.want.z - c.proposed.z),
                   c.what);
    }
}

// The corridor is 0.05 wide, less than twice the 0.075 radius, so no position clears both walls
// and the probe restarts until its limit. The 102 clicks are the first push plus 101 restarts.
// Thing 99 does not exist, so no mover starts and the moving-sectors list stays empty. The
// position must still be finite after the limit.
TEST(WalkModeStep, ProbingRestartsAtMost101Times)
{
    // A corridor 0.05 wide: each push from one wall leaves the player behind the other. Both
    // walls are switches of a thing that does not exist, so every push clicks.
    CQzlSections level = MakeEmptyLevel();
    const int sector = AddBoxSector(level, {0, 0, 0}, {0.05f, 1, 1});
    FinishFixture(level);
    WalkFixture f(std::move(level), {"lvrclik1.wav"});
    // Both x walls become switches, so a push from either wall plays the click, buffer #0.
    f.m_level.m_surfaces[static_cast<std::size_t>(BoxSurface(f.m_level, sector, kBoxXLow))]
        ->m_triggeredThing = 99;
    f.m_level.m_surfaces[static_cast<std::size_t>(BoxSurface(f.m_level, sector, kBoxXHigh))]
        ->m_triggeredThing = 99;
    f.View().m_selection.m_sector = 0;
    f.Place({0.025f, 0.15f, 0.5f}, {0.1f, 0.15f, 0.5f});
    WalkModeStep(f.View());
    // The first push and one per restart.
    EXPECT_EQ(f.Count("#0 play once"), 102);
    EXPECT_TRUE(std::isfinite(f.View().m_camera.m_focusPoint.x));
    EXPECT_TRUE(f.View().m_walk.m_movingSectors.empty());
}

// The step's floor is at 0.1, so its headroom is ceiling − 0.1. With 0.15 the step is not climbed,
// and the player stops at 1 − 0.075 = 0.925. With 0.3 the move to 0.95 is kept. In both cases the
// player stays in the room, since x 0.95 is still below 1.
TEST(WalkModeStep, LowHeadroomIsNotClimbed)
{
    struct Case {
        const char* what;
        float ceiling;  // of the step's sector, above its floor at 0.1
        float wantX;
        int wantSector;
    };
    const Case cases[] = {
        {"headroom 0.15", 0.25f, 0.925f, 0},
        {"headroom 0.3", 0.4f, 0.95f, 0},
    };
    for (const Case& c : cases) {
        CQzlSections level = MakeEmptyLevel();
        const int room = AddBoxSector(level, {0, 0, 0}, {1, 1, 1});
        const int step = AddBoxSector(level, {1, 0.1f, 0}, {2, c.ceiling, 1});
        // This joins the room's wall at x = 1 to the step's wall there, so the two sectors meet
        // through that opening.
        JoinSurfaces(level, BoxSurface(level, room, kBoxXHigh), BoxSurface(level, step, kBoxXLow));
        FinishFixture(level);
        WalkFixture f(std::move(level));
        f.View().m_selection.m_sector = room;
        f.Place({0.9f, 0.15f, 0.5f}, {0.95f, 0.15f, 0.5f}, {1, 0, 0});
        WalkModeStep(f.View());
        EXPECT_NEAR(f.View().m_camera.m_focusPoint.x, c.wantX, kEps) << c.what;
        EXPECT_EQ(f.View().m_selection.m_sector, c.wantSector) << c.what;
    }
}

TEST(WalkModeStep, MoverRunsItsCycleWithItsSounds)
{
    // Travel 0.49 at speed 8: T = 0.6125; sleep 2: each wait 1.0. A switch on wall x = 1 starts
    // it; after the first frame the camera is held (no more touches).
    WalkFixture f(MakeBoxRoom(), {"start.wav", "move.wav", "stop.wav"});
    const int door = f.AddMover({0.2f, 0.0f, 0.2f}, {0.2f, 0.49f, 0.2f});
    f.m_level.m_surfaces[static_cast<std::size_t>(BoxSurface(f.m_level, 0, kBoxXHigh))]
        ->m_triggeredThing = door;
    f.View().m_selection.m_sector = 0;
    // The proposed x 0.95 is inside the 0.075 radius of the switch wall, so the first step pushes
    // the player back and touches the switch.
    f.Place({0.5f, 0.15f, 0.5f}, {0.95f, 0.15f, 0.5f});
    const C3doModel& model = *f.m_level.m_things[0]->m_model;

    struct Row {
        int frame;  // after that many frames: t = 0.05 x frame
        float y;
        int moved;
        std::size_t movingSectors;
    };
    // The door rises 0.49 in T = 0.6125 s, 0.8 per second. Frame 10 is at t 0.5, giving y 0.4;
    // frame 12 is at t 0.6, giving 0.48; frame 13 is past T and held at 0.49. The open wait lasts
    // to 1.6125, so at frame 33 (t 1.65) the door reads 0.49 − 0.8 × 0.0375 = 0.46. It is shut at
    // 2.225, so frame 45 reads 0 and the door leaves the moving-sectors list. m_moved clears only
    // after the closed wait ends at 3.225, frame 65.
    const Row rows[] = {
        {1, 0.04f, 1, 1},  {10, 0.4f, 1, 1},  {12, 0.48f, 1, 1}, {13, 0.49f, 1, 1},
        {32, 0.49f, 1, 1}, {33, 0.46f, 1, 1}, {44, 0.02f, 1, 1}, {45, 0.0f, 1, 0},
        {64, 0.0f, 1, 0},  {65, 0.0f, 0, 0},  {70, 0.0f, 0, 0},
    };
    std::vector<std::vector<std::string>> sounds;  // new play and stop lines per frame
    int frame = 0;
    std::size_t seen = 0;
    for (const Row& row : rows) {
        while (frame < row.frame) {
            WalkModeStep(f.View());
            // m_jump is set after each step so later frames leave physics out: the switch is
            // touched once, and the door then runs on its own timing.
            f.View().m_camera.m_jump = 1;
            ++frame;
            const std::vector<std::string> log = f.PlayLog();
            // Each entry holds only the lines added during that frame, so sounds[i] belongs to
            // frame i + 1.
            sounds.emplace_back(log.begin() + static_cast<std::ptrdiff_t>(seen), log.end());
            seen = log.size();
        }
        EXPECT_NEAR(model.m_position.y, row.y, kEps) << "frame " << row.frame;
        EXPECT_NEAR(model.m_placement.m[3][1], row.y, kEps) << "frame " << row.frame;
        EXPECT_EQ(model.m_moved, row.moved) << "frame " << row.frame;
        EXPECT_EQ(f.View().m_walk.m_movingSectors.size(), row.movingSectors)
            << "frame " << row.frame;
    }
    using Lines = std::vector<std::string>;
    // Buffers in load order: #0 start, #1 move, #2 stop.
    EXPECT_EQ(sounds[0], (Lines{"#0 play once", "#1 play loop"}));
    // Frame 13 is the arrival at the top, where the move loop stops and the stop sound plays.
    // Frame 33 starts closing with the same pair as the start, and frame 45 is the arrival at the
    // bottom.
    EXPECT_EQ(sounds[12], (Lines{"#1 stop", "#2 play once"}));
    EXPECT_EQ(sounds[32], (Lines{"#0 play once", "#1 play loop"}));
    EXPECT_EQ(sounds[44], (Lines{"#1 stop", "#2 play once"}));
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (i != 0 && i != 12 && i != 32 && i != 44) {
            EXPECT_TRUE(sounds[i].empty()) << "frame " << i + 1;
        }
    }
    // -602 is 2000 × log10(0.5), rounded, for the half volume. It is logged once for each of the
    // two move-sound starts, as 0 is for the two start sounds.
    EXPECT_EQ(f.Count("#1 volume -602"), 2);  // the move sound at half volume
    EXPECT_EQ(f.Count("#0 volume 0"), 2);
    EXPECT_TRUE(LevelIsSound(f.m_level));
}

// Only the first case starts the door. The others lack a second frame to travel to, have a speed
// that is not above 0 (NaN included), or have walk mode off. The finite check shows a NaN speed
// never reaches the position.
TEST(WalkModeStep, MoverStartsOnlyWhenItCanRun)
{
    struct Case {
        const char* what;
        int frames;
        float speed;
        float sleep;
        bool walkOn;
        bool starts;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"two frames", 2, 8.0f, 2.0f, true, true},
        {"one frame", 1, 8.0f, 2.0f, true, false},
        {"speed 0", 2, 0.0f, 2.0f, true, false},
        {"negative speed", 2, -1.0f, 2.0f, true, false},
        {"speed not a number", 2, nan, 2.0f, true, false},
        {"walk mode off", 2, 8.0f, 2.0f, false, false},
    };
    for (const Case& c : cases) {
        WalkFixture f(MakeBoxRoom());
        const int door = f.AddMover({0.2f, 0, 0.2f}, {0.2f, 0.5f, 0.2f}, c.speed, c.sleep);
        // Trimming to one frame leaves the door no position to travel to.
        if (c.frames == 1)
            f.m_level.m_things[0]->m_frames.resize(1);
        f.View().m_walk.m_on = c.walkOn ? 1 : 0;
        f.m_level.m_surfaces[static_cast<std::size_t>(BoxSurface(f.m_level, 0, kBoxXHigh))]
            ->m_triggeredThing = door;
        f.View().m_selection.m_sector = 0;
        f.Place({0.5f, 0.15f, 0.5f}, {0.95f, 0.15f, 0.5f});
        WalkModeStep(f.View());
        const C3doModel& model = *f.m_level.m_things[0]->m_model;
        EXPECT_EQ(model.m_moved, c.starts ? 1 : 0) << c.what;
        EXPECT_EQ(f.View().m_walk.m_movingSectors.size(), c.starts ? 1u : 0u) << c.what;
        EXPECT_TRUE(std::isfinite(model.m_position.y)) << c.what;
    }
}

// With sleep 0 there is no open wait, so closing begins at T. 2T = 1.225 s is first passed at
// frame 25 (t 1.25). The highest sampled point is frame 12's 0.48: frame 13 at t 0.65 is already
// closing, at 0.49 − 0.8 × 0.0375 = 0.46.
TEST(WalkModeStep, SleepTimeZeroClosesAtOnce)
{
    WalkFixture f(MakeBoxRoom(), {"start.wav", "move.wav", "stop.wav"});
    const int door = f.AddMover({0.2f, 0, 0.2f}, {0.2f, 0.49f, 0.2f}, 8.0f, 0.0f);
    f.m_level.m_surfaces[static_cast<std::size_t>(BoxSurface(f.m_level, 0, kBoxXHigh))]
        ->m_triggeredThing = door;
    f.View().m_selection.m_sector = 0;
    f.Place({0.5f, 0.15f, 0.5f}, {0.95f, 0.15f, 0.5f});
    const C3doModel& model = *f.m_level.m_things[0]->m_model;
    float highest = 0.0f;
    int frames = 0;
    // The loop runs until m_moved is 0, capped at 100 frames so a door that never stops fails the
    // count instead of hanging.
    do {
        WalkModeStep(f.View());
        f.View().m_camera.m_jump = 1;
        highest = std::max(highest, model.m_position.y);
        ++frames;
    } while (model.m_moved != 0 && frames < 100);
    // 2T = 1.225: done at t = 1.25, the 25th frame; the highest point just before T.
    EXPECT_EQ(frames, 25);
    EXPECT_NEAR(highest, 0.48f, kEps);
    EXPECT_NEAR(model.m_position.y, 0.0f, kEps);
    // Arrival and close still stop the move sound and play the stop sound; the sector leaves
    // the moving-sectors list.
    EXPECT_EQ(f.Count("#1 stop"), 2);
    EXPECT_EQ(f.Count("#2 play once"), 2);
    // Buffer #1, the move loop, is no longer playing once the door is shut.
    EXPECT_FALSE(f.m_device.m_buffers[1].m_playing);
    EXPECT_TRUE(f.View().m_walk.m_movingSectors.empty());
}

TEST(WalkModeStep, ARunningMoverOutOfSightFinishesItsCycleWithoutItsKeyAnimation)
{
    // A door in the second room, started by a switch on the first room's wall x = 0; the first
    // room does not see the second. Its cycle (T = 0.6125, waits 1.0) runs on all the same and
    // ends after 65 frames; its key animation waits for it to be in sight.
    WalkFixture f(MakeTwoJoinedRooms());
    const int door = f.AddMover({1.5f, 0.0f, 0.5f}, {1.5f, 0.49f, 0.5f});
    f.m_level.m_things[static_cast<std::size_t>(door)]->m_sector = 1;
    C3doModel& model = *f.m_level.m_things[static_cast<std::size_t>(door)]->m_model;
    // The model gets three key frames of 0.08 s; m_currentFrame still 0 after the cycle shows they
    // never advanced while the door was out of sight.
    model.m_frameCount = 3;
    model.m_frameTime = 0.08f;
    f.m_level.m_surfaces[static_cast<std::size_t>(BoxSurface(f.m_level, 0, kBoxXLow))]
        ->m_triggeredThing = door;
    // Sector 0 now sees only itself, so the door's sector 1 is out of sight.
    f.m_level.m_sectors[0]->m_visible = {0};
    f.View().m_selection.m_sector = 0;
    // The switch is the wall at x = 0, so the player walks toward −x, and x 0.05 is inside the
    // radius.
    f.Place({0.5f, 0.15f, 0.5f}, {0.05f, 0.15f, 0.5f}, {-1, 0, 0});
    WalkModeStep(f.View());
    ASSERT_EQ(model.m_moved, 1);
    f.View().m_camera.m_jump = 1;  // the player stays in the first room
    for (int frame = 2; frame <= 13; ++frame)
        WalkModeStep(f.View());
    // 13 frames × 0.05 = 0.65 s of cycle time, past T, so the door stands at the top.
    EXPECT_NEAR(model.m_cycleTime, 0.65f, kEps);
    EXPECT_NEAR(model.m_position.y, 0.49f, kEps);
    for (int frame = 14; frame <= 65; ++frame)
        WalkModeStep(f.View());
    EXPECT_EQ(model.m_moved, 0);
    EXPECT_NEAR(model.m_position.y, 0.0f, kEps);
    EXPECT_TRUE(f.View().m_walk.m_movingSectors.empty());
    EXPECT_EQ(model.m_currentFrame, 0);
    // A touch starts it again.
    f.View().m_camera.m_jump = 0;
    f.Place({0.5f, 0.15f, 0.5f}, {0.05f, 0.15f, 0.5f}, {-1, 0, 0});
    WalkModeStep(f.View());
    EXPECT_EQ(model.m_moved, 1);
    // The new cycle counts from zero: one frame gives 0.05.
    EXPECT_NEAR(model.m_cycleTime, 0.05f, kEps);
}

// The player is placed against the switch each frame without m_jump, so it touches five times.
// Each touch clicks, but a cycle time of 0.25 = 5 × 0.05 shows the door kept the cycle from the
// first touch.
TEST(WalkModeStep, TouchingARunningMoverDoesNotRestartIt)
{
    WalkFixture f(MakeBoxRoom(), {"lvrclik1.wav"});
    const int door = f.AddMover({0.2f, 0, 0.2f}, {0.2f, 0.49f, 0.2f});
    auto texture = MakeTexture(3);
    CQzlSurface& wall =
        *f.m_level.m_surfaces[static_cast<std::size_t>(BoxSurface(f.m_level, 0, kBoxXHigh))];
    wall.m_triggeredThing = door;
    wall.m_texture = texture.get();
    f.View().m_selection.m_sector = 0;
    const C3doModel& model = *f.m_level.m_things[0]->m_model;
    for (int i = 0; i < 5; ++i) {
        f.Place({0.5f, 0.15f, 0.5f}, {0.95f, 0.15f, 0.5f});
        WalkModeStep(f.View());
    }
    // Each touch clicks; the door runs one cycle from the first touch.
    EXPECT_EQ(f.Count("#0 play once"), 5);
    EXPECT_NEAR(model.m_cycleTime, 0.25f, kEps);
    EXPECT_EQ(f.View().m_walk.m_movingSectors.size(), 1u);
    // The switch's texture plays once at three cels a second; repeated touches leave it alone.
    ASSERT_EQ(f.View().m_walk.m_animatedTextures.size(), 1u);
    EXPECT_EQ(texture->m_loop, 0);
    EXPECT_NEAR(texture->m_secondsPerCel, 1.0f / 3.0f, kEps);
    EXPECT_EQ(texture->m_currentCel, 0);
    // The texture is declared after f and destroyed before it, so the wall's pointer is cleared
    // first.
    wall.m_texture = nullptr;
}

// a's partner b starts with a, but b's partner c does not. Touching c starts only c; its partner
// index 77 is past the end of m_things and starts nothing.
TEST(WalkModeStep, PartnerOpensButNotThePartnersPartner)
{
    WalkFixture f(MakeBoxRoom());
    const int a = f.AddMover({0.2f, 0, 0.2f}, {0.2f, 0.5f, 0.2f});
    const int b = f.AddMover({0.3f, 0, 0.2f}, {0.3f, 0.5f, 0.2f});
    const int c = f.AddMover({0.4f, 0, 0.2f}, {0.4f, 0.5f, 0.2f});
    f.m_level.m_things[static_cast<std::size_t>(a)]->m_runtimeIndex = b;
    f.m_level.m_things[static_cast<std::size_t>(b)]->m_runtimeIndex = c;
    f.m_level.m_things[static_cast<std::size_t>(c)]->m_runtimeIndex = 77;  // out of range
    struct Case {
        int touched;
        std::vector<int> moved;
    };
    const Case cases[] = {{a, {1, 1, 0}}, {c, {0, 0, 1}}};
    for (const Case& k : cases) {
        // The cases share one fixture, so the movers' m_moved and the moving-sectors list are
        // reset by hand.
        for (auto& thing : f.m_level.m_things)
            thing->m_model->m_moved = 0;
        f.View().m_walk.m_movingSectors.clear();
        f.m_level.m_surfaces[static_cast<std::size_t>(BoxSurface(f.m_level, 0, kBoxXHigh))]
            ->m_triggeredThing = k.touched;
        f.View().m_selection.m_sector = 0;
        f.View().m_camera.m_jump = 0;
        f.Place({0.5f, 0.15f, 0.5f}, {0.95f, 0.15f, 0.5f});
        WalkModeStep(f.View());
        std::vector<int> moved;
        for (auto& thing : f.m_level.m_things)
            moved.push_back(thing->m_model->m_moved);
        EXPECT_EQ(moved, k.moved) << "touched " << k.touched;
    }
}

// The focus point, 0.05 ahead of the camera at z 0.45, lands at (0.5, 0.3, 0.5), right above the
// elevator, and standing there starts it without a switch. After 12 frames t is 0.6, so the
// elevator is at 0.8 × 0.6 = 0.48. The gap between camera and elevator stays the same every frame.
TEST(WalkModeStep, RiderKeepsItsHeightAboveARisingElevator)
{
    WalkFixture f(MakeBoxRoom());
    f.AddMover({0.5f, 0, 0.5f}, {0.5f, 0.49f, 0.5f});
    f.View().m_selection.m_sector = 0;
    // The player's focus point stands right above the elevator.
    f.View().m_camera.m_forwardAxis = {0, 0, 1};
    f.View().m_camera.m_position = {0.5f, 0.3f, 0.45f};
    f.View().m_camera.m_walkPreviousPosition = {0.5f, 0.3f, 0.5f};
    const C3doModel& model = *f.m_level.m_things[0]->m_model;
    std::vector<float> above;
    for (int i = 0; i < 12; ++i) {
        f.Frame();
        above.push_back(f.View().m_camera.m_position.y - model.m_position.y);
    }
    ASSERT_EQ(model.m_moved, 1);
    EXPECT_NEAR(model.m_position.y, 0.48f, kEps);
    for (std::size_t i = 0; i < above.size(); ++i)
        EXPECT_NEAR(above[i], above[0], kEps) << "frame " << i + 1;
    EXPECT_GT(above[0], 0.1f);
}

// Sector 0 plays sound 0 at full volume, and sector 1 plays sound 1 at 0.5. Over five frames the
// loop starts once. Clearing m_playing by hand makes the next step start it again, so a restart
// depends on the buffer having stopped.
TEST(WalkModeStep, SectorSoundLoopsWithoutRestarting)
{
    CQzlSections level = MakeTwoJoinedRooms();
    level.m_sounds = {"hum.wav", "wind.wav"};
    level.m_sectors[0]->m_sound = 0;
    level.m_sectors[0]->m_soundVolume = 1.0f;
    level.m_sectors[1]->m_sound = 1;
    level.m_sectors[1]->m_soundVolume = 0.5f;
    WalkFixture f(std::move(level), {"hum.wav", "wind.wav"});
    f.View().m_selection.m_sector = 0;
    f.View().m_camera.m_jump = 1;  // the player stays where the test puts it
    f.View().m_camera.m_position = {0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 5; ++i)
        WalkModeStep(f.View());
    using Lines = std::vector<std::string>;
    EXPECT_EQ(f.PlayLog(), (Lines{"#0 play loop"}));
    // A loop that stopped is started again.
    f.m_device.m_buffers[0].m_playing = false;
    WalkModeStep(f.View());
    EXPECT_EQ(f.PlayLog(), (Lines{"#0 play loop", "#0 play loop"}));
    // Walking into the other room: the old loop ends, the new one starts once.
    f.View().m_camera.m_jump = 0;
    // The player is placed in room 1 with m_jump cleared, so the step moves the selection to
    // sector 1. The second loop starts once over three frames, with the 0.5 volume logged as −602.
    f.Place({1.5f, 0.15f, 0.5f}, {1.5f, 0.15f, 0.5f});
    for (int i = 0; i < 3; ++i)
        WalkModeStep(f.View());
    EXPECT_EQ(f.View().m_selection.m_sector, 1);
    EXPECT_EQ(f.PlayLog(), (Lines{"#0 play loop", "#0 play loop", "#0 play once", "#1 play loop"}));
    EXPECT_EQ(f.Count("#1 volume -602"), 1);
    EXPECT_EQ(f.Count("#1 position 1.5 0.5 0.5"), 1);
}

// Going by these calls, looping starts at cel 1, which also becomes its restart cel, and once
// starts at 0. A rate of 0 adds nothing to the list. A second call for a texture already in the
// list changes neither its cel nor the list.
TEST(WalkModeStep, CelAnimations)
{
    WalkFixture f(MakeBoxRoom());
    auto looping = MakeTexture(3);
    auto once = MakeTexture(3);
    auto zeroRate = MakeTexture(3);
    StartTextureAnimation(f.View(), *looping, 1, 50.0f, 1);  // 0.02 s: a cel every 2 frames
    StartTextureAnimation(f.View(), *once, 0, 50.0f, 0);
    StartTextureAnimation(f.View(), *zeroRate, 0, 0.0f, 1);
    StartTextureAnimation(f.View(), *looping, 0, 10.0f, 0);  // already running: left alone
    EXPECT_EQ(f.View().m_walk.m_animatedTextures,
              (std::vector<CTexture*>{looping.get(), once.get()}));
    EXPECT_EQ(looping->m_currentCel, 1);
    EXPECT_EQ(looping->m_restartCel, 1);
    EXPECT_EQ(once->m_currentCel, 0);

    f.View().m_camera.m_jump = 1;
    std::vector<int> loopCels, onceCels;
    for (int i = 0; i < 8; ++i) {
        WalkModeStep(f.View());
        loopCels.push_back(looping->m_currentCel);
        onceCels.push_back(once->m_currentCel);
    }
    // Each cel holds for two steps. The looping texture wraps back to its restart cel 1, not 0,
    // while the one-shot runs 0, 1, 2 and stops back at 0.
    EXPECT_EQ(loopCels, (std::vector<int>{1, 2, 2, 1, 1, 2, 2, 1}));
    EXPECT_EQ(onceCels, (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 0}));
    // The one-shot left the list when it came back to its first cel.
    EXPECT_EQ(f.View().m_walk.m_animatedTextures, (std::vector<CTexture*>{looping.get()}));
    // The textures are declared after f and destroyed before it, so the list is emptied while they
    // still exist.
    f.View().m_walk.m_animatedTextures.clear();
}

// Steps are 0.05 s and key frames 0.08 s, and the expected frames advance every second step: 0, 1,
// 1, 2, 2, then wrap to 0 after the third frame. A model with no frames stays at frame 0.
TEST(WalkModeStep, KeyAnimationAdvancesAndWraps)
{
    struct Case {
        int frameCount;
        std::vector<int> frames;
    };
    const Case cases[] = {{3, {0, 1, 1, 2, 2, 0}}, {0, {0, 0, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        WalkFixture f(MakeBoxRoom());
        f.AddMover({0.2f, 0, 0.2f}, {0.2f, 0.5f, 0.2f});
        C3doModel& model = *f.m_level.m_things[0]->m_model;
        model.m_frameCount = c.frameCount;
        model.m_frameTime = 0.08f;
        f.View().m_camera.m_jump = 1;
        std::vector<int> frames;
        for (int i = 0; i < 6; ++i) {
            WalkModeStep(f.View());
            frames.push_back(model.m_currentFrame);
        }
        EXPECT_EQ(frames, c.frames) << c.frameCount;
    }
}

// The camera is looked for in the given sector and in sectors joined to it, and then through the
// current sector. A given index out of range, like 9, is passed over. When no sector holds the
// camera, the current selection is kept, or -1 if there is none.
TEST(UpdateCameraSector, InsideThroughAPortalOrNone)
{
    struct Case {
        const char* what;
        int given;
        int current;
        CVector3 camera;
        int want;
    };
    const Case cases[] = {
        {"inside the given sector", 0, -1, {0.5f, 0.5f, 0.5f}, 0},
        {"the neighbour through a portal", 0, -1, {1.5f, 0.5f, 0.5f}, 1},
        {"neighbour of the current sector", -1, 0, {1.5f, 0.5f, 0.5f}, 1},
        {"given out of range", 9, 1, {1.5f, 0.5f, 0.5f}, 1},
        {"nowhere: current kept", 0, 1, {5.0f, 0.5f, 0.5f}, 1},
        {"nowhere and none current", -1, -1, {5.0f, 0.5f, 0.5f}, -1},
        {"back through the current sector", 2, 1, {0.5f, 0.5f, 0.5f}, 0},
    };
    for (const Case& c : cases) {
        WalkFixture f(MakeLCorridor());
        f.View().m_selection.m_sector = c.current;
        f.View().m_camera.m_position = c.camera;
        UpdateCameraSector(f.View(), c.given);
        EXPECT_EQ(f.View().m_selection.m_sector, c.want) << c.what;
    }
}
