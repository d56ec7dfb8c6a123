// Every builder takes the values its dialog takes and no others, whoever calls it: per builder a
// table of values just outside each end of each range (and values that are no number), each
// refused as the command runs it with the dialog's message, the level as it was and no undo step
// left; and of values at the ends, which pass the check and, where the fixture has room for
// them, build a sound level that undo takes back exactly.

#include "level/QzlSections.h"
#include "operations/BuilderOperations.h"
#include "support/FixtureLevels.h"
#include "support/RangeChecks.h"
#include "tools/Column.h"
#include "tools/CreateDoor.h"
#include "tools/CreateElevator.h"
#include "tools/CreateLight.h"
#include "tools/Dome.h"
#include "tools/ExpandCommand.h"
#include "tools/Extrude.h"
#include "tools/Footprint.h"
#include "tools/Landscape.h"
#include "tools/Layer.h"
#include "tools/Stairs.h"
#include "tools/Switch.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Every comparison with a quiet NaN is false, so a range check written only as "below the least or
// above the greatest" would let it through both tests; rows that use it expect the same message as
// a value just outside the range.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity is greater than every finite float, so it lies beyond the upper end of any range here
// and must draw that range's message.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// One look shared by every builder that takes one, so each fixture starts from the same material
// values and no row depends on a texture.
constexpr CCarveLook kNoMaterial{-1, 128.0f, 128.0f, 1.0f, 1.0f};

// A row of a builder's table: how it changes the start values, and the dialog's message for a
// value outside a range; none for a value at an end, which the check takes.
template <class T>
struct CRow {
    // Handed to SCOPED_TRACE, so a failing expectation names the row that caused it.
    const char* name;
    // A plain function pointer: only lambdas that capture nothing convert to it, so every row's
    // change must be written without captures. It edits a copy of the start values, never the
    // fixture's own.
    void (*change)(T&);
    // An empty string marks a row the check must take; any other text must match the builder's
    // message exactly, character for character.
    std::string refusal;
};

// A builder's fixture: the level, the selection the command needs on it, the start values and
// the builder as its command runs it.
template <class T>
struct CBuilder {
    // Called once per row, so every row runs on a freshly built level and no row sees what an
    // earlier one built or refused.
    std::function<CQzlSections()> make;
    // Runs on each new engine before the command, so the command always finds the same sector,
    // surface and picked nodes.
    std::function<void(CFixtureEngine&)> select;
    // Held by value and copied for each row; its values lie inside every range, so a row moves
    // exactly one field out or to an end.
    T start;
    std::function<bool(C3dView&, const T&)> command;
};

// For each row, builds a new engine, applies the selection, copies the start values and applies
// the row's change. It then runs the command through TakenAtBound when the refusal is empty, or
// through RefusedWith with the expected message otherwise. EXPECT rather than ASSERT lets every
// row run even after one fails.
template <class T>
void CheckRows(const CBuilder<T>& builder, const std::vector<CRow<T>>& rows)
{
    for (const CRow<T>& row : rows) {
        SCOPED_TRACE(row.name);
        // A new engine for each row keeps the level and its undo history from carrying over
        // between rows.
        CFixtureEngine engine(builder.make());
        builder.select(engine);
        // Copying leaves builder.start untouched, so the next row starts from the same values.
        T values = builder.start;
        row.change(values);
        // Captures builder and values by reference; values is local to this iteration, so run is
        // only used within it.
        const auto run = [&](C3dView& view) { return builder.command(view, values); };
        if (row.refusal.empty())
            EXPECT_TRUE(TakenAtBound(engine, run));
        else
            EXPECT_TRUE(RefusedWith(engine, run, row.refusal));
    }
}

// Returns a factory rather than a level so CBuilder::make can rebuild the room for every row; lo
// and hi are captured by value, so the factory outlives its arguments.
std::function<CQzlSections()> Room(const CVector3& lo, const CVector3& hi)
{
    return [lo, hi] {
        // The sector is added to an empty level, and FinishFixture runs only after it, once the
        // level holds everything the fixture needs.
        CQzlSections level = MakeEmptyLevel();
        AddBoxSector(level, lo, hi);
        FinishFixture(level);
        return level;
    };
}

