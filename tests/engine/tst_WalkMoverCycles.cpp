// Doors and elevators built by their operations (the door and elevator builders, run through the
// table of operations as `qzbench apply` runs them) keep cycling in walk mode however often the
// player touches them: a running mover finishes its cycle wherever the player is, also out of its
// sight, and every later touch starts it again. The player walks through the frame routine's own
// walk navigation (the view turned towards a point, the right mouse button held; Shift runs), with
// Collision Detection and "3DO Collision Detect" on, for both kinds of visibility pass
// ("RenderMethod" 0, the neighbour walk, and 2, the portal walk).

#include "SyntheticGame.h"
#include "commands/Undo.h"
#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/Camera.h"
#include "engine/FrameRender.h"
#include "engine/RenderData.h"
#include "engine/WalkMode.h"
#include "framework/DocumentState.h"
#include "framework/Settings.h"
#include "level/QzlSections.h"
#include "level/QzlSector.h"
#include "level/QzlThing.h"
#include "level/UndoHistory.h"
#include "operations/ApplyOperations.h"
#include "support/FixtureLevels.h"
#include "support/LevelOracle.h"
#include "support/RecordingEngineHost.h"
#include "support/RecordingRenderDevice.h"
#include "support/RecordingSoundDevice.h"
#include "support/ScriptedInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMethods[] = {0, 2};

// A level of box rooms with the synthetic Korvath game, drawn on a recording device at 100 x 100
// pixels, with a recording sound device.
class CWalkLevel {
public:
    CWalkLevel(CQzlSections level, int renderMethod)
        : m_synthetic(MakeSyntheticGame(0)), m_level(std::move(level)),
          m_view(m_level, m_history, m_settings, m_document, m_synthetic->m_resources, m_host,
                 m_keys, m_clock, m_random, C3dView::kDocumentView, nullptr, &m_sound)
    {
        m_host.m_level = &m_level;
        m_settings.m_cdSound = 0;
        m_settings.m_renderMethod = renderMethod;
        RebuildAll(m_view, true);
    }

    // Runs the operation name with words on the given surface and grid nodes, as `qzbench apply`
    // runs it (one undo step).
    bool Apply(const std::string& name, const std::vector<std::string>& words, int sector,
               int surface, const std::vector<CVector3>& nodes)
    {
        const CApplyOperation* operation = FindApplyOperation(name);
        CApplyArgs args;
        std::string error;
        if (operation == nullptr || !ParseApplyArgs(*operation, words, args, error)) {
            ADD_FAILURE() << name << ": " << error;
            return false;
        }
        m_view.m_selection.m_sector = sector;
        m_view.m_selection.m_surface = surface;
        m_view.m_selection.m_pickedNodes = nodes;
        return RunUndoable(m_view, [&] { return operation->m_run(m_view, args); });
    }

