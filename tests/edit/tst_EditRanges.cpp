// The edits whose dialogs take numbers refuse, whoever calls them, what those dialogs refuse:
// Carve's angles, Split by Polygon's sides and radius and Change Texture Coordinates' start corner
// and numbers. A value just outside a range is refused with the dialog's message, the level as it
// was and no undo step left; a value at an end is taken and, where the fixture has room, gives a
// sound level that undo takes back exactly.

#include "edit/CarveCommand.h"
#include "edit/SplitByPolygon.h"
#include "edit/TextureCoordinates.h"
#include "engine/C3dView.h"
#include "framework/DocumentState.h"
#include "level/QzlSections.h"
#include "operations/EditOperations.h"
#include "support/FixtureLevels.h"
#include "support/RangeChecks.h"
#include "support/UndoCheck.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A room from (0, 0, 0) to (4, 3, 4), its floor current with two grid nodes on it.
CQzlSections MakeRoom()
{
    CQzlSections level = MakeEmptyLevel();
    AddBoxSector(level, {0, 0, 0}, {4, 3, 4});
    FinishFixture(level);
    return level;
}

void SelectFloor(CFixtureEngine& engine)
{
    CSelection& selection = engine.m_view.m_selection;
    selection.m_sector = 0;
    selection.m_surface = BoxSurface(engine.m_level, 0, kBoxFloor);
    selection.m_pickedNodes = {{1, 0, 2}, {3, 0, 2}};
}

TEST(EditRanges, CarveAngles)
{
    const std::string angle = "Please enter a number between -45 and 45.";
    const struct {
        const char* name;
        float upDown;
        float leftRight;
        std::string refusal;  // none: taken
    } cases[] = {
        {"up/down below", -45.01f, 0.0f, angle},   {"up/down above", 45.01f, 0.0f, angle},
        {"left/right above", 0.0f, 45.01f, angle}, {"left/right no number", 0.0f, kNaN, angle},
        {"the ends", -45.0f, 45.0f, ""},           {"upright", 0.0f, 0.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFixtureEngine engine(MakeRoom());
        SelectFloor(engine);
        CCarveChoice choice;
        choice.m_upDown = c.upDown;
        choice.m_leftRight = c.leftRight;
        choice.m_look = {-1, 128.0f, 128.0f, 1.0f, 1.0f};
        if (c.refusal.empty())
            EXPECT_TRUE(TakenAtBound(
                engine, [&](C3dView& view) { return RunOperation(view, Op::kCarve, choice); }));
        else
            EXPECT_TRUE(RefusedWith(
                engine, [&](C3dView& view) { return RunOperation(view, Op::kCarve, choice); },
                c.refusal));
    }
}

// The polygon is worked out from the dialog's values before the cut: values it does not take
// give no polygon (and so cut nothing), however many sides are asked for.
TEST(EditRanges, SplitByPolygonValues)
{
    const struct {
        int sides;
        float radius;
        std::size_t corners;  // 0: no polygon
    } cases[] = {
        {2, 0.5f, 0}, {25, 0.5f, 0}, {2147483647, 0.5f, 0}, {4, 0.099f, 0}, {4, 100.01f, 0},
        {4, kNaN, 0}, {3, 0.5f, 3},  {24, 0.5f, 24},        {4, 0.1f, 4},
    };
    CFixtureEngine engine(MakeRoom());
    SelectFloor(engine);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sides) + " sides, radius " + std::to_string(c.radius));
        CSplitPolygonValues values;
        values.m_sides = c.sides;
        values.m_radius = c.radius;
        const auto polygon = ComputeSplitPolygon(engine.m_view, {2, 0, 2}, {2, 0, 3}, values);
        ASSERT_EQ(polygon.has_value(), c.corners > 0);
        if (polygon) {
            EXPECT_EQ(polygon->size(), c.corners);
        }
        EXPECT_EQ(SplitPolygonValuesRefusal(values).has_value(), c.corners == 0);
    }
    CSplitPolygonValues values;
    values.m_sides = 25;
    EXPECT_EQ(SplitPolygonValuesRefusal(values), "Please enter an integer between 3 and 24.");
    values.m_sides = 4;
    values.m_radius = 0.099f;
    EXPECT_EQ(SplitPolygonValuesRefusal(values), "Please enter a number between 0.1 and 100.");
}

TEST(EditRanges, TextureCoordinates)
{
    const std::string corner = "Please enter an integer between 0 and 3.";
    const std::string number = "Please enter a number.";
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        int start;
        float value;  // every offset, scale and the angle but the one named
        int which;    // 0 u offset, 1 v offset, 2 u scale, 3 v scale, 4 angle
        std::string refusal;
    } cases[] = {
        {"start below", -1, 1.0f, 0, corner},
        {"start above", 4, 1.0f, 0, corner},
        {"u offset no number", 0, kNaN, 0, number},
        {"v scale infinite", 0, infinity, 3, number},
        {"angle no number", 0, kNaN, 4, number},
        {"first corner", 0, 1.0f, 0, ""},
        {"last corner", 3, 1.0f, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFixtureEngine engine(MakeRoom());
        SelectFloor(engine);
        CTextureMapping mapping;
        int corners = 0;
        ASSERT_TRUE(CurrentTextureMapping(engine.m_view, mapping, corners));
        mapping.m_startVertex = c.start;
        float* values[] = {&mapping.m_uOffset, &mapping.m_vOffset, &mapping.m_uScale,
                           &mapping.m_vScale, &mapping.m_angle};
        *values[c.which] = c.value;
        const auto store = [&](C3dView& view) {
            return RunOperation(view, Op::kTextureCoordinates, mapping, EUndoStep::kHeld);
        };
        const auto apply = [&](C3dView& view) { return ApplyTextureMapping(view, mapping); };
        if (c.refusal.empty()) {
            EXPECT_TRUE(TakenAtBound(engine, store));
        } else {
            EXPECT_TRUE(RefusedWith(engine, store, c.refusal));
            EXPECT_TRUE(RefusedWith(engine, apply, c.refusal));
        }
    }
}

// A surface without corners has no start corner: the texture is neither laid nor stored, and
// the command does not say it was.
TEST(EditRanges, TextureCoordinatesOnASurfaceWithoutCorners)
{
    CFixtureEngine engine(MakeRoom());
    SelectFloor(engine);
    CTextureMapping mapping;
    int corners = 0;
    ASSERT_TRUE(CurrentTextureMapping(engine.m_view, mapping, corners));
    engine.m_level.m_surfaces[engine.m_view.m_selection.m_surface]->m_vertices.clear();
    mapping.m_startVertex = 0;
    const std::vector<std::uint8_t> before = SnapshotBytes(engine.m_level);
    EXPECT_FALSE(RunOperation(engine.m_view, Op::kTextureCoordinates, mapping, EUndoStep::kHeld));
    EXPECT_FALSE(ApplyTextureMapping(engine.m_view, mapping));
    EXPECT_EQ(SnapshotBytes(engine.m_level), before);
}

}  // namespace
