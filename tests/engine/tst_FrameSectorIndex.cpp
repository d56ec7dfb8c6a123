// A frame takes its sectors from the sector index: it draws exactly what the frame that asks every
// sector draws (the same draws in the same order, the same texture scrolls), from inside a room
// (where only the room and the sectors with surfaces drawn apart are gone through), from outside
// the level, looking away from it, with hidden sky, scrolling and translucent surfaces, with
// "Lock", in render modes 1 and 3, with "Adjoin" 2 and with "Collision".

#include "engine/FrameRender.h"

#include "FrameTestSupport.h"
#include "GridLevel.h"
#include "engine/RenderData.h"
#include "support/EverySector.h"
#include "support/FixtureLevels.h"
#include "support/RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The surface in slot of sector's list (floor 0, ceiling 1, walls x low 2, x high 3, z low 4,
// z high 5 in the generated grid).
CQzlSurface& SurfaceOf(CQzlSections& level, int sector, int slot)
{
    return *level.m_surfaces[static_cast<std::size_t>(
        level.m_sectors[static_cast<std::size_t>(sector)]
            ->m_surfaces[static_cast<std::size_t>(slot)])];
}

struct CCase {
    const char* name;
    CVector3 eye;
    CVector3 forward;
    std::function<void(CFixtureEngine&)> setUp;
    bool leavesOut = false;  // the sectors outside the camera's room are not gone through
};

// One engine on an 8 x 8 grid of closed rooms (2 x 1.5 x 2 each; the walls between them are
// joined but drawn), ready to draw on its own recording device.
struct CDrawingEngine {
    explicit CDrawingEngine(const CCase& c) : m_engine(Grid())
    {
        C3dView& view = m_engine.m_view;
        m_engine.m_settings.m_horizonDistance = 200.0f;
        m_engine.m_settings.m_collision = 0;
        m_engine.m_document.m_renderMode = 0;
        ReadyToDraw(view, m_device);
        c.setUp(m_engine);
        SetCameraAxes(view, c.forward.x, c.forward.y, c.forward.z, 0.0f, 1.0f, 0.0f);
        SetCameraPosition(view, c.eye.x, c.eye.y, c.eye.z);
        // Placed by the test: the walk step keeps the current sector as the case has it.
        view.m_camera.m_jump = 1;
    }

    static CQzlSections Grid()
    {
        CQzlSections level;
        GenerateGridLevel(level, 64, EGridVertices::shared);
        return level;
    }

    std::vector<CRecordingRenderDevice::CDrawRecord> Frame()
    {
        m_device.m_draws.clear();
        RenderFrame(m_engine.m_view, 1);
        return m_device.m_draws;
    }

    CRecordingRenderDevice m_device;
    CFixtureEngine m_engine;
};

bool SameDraw(const CRecordingRenderDevice::CDrawRecord& a,
              const CRecordingRenderDevice::CDrawRecord& b)
{
    if (a.m_type != b.m_type || a.m_texture != b.m_texture || !(a.m_world == b.m_world) ||
        (a.m_buffer == kNoBuffer) != (b.m_buffer == kNoBuffer) ||
        a.m_vertices.size() != b.m_vertices.size())
        return false;
    for (std::size_t i = 0; i < a.m_vertices.size(); ++i)
        if (std::bit_cast<std::array<std::uint32_t, 8>>(a.m_vertices[i]) !=
            std::bit_cast<std::array<std::uint32_t, 8>>(b.m_vertices[i]))
            return false;
    return true;
}

::testing::AssertionResult SameDraws(const std::vector<CRecordingRenderDevice::CDrawRecord>& a,
                                     const std::vector<CRecordingRenderDevice::CDrawRecord>& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure()
               << a.size() << " draws, asking every sector " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameDraw(a[i], b[i]))
            return ::testing::AssertionFailure() << "draw " << i << " differs";
    return ::testing::AssertionSuccess();
}

// The room of the grid at column i, row k.
constexpr int Room(int i, int k)
{
    return k * 8 + i;
}

}  // namespace

