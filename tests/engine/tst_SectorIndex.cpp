// The sector index of the frame and the ray cast: its searches hand out every sector that asking
// every sector finds, ascending, on a generated grid and after edits that add, move, delete and
// renumber sectors, and after their undo and redo; casts and picks through it hit exactly what
// asking every sector hits, ties between sectors included.

#include "engine/SectorIndex.h"

#include "GridLevel.h"
#include "commands/FinishEdit.h"
#include "commands/Undo.h"
#include "edit/Nudge.h"
#include "edit/SelectionDelete.h"
#include "edit/SplitSector.h"
#include "engine/C3dView.h"
#include "engine/Camera.h"
#include "engine/RayCast.h"
#include "engine/RenderData.h"
#include "engine/ViewCulling.h"
#include "geometry/Predicates.h"
#include "operations/EditOperations.h"
#include "support/EverySector.h"
#include "support/FixtureLevels.h"
#include "tools/Extrude.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using List = std::vector<std::int32_t>;

template <typename Accepts>
List EverySectorWhere(const CQzlSections& level, Accepts&& accepts)
{
    List list;
    for (std::size_t s = 0; s < level.m_sectors.size(); ++s)
        if (accepts(level.m_sectors[s]->m_boundBox))
            list.push_back(static_cast<std::int32_t>(s));
    return list;
}

// found holds every sector of full, and is ascending without repeats.
::testing::AssertionResult Holds(const List& found, const List& full, const std::string& what)
{
    if (std::adjacent_find(found.begin(), found.end(), std::greater_equal<>()) != found.end())
        return ::testing::AssertionFailure() << what << ": not ascending";
    for (const std::int32_t s : full)
        if (!std::binary_search(found.begin(), found.end(), s))
            return ::testing::AssertionFailure() << what << ": sector " << s << " left out";
    return ::testing::AssertionSuccess();
}

// The camera at eye looking along forward, with the view volume the frame takes from it.
void Look(C3dView& view, const CVector3& eye, CVector3 forward)
{
    forward = forward / VectorLength(forward);
    const CVector3 guide =
        std::fabs(forward.y) > 0.99f ? CVector3{0.0f, 0.0f, 1.0f} : CVector3{0.0f, 1.0f, 0.0f};
    CVector3 up = guide - forward * Dot(guide, forward);
    up = up / VectorLength(up);
    SetCameraAxes(view, forward.x, forward.y, forward.z, up.x, up.y, up.z);
    SetCameraPosition(view, eye.x, eye.y, eye.z);
    view.m_camera.m_viewProjectionMatrix =
        MatrixMultiply(MatrixMultiply(view.m_camera.m_worldMatrix, view.m_camera.m_viewMatrix),
                       view.m_camera.m_projectionMatrix);
}

CBoundingBox LevelBox(const CQzlSections& level)
{
    CBoundingBox box{level.m_sectors.front()->m_boundBox};
    for (const auto& sector : level.m_sectors) {
        box.min = VectorMin(box.min, sector->m_boundBox.min);
        box.max = VectorMax(box.max, sector->m_boundBox.max);
    }
    return box;
}

CVector3 Somewhere(const CBoundingBox& box, std::mt19937& rng, float margin)
{
    const auto along = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo - margin, hi + margin)(rng);
    };
    return {along(box.min.x, box.max.x), along(box.min.y, box.max.y), along(box.min.z, box.max.z)};
}

CVector3 AnyDirection(std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (;;) {
        const CVector3 v{d(rng), d(rng), d(rng)};
        const float length = VectorLength(v);
        if (length > 0.1f && length <= 1.0f)
            return v / length;
    }
}