// Sector 0 current with its surface on side and the picked grid nodes.
std::function<void(CFixtureEngine&)> Select(EBoxSide side, std::vector<CVector3> nodes)
{
    // Captures side and nodes by value, so the returned function can be stored in a CBuilder and
    // called once per row. The picked nodes are replaced, not appended to.
    return [side, nodes](CFixtureEngine& engine) {
        // Reached through the engine's view, the same view that the command receives later.
        CSelection& selection = engine.m_view.m_selection;
        selection.m_sector = 0;
        selection.m_surface = BoxSurface(engine.m_level, 0, side);
        // The vertex surface is set to the same surface, so both parts of the selection name one
        // face.
        selection.m_vertexSurface = selection.m_surface;
        selection.m_pickedNodes = nodes;
    };
}

// Shared messages are compared exactly against what the builders return, so their wording must
// match the dialogs word for word.
const std::string kHundredth = "Please enter a number between 0.01 and 100.";
const std::string kTenth = "Please enter a number between 0.1 and 100.";
const std::string kUnit = "Please enter a number between -1 and 1.";
const std::string kAngle = "Please enter a number between -45 and 45.";
const std::string kChosenDepth = "Please enter a number between -100 and 100.";

// The layer is built on the floor of a room 2 by 1 by 2. Height must lie within 0.01 and 100, and
// indent within -1 and 1. For example, 0.0099 falls just under 0.01 and 100.01 just over 100,
// while -1.01 and 1.01 step just past the ends of the indent range.
TEST(BuilderRanges, CreateLayer)
{
    // Both start values, 0.1 and 0.1, lie inside their ranges, so each row leaves only its own
    // field out of range.
    const CBuilder<CLayerParams> layer{
        Room({0, 0, 0}, {2, 1, 2}), Select(kBoxFloor, {}), CLayerParams{0.1f, 0.1f, kNoMaterial},
        [](C3dView& v, const auto& p) { return RunOperation(v, Op::kCreateLayer, p); }};
    CheckRows<CLayerParams>(
        layer, {
                   {"height below", [](CLayerParams& p) { p.m_height = 0.0099f; }, kHundredth},
                   {"height above", [](CLayerParams& p) { p.m_height = 100.01f; }, kHundredth},
                   {"height no number", [](CLayerParams& p) { p.m_height = kNaN; }, kHundredth},
                   {"indent below", [](CLayerParams& p) { p.m_indent = -1.01f; }, kUnit},
                   {"indent above", [](CLayerParams& p) { p.m_indent = 1.01f; }, kUnit},
                   {"indent infinite", [](CLayerParams& p) { p.m_indent = kInfinity; }, kUnit},
                   {"least height", [](CLayerParams& p) { p.m_height = 0.01f; }, ""},
                   {"greatest height", [](CLayerParams& p) { p.m_height = 100.0f; }, ""},
                   {"least indent", [](CLayerParams& p) { p.m_indent = -1.0f; }, ""},
                   {"greatest indent", [](CLayerParams& p) { p.m_indent = 1.0f; }, ""},
               });
}

// The dome is raised from the ceiling. Depth takes 0.01 to 100 and splits take the integers 1 to
// 100. Zero and -7 both fall below the least split, and 101 lies one above the greatest.
TEST(BuilderRanges, CreateDome)
{
    const std::string splits = "Please enter an integer between 1 and 100.";
    // Only splits and look are set; the remaining fields keep CDomeParams' defaults, which the
    // rows expecting no refusal need to lie inside every range.
    CDomeParams start;
    // One split keeps each accepted build small.
    start.m_splits = 1;
    start.m_look = kNoMaterial;
    const CBuilder<CDomeParams> dome{
        Room({0, 0, 0}, {2, 1, 2}), Select(kBoxCeiling, {}), start,
        [](C3dView& v, const auto& p) { return RunOperation(v, Op::kCreateDome, p); }};
    CheckRows<CDomeParams>(
        dome, {
                  {"depth below", [](CDomeParams& p) { p.m_depth = 0.0099f; }, kHundredth},
                  {"depth above", [](CDomeParams& p) { p.m_depth = 100.01f; }, kHundredth},
                  {"depth no number", [](CDomeParams& p) { p.m_depth = kNaN; }, kHundredth},
                  {"no splits", [](CDomeParams& p) { p.m_splits = 0; }, splits},
                  {"splits below", [](CDomeParams& p) { p.m_splits = -7; }, splits},
                  {"splits above", [](CDomeParams& p) { p.m_splits = 101; }, splits},
                  {"least depth", [](CDomeParams& p) { p.m_depth = 0.01f; }, ""},
                  {"greatest depth", [](CDomeParams& p) { p.m_depth = 100.0f; }, ""},
                  // Rings of 0.004 raise no layer: nothing is built, and quickly.
                  {"most splits, inside",
                   [](CDomeParams& p) {
                       // The greatest split count, paired with an inward dome so the build stays
                       // quick, as the row's comment explains.
                       p.m_splits = 100;
                       p.m_outside = false;
                   },
                   ""},
              });
}