    // Walk mode as the user starts it: Collision Detection and "3DO Collision Detect" on, nothing
    // picked, the player at eye (looking along +x), then Scroll Lock.
    void StartWalking(const CVector3& eye)
    {
        C3dView& v = m_view;
        m_settings.m_collision = 1;
        m_settings.m_threeDoCollision = 1;
        m_settings.m_lock = 0;
        v.m_device = &m_device;
        v.m_skip = 0;
        v.m_viewport.m_renderWidth = 100;
        v.m_viewport.m_renderHeight = 100;
        SetUpViewAndProjection(v, 100, 100);
        SetCameraAxes(v, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
        SetCameraPosition(v, eye.x, eye.y, eye.z);
        v.m_camera.m_focusPoint = v.m_camera.m_position;
        v.m_camera.m_walkPreviousPosition = v.m_camera.m_position;
        v.m_selection = CSelection{};
        v.m_selection.m_sector = 0;
        v.m_walk.m_on = 1;
        SetWalkMode(v);
        v.m_walkMouse.Acquire();
        Frame();
    }

    // One drawn frame; watch sees every frame.
    void Frame()
    {
        RenderFrame(m_view, 1);
        if (m_watch)
            m_watch();
    }

    // Turns the view towards (x, z) level and walks there with the right button held, running
    // with Shift, until the camera is within 0.06 of it (true) or limit frames have passed.
    bool WalkTo(float x, float z, bool run = false, int limit = 400)
    {
        m_keys.m_shift = run;
        m_view.m_walkMouse.m_rightButton = true;
        bool arrived = false;
        for (int i = 0; i < limit && !arrived; ++i) {
            const CVector3 at = m_view.m_camera.m_position;
            const float dx = x - at.x;
            const float dz = z - at.z;
            const float length = std::sqrt(dx * dx + dz * dz);
            if (length < 0.06f) {
                arrived = true;
                break;
            }
            SetCameraAxes(m_view, dx / length, 0.0f, dz / length, 0.0f, 1.0f, 0.0f);
            SetCameraPosition(m_view, at.x, at.y, at.z);
            Frame();
        }
        m_view.m_walkMouse.m_rightButton = false;
        m_keys.m_shift = false;
        return arrived;
    }

    // frames frames with the player standing.
    void Stand(int frames)
    {
        m_view.m_walkMouse.m_rightButton = false;
        for (int i = 0; i < frames; ++i)
            Frame();
    }

    // Whether sector is in the visible list of the current sector.
    bool InSight(int sector) const
    {
        const int current = m_view.m_selection.m_sector;
        if (current < 0)
            return true;
        const std::vector<std::int32_t>& visible =
            m_level.m_sectors[static_cast<std::size_t>(current)]->m_visible;
        return std::binary_search(visible.begin(), visible.end(), sector);
    }

    const CVector3& Camera() const { return m_view.m_camera.m_position; }

    std::unique_ptr<CSyntheticGame> m_synthetic;
    CQzlSections m_level;
    CUndoHistory m_history;
    CSettings m_settings;
    CDocumentState m_document;
    CRecordingEngineHost m_host;
    CScriptedKeyState m_keys;
    CScriptedClock m_clock;
    CSeededRandom m_random{7};
    CRecordingSoundDevice m_sound;
    CRecordingRenderDevice m_device;
    C3dView m_view;
    std::function<void()> m_watch;
};

// Counts the cycles a mover starts, and notes where the player stood at the first frame of the
// last one.
struct CCycleWatch {
    const C3doModel* m_model = nullptr;
    const CWalkLevel* m_walk = nullptr;
    bool m_running = false;
    int m_starts = 0;
    CVector3 m_startedAt{};

    void Frame()
    {
        if (m_model->m_moved && !m_running) {
            ++m_starts;
            m_startedAt = m_walk->Camera();
        }
        m_running = m_model->m_moved;
    }
};

CVector3 FramePosition(const CQzlThing& thing, std::size_t frame)
{
    const CWorldVertex& f = thing.m_frames[frame];
    return {f.x, f.y, f.z};
}

bool Near(const CVector3& a, const CVector3& b)
{
    return VectorLength(a - b) < 1e-4f;
}

// Room A (-1..1 in x and z, 0..1 high), room B behind its wall z = 1 (z 1.6..3.6), and from B's
// wall x = 1 a corridor east: four pieces 0.25 long (x 1..2), then a room to x = 3. A door made
// by the door operation in A's wall z = 1, of the sizes, opens into a passage joined to
// B (connect=yes). From the fourth corridor piece on, the door's sector is out of sight: the
// neighbour walk ("Removal Level" 5) stops short of it, and no line of sight passes the passage.
struct CDoorLevel {
    explicit CDoorLevel(int method)
    {
        CQzlSections level = MakeEmptyLevel();
        AddBoxSector(level, {-1, 0, -1}, {1, 1, 1});
        const int b = AddBoxSector(level, {-1, 0, 1.6f}, {1, 1, 3.6f});
        int last = b;
        for (int k = 0; k < 5; ++k) {
            const float x0 = 1.0f + 0.25f * static_cast<float>(k);
            const int piece =
                AddBoxSector(level, {x0, 0, 1.6f}, {k < 4 ? x0 + 0.25f : 3.0f, 1, 3.6f});
            JoinSurfaces(level, BoxSurface(level, last, kBoxXHigh),
                         BoxSurface(level, piece, kBoxXLow));
            last = piece;
        }
        m_away = last - 1;
        FinishFixture(level);
        m_walk = std::make_unique<CWalkLevel>(std::move(level), method);
        m_built = m_walk->Apply(
            "create-door",
            {"width=0.2", "height=0.3", "thickness=0.02", "front=0.05", "back=0.53", "connect=yes"},
            0, BoxSurface(m_walk->m_level, 0, kBoxZHigh), {{0, 0, 1}, {0, 0.5f, 1}});
    }

