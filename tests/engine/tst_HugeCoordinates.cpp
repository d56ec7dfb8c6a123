// A level with coordinates as large as a float holds, beside ordinary ones: it is stored and read
// back in both forms, opened (every sector built, the visibility pass of both methods), drawn on
// a test device from inside it and from far out, picked in, given grid markers and checked, all
// without a failure. Every size and index the engine computes from such a coordinate is limited
// before it becomes an integer.

#include "SyntheticGame.h"
#include "engine/C3dView.h"
#include "engine/Camera.h"
#include "engine/FrameRender.h"
#include "engine/GridPoints.h"
#include "engine/MarkerBuilders.h"
#include "engine/Picking.h"
#include "engine/RenderData.h"
#include "episode/LevelChecker.h"
#include "level/FiniteValues.h"
#include "level/QzeFile.h"
#include "level/QzlReader.h"
#include "level/QzlWriter.h"
#include "level/VertexUses.h"
#include "support/FixtureLevels.h"
#include "support/RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr float kHuge = std::numeric_limits<float>::max();

// The L corridor, where room 0's floor has a corner of its own moved by offset, as Unlink and
// Move Vertices leave it (the level is huge along that axis only), with a crate in each room.
CQzlSections MakeCornerMovedOut(const CVector3& offset)
{
    CQzlSections level = MakeLCorridor();
    CQzlSurface& floor =
        *level.m_surfaces[static_cast<std::size_t>(BoxSurface(level, 0, kBoxFloor))];
    CWorldVertex moved =
        level.m_worldVertices[static_cast<std::size_t>(floor.m_vertices.front().m_worldVertex)];
    moved.x += offset.x;
    moved.y += offset.y;
    moved.z += offset.z;
    level.m_worldVertices.push_back(moved);
    floor.m_vertices.front().m_worldVertex =
        static_cast<std::int32_t>(level.m_worldVertices.size()) - 1;
    for (int sector = 0; sector < 3; ++sector)
        AddCrate(level, sector, {1.5f, 0.5f, 0.5f});
    CountVertexUses(level);
    FinishFixture(level);
    return level;
}

// The two joined rooms (0 and 1) and: room 2 far off at the largest coordinates, room 3 stretched
// over every float, room 4 thin and far off the other way. Crates stand in rooms 0, 2 and 3, one
// of them at the corner of every float.
CQzlSections MakeFarRooms()
{
    CQzlSections level = MakeTwoJoinedRooms();
    AddBoxSector(level, {kHuge / 2, kHuge / 2, kHuge / 2}, {kHuge, kHuge, kHuge});
    AddBoxSector(level, {-kHuge, -kHuge, -kHuge}, {kHuge, kHuge, kHuge});
    AddBoxSector(level, {-kHuge, 0.0f, 0.0f}, {-kHuge / 2, 1.0f, 1.0f});
    AddCrate(level, 0, {0.5f, 0.5f, 0.5f});
    AddCrate(level, 2, {kHuge * 0.75f, kHuge * 0.75f, kHuge * 0.75f});
    AddCrate(level, 3, {kHuge, -kHuge, kHuge});
    FinishFixture(level);
    return level;
}

struct CHugeLevel {
    const char* name;
    std::function<CQzlSections()> make;
};

const CHugeLevel kHugeLevels[] = {
    {"a corner moved out by 1e30 along x",
     [] {
         return MakeCornerMovedOut({1e30f, 0, 0});
     }},
    {"a corner at the lowest float along y",
     [] {
         return MakeCornerMovedOut({0, -kHuge, 0});
     }},
    {"a corner far out along every axis",
     [] {
         return MakeCornerMovedOut({kHuge, kHuge / 2, -kHuge});
     }},
    {"rooms far off and across every float", MakeFarRooms},
};

const CGameResources& Game()
{
    static const std::unique_ptr<CSyntheticGame> game = MakeSyntheticGame(0);
    return game->m_resources;
}