TEST(BuilderRanges, CreateStairs)
{
    const std::string count = "Please enter an integer between 1 and 100.";
    // Default-constructed parameters serve as the start, so every row expecting no refusal relies
    // on those defaults lying inside each range.
    const CBuilder<CStairsParams> stairs{
        Room({0, 0, 0}, {2, 2, 2}), Select(kBoxXHigh, {{2, 0.5f, 1}, {2, 1.5f, 1}}),
        CStairsParams{},
        [](C3dView& v, const auto& p) { return RunOperation(v, Op::kCreateStairs, p); }};
    CheckRows<CStairsParams>(
        stairs, {
                    {"no stairs", [](CStairsParams& p) { p.m_count = 0; }, count},
                    {"too many stairs", [](CStairsParams& p) { p.m_count = 101; }, count},
                    {"depth below", [](CStairsParams& p) { p.m_totalDepth = 0.099f; }, kTenth},
                    {"depth above", [](CStairsParams& p) { p.m_totalDepth = 100.01f; }, kTenth},
                    {"depth no number", [](CStairsParams& p) { p.m_totalDepth = kNaN; }, kTenth},
                    {"height below", [](CStairsParams& p) { p.m_totalHeight = 0.099f; }, kTenth},
                    {"height above", [](CStairsParams& p) { p.m_totalHeight = 100.01f; }, kTenth},
                    {"one stair", [](CStairsParams& p) { p.m_count = 1; }, ""},
                    {"least depth", [](CStairsParams& p) { p.m_totalDepth = 0.1f; }, ""},
                    {"greatest depth", [](CStairsParams& p) { p.m_totalDepth = 100.0f; }, ""},
                    {"least height", [](CStairsParams& p) { p.m_totalHeight = 0.1f; }, ""},
                });
    // A hundred steps take long to build: the check alone.
    EXPECT_EQ(StairsParamsRefusal({100, 100.0f, 100.0f, true}), std::nullopt);
}

TEST(BuilderRanges, CreateLandscape)
{
    const std::string splits = "Please enter an integer between 1 and 4.";
    const std::string high = "Please enter a number between 0 and 100.";
    const std::string low = "Please enter a number between -100 and 0.";
    CLandscapeParams start;
    // The two nodes given to the start values are the same points picked in the selection, so the
    // parameters and the selection name one line across the floor, at z = 0.25 and z = 0.75.
    start.m_node0 = {0.5f, 0, 0.25f};
    start.m_node1 = {0.5f, 0, 0.75f};
    start.m_look = kNoMaterial;
    const CBuilder<CLandscapeParams> landscape{
        Room({0, 0, 0}, {1, 1, 1}), Select(kBoxFloor, {start.m_node0, start.m_node1}), start,
        [](C3dView& v, const auto& p) { return RunOperation(v, Op::kCreateLandscape, p); }};
    CheckRows<CLandscapeParams>(
        landscape,
        {
            {"no splits", [](CLandscapeParams& p) { p.m_splits = 0; }, splits},
            {"too many splits", [](CLandscapeParams& p) { p.m_splits = 5; }, splits},
            {"maximum below", [](CLandscapeParams& p) { p.m_maxDepth = -0.01f; }, high},
            {"maximum above", [](CLandscapeParams& p) { p.m_maxDepth = 100.01f; }, high},
            {"maximum no number", [](CLandscapeParams& p) { p.m_maxDepth = kNaN; }, high},
            {"minimum below", [](CLandscapeParams& p) { p.m_minDepth = -100.01f; }, low},
            {"minimum above", [](CLandscapeParams& p) { p.m_minDepth = 0.01f; }, low},
            {"one split", [](CLandscapeParams& p) { p.m_splits = 1; }, ""},
            {"most splits", [](CLandscapeParams& p) { p.m_splits = 4; }, ""},
            {"flat", [](CLandscapeParams& p) { p.m_maxDepth = 0.0f; }, ""},
            {"greatest maximum", [](CLandscapeParams& p) { p.m_maxDepth = 100.0f; }, ""},
            {"least minimum", [](CLandscapeParams& p) { p.m_minDepth = -100.0f; }, ""},
        });
}