    std::unique_ptr<CWalkLevel> m_walk;
    bool m_built = false;
    int m_away = -1;  // the fourth corridor piece (x 1.75..2)
};

}  // namespace

TEST(WalkMoverCycles, ADoorOpensOnEveryTouchFromBothSidesAlsoAfterThePlayerWasOutOfSight)
{
    for (const int method : kMethods) {
        SCOPED_TRACE("RenderMethod " + std::to_string(method));
        CDoorLevel built(method);
        ASSERT_TRUE(built.m_built);
        CWalkLevel& w = *built.m_walk;
        ASSERT_TRUE(LevelIsSound(w.m_level));
        ASSERT_EQ(w.m_level.m_things.size(), 1u);
        const CQzlThing& door = *w.m_level.m_things[0];
        ASSERT_NE(door.m_model, nullptr);
        ASSERT_EQ(door.m_frames.size(), 2u);
        const C3doModel& model = *door.m_model;
        const CVector3 closed = FramePosition(door, 0);

        w.StartWalking({0.0f, 0.5f, 0.3f});
        // The door's sector is seen from both rooms, not from the corridor's far pieces.
        const auto& sectors = w.m_level.m_sectors;
        const auto sees = [&](int from, int sector) {
            const auto& list = sectors[static_cast<std::size_t>(from)]->m_visible;
            return std::binary_search(list.begin(), list.end(), sector);
        };
        ASSERT_TRUE(sees(0, door.m_sector));
        ASSERT_TRUE(sees(1, door.m_sector));
        ASSERT_FALSE(sees(built.m_away, door.m_sector));
        ASSERT_FALSE(sees(built.m_away + 1, door.m_sector));

        CCycleWatch cycles{.m_model = &model, .m_walk = &w};
        w.m_watch = [&cycles] { cycles.Frame(); };
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // In room A the door is shut and at rest; walking into it opens it, and the player
            // walks through into room B.
            w.Stand(80);
            EXPECT_EQ(model.m_moved, 0);
            EXPECT_TRUE(Near(model.m_position, closed));
            const int before = cycles.m_starts;
            EXPECT_TRUE(w.WalkTo(0.0f, 1.75f)) << "through the door into B, z " << w.Camera().z;
            EXPECT_EQ(cycles.m_starts, before + 1);
            EXPECT_LT(cycles.m_startedAt.z, 1.0f) << "started by the touch from A";
            // On at a run out of its sight, while its cycle still runs.
            EXPECT_TRUE(w.WalkTo(1.9f, 2.6f, true));
            EXPECT_EQ(w.m_view.m_selection.m_sector, built.m_away);
            EXPECT_EQ(model.m_moved, 1) << "the cycle runs on when the player leaves its sight";
            w.Stand(150);

            // Back into B: at the first frame the door is in sight again it is shut and at
            // rest: its cycle finished while the player was away.
            bool checked = false;
            w.m_watch = [&] {
                cycles.Frame();
                if (!checked && w.InSight(door.m_sector)) {
                    checked = true;
                    EXPECT_EQ(model.m_moved, 0) << "back in sight at x " << w.Camera().x;
                    EXPECT_TRUE(Near(model.m_position, closed));
                }
            };
            EXPECT_TRUE(w.WalkTo(0.0f, 2.2f));
            EXPECT_TRUE(checked);
            w.m_watch = [&cycles] { cycles.Frame(); };
            EXPECT_EQ(cycles.m_starts, before + 1) << "nothing started it out of sight";

            // From B's side: walking into the door opens it, and the player gets back into A.
            EXPECT_TRUE(w.WalkTo(0.0f, 0.3f)) << "through the door into A, z " << w.Camera().z;
            EXPECT_EQ(cycles.m_starts, before + 2);
            EXPECT_GT(cycles.m_startedAt.z, 1.07f) << "started by the touch from B";
        }
        EXPECT_EQ(cycles.m_starts, 8);
    }
}