// The index's three searches against asking every sector, for segments, regions and views around
// the level.
::testing::AssertionResult SearchesHoldEverySector(C3dView& view, std::mt19937& rng)
{
    const CQzlSections& level = view.GetLevel();
    CSectorIndex& index = view.m_sectorIndex;
    if (!index.Ready(view))
        return ::testing::AssertionFailure() << "the index is not ready";
    const CBoundingBox box = LevelBox(level);
    List found;
    for (int i = 0; i < 150; ++i) {
        const CVector3 from = Somewhere(box, rng, 2.0f);
        const CVector3 to =
            i % 3 == 0 ? from + CVector3{0.0f, -100.0f, 0.0f} : from + AnyDirection(rng) * 100.0f;
        index.Along(from, to, found);
        const auto result =
            Holds(found,
                  EverySectorWhere(
                      level, [&](const CBoundingBox& b) { return SegmentHitsBox(b, from, to); }),
                  "segment " + std::to_string(i));
        if (!result)
            return result;
    }
    for (int i = 0; i < 60; ++i) {
        const CVector3 lo = Somewhere(box, rng, 2.0f);
        const CBoundingBox region{lo, lo + CVector3{1.0f, 0.5f, 3.0f} * static_cast<float>(i % 4)};
        index.Near(region, found);
        const auto result =
            Holds(found,
                  EverySectorWhere(level,
                                   [&](const CBoundingBox& b) {
                                       return b.min.x <= region.max.x && region.min.x <= b.max.x &&
                                              b.min.y <= region.max.y && region.min.y <= b.max.y &&
                                              b.min.z <= region.max.z && region.min.z <= b.max.z;
                                   }),
                  "region " + std::to_string(i));
        if (!result)
            return result;
    }
    for (int i = 0; i < 12; ++i) {
        Look(view, Somewhere(box, rng, 6.0f), AnyDirection(rng));
        index.InView(view.m_camera.m_viewProjectionMatrix, found);
        const auto result =
            Holds(found,
                  EverySectorWhere(level,
                                   [&](const CBoundingBox& b) {
                                       return BoxInView(view, b) != EInView::Outside;
                                   }),
                  "view " + std::to_string(i));
        if (!result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool SameHit(const CRayHit& a, const CRayHit& b)
{
    return a.m_found == b.m_found && SameBits(a.m_point.x, b.m_point.x) &&
           SameBits(a.m_point.y, b.m_point.y) && SameBits(a.m_point.z, b.m_point.z) &&
           SameBits(a.m_normal.x, b.m_normal.x) && SameBits(a.m_normal.y, b.m_normal.y) &&
           SameBits(a.m_normal.z, b.m_normal.z) &&
           SameBits(a.m_distanceSquared, b.m_distanceSquared) && a.m_sector == b.m_sector &&
           a.m_surface == b.m_surface && a.m_thing == b.m_thing && a.m_marker == b.m_marker;
}

// The cast through the index, and what asking every sector hits.
::testing::AssertionResult HitsAsEverySector(C3dView& view, const CRayCast& ray, int& hits)
{
    const CRayHit indexed = CastRay(view, ray);
    CRayHit every;
    {
        const CEverySector all(view.GetHistory());
        every = CastRay(view, ray);
    }
    hits += indexed.m_found ? 1 : 0;
    if (SameHit(indexed, every))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "from " << ray.m_origin.x << " " << ray.m_origin.y << " " << ray.m_origin.z
           << " along " << ray.m_direction.x << " " << ray.m_direction.y << " " << ray.m_direction.z
           << ": sector " << indexed.m_sector << " surface " << indexed.m_surface
           << ", asking every sector: sector " << every.m_sector << " surface " << every.m_surface;
}

// Walk mode's casts (for the floor, straight down; its probes, across) and picks (through portals
// without a look) from points in and around the sectors hit through the index what they hit
// asking every sector; most of them hit something.
::testing::AssertionResult CastsHitAsEverySector(C3dView& view, std::mt19937& rng)
{
    const CQzlSections& level = view.GetLevel();
    std::uniform_int_distribution<std::size_t> anySector(0, level.m_sectors.size() - 1);
    int hits = 0;
    int casts = 0;
    for (int i = 0; i < 150; ++i) {
        const CVector3 from = Somewhere(level.m_sectors[anySector(rng)]->m_boundBox, rng, 0.5f);
        const CRayCast floor{from, {0.0f, -1.0f, 0.0f}, true, false, kRayPassAdjoins};
        CVector3 across = AnyDirection(rng);
        across.y *= 0.2f;
        const CRayCast probe{from, across / VectorLength(across), true, false, kRayPassAdjoins};
        const CRayCast pick{from, AnyDirection(rng), false, false, kRayPassInvisible};
        for (const CRayCast& ray : {floor, probe, pick}) {
            ++casts;
            const auto result = HitsAsEverySector(view, ray, hits);
            if (!result)
                return result;
        }
    }
    if (hits < casts / 3)
        return ::testing::AssertionFailure() << "only " << hits << " of " << casts << " hit";
    return ::testing::AssertionSuccess();
}

CQzlSections GridOf(int sectors)
{
    CQzlSections level;
    GenerateGridLevel(level, sectors, EGridVertices::shared);
    return level;
}

struct CEdit {
    const char* name;
    std::function<bool(C3dView&)> run;
};

// Selects sector (from the end when negative) alone.
void SelectSector(C3dView& view, int sector)
{
    const int count = static_cast<int>(view.GetLevel().m_sectors.size());
    view.m_selection = {};
    view.m_selection.m_sector = sector >= 0 ? sector : count + sector;
}

// The floor of the current sector and two nodes along its x = min edge, for an extrusion.
bool SelectFloor(C3dView& view)
{
    const CQzlSections& level = view.GetLevel();
    for (const std::int32_t f :
         level.m_sectors[static_cast<std::size_t>(view.m_selection.m_sector)]->m_surfaces) {
        const CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(f)];
        if (surface.m_normal.y < 0.9f)
            continue;
        view.m_selection.m_surface = f;
        const CBoundingBox& b = surface.m_box;
        view.m_selection.m_pickedNodes = {{b.min.x, b.min.y, b.min.z}, {b.min.x, b.min.y, b.max.z}};
        return true;
    }
    return false;
}

// The floor of sector swept down by depth into a new sector.
bool ExtrudeFloor(C3dView& view, int sector, float depth)
{
    SelectSector(view, sector);
    if (!SelectFloor(view))
        return false;
    CExtrudeParams params;
    params.m_depth = depth;
    return FinishEdit(view, BuildExtrusion(view, params));
}

}  // namespace

// Edits that add sectors (a split, an extrusion, also far beyond the level), move one, and delete
// the last and the first (which renumbers every other one), each inside an undo step as the editor
// runs it, then undone and redone by the editor's commands: after each, the searches hold every
// sector asking every sector finds, and casts hit what asking every sector hits.
TEST(SectorIndex, StaysTheLevelsThroughEditsUndoAndRedo)
{
    CFixtureEngine f(GridOf(90));
    C3dView& view = f.m_view;
    RebuildAll(view, false);
    std::mt19937 rng(5);
    ASSERT_TRUE(SearchesHoldEverySector(view, rng));
    ASSERT_TRUE(CastsHitAsEverySector(view, rng));

    const CEdit edits[] = {
        {"split a sector",
         [](C3dView& v) {
             SelectSector(v, 40);
             const CBoundingBox b = v.GetLevel().m_sectors[40]->m_boundBox;
             const float x = (b.min.x + b.max.x) / 2;
             v.m_selection.m_pickedNodes = {
                 {x, b.min.y, b.min.z}, {x, b.max.y, b.min.z}, {x, b.min.y, b.max.z}};
             v.GetDocument().m_gridOn = 1;
             v.GetDocument().m_sectorMode = 1;
             return SplitSector(v, true);
         }},
        {"extrude a floor into a new sector", [](C3dView& v) { return ExtrudeFloor(v, 12, 1.0f); }},
        {"extrude a floor far below the level",
         [](C3dView& v) { return ExtrudeFloor(v, 3, 60.0f); }},
        {"move a sector",
         [](C3dView& v) {
             SelectSector(v, 55);
             return FinishEdit(v, ShiftSector(v.GetLevel(), v.m_selection, EAxis::Y, 0.5f));
         }},
        {"delete the last sector",
         [](C3dView& v) {
             SelectSector(v, -1);
             return RunOperation(v, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector},
                                 EUndoStep::kHeld);
         }},
        {"delete the first sector",
         [](C3dView& v) {
             SelectSector(v, 0);
             return RunOperation(v, Op::kDeleteSelected, CDeleteParams{EDeleteTarget::Sector},
                                 EUndoStep::kHeld);
         }},
    };
    for (const CEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const std::size_t sectors = f.m_level.m_sectors.size();
        ASSERT_TRUE(RunUndoable(view, [&] { return edit.run(view); }));
        ASSERT_TRUE(SearchesHoldEverySector(view, rng));
        ASSERT_TRUE(CastsHitAsEverySector(view, rng));
        ASSERT_TRUE(UndoCommand(view));
        EXPECT_EQ(f.m_level.m_sectors.size(), sectors);
        ASSERT_TRUE(SearchesHoldEverySector(view, rng));
        ASSERT_TRUE(CastsHitAsEverySector(view, rng));
        ASSERT_TRUE(RedoCommand(view));
        ASSERT_TRUE(SearchesHoldEverySector(view, rng));
        ASSERT_TRUE(CastsHitAsEverySector(view, rng));
    }
}