// The light is placed from the floor of a unit room. Distance takes 0.01 to 10, so 0.0099 and
// 10.01 fall just outside it and 0.5 starts inside.
TEST(BuilderRanges, CreateLight)
{
    const std::string distance = "Please enter a number between 0.01 and 10.";
    // The start distance of 0.5 lies inside the range, and the light starts distance-dependent.
    const CBuilder<CLightParams> light{
        Room({0, 0, 0}, {1, 1, 1}), Select(kBoxFloor, {}),
        CLightParams{0x204060, 0xFFFFFF, 0.5f, true},
        [](C3dView& v, const auto& p) { return RunOperation(v, Op::kCreateLight, p); }};
    CheckRows<CLightParams>(
        light, {
                   {"distance below", [](CLightParams& p) { p.m_distance = 0.0099f; }, distance},
                   {"distance above", [](CLightParams& p) { p.m_distance = 10.01f; }, distance},
                   {"distance no number", [](CLightParams& p) { p.m_distance = kNaN; }, distance},
                   // The dialog reads the distance in both modes.
                   {"flat, distance 0",
                    [](CLightParams& p) {
                        // Turning distance dependence off does not widen the range: a distance of
                        // 0 must still be refused with the distance message.
                        p.m_distanceDependent = false;
                        p.m_distance = 0.0f;
                    },
                    distance},
                   {"least distance", [](CLightParams& p) { p.m_distance = 0.01f; }, ""},
                   {"greatest distance", [](CLightParams& p) { p.m_distance = 10.0f; }, ""},
               });
}

// The switch is placed on the ZLow wall of a room 4 by 3 by 4, picked at x = 2 between heights 1
// and 2. Depth takes 0 to 0.1, so a depth of 0 is taken. Width and height take 0.01 to 1 and share
// one message.
TEST(BuilderRanges, CreateSwitch)
{
    const std::string depth = "Please enter a number between 0 and 0.1.";
    const std::string size = "Please enter a number between 0.01 and 1.";
    CSwitchParams start;
    start.m_switchMaterial = "lava.mat";
    // A width of 0.2 and a height of 0.4 lie inside the size range, so each row moves one field
    // out alone.
    start.m_width = 0.2f;
    start.m_height = 0.4f;
    start.m_textureWidth = 32;
    start.m_textureHeight = 16;
    const CBuilder<CSwitchParams> button{
        Room({0, 0, 0}, {4, 3, 4}), Select(kBoxZLow, {{2, 1, 0}, {2, 2, 0}}), start,
        [](C3dView& v, const auto& p) { return RunOperation(v, Op::kCreateSwitch, p); }};
    CheckRows<CSwitchParams>(
        button, {
                    {"depth below", [](CSwitchParams& p) { p.m_depth = -0.001f; }, depth},
                    {"depth above", [](CSwitchParams& p) { p.m_depth = 0.1001f; }, depth},
                    {"height below", [](CSwitchParams& p) { p.m_height = 0.0099f; }, size},
                    {"height above", [](CSwitchParams& p) { p.m_height = 1.01f; }, size},
                    {"width below", [](CSwitchParams& p) { p.m_width = 0.0099f; }, size},
                    {"width no number", [](CSwitchParams& p) { p.m_width = kNaN; }, size},
                    {"no depth", [](CSwitchParams& p) { p.m_depth = 0.0f; }, ""},
                    {"greatest depth", [](CSwitchParams& p) { p.m_depth = 0.1f; }, ""},
                    {"least width", [](CSwitchParams& p) { p.m_width = 0.01f; }, ""},
                    {"greatest height", [](CSwitchParams& p) { p.m_height = 1.0f; }, ""},
                });
}

