// The thing index of the frame and the ray cast: casts at things and the frame's things find
// through it exactly what asking every thing finds, on a grid of rooms with a thing in most of
// them, also after things moved and after models whose boxes were not computed yet came in.

#include "engine/ThingIndex.h"

#include "FrameTestSupport.h"
#include "GridLevel.h"
#include "edit/Nudge.h"
#include "engine/3doModel.h"
#include "engine/C3dView.h"
#include "engine/FrameRender.h"
#include "engine/RayCast.h"
#include "support/EverySector.h"
#include "support/FixtureLevels.h"
#include "support/RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A grid of 7 x 7 rooms with a ghost model standing in each room but every fifth, at a place of
// its own in the room.
struct CThingGrid {
    CThingGrid() : m_engine(Grid())
    {
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> in(0.2f, 1.8f);
        CQzlSections& level = m_engine.m_level;
        for (std::size_t s = 0; s < level.m_sectors.size(); ++s) {
            if (s % 5 == 4)
                continue;
            const CBoundingBox& room = level.m_sectors[s]->m_boundBox;
            const CVector3 at{room.min.x + in(rng), 0.3f + in(rng) / 2.0f, room.min.z + in(rng)};
            const int t = AddCrate(level, static_cast<int>(s), at);
            m_models.push_back(std::make_unique<C3doModel>("ghost", "dflt.cmp"));
            m_models.back()->BuildGhost(0x00FFFFFF);
            m_models.back()->m_placement = MatrixTranslation(at);
            m_models.back()->m_position = at;
            level.m_things[static_cast<std::size_t>(t)]->m_model = m_models.back().get();
        }
    }

    static CQzlSections Grid()
    {
        CQzlSections level;
        GenerateGridLevel(level, 49, EGridVertices::shared);
        // The generated things carry no model here: only the ghosts count.
        level.m_things.clear();
        return level;
    }

    std::vector<std::unique_ptr<C3doModel>> m_models;  // outlive the engine's use of them
    CFixtureEngine m_engine;
};

bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

::testing::AssertionResult HitsAsEveryThing(C3dView& view, const CRayCast& ray, int& things)
{
    const CRayHit indexed = CastRay(view, ray);
    CRayHit every;
    {
        const CEverySector all(view.GetHistory());
        every = CastRay(view, ray);
    }
    things += indexed.m_thing >= 0 ? 1 : 0;
    if (indexed.m_thing == every.m_thing && indexed.m_sector == every.m_sector &&
        indexed.m_surface == every.m_surface && SameBits(indexed.m_point.x, every.m_point.x) &&
        SameBits(indexed.m_point.y, every.m_point.y) &&
        SameBits(indexed.m_point.z, every.m_point.z) &&
        SameBits(indexed.m_distanceSquared, every.m_distanceSquared))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "thing " << indexed.m_thing << ", asking every thing " << every.m_thing;
}

// Picks aimed at every thing from a point of the room beside it, and walk mode's floor casts
// straight down onto it: through the index they hit what asking every thing hits, and most hit
// their thing.
::testing::AssertionResult CastsAtThingsHitAsEveryThing(C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    int things = 0;
    for (const auto& thing : level.m_things) {
        const CVector3 at = thing->m_model->m_position;
        const CVector3 from = at + CVector3{-0.15f, 0.1f, 0.05f};
        CVector3 toward = at - from;
        toward = toward / VectorLength(toward);
        const CRayCast pick{from, toward, false, false, kRayPassInvisible};
        const CRayCast floor{
            at + CVector3{0.0f, 0.5f, 0.0f}, {0.0f, -1.0f, 0.0f}, true, false, kRayPassAdjoins};
        for (const CRayCast& ray : {pick, floor}) {
            const auto result = HitsAsEveryThing(view, ray, things);
            if (!result)
                return result;
        }
    }
    if (things < static_cast<int>(level.m_things.size()))
        return ::testing::AssertionFailure() << "only " << things << " casts hit a thing";
    return ::testing::AssertionSuccess();
}

}  // namespace

// Casts at the things before any box is computed, once the boxes are in the index, after a thing
// moved (its box computed again) and after its model was placed anew, into another room, without
// an edit.
TEST(ThingIndex, CastsHitTheThingsAskingEveryThingHits)
{
    CThingGrid grid;
    C3dView& view = grid.m_engine.m_view;
    RebuildAll(view, false);
    // RebuildAll made no models for the crates: the ghosts are given back.
    for (std::size_t t = 0; t < grid.m_models.size(); ++t)
        grid.m_engine.m_level.m_things[t]->m_model = grid.m_models[t].get();
    ASSERT_TRUE(CastsAtThingsHitAsEveryThing(view));
    ASSERT_TRUE(CastsAtThingsHitAsEveryThing(view));

    view.m_selection = {};
    view.m_selection.m_thing = 7;
    ASSERT_TRUE(MoveThing(view, EAxis::X, 0.1f));
    ASSERT_TRUE(CastsAtThingsHitAsEveryThing(view));

    // Into the empty room 4, far from where its box was.
    C3doModel& model = *grid.m_models[11];
    model.m_position =
        grid.m_engine.m_level.m_sectors[4]->m_boundBox.min + CVector3{1.0f, 0.5f, 1.0f};
    model.m_placement = MatrixTranslation(model.m_position);
    model.InvalidateBounds();
    ASSERT_TRUE(CastsAtThingsHitAsEveryThing(view));
}

// The frame draws the things that asking every thing draws, in the same order, with "3DO
// Distance" reaching over many rooms and over a few.
TEST(ThingIndex, FramesDrawTheThingsAskingEveryThingDraws)
{
    for (const float distance : {40.0f, 3.0f}) {
        SCOPED_TRACE(distance);
        std::array<CRecordingRenderDevice, 2> devices;  // outlive the engines
        CThingGrid indexed;
        CThingGrid every;
        const CEverySector all(every.m_engine.m_history);
        int i = 0;
        for (CThingGrid* grid : {&indexed, &every}) {
            C3dView& view = grid->m_engine.m_view;
            grid->m_engine.m_settings.m_horizonDistance = 200.0f;
            grid->m_engine.m_settings.m_threeDoDistance = distance;
            grid->m_engine.m_document.m_renderMode = 0;
            ReadyToDraw(view, devices[static_cast<std::size_t>(i++)]);
            for (std::size_t t = 0; t < grid->m_models.size(); ++t)
                grid->m_engine.m_level.m_things[t]->m_model = grid->m_models[t].get();
            SetCameraAxes(view, 0.7071f, 0.0f, 0.7071f, 0.0f, 1.0f, 0.0f);
            SetCameraPosition(view, 4.2f, 0.75f, 4.2f);
            view.m_camera.m_jump = 1;
        }
        std::size_t thingDraws = 0;
        for (int frame = 0; frame < 3; ++frame) {
            for (CRecordingRenderDevice& device : devices)
                device.m_draws.clear();
            RenderFrame(indexed.m_engine.m_view, 1);
            RenderFrame(every.m_engine.m_view, 1);
            const auto& a = devices[0].m_draws;
            const auto& b = devices[1].m_draws;
            ASSERT_EQ(a.size(), b.size()) << "frame " << frame;
            for (std::size_t d = 0; d < a.size(); ++d) {
                ASSERT_TRUE(a[d].m_world == b[d].m_world) << "frame " << frame << " draw " << d;
                ASSERT_EQ(a[d].m_vertices.size(), b[d].m_vertices.size());
                thingDraws += a[d].m_world == MatrixIdentity() ? 0 : 1;
            }
        }
        EXPECT_GT(thingDraws, 3u);
    }
}