// A ray straight down onto a grid point meets the floors of the four sectors around it at the
// same distance: the first of them in level order is hit, through the index as asking every
// sector. So is a floor point that only one sector holds.
TEST(SectorIndex, EquallyNearFloorsGiveTheFirstSector)
{
    CFixtureEngine f(GridOf(64));
    C3dView& view = f.m_view;
    RebuildAll(view, false);
    const CQzlSections& level = f.m_level;
    for (int i = 0; i <= 8; ++i)
        for (int k = 0; k <= 8; ++k) {
            const CVector3 from{2.0f * static_cast<float>(i), 1.0f, 2.0f * static_cast<float>(k)};
            const CRayCast floor{from, {0.0f, -1.0f, 0.0f}, true, false, kRayPassAdjoins};
            int hits = 0;
            ASSERT_TRUE(HitsAsEverySector(view, floor, hits));
            // The first sector whose floor square holds the point.
            int first = -1;
            for (std::size_t s = 0; s < level.m_sectors.size() && first < 0; ++s) {
                const CBoundingBox& b = level.m_sectors[s]->m_boundBox;
                if (b.min.x <= from.x && from.x <= b.max.x && b.min.z <= from.z &&
                    from.z <= b.max.z)
                    first = static_cast<int>(s);
            }
            const CRayHit hit = CastRay(view, floor);
            ASSERT_TRUE(hit.m_found) << i << " " << k;
            EXPECT_EQ(hit.m_sector, first) << i << " " << k;
            EXPECT_FLOAT_EQ(hit.m_point.y, 0.0f);
        }
}