TEST(BuilderRanges, CreateDoor)
{
    // A single message covers all three measures, so the rows cannot tell which measure the
    // builder refused.
    const std::string size = "Cannot create door.\n\nThe selected door object must measure from "
                             "0.01 to 100 in X, Y and Z.";
    const std::string depth = "Please enter a number between 0.01 and 10.";
    CDoorParams start;
    start.m_template = "door";
    start.m_width = 1;
    start.m_height = 2;
    start.m_thickness = 0.2f;
    start.m_direction = 2;
    const CBuilder<CDoorParams> door{
        Room({0, 0, 0}, {4, 3, 4}), Select(kBoxZLow, {{2, 0, 0}, {2, 1, 0}}), start,
        [](C3dView& v, const auto& p) { return RunOperation(v, Op::kCreateDoor, p); }};
    CheckRows<CDoorParams>(
        door, {
                  {"no width", [](CDoorParams& p) { p.m_width = 0.0f; }, size},
                  {"width below", [](CDoorParams& p) { p.m_width = 0.0099f; }, size},
                  {"height no number", [](CDoorParams& p) { p.m_height = kNaN; }, size},
                  {"thickness below", [](CDoorParams& p) { p.m_thickness = 0.0099f; }, size},
                  {"thickness above", [](CDoorParams& p) { p.m_thickness = 100.01f; }, size},
                  {"thickness infinite", [](CDoorParams& p) { p.m_thickness = kInfinity; }, size},
                  {"front below", [](CDoorParams& p) { p.m_frontDepth = 0.0099f; }, depth},
                  {"front above", [](CDoorParams& p) { p.m_frontDepth = 10.01f; }, depth},
                  {"back below 0", [](CDoorParams& p) { p.m_backDepth = -1.0f; }, depth},
                  {"least thickness", [](CDoorParams& p) { p.m_thickness = 0.01f; }, ""},
                  {"greatest thickness", [](CDoorParams& p) { p.m_thickness = 100.0f; }, ""},
                  {"least front", [](CDoorParams& p) { p.m_frontDepth = 0.01f; }, ""},
                  {"greatest back", [](CDoorParams& p) { p.m_backDepth = 10.0f; }, ""},
              });
}

// The elevator starts from the floor at x = 2 between z = 2 and z = 3. Width, height and depth
// share the size message. The shaft height takes 0.1 to 100, and the sub-shaft height 0 to 100, so
// a sub-shaft of 0 stays inside.
TEST(BuilderRanges, CreateElevator)
{
    const std::string size = "Cannot create elevator.\n\nThe selected elevator object must "
                             "measure from 0.01 to 100 in X, Y and Z.";
    const std::string subShaft = "Please enter a number between 0 and 100.";
    CElevatorParams start;
    start.m_template = "lift";
    start.m_width = 1;
    start.m_height = 0.5f;
    start.m_depth = 1;
    // The start sets m_up to false; the rows change only sizes and shaft heights.
    start.m_up = false;
    const CBuilder<CElevatorParams> elevator{
        Room({0, 0, 0}, {4, 3, 4}), Select(kBoxFloor, {{2, 0, 2}, {2, 0, 3}}), start,
        [](C3dView& v, const auto& p) { return RunOperation(v, Op::kCreateElevator, p); }};
    CheckRows<CElevatorParams>(
        elevator,
        {
            {"width below", [](CElevatorParams& p) { p.m_width = 0.0099f; }, size},
            {"width above", [](CElevatorParams& p) { p.m_width = 100.01f; }, size},
            {"height no number", [](CElevatorParams& p) { p.m_height = kNaN; }, size},
            {"no depth", [](CElevatorParams& p) { p.m_depth = 0.0f; }, size},
            {"shaft below", [](CElevatorParams& p) { p.m_shaftHeight = 0.099f; }, kTenth},
            {"shaft above", [](CElevatorParams& p) { p.m_shaftHeight = 100.01f; }, kTenth},
            {"sub-shaft below", [](CElevatorParams& p) { p.m_subShaftHeight = -0.01f; }, subShaft},
            {"sub-shaft above", [](CElevatorParams& p) { p.m_subShaftHeight = 100.01f; }, subShaft},
            {"least shaft", [](CElevatorParams& p) { p.m_shaftHeight = 0.1f; }, ""},
            {"greatest shaft", [](CElevatorParams& p) { p.m_shaftHeight = 100.0f; }, ""},
            {"greatest sub-shaft", [](CElevatorParams& p) { p.m_subShaftHeight = 100.0f; }, ""},
            {"least width", [](CElevatorParams& p) { p.m_width = 0.01f; }, ""},
        });
}