namespace {

// Room L (-1..1 in x and z, 0..1 high) below room U (1.5..2.5 high), and from U's wall x = 1 a
// corridor east: three pieces 0.25 long, then a room to x = 2.75. An elevator made by the elevator
// operation on L's floor around its middle rises 1.5 through a shaft joined to U's floor
// (connect=yes). Its sizes are those the Create Elevator dialog fills in for the synthetic
// "elevator", the extents of its model: a platform 0.4 square and 0.04 thick, which lies on the
// floor. The player starts it by stepping onto it (the carved walls its switch cogs name are
// portals, which the wall probes pass while "Adjoin" is 0). From the third corridor piece on,
// the elevator's sector (the column carved out of L) is out of sight.
struct CElevatorLevel {
    explicit CElevatorLevel(int method)
    {
        CQzlSections level = MakeEmptyLevel();
        AddBoxSector(level, {-1, 0, -1}, {1, 1, 1});
        const int upper = AddBoxSector(level, {-1, 1.5f, -1}, {1, 2.5f, 1});
        int last = upper;
        for (int k = 0; k < 4; ++k) {
            const float x0 = 1.0f + 0.25f * static_cast<float>(k);
            const int piece =
                AddBoxSector(level, {x0, 1.5f, -1}, {k < 3 ? x0 + 0.25f : 2.75f, 2.5f, 1});
            JoinSurfaces(level, BoxSurface(level, last, kBoxXHigh),
                         BoxSurface(level, piece, kBoxXLow));
            last = piece;
        }
        m_away = last - 1;
        FinishFixture(level);
        m_walk = std::make_unique<CWalkLevel>(std::move(level), method);
        m_built = m_walk->Apply(
            "create-elevator",
            {"width=0.4", "depth=0.4", "height=0.04", "shaft=1.5", "direction=up", "connect=yes"},
            0, BoxSurface(m_walk->m_level, 0, kBoxFloor), {{0, 0, 0}, {0, 0, 0.5f}});
    }

    std::unique_ptr<CWalkLevel> m_walk;
    bool m_built = false;
    int m_away = -1;  // the third corridor piece (x 1.5..1.75)
};

}  // namespace