// The engine over level, every sector built as the editor opens a level, ready to draw at
// 100 x 100 pixels on device with the visibility method given.
std::unique_ptr<CFixtureEngine> Open(CQzlSections level, RenderDevice& device, int method)
{
    auto engine = std::make_unique<CFixtureEngine>(std::move(level));
    C3dView& view = engine->m_view;
    engine->m_settings.m_renderMethod = method;
    RebuildAll(view, true);
    view.m_device = &device;
    view.m_skip = 0;
    view.m_viewport.m_renderWidth = 100;
    view.m_viewport.m_renderHeight = 100;
    view.m_viewport.m_viewRect = CFrameRect{0, 0, 100, 100};
    SetUpViewAndProjection(view, 100, 100);
    return engine;
}

}  // namespace

TEST(HugeCoordinates, TheLevelIsStoredAndReadBackInBothForms)
{
    for (const CHugeLevel& huge : kHugeLevels) {
        SCOPED_TRACE(huge.name);
        CQzlSections level = huge.make();
        const Bytes bytes = WriteLevelBytes(level);
        int version = 0;
        CQzlSections read = ReadLevelBytes(bytes, version);
        EXPECT_EQ(WriteLevelBytes(read), bytes);

        const std::string text = WriteQzl(level, Game(), 0);
        const std::span<const std::uint8_t> textBytes(
            reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        CQzlSections fromText = ReadWholeQzl(textBytes, 0);
        EXPECT_EQ(WriteQzl(fromText, Game(), 0), text);
    }
}

TEST(HugeCoordinates, TheLevelOpensDrawsIsPickedInAndChecked)
{
    // From inside the first room, from the middle of every float, from the far corner and from
    // beyond the others, looking along each axis.
    struct CEye {
        CVector3 position;
        CVector3 forward;
    };
    const CEye eyes[] = {
        {{0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{kHuge, kHuge, kHuge}, {-1.0f, 0.0f, 0.0f}},
        {{-kHuge, kHuge / 3, -kHuge}, {0.0f, 0.0f, 1.0f}},
        {{1e30f, 0.5f, 0.5f}, {-1.0f, 0.0f, 0.0f}},
    };
    for (const CHugeLevel& huge : kHugeLevels) {
        for (const int method : {0, 2}) {
            SCOPED_TRACE(std::string(huge.name) + ", visibility method " + std::to_string(method));
            CRecordingRenderDevice device;
            auto engine = Open(huge.make(), device, method);
            C3dView& view = engine->m_view;
            const CQzlSections& level = engine->m_level;
            for (const auto& sector : level.m_sectors)
                EXPECT_FALSE(sector->m_visible.empty());
            // What the rebuild stores (boxes, centres, radii, normals, adjoin distances, texture
            // coordinates) stays finite.
            EXPECT_EQ(CountNonFiniteValues(level), 0u);

            for (const CEye& eye : eyes) {
                SetCameraAxes(view, eye.forward.x, eye.forward.y, eye.forward.z, 0.0f, 1.0f, 0.0f);
                SetCameraPosition(view, eye.position.x, eye.position.y, eye.position.z);
                EXPECT_EQ(RenderFrame(view, 1), 1);
                PickAtPoint(view, 50, 50);
                PickAtPoint(view, 3, 97);
            }

            // The grid markers and the vertex markers of every room, in the volume and on the
            // surfaces.
            engine->m_document.m_gridOn = 1;
            for (const int surfaceOnly : {0, 1}) {
                engine->m_document.m_gridSurfaceOnly = surfaceOnly;
                for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
                    view.m_selection.m_sector = static_cast<std::int32_t>(s);
                    BuildGridPoints(view);
                    BuildSectorVertexMarkers(view);
                }
            }
            EXPECT_EQ(RenderFrame(view, 1), 1);

            CLevelChecker checker;
            std::string text;
            checker.CheckLevel(level, Game(), {}, text);
            EXPECT_FALSE(text.empty());
        }
    }
}