// A single first vertex: the three chosen corners take their own depths.
void ChooseThree(CExtrudeParams& p)
{
    // Vertices 0, 1 and 2 are all different, and depths of 1 lie inside both the dialog's and the
    // command's ranges, so a row that calls this and then changes one field tests only that field.
    p.m_vertex1 = 0;
    p.m_vertex2 = 1;
    p.m_vertex3 = 2;
    p.m_depth2 = 1.0f;
    p.m_depth3 = 1.0f;
}

// The extrusion starts from the XHigh wall of a unit room, picked at x = 1 and z = 0.5 from height
// 0 to 1. Depth takes 0.01 to 100, the angles -45 to 45, and the indent -1 to 1.
TEST(BuilderRanges, ExtrudeSurface)
{
    const CBuilder<CExtrudeParams> extrude{
        Room({0, 0, 0}, {1, 1, 1}), Select(kBoxXHigh, {{1, 0, 0.5f}, {1, 1, 0.5f}}),
        CExtrudeParams{},
        [](C3dView& v, const auto& p) { return RunOperation(v, Op::kExtrudeSurface, p); }};
    CheckRows<CExtrudeParams>(
        extrude,
        {
            {"depth below", [](CExtrudeParams& p) { p.m_depth = 0.0099f; }, kHundredth},
            {"depth above", [](CExtrudeParams& p) { p.m_depth = 100.01f; }, kHundredth},
            {"depth no number", [](CExtrudeParams& p) { p.m_depth = kNaN; }, kHundredth},
            {"left/right below", [](CExtrudeParams& p) { p.m_leftRightAngle = -45.01f; }, kAngle},
            {"up/down above", [](CExtrudeParams& p) { p.m_upDownAngle = 45.01f; }, kAngle},
            {"indent below", [](CExtrudeParams& p) { p.m_indent = -1.01f; }, kUnit},
            {"indent above", [](CExtrudeParams& p) { p.m_indent = 1.01f; }, kUnit},
            // The command takes the chosen depths down to -100: 0 and below are the builder's
            // to take or refuse; the dialog's fields keep them within 0.01 and 100.
            {"second depth below",
             [](CExtrudeParams& p) {
                 ChooseThree(p);
                 // A depth of -100.01 lies one hundredth below the command's least chosen depth of
                 // -100.
                 p.m_depth2 = -100.01f;
             },
             kChosenDepth},
            {"third depth above",
             [](CExtrudeParams& p) {
                 ChooseThree(p);
                 p.m_depth3 = 100.01f;
             },
             kChosenDepth},
            {"the same vertex twice",
             [](CExtrudeParams& p) {
                 ChooseThree(p);
                 // The third vertex is made equal to the first, so the three chosen vertices are
                 // no longer all different.
                 p.m_vertex3 = 0;
             },
             "You must select three different vertices."},
            {"least depth", [](CExtrudeParams& p) { p.m_depth = 0.01f; }, ""},
            {"greatest depth", [](CExtrudeParams& p) { p.m_depth = 100.0f; }, ""},
            {"greatest angles",
             [](CExtrudeParams& p) {
                 p.m_leftRightAngle = 45.0f;
                 // Each angle sits at an opposite end, 45 and -45, so both ends are taken in one
                 // row.
                 p.m_upDownAngle = -45.0f;
             },
             ""},
            {"greatest indent", [](CExtrudeParams& p) { p.m_indent = 1.0f; }, ""},
            {"least chosen depth of the dialog",
             [](CExtrudeParams& p) {
                 ChooseThree(p);
                 p.m_depth2 = 0.01f;
             },
             ""},
            {"a chosen depth of zero",
             [](CExtrudeParams& p) {
                 ChooseThree(p);
                 // Zero lies below the dialog's least value of 0.01 but inside the command's
                 // range, so the check must take it.
                 p.m_depth2 = 0.0f;
             },
             ""},
            {"least chosen depth",
             [](CExtrudeParams& p) {
                 ChooseThree(p);
                 p.m_depth3 = -100.0f;
             },
             ""},
        });
}