TEST(FrameSectorIndex, DrawsWhatAskingEverySectorDraws)
{
    const auto nothing = [](CFixtureEngine&) {};
    // Sky on a far room's ceiling, scroll speeds on a far room's wall, a translucent portal
    // between two far rooms: all behind the walls of the camera's room.
    const auto apart = [](CFixtureEngine& e) {
        SurfaceOf(e.m_level, Room(6, 1), 1).m_surfaceFlags |= 0x400;
        SurfaceOf(e.m_level, Room(5, 2), 4).m_scrollU = 0.125f;
        SurfaceOf(e.m_level, Room(5, 2), 4).m_scrollV = -0.25f;
        SurfaceOf(e.m_level, Room(6, 3), 2).m_faceFlags |= 0x2;
        SurfaceOf(e.m_level, Room(5, 3), 3).m_faceFlags |= 0x2;
    };
    const CVector3 inRoom{3.0f, 0.75f, 1.0f};  // in room (1, 0)
    const CVector3 along{1.0f, 0.0f, 0.0f};
    const CCase cases[] = {
        {"inside a room, looking along a row", inRoom, along, nothing, true},
        {"inside a room, with surfaces drawn apart in hidden rooms", inRoom, along, apart, true},
        {"inside a room whose wall ahead is a translucent portal", inRoom, along,
         [](CFixtureEngine& e) {
             SurfaceOf(e.m_level, Room(1, 0), 3).m_faceFlags |= 0x2;
             SurfaceOf(e.m_level, Room(2, 0), 2).m_faceFlags |= 0x2;
         },
         true},
        {"outside, above a corner, looking at the level",
         {-4.0f, 6.0f, -4.0f},
         {0.6f, -0.5f, 0.6f},
         apart},
        {"beside the level, looking away", {-3.0f, 0.75f, 8.0f}, {-1.0f, 0.0f, 0.0f}, nothing},
        {"\"Lock\" with walk-mode sectors", inRoom, along,
         [](CFixtureEngine& e) {
             e.m_settings.m_lock = 1;
             e.m_view.m_selection.m_sector = Room(1, 0);
             e.m_view.m_walk.m_movingSectors = {Room(4, 0), -1, 900};
         }},
        {"render mode 3: the current room", inRoom, along,
         [](CFixtureEngine& e) {
             e.m_document.m_renderMode = 3;
             e.m_view.m_selection.m_sector = Room(2, 0);
         }},
        {"render mode 1: wireframes", inRoom, along,
         [](CFixtureEngine& e) {
             e.m_document.m_renderMode = 1;
             e.m_view.m_selection.m_sector = Room(1, 0);
         }},
        {"\"Adjoin\" 2 with translucent portals", inRoom, along,
         [](CFixtureEngine& e) {
             e.m_settings.m_adjoin = 2;
             e.m_settings.m_adjoinTransparent = 1;
         }},
        {"\"Collision\": the current room's set", inRoom, along,
         [](CFixtureEngine& e) {
             e.m_settings.m_collision = 1;
             e.m_view.m_selection.m_sector = Room(1, 0);
         }},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawingEngine indexed(c);
        CDrawingEngine every(c);
        const CEverySector all(every.m_engine.m_history);
        bool drewSomething = false;
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // A hidden room rebuilt since the last frame: asking every sector uploads its buffer
            // again, the frame through the index leaves it for when it is drawn.
            if (frame == 3) {
                MarkSectorChanged(*indexed.m_engine.m_level.m_sectors[Room(6, 0)]);
                MarkSectorChanged(*every.m_engine.m_level.m_sectors[Room(6, 0)]);
            }
            const int uploads = every.m_device.BufferUploadCount();
            const int indexedUploads = indexed.m_device.BufferUploadCount();
            const auto drawn = indexed.Frame();
            ASSERT_TRUE(SameDraws(drawn, every.Frame()));
            drewSomething = drewSomething || !drawn.empty();
            if (frame == 3 && c.leavesOut) {
                EXPECT_GT(every.m_device.BufferUploadCount(), uploads);
                EXPECT_EQ(indexed.m_device.BufferUploadCount(), indexedUploads);
            }
        }
        EXPECT_EQ(drewSomething, std::string(c.name) != "beside the level, looking away");
        // The scrolled texture coordinates are the same.
        for (std::size_t s = 0; s < indexed.m_engine.m_level.m_surfaces.size(); ++s) {
            const auto& a = indexed.m_engine.m_level.m_surfaces[s]->m_renderVertices;
            const auto& b = every.m_engine.m_level.m_surfaces[s]->m_renderVertices;
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t v = 0; v < a.size(); ++v) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(a[v].tu),
                          std::bit_cast<std::uint32_t>(b[v].tu));
                EXPECT_EQ(std::bit_cast<std::uint32_t>(a[v].tv),
                          std::bit_cast<std::uint32_t>(b[v].tv));
            }
        }
    }
}