// While an undo step is open (an edit halfway) the index answers nothing; it answers again once
// the step is over.
TEST(SectorIndex, AnswersNothingWhileAnUndoStepIsOpen)
{
    CFixtureEngine f(GridOf(9));
    RebuildAll(f.m_view, false);
    EXPECT_TRUE(f.m_view.m_sectorIndex.Ready(f.m_view));
    {
        const CEverySector open(f.m_history);
        EXPECT_FALSE(f.m_view.m_sectorIndex.Ready(f.m_view));
    }
    EXPECT_TRUE(f.m_view.m_sectorIndex.Ready(f.m_view));
}

// The special sectors are those with a sky surface, a surface with scroll speeds or a translucent
// portal; a surface listed by two sectors is noticed. Each change is seen once the level's change
// count goes up.
TEST(SectorIndex, KnowsTheSectorsWithSurfacesDrawnApart)
{
    CFixtureEngine f(GridOf(9));
    C3dView& view = f.m_view;
    CQzlSections& level = f.m_level;
    RebuildAll(view, false);
    CSectorIndex& index = view.m_sectorIndex;
    ASSERT_TRUE(index.Ready(view));
    EXPECT_TRUE(index.Special().empty());
    EXPECT_FALSE(index.SharedSurfaces());

    const auto surfaceOf = [&](int sector, int slot) -> CQzlSurface& {
        return *level.m_surfaces[static_cast<std::size_t>(
            level.m_sectors[static_cast<std::size_t>(sector)]
                ->m_surfaces[static_cast<std::size_t>(slot)])];
    };
    surfaceOf(7, 0).m_surfaceFlags |= 0x400;  // "Sky (Ceiling)" on the floor
    surfaceOf(2, 1).m_scrollU = 0.5f;
    CQzlSurface& portal = surfaceOf(4, 3);  // a wall joined to a neighbour
    ASSERT_GE(portal.m_adjoin, 0);
    portal.m_faceFlags |= 0x2;
    CQzlSurface& solid = surfaceOf(0, 2);  // the wall x = 0 of the first room
    ASSERT_LT(solid.m_adjoin, 0);
    solid.m_faceFlags |= 0x2;  // translucent but no portal: drawn from the buffer
    NoteLevelChanged(level);
    ASSERT_TRUE(index.Ready(view));
    EXPECT_EQ(index.Special(), (List{2, 4, 7}));

    level.m_sectors[5]->m_surfaces.push_back(level.m_sectors[6]->m_surfaces.front());
    NoteLevelChanged(level);
    ASSERT_TRUE(index.Ready(view));
    EXPECT_TRUE(index.SharedSurfaces());
}