// The start values come from the dialog's defaults for this wall. They are computed once, on an
// engine of their own, so every row's engine stays untouched.
TEST(BuilderRanges, ExpandSurface)
{
    const auto make = Room({0, 0, 0}, {1, 1, 1});
    const auto select = Select(kBoxXHigh, {{1, 0, 0.5f}, {1, 1, 0.5f}});
    // The start values the dialog shows for the wall 1 by 1.
    CFixtureEngine first(make());
    select(first);
    CExpandBox box;
    // ASSERT_TRUE ends the test here if preparation fails, since ExpandDefaults would then read an
    // unprepared box.
    ASSERT_TRUE(PrepareExpandSurface(first.m_view, box));
    const CBuilder<CExpandValues> expand{
        make, select, ExpandDefaults(box),
        [](C3dView& v, const auto& p) { return RunOperation(v, Op::kExpandSurface, p); }};
    // Depth takes 0.01 to 1000, margins 0 to 1000, and the cylinder width 1 to 1000. A prism takes
    // 3 to 24 sides, and a globe 6 to 24.
    const std::string depth = "Please enter a number between 0.01 and 1000.";
    const std::string margin = "Please enter a number between 0 and 1000.";
    const std::string size = "Please enter a number between 1 and 1000.";
    const std::string prism = "Please enter an integer between 3 and 24.";
    const std::string globe = "Please enter an integer between 6 and 24.";
    CheckRows<CExpandValues>(
        expand,
        {
            {"depth below", [](CExpandValues& v) { v.m_depth = 0.0099f; }, depth},
            {"depth above", [](CExpandValues& v) { v.m_depth = 1000.5f; }, depth},
            {"margin below", [](CExpandValues& v) { v.m_left = -0.01f; }, margin},
            {"margin no number", [](CExpandValues& v) { v.m_top = kNaN; }, margin},
            {"prism narrower than the surface",
             [](CExpandValues& v) {
                 // The wall is 1 by 1, so a width of 0.5 is both narrower than the surface and
                 // below the least size of 1.
                 v.m_shape = EExpandShape::Cylindrical;
                 v.m_cylinderWidth = 0.5f;
             },
             size},
            {"prism of 2 sides",
             [](CExpandValues& v) {
                 // Two sides is one below the least prism of 3.
                 v.m_shape = EExpandShape::Cylindrical;
                 v.m_cylinderSides = 2;
             },
             prism},
            {"globe of 25 sides",
             [](CExpandValues& v) {
                 // Twenty-five sides is one above the greatest globe of 24.
                 v.m_shape = EExpandShape::Circular;
                 v.m_circleSides = 25;
             },
             globe},
            {"least depth", [](CExpandValues& v) { v.m_depth = 0.01f; }, ""},
            {"greatest margin", [](CExpandValues& v) { v.m_bottom = 1000.0f; }, ""},
            // Out of the other shapes' ranges, a value of a shape not chosen is not read.
            {"another shape's value", [](CExpandValues& v) { v.m_circleSides = 2147483647; }, ""},
            {"prism of 3 sides",
             [](CExpandValues& v) {
                 // Three sides is the least prism the check takes.
                 v.m_shape = EExpandShape::Cylindrical;
                 v.m_cylinderSides = 3;
             },
             ""},
            {"globe of 24 sides",
             [](CExpandValues& v) {
                 v.m_shape = EExpandShape::Circular;
                 v.m_circleSides = 24;
             },
             ""},
        });
}