TEST(WalkMoverCycles, AnElevatorCarriesThePlayerUpOnEveryCallAlsoAfterThePlayerWasOutOfSight)
{
    for (const int method : kMethods) {
        SCOPED_TRACE("RenderMethod " + std::to_string(method));
        CElevatorLevel built(method);
        ASSERT_TRUE(built.m_built);
        CWalkLevel& w = *built.m_walk;
        ASSERT_TRUE(LevelIsSound(w.m_level));
        ASSERT_EQ(w.m_level.m_things.size(), 1u);
        const CQzlThing& lift = *w.m_level.m_things[0];
        ASSERT_NE(lift.m_model, nullptr);
        ASSERT_EQ(lift.m_frames.size(), 2u);
        const C3doModel& model = *lift.m_model;
        const CVector3 bottom = FramePosition(lift, 0);
        const CVector3 top = FramePosition(lift, 1);
        ASSERT_NEAR(top.y - bottom.y, 1.5f, 1e-4f);

        w.StartWalking({0.7f, 0.5f, 0.0f});
        ASSERT_TRUE(model.m_boundsValid);
        ASSERT_NEAR(model.m_bounds.min.y, 0.0f, 1e-5f) << "the platform lies on the floor";
        ASSERT_NEAR(model.m_bounds.max.y, 0.04f, 1e-5f);
        // The elevator's sector is seen from both rooms, not from the corridor's far pieces.
        const auto sees = [&](int from, int sector) {
            const auto& list = w.m_level.m_sectors[static_cast<std::size_t>(from)]->m_visible;
            return std::binary_search(list.begin(), list.end(), sector);
        };
        ASSERT_TRUE(sees(0, lift.m_sector));
        ASSERT_FALSE(sees(built.m_away, lift.m_sector));
        ASSERT_FALSE(sees(built.m_away + 1, lift.m_sector));

        CCycleWatch cycles{.m_model = &model, .m_walk = &w};
        w.m_watch = [&cycles] { cycles.Frame(); };
        // Onto the elevator in the lower room: standing on it starts it.
        EXPECT_TRUE(w.WalkTo(0.0f, 0.0f));
        EXPECT_EQ(cycles.m_starts, 1);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // It carries the player up to the upper room.
            for (int i = 0; i < 100 && !Near(model.m_position, top); ++i)
                w.Frame();
            EXPECT_TRUE(Near(model.m_position, top));
            EXPECT_GT(w.Camera().y, top.y) << "the player rode up";
            // Off into the upper room, then at a run out of the elevator's sight while it goes
            // down again.
            EXPECT_TRUE(w.WalkTo(0.6f, 0.0f));
            EXPECT_NEAR(w.Camera().y, 1.65f, 1e-3f) << "stepped off onto the upper floor";
            EXPECT_TRUE(w.WalkTo(1.6f, 0.0f, true));
            EXPECT_EQ(w.m_view.m_selection.m_sector, built.m_away);
            EXPECT_EQ(model.m_moved, 1) << "the cycle runs on when the player leaves its sight";
            w.Stand(200);

            // Back into the upper room: at the first frame the elevator is in sight again it
            // rests at the bottom: its cycle finished while the player was away.
            bool checked = false;
            w.m_watch = [&] {
                cycles.Frame();
                if (!checked && w.InSight(lift.m_sector)) {
                    checked = true;
                    EXPECT_EQ(model.m_moved, 0) << "back in sight at x " << w.Camera().x;
                    EXPECT_TRUE(Near(model.m_position, bottom));
                }
            };
            EXPECT_TRUE(w.WalkTo(0.6f, 0.0f));
            EXPECT_TRUE(checked);
            w.m_watch = [&cycles] { cycles.Frame(); };
            EXPECT_EQ(cycles.m_starts, round + 1) << "nothing started it out of sight";

            // Calling it again: the player steps over the shaft, drops onto the elevator, and
            // that starts it.
            EXPECT_TRUE(w.WalkTo(0.0f, 0.0f));
            EXPECT_EQ(cycles.m_starts, round + 2);
        }
    }
}

// With "Adjoin" set the portals are walls to the player, so the carved walls round the elevator's
// column, which its switch cogs name, are switches: walking into one calls the elevator (the
// player stays outside the column), every time after its cycle has finished.
TEST(WalkMoverCycles, TheSwitchWallsOfAnElevatorCallItWhilePortalsAreWalls)
{
    for (const int method : kMethods) {
        SCOPED_TRACE("RenderMethod " + std::to_string(method));
        CElevatorLevel built(method);
        ASSERT_TRUE(built.m_built);
        CWalkLevel& w = *built.m_walk;
        const C3doModel& model = *w.m_level.m_things[0]->m_model;
        w.m_settings.m_adjoin = 1;
        w.StartWalking({0.7f, 0.5f, 0.0f});

        CCycleWatch cycles{.m_model = &model, .m_walk = &w};
        w.m_watch = [&cycles] { cycles.Frame(); };
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            EXPECT_FALSE(w.WalkTo(0.0f, 0.0f, false, 60)) << "the column's wall stops the player";
            // The player, 0.05 ahead of the camera, keeps 0.075 from the wall x = 0.2.
            EXPECT_NEAR(w.Camera().x, 0.2f + 0.075f + 0.05f, 1e-3f);
            EXPECT_EQ(cycles.m_starts, round + 1);
            EXPECT_GT(cycles.m_startedAt.x, 0.2f) << "started from outside the column";
            w.Stand(200);
            EXPECT_EQ(model.m_moved, 0);
            EXPECT_TRUE(w.WalkTo(0.7f, 0.0f));
        }
    }
}