// The column and the pyramid take the shape the Create Rectangle and Create Cylinder dialogs lay
// out: here a rectangle 0.4 by 0.2 on the floor of a room 4 by 3 by 4.
TEST(BuilderRanges, CreateColumnAndPyramid)
{
    // The column and the pyramid share a room, picked nodes, a selection and their rows.
    const auto make = Room({0, 0, 0}, {4, 3, 4});
    const std::vector<CVector3> nodes{{2, 0, 2}, {2, 0, 2.5f}};
    // Captures nodes by reference; every copy of select is called within this test, while nodes is
    // still alive. Each row's engine gets the same rectangle laid out, and the result here is
    // discarded because start is computed once below.
    const auto select = [&](CFixtureEngine& engine) {
        Select(kBoxFloor, nodes)(engine);
        LayOutRectangle(engine.m_view, CRectangleValues{}, nodes[0], nodes[1]);
    };
    // A separate engine supplies the start shape, so the row engines are built only by make and
    // select.
    CFixtureEngine first(make());
    Select(kBoxFloor, nodes)(first);
    const CRaisedShape start =
        LayOutRectangle(first.m_view, CRectangleValues{}, nodes[0], nodes[1]);
    // The row lambdas capture nothing, so one vector serves both builders. Height takes 0.01 to
    // 100, and each angle -45 to 45.
    const std::vector<CRow<CRaisedShape>> rows{
        {"height below", [](CRaisedShape& s) { s.m_height = 0.0099f; }, kHundredth},
        {"height above", [](CRaisedShape& s) { s.m_height = 100.01f; }, kHundredth},
        {"height no number", [](CRaisedShape& s) { s.m_height = kNaN; }, kHundredth},
        {"up/down below", [](CRaisedShape& s) { s.m_upDown = -45.01f; }, kAngle},
        {"left/right above", [](CRaisedShape& s) { s.m_leftRight = 45.01f; }, kAngle},
        {"least height", [](CRaisedShape& s) { s.m_height = 0.01f; }, ""},
        {"greatest height", [](CRaisedShape& s) { s.m_height = 100.0f; }, ""},
        {"greatest angles",
         [](CRaisedShape& s) {
             s.m_upDown = 45.0f;
             s.m_leftRight = -45.0f;
         },
         ""},
    };
    {
        // The row names are the same for both builders, so this trace tells which builder a
        // failure came from.
        SCOPED_TRACE("column");
        CheckRows<CRaisedShape>(
            {make, select, start,
             [](C3dView& v, const auto& p) { return RunOperation(v, Op::kCreateColumn, p); }},
            rows);
    }
    {
        SCOPED_TRACE("pyramid");
        CheckRows<CRaisedShape>(
            {make, select, start,
             [](C3dView& v, const auto& p) { return RunOperation(v, Op::kCreatePyramid, p); }},
            rows);
    }
}

// The dialogs' own values, which the footprint is laid out from: the check refuses what the
// dialog refuses, and the cylinder's outline lays out no polygon of sides it would not take.
TEST(BuilderRanges, RectangleAndCylinderValues)
{
    // Checks the rectangle dialog's values without building anything: width and depth each take
    // 0.01 to 100.
    const auto rectangle = [](float width, float depth) {
        CRectangleValues values;
        values.m_width = width;
        values.m_depth = depth;
        return RectangleRefusal(values);
    };
    // A width of 0.0099 lies just below 0.01, while the depth of 0.2 is inside.
    EXPECT_EQ(rectangle(0.0099f, 0.2f), kHundredth);
    EXPECT_EQ(rectangle(0.4f, 100.01f), kHundredth);
    // Both ends, 0.01 and 100, are taken together.
    EXPECT_EQ(rectangle(0.01f, 100.0f), std::nullopt);
    // Sides take 3 to 24 and the radius 0.1 to 100, unless the outline is taken from the surface.
    const auto cylinder = [](int sides, float radius, bool fromSurface) {
        CCylinderValues values;
        values.m_sides = sides;
        values.m_radius = radius;
        values.m_fromSurface = fromSurface;
        return CylinderRefusal(values);
    };
    EXPECT_EQ(cylinder(2, 0.1f, false), "Please enter an integer between 3 and 24.");
    // 2147483647 is the greatest int value, far above 24, and must draw the same message as 2.
    EXPECT_EQ(cylinder(2147483647, 0.1f, false), "Please enter an integer between 3 and 24.");
    EXPECT_EQ(cylinder(4, 0.099f, false), kTenth);
    // A NaN radius falls through both comparisons and must still be refused.
    EXPECT_EQ(cylinder(4, kNaN, false), kTenth);
    EXPECT_EQ(cylinder(3, 0.1f, false), std::nullopt);
    EXPECT_EQ(cylinder(24, 100.0f, false), std::nullopt);
    // The surface's own outline may have more corners than the dialog's Sides.
    EXPECT_EQ(cylinder(30, 0.0f, true), std::nullopt);

    // Laying out a cylinder with an out-of-range side count on a fresh floor must leave the picked
    // nodes as they were: only the two given points, and no polygon's corners.
    CFixtureEngine engine(Room({0, 0, 0}, {4, 3, 4})());
    Select(kBoxFloor, {{2, 0, 2}, {2, 0, 2.5f}})(engine);
    CCylinderValues values;
    values.m_sides = 2147483647;
    LayOutCylinder(engine.m_view, values, {2, 0, 2}, {2, 0, 2.5f});
    EXPECT_EQ(engine.m_view.m_selection.m_pickedNodes.size(), 2u);
}

}  // namespace
