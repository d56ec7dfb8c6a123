// The operations of the construction builders, the sector library and the lights (tools/).

#include "operations/BuilderOperations.h"
#include "commands/CommandIds.h"
#include "commands/FinishEdit.h"
#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "engine/Random.h"
#include "framework/Indices.h"
#include "level/QzlSections.h"
#include "operations/ApplyArgs.h"
#include "operations/Operation.h"
#include "operations/OperationGroups.h"
#include "tools/Column.h"
#include "tools/ConveyorBelt.h"
#include "tools/CreateDoor.h"
#include "tools/CreateElevator.h"
#include "tools/CreateLight.h"
#include "tools/CreateMenu.h"
#include "tools/Dome.h"
#include "tools/DoorElevatorFit.h"
#include "tools/ExpandCommand.h"
#include "tools/Extrude.h"
#include "tools/ExtrudeChoices.h"
#include "tools/Footprint.h"
#include "tools/Landscape.h"
#include "tools/Layer.h"
#include "tools/Pyramid.h"
#include "tools/SectorLibrary.h"
#include "tools/SpecialSurfaces.h"
#include "tools/Stairs.h"
#include "tools/Switch.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

std::optional<std::string> DoorValuesRefusal(const C3dView& view, const CDoorParams& params)
{
    if (auto refusal = DoorParamsRefusal(params))
        return refusal;
    if (const std::string_view refusal = DoorRefusal(view, params); !refusal.empty())
        return std::string(refusal);
    return std::nullopt;
}

std::optional<std::string> ElevatorValuesRefusal(const C3dView& view, const CElevatorParams& params)
{
    if (auto refusal = ElevatorParamsRefusal(params))
        return refusal;
    if (const std::string_view refusal = ElevatorRefusal(view, params); !refusal.empty())
        return std::string(refusal);
    return std::nullopt;
}

std::optional<std::string> OneClickRefusal(const C3dView& view, int id)
{
    const ECreateRule rule = FindCreateCommand(id)->m_rule;
    if (CreateRuleHolds(rule, &view, view.GetDocument()))
        return std::nullopt;
    return rule == ECreateRule::AdjoinedSurface
               ? "The command needs a current surface with an adjoin."
               : "The command needs a current surface and two node= points.";
}

std::optional<CEditResult> UnderWaitCursor(C3dView& view,
                                           const std::function<std::optional<CEditResult>()>& build)
{
    const CWaitCursorScope wait(view.GetHost());
    return build();
}

namespace {

constexpr CWordRange kDoorRecessRange{0.0, kDoorDepthRange.m_high};

// ---- Extrude Surface (tools/Extrude.h) ----

// The values of the Extrude Surface dialog from words: type=new|keep|connect|hidden,
// shape=parallelogram|rotated, the depth, angles and indent, depth2 and depth3, and the chosen
// vertices (vertex1 none: every corner takes depth). The run checks them as the command does.
std::optional<CExtrudeParams> ReadExtrudeWords(C3dView& view, const CApplyArgs& args)
{
    CExtrudeDialogValues values;
    const std::string type = args.Name("type");
    const char* const types[] = {"new", "keep", "connect", "hidden"};
    const auto named = std::find(std::begin(types), std::end(types), type);
    if (named == std::end(types)) {
        Refuse(view, "type takes new, keep, connect or hidden, not \"" + type + "\".");
        return std::nullopt;
    }
    values.type = static_cast<EExtrudeType>(named - std::begin(types));
    const std::string shape = args.Name("shape");
    if (shape != "parallelogram" && shape != "rotated") {
        Refuse(view, "shape takes parallelogram or rotated, not \"" + shape + "\".");
        return std::nullopt;
    }
    values.shape = shape == "rotated" ? 1 : 0;
    const struct {
        const char* key;
        float* value;
    } fields[] = {
        {"depth", &values.depth},         {"left-right", &values.leftRightAngle},
        {"up-down", &values.upDownAngle}, {"indent", &values.indent},
        {"depth2", &values.depth2},       {"depth3", &values.depth3},
    };
    for (const auto& field : fields)
        *field.value = args.Float(field.key, *field.value);
    values.firstSelection = args.Int("vertex1", -1) + 1;
    values.secondSelection = args.Int("vertex2");
    values.thirdSelection = args.Int("vertex3");
    return ExtrudeParamsFromDialog(values);
}

constexpr CApplyWord kExtrudeWords[] = {
    {"type", EApplyWord::Name, false, kNoNumber, "new"},
    {"depth", EApplyWord::Float, false, WordRange(kExtrudeDepthRange), "1"},
    {"indent", EApplyWord::Float, false, WordRange(kExtrudeIndentRange), "0"},
    {"up-down", EApplyWord::Float, false, WordRange(kExtrudeAngleRange), "0"},
    {"left-right", EApplyWord::Float, false, WordRange(kExtrudeAngleRange), "0"},
    {"vertex1", EApplyWord::Int, false, kAnyInt, "(none chosen)"},
    {"vertex2", EApplyWord::Int, false, kAnyInt, "0"},
    {"vertex3", EApplyWord::Int, false, kAnyInt, "0"},
    {"depth2", EApplyWord::Float, false, WordRange(kExtrudeChosenDepthRange), "1"},
    {"depth3", EApplyWord::Float, false, WordRange(kExtrudeChosenDepthRange), "1"},
    {"shape", EApplyWord::Name, false, kNoNumber, "parallelogram"},
};

// ---- Create Door (tools/CreateDoor.h) ----

// The values of the Create Door dialog from words: width, height and thickness the model's size,
// front= and back= the recess depths (0: "Simple"), connect=yes joins the back to the surface
// behind, direction= the way it opens.
std::optional<CDoorParams> ReadDoorWords(C3dView& view, const CApplyArgs& args)
{
    CDoorParams params;
    params.m_template = args.Name("template");
    params.m_width = args.Float("width");
    params.m_height = args.Float("height");
    params.m_thickness = args.Float("thickness");
    params.m_frontDepth = args.Float("front");
    params.m_backDepth = args.Float("back");
    params.m_connect = args.YesNo("connect") && params.m_backDepth > 0.0f;
    const std::string direction = args.Name("direction");
    const char* const directions[] = {"up", "down", "left", "right"};
    const auto named = std::find(std::begin(directions), std::end(directions), direction);
    if (named == std::end(directions)) {
        Refuse(view, "direction takes up, down, left or right, not \"" + direction + "\".");
        return std::nullopt;
    }
    params.m_direction = static_cast<int>(named - std::begin(directions));
    return params;
}

constexpr CApplyWord kCreateDoorWords[] = {
    {"template", EApplyWord::Name, false, kNoNumber, "door"},
    {"width", EApplyWord::Float, false, WordRange(kModelSizeRange), "1"},
    {"height", EApplyWord::Float, false, WordRange(kModelSizeRange), "2"},
    {"thickness", EApplyWord::Float, false, WordRange(kModelSizeRange), "0.2"},
    {"front", EApplyWord::Float, false, kDoorRecessRange, "0"},
    {"back", EApplyWord::Float, false, kDoorRecessRange, "0"},
    {"connect", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"direction", EApplyWord::Name, false, kNoNumber, "up"},
};

// ---- Create Elevator (tools/CreateElevator.h) ----

// The values of the Create Elevator dialog from words: the footprint (width across, depth along
// node 0 to node 1), height the elevator's own, shaft= the shaft's height, sub-shaft= the
// sub-shaft's (0: none), direction= up or down, connect=yes joins the shaft to the surface facing
// its end.
std::optional<CElevatorParams> ReadElevatorWords(C3dView& view, const CApplyArgs& args)
{
    CElevatorParams params;
    params.m_template = args.Name("template");
    params.m_width = args.Float("width");
    params.m_height = args.Float("height");
    params.m_depth = args.Float("depth");
    params.m_shaftHeight = args.Float("shaft");
    params.m_subShaftHeight = args.Float("sub-shaft");
    params.m_connect = args.YesNo("connect");
    const std::string direction = args.Name("direction");
    if (direction != "up" && direction != "down") {
        Refuse(view, "direction takes up or down, not \"" + direction + "\".");
        return std::nullopt;
    }
    params.m_up = direction == "up";
    return params;
}

constexpr CApplyWord kCreateElevatorWords[] = {
    {"template", EApplyWord::Name, false, kNoNumber, "elevator"},
    {"width", EApplyWord::Float, false, WordRange(kModelSizeRange), "1"},
    {"height", EApplyWord::Float, false, WordRange(kModelSizeRange), "0.5"},
    {"depth", EApplyWord::Float, false, WordRange(kModelSizeRange), "1"},
    {"shaft", EApplyWord::Float, false, WordRange(kShaftHeightRange), "1"},
    {"sub-shaft", EApplyWord::Float, false, WordRange(kSubShaftHeightRange), "0"},
    {"connect", EApplyWord::YesNo, false, kNoNumber, "no"},
    {"direction", EApplyWord::Name, false, kNoNumber, "up"},
};

// ---- Expand Surface ----

// The values of the Expand Surface dialog from words: its start values for the current surface,
// each word given replacing one; height, width and sides go to the shape chosen.
std::optional<CExpandValues> ReadExpandWords(C3dView& view, const CApplyArgs& args)
{
    if (!InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface)) {
        Refuse(view, "There is no current surface.");
        return std::nullopt;
    }
    CExpandBox box;
    if (!PrepareExpandSurface(view, box))
        return std::nullopt;
    CExpandValues values = ExpandDefaults(box);
    const std::string shape = args.Name("shape");
    if (shape == "cylindrical") {
        values.m_shape = EExpandShape::Cylindrical;
    } else if (shape == "circular") {
        values.m_shape = EExpandShape::Circular;
    } else if (shape != "rectangular") {
        Refuse(view, "shape takes rectangular, cylindrical or circular, not \"" + shape + "\".");
        return std::nullopt;
    }
    const bool prism = values.m_shape == EExpandShape::Cylindrical;
    const struct {
        const char* key;
        EExpandField field;
    } words[] = {
        {"left", EExpandField::Left},
        {"right", EExpandField::Right},
        {"top", EExpandField::Top},
        {"bottom", EExpandField::Bottom},
        {"depth", EExpandField::Depth},
        {"height", prism ? EExpandField::CylinderHeight : EExpandField::CircleHeight},
        {"width", prism ? EExpandField::CylinderWidth : EExpandField::CircleWidth},
        {"sides", prism ? EExpandField::CylinderSides : EExpandField::CircleSides},
    };
    for (const auto& word : words)
        if (args.Has(word.key))
            SetExpandFieldValue(values, word.field,
                                ExpandFieldIsWhole(word.field) ? args.Int(word.key)
                                                               : args.Float(word.key));
    return values;
}

constexpr CApplyWord kExpandWords[] = {
    {"shape", EApplyWord::Name, false, kNoNumber, "rectangular"},
    {"depth", EApplyWord::Float, false, kAnyFloat, "1"},
    {"left", EApplyWord::Float, false, kAnyFloat, "0"},
    {"right", EApplyWord::Float, false, kAnyFloat, "0"},
    {"top", EApplyWord::Float, false, kAnyFloat, "0"},
    {"bottom", EApplyWord::Float, false, kAnyFloat, "0"},
    {"height", EApplyWord::Float, false, kAnyFloat, "(the surface's height)"},
    {"width", EApplyWord::Float, false, kAnyFloat, "(the surface's width)"},
    {"sides", EApplyWord::Int, false, kAnyInt, "(4 for the prism, 8 for the globe)"},
};

// ---- Columns and pyramids ----

// The words the Create Rectangle and Create Cylinder/Pyramid dialogs share: the height, the two
// lean angles and the snap; the look is the current surface's.
template <class TValues>
void ReadRaisedShapeWords(const C3dView& view, const CApplyArgs& args, TValues& values)
{
    values.m_height = args.Float("height", values.m_height);
    values.m_upDown = args.Float("up-down");
    values.m_leftRight = args.Float("left-right");
    values.m_snap = args.YesNo("snap");
    values.m_look = CurrentSurfaceLook(view);
}

// Shows refusal through view's host; none.
std::optional<CRaisedShape> RefuseShape(C3dView& view, std::string_view refusal)
{
    Refuse(view, refusal);
    return std::nullopt;
}

// The Create Rectangle dialog's shape from words: the footprint of the nodes (two: the rectangle
// of width and depth centred on node 0, depth towards node 1) laid on the current surface, with
// the dialog's checks before and after it (the run checks the shape again).
std::optional<CRaisedShape> ReadColumnWords(C3dView& view, const CApplyArgs& args)
{
    const std::vector<CVector3> nodes = view.m_selection.m_pickedNodes;
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector) ||
        !InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) || nodes.size() < 2)
        return RefuseShape(view, "create-column needs a current sector and surface and two node= "
                                 "points or more.");
    CRectangleValues values;
    values.m_width = args.Float("width", values.m_width);
    values.m_depth = args.Float("depth", values.m_depth);
    ReadRaisedShapeWords(view, args, values);
    if (const auto refusal = RectangleRefusal(values))
        return RefuseShape(view, *refusal);
    const CRaisedShape shape = LayOutRectangle(view, values, nodes[0], nodes[1]);
    if (const auto problem = FootprintProblem(view, 4, kRectangleOutside))
        return RefuseShape(view, *problem);
    return shape;
}

constexpr CApplyWord kCreateColumnWords[] = {
    {"width", EApplyWord::Float, false, WordRange(kShapeSizeRange), "0.4"},
    {"depth", EApplyWord::Float, false, WordRange(kShapeSizeRange), "0.2"},
    {"height", EApplyWord::Float, false, WordRange(kShapeSizeRange), "0.4"},
    {"up-down", EApplyWord::Float, false, WordRange(kShapeAngleRange), "0"},
    {"left-right", EApplyWord::Float, false, WordRange(kShapeAngleRange), "0"},
    {"snap", EApplyWord::YesNo, false, kNoNumber, "no"},
};

// The Create Cylinder dialog's outline from words: the regular polygon of sides= and radius=
// around node 0, turned towards node 1, or, with no node picked, the current surface's own
// corners; laid on the current surface. None with the refusal shown when the dialog's check
// (CylinderRefusal) refuses the values or too few corners are left on the surface: a base is a
// polygon, fewer than three make none.
std::optional<CRaisedShape> LayOutCylinderWords(C3dView& view, const CApplyArgs& args)
{
    CCylinderValues values;
    values.m_sides = args.Int("sides", values.m_sides);
    values.m_radius = args.Float("radius", values.m_radius);
    ReadRaisedShapeWords(view, args, values);
    TakeSurfaceOutline(view, values);
    if (const auto refusal = CylinderRefusal(values))
        return RefuseShape(view, *refusal);
    const std::vector<CVector3> nodes = view.m_selection.m_pickedNodes;
    if (nodes.size() < 2)
        return RefuseShape(view, kCylinderOutside);
    const CRaisedShape shape = LayOutCylinder(view, values, nodes[0], nodes[1]);
    if (const auto problem = FootprintProblem(view, 3, kCylinderOutside))
        return RefuseShape(view, *problem);
    return shape;
}

// The Create Cylinder dialog's outline for the column.
std::optional<CRaisedShape> ReadCylinderWords(C3dView& view, const CApplyArgs& args)
{
    const std::size_t nodes = view.m_selection.m_pickedNodes.size();
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector) ||
        !InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) || nodes == 1)
        return RefuseShape(view, "create-cylinder needs a current sector and surface and no node= "
                                 "point or two or more.");
    return LayOutCylinderWords(view, args);
}

// The Create Cylinder dialog's outline in its pyramid mode, for the pyramid.
std::optional<CRaisedShape> ReadPyramidWords(C3dView& view, const CApplyArgs& args)
{
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector) ||
        !InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) ||
        view.m_selection.m_pickedNodes.size() != 2)
        return RefuseShape(view, "create-pyramid needs a current sector and surface and two node= "
                                 "points.");
    return LayOutCylinderWords(view, args);
}

// The words of Create Cylinder and Create Pyramid, which share their dialog.
constexpr CApplyWord kRegularBaseWords[] = {
    {"sides", EApplyWord::Int, false, WordRange(kCylinderSidesRange), "4"},
    {"radius", EApplyWord::Float, false, WordRange(kCylinderRadiusRange), "0.1"},
    {"height", EApplyWord::Float, false, WordRange(kShapeSizeRange), "0.4"},
    {"up-down", EApplyWord::Float, false, WordRange(kShapeAngleRange), "0"},
    {"left-right", EApplyWord::Float, false, WordRange(kShapeAngleRange), "0"},
    {"snap", EApplyWord::YesNo, false, kNoNumber, "no"},
};

// ---- Sector library (tools/SectorLibrary.h) ----

// The Library's Rename from words: old= and new=; refused, with why, when no sector is in the
// group (the command then changes nothing).
std::optional<CRenameGroupParams> ReadRenameGroupWords(C3dView& view, const CApplyArgs& args)
{
    CRenameGroupParams params{args.Name("old"), args.Name("new")};
    if (!AnySectorInGroup(view.GetLevel(), params.m_oldName)) {
        Refuse(view, "No sector is in the group \"" + params.m_oldName + "\".");
        return std::nullopt;
    }
    return params;
}

// The Library's Delete from words: group=; refused, with why, when it would delete no sector.
std::optional<CDeleteGroupParams> ReadDeleteGroupWords(C3dView& view, const CApplyArgs& args)
{
    CDeleteGroupParams params{args.Name("group")};
    if (!GroupDeleteDeletesAny(view.GetLevel(), params.m_group)) {
        Refuse(view, "No sector of the group \"" + params.m_group + "\" can be deleted.");
        return std::nullopt;
    }
    return params;
}

// The sector library's Load from words: the level's group of that name is replaced by the one of
// the file from=.
std::optional<CLoadGroupParams> ReadLoadGroupWords(C3dView& view, const CApplyArgs& args)
{
    CLoadGroupParams params{args.Name("group"), std::make_shared<CQzlSections>()};
    if (!ReadGroupSource(view, args, *params.m_source))
        return std::nullopt;
    return params;
}

constexpr CApplyWord kRenameGroupWords[] = {
    {"old", EApplyWord::Name, true, kNoNumber, nullptr},
    {"new", EApplyWord::Name, true, kNoNumber, nullptr},
};
constexpr CApplyWord kGroupWord[] = {
    {"group", EApplyWord::Name, true, kNoNumber, nullptr},
};

// ---- Create Stairs (tools/Stairs.h) ----

// The Stairs command with the Create Stairs dialog's values, checked by the builder as the dialog
// checks them, on the current surface and the two picked nodes (node 0 towards node 1 is up).
std::optional<CStairsParams> ReadStairsWords(C3dView& view, const CApplyArgs& args)
{
    if (!InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) ||
        view.m_selection.m_pickedNodes.size() != 2) {
        Refuse(view, "create-stairs needs a current surface and two node= points.");
        return std::nullopt;
    }
    CStairsParams params;
    params.m_count = args.Int("count", params.m_count);
    params.m_totalHeight = args.Float("height", params.m_totalHeight);
    params.m_totalDepth = args.Float("depth", params.m_totalDepth);
    const std::string direction = args.Name("direction");
    if (direction != "up" && direction != "down") {
        Refuse(view, "direction takes up or down, not \"" + direction + "\".");
        return std::nullopt;
    }
    params.m_up = direction == "up";
    return params;
}

constexpr CApplyWord kCreateStairsWords[] = {
    {"count", EApplyWord::Int, false, WordRange(kStairsCountRange), "5"},
    {"height", EApplyWord::Float, false, WordRange(kStairsSizeRange), "0.1"},
    {"depth", EApplyWord::Float, false, WordRange(kStairsSizeRange), "0.5"},
    {"direction", EApplyWord::Name, false, kNoNumber, "up"},
};
// ---- Create Layer and Create Dome (tools/Layer.h, tools/Dome.h) ----

// The look the Create Layer and Create Dome dialogs start from: the current surface's, or
// material= (an index of the level's materials, -1 for none). False with the refusal shown
// without a current sector and surface or for a material the level does not have.
bool ReadBuilderLook(C3dView& view, const CApplyArgs& args, std::string_view command,
                     CCarveLook& look)
{
    const CQzlSections& level = view.GetLevel();
    const CSelection& selection = view.m_selection;
    if (!InRange(level.m_sectors, selection.m_sector) ||
        !InRange(level.m_surfaces, selection.m_surface))
        return Refuse(view, std::string(command) + " needs a current sector and surface.");
    const CQzlSurface& surface = *level.m_surfaces[static_cast<std::size_t>(selection.m_surface)];
    look = {surface.m_material, surface.m_textureWidth, surface.m_textureHeight, surface.m_xTile,
            surface.m_yTile};
    look.m_material = args.Int("material", look.m_material);
    if (look.m_material != -1 && !InRange(level.m_materials, look.m_material))
        return Refuse(view, "The level has no material " + std::to_string(look.m_material) + ".");
    return true;
}

// The values of the Create Layer dialog from words: height=, indent= and the look.
std::optional<CLayerParams> ReadLayerWords(C3dView& view, const CApplyArgs& args)
{
    CLayerParams params;
    if (!ReadBuilderLook(view, args, "create-layer", params.m_look))
        return std::nullopt;
    params.m_height = args.Float("height", params.m_height);
    params.m_indent = args.Float("indent", params.m_indent);
    return params;
}

std::optional<CDomeParams> ReadDomeWords(C3dView& view, const CApplyArgs& args)
{
    CDomeParams params;
    if (!ReadBuilderLook(view, args, "create-dome", params.m_look))
        return std::nullopt;
    params.m_depth = args.Float("depth", params.m_depth);
    params.m_splits = args.Int("splits", params.m_splits);
    params.m_outside = args.YesNo("outside", params.m_outside);
    params.m_curveAroundUp = args.YesNo("curve-up", params.m_curveAroundUp);
    params.m_curveAroundPlane = args.YesNo("curve-plane", params.m_curveAroundPlane);
    return params;
}

constexpr CApplyWord kCreateLayerWords[] = {
    {"height", EApplyWord::Float, false, WordRange(kLayerHeightRange), "0.1"},
    {"indent", EApplyWord::Float, false, WordRange(kLayerIndentRange), "0.1"},
    {"material", EApplyWord::Int, false, kAnyInt, "(the surface's own)"},
};
constexpr CApplyWord kCreateDomeWords[] = {
    {"depth", EApplyWord::Float, false, WordRange(kDomeDepthRange), "0.4"},
    {"splits", EApplyWord::Int, false, WordRange(kDomeSplitsRange), "4"},
    {"outside", EApplyWord::YesNo, false, kNoNumber, "yes"},
    {"curve-up", EApplyWord::YesNo, false, kNoNumber, "yes"},
    {"curve-plane", EApplyWord::YesNo, false, kNoNumber, "yes"},
    {"material", EApplyWord::Int, false, kAnyInt, "(the surface's own)"},
};
// ---- Create Landscape (tools/Landscape.h) ----

// The Create Landscape command with the dialog's values checked as the dialog checks them, on the
// current surface from node 0 towards node 1; the generator seeded with seed= (else the clock).
std::optional<CLandscapeParams> ReadLandscapeWords(C3dView& view, const CApplyArgs& args)
{
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector) ||
        !InRange(view.GetLevel().m_surfaces, view.m_selection.m_surface) ||
        view.m_selection.m_pickedNodes.size() != 2) {
        Refuse(view, "create-landscape needs a current sector and surface and two node= points.");
        return std::nullopt;
    }
    CLandscapeParams params = LandscapeDefaults(view);
    params.m_splits = args.Int("splits", params.m_splits);
    params.m_maxDepth = args.Float("max", params.m_maxDepth);
    params.m_minDepth = args.Float("min", params.m_minDepth);
    view.GetRandom().Seed(args.Has("seed") ? static_cast<std::uint32_t>(args.Int("seed", 0))
                                           : static_cast<std::uint32_t>(std::time(nullptr)));
    return params;
}

constexpr CApplyWord kCreateLandscapeWords[] = {
    {"splits", EApplyWord::Int, false, WordRange(kLandscapeSplitsRange), "2"},
    {"min", EApplyWord::Float, false, WordRange(kLandscapeMinDepthRange), "0"},
    {"max", EApplyWord::Float, false, WordRange(kLandscapeMaxDepthRange), "0.2"},
    {"seed", EApplyWord::Int, false, kAnyInt, "(the clock)"},
};

// A one-click builder's words: none; refused as its command is not offered (OneClickRefusal),
// then its question (answer=): none when not answered Yes.
template <int Id>
std::optional<CNoParams> ReadOneClickWords(C3dView& view, const CApplyArgs&)
{
    if (const auto refusal = OneClickRefusal(view, Id)) {
        Refuse(view, *refusal);
        return std::nullopt;
    }
    if (!AskCreateQuestion(view, Id))
        return std::nullopt;
    return CNoParams{};
}

// ---- Create Switch (tools/Switch.h) ----

// The Switch command with the Create Switch dialog's values, checked by the builder as the dialog
// checks them: switch= the switch material (its texture size from the game, game=FOLDER, or the
// level's own files, as the dialog takes it), siding= the recess walls' material ("00red.mat"),
// depth= (0.01), width= and height= (0.08), from node 0 of the current surface towards node 1.
std::optional<CSwitchParams> ReadSwitchWords(C3dView& view, const CApplyArgs& args)
{
    CSwitchParams params;
    params.m_switchMaterial = args.Name("switch");
    params.m_sidingMaterial = args.Name("siding", params.m_sidingMaterial);
    params.m_depth = args.Float("depth", params.m_depth);
    params.m_width = args.Float("width", params.m_width);
    params.m_height = args.Float("height", params.m_height);
    if (params.m_sidingMaterial.empty()) {
        Refuse(view, "siding takes a material name.");
        return std::nullopt;
    }
    if (!params.m_switchMaterial.empty()) {
        if (const std::optional<CTextureSize> size =
                SwitchTextureSize(view, params.m_switchMaterial)) {
            params.m_textureWidth = size->m_width;
            params.m_textureHeight = size->m_height;
        }
    }
    return params;
}

constexpr CApplyWord kCreateSwitchWords[] = {
    {"switch", EApplyWord::Name, true, kNoNumber, nullptr},
    {"siding", EApplyWord::Name, false, kNoNumber, "00red.mat"},
    {"depth", EApplyWord::Float, false, WordRange(kSwitchDepthRange), "0.01"},
    {"width", EApplyWord::Float, false, WordRange(kSwitchSizeRange), "0.08"},
    {"height", EApplyWord::Float, false, WordRange(kSwitchSizeRange), "0.08"},
};
// ---- Create Light ----

// A colour word 0xBBGGRR (one to six hex digits) into color; false when it is none.
bool ReadLightColor(const std::string& text, std::uint32_t& color)
{
    const bool hex = text.size() > 2 && text.size() <= 8 && text[0] == '0' &&
                     (text[1] == 'x' || text[1] == 'X') &&
                     std::all_of(text.begin() + 2, text.end(), [](char c) {
                         return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                     });
    if (!hex)
        return false;
    color = static_cast<std::uint32_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
    return true;
}

// The values of the Create Light dialog's Apply from words; distance mode as the dialog checks
// it. Picking a surface makes it the surface of the current vertex, which the light reads: so
// does surface=.
std::optional<CLightParams> ReadLightWords(C3dView& view, const CApplyArgs& args)
{
    CLightParams params;
    if (!ReadLightColor(args.Name("start"), params.m_startColor) ||
        !ReadLightColor(args.Name("end"), params.m_endColor)) {
        Refuse(view, "create-light takes its colours as 0xBBGGRR.");
        return std::nullopt;
    }
    params.m_distance = args.Float("distance");
    params.m_distanceDependent = args.YesNo("distance-dependent");
    if (!InRange(view.GetLevel().m_sectors, view.m_selection.m_sector)) {
        Refuse(view, "create-light needs a current sector.");
        return std::nullopt;
    }
    CSelection& selection = view.m_selection;
    if (selection.m_vertexSurface < 0)
        selection.m_vertexSurface = selection.m_surface;
    return params;
}

constexpr CApplyWord kCreateLightWords[] = {
    {"start", EApplyWord::Name, false, kNoNumber, "0x000000"},
    {"end", EApplyWord::Name, false, kNoNumber, "0xFFFFFF"},
    {"distance", EApplyWord::Float, false, WordRange(kLightDistanceRange), "0.5"},
    {"distance-dependent", EApplyWord::YesNo, false, kNoNumber, "no"},
};

// clang-format off
constexpr CApplyOperation kBuilderOperations[] = {
    {"extrude-surface", {Cmd::kExtrudeSurface}, kExtrudeWords,
     "the Extrude Surface command with the values of its dialog, checked as the command checks "
     "them (`depth2` and `depth3` from -100 to 100: 0 puts the far corner on its corner, the "
     "end surface touching the surface there; below 0 is refused): a new sector behind the "
     "current surface (`sector= surface=`) joined through it (`keep`: the current sector "
     "grows; `connect`: up to the surface facing it, cut to fit; `hidden`: the surface keeps "
     "its look); two nodes (`node=`) give the direction of the angles, the shape and `connect`", Op::kExtrudeSurface.m_enabled,
     RunWords<Op::kExtrudeSurface, ReadExtrudeWords>},
    // Expand Surface.
    {"expand-surface", {Cmd::kExpandSurface}, kExpandWords,
     "the Expand Surface command on the current surface (`sector= surface=`, two `node=`, up "
     "from the first to the second): a box `depth` deep with the margins, a prism or a globe "
     "of `sides` faces `height` by `width`, joined to the surface; words not given take the "
     "dialog's start values (margins 0, depth 1, the surface's height and width, 4 or 8 sides)", Op::kExpandSurface.m_enabled,
     RunWords<Op::kExpandSurface, ReadExpandWords>},
    // Create Door.
    {"create-door", {Cmd::kCreateDoor}, kCreateDoorWords,
     "the Door command, checked as its dialog checks: an opening of width by height cut into "
     "the current surface (`sector= surface=`) from node 0 up towards node 1, the door sector "
     "behind (thickness), the slot it opens into, a recess in front (`front=`) and behind "
     "(`back=`; `connect=yes` joins the surface behind), the door thing with its closed and "
     "open frames and a cog \"00_door.cog\"", Op::kCreateDoor.m_enabled,
     RunWords<Op::kCreateDoor, ReadDoorWords>},
    // Create Elevator.
    {"create-elevator", {Cmd::kCreateElevator}, kCreateElevatorWords,
     "the Elevator command, checked as its dialog checks: a footprint of width by depth "
     "centred on node 0 of the current surface (`sector= surface=`, depth along node 0 to node "
     "1) carved into the sector, a shaft `shaft` long up from the surface facing it or down "
     "from it (`connect=yes`: joined to the surface facing its end, the room there carved "
     "too), a sub-shaft below (`sub-shaft=`, 0: none), the elevator thing (height its own) "
     "with its start and end frames and \"00_elev_switch.cog\" cogs naming the walls round the "
     "carved columns", Op::kCreateElevator.m_enabled,
     RunWords<Op::kCreateElevator, ReadElevatorWords>},
    // Columns and pyramids.
    {"create-column", {Cmd::kCreateRectangle}, kCreateColumnWords,
     "the Create Rectangle command on the current surface (`sector= surface=`, `node=` "
     "points): with two nodes a rectangle `width` by `depth` (0.4 by 0.2) centred on the "
     "first, its depth towards the second, else the nodes' polygon, clipped to the surface; "
     "then a solid column `height` (0.4) high leaning by the angles, its faces in the "
     "surface's look", Op::kCreateColumn.m_enabled,
     RunWords<Op::kCreateColumn, ReadColumnWords>},
    {"create-cylinder", {Cmd::kCreateCylinder}, kRegularBaseWords,
     "the Create Cylinder command on the current surface (`sector= surface=`, no `node=` or "
     "two or more): a regular polygon of `sides` (4) corners touching a circle of `radius` "
     "(0.1) around the first node, turned towards the second and clipped to the surface (no "
     "node: the surface's own corners), is the footprint of a solid column `height` (0.4) high "
     "leaning by the angles, its faces in the surface's look", Op::kCreateCylinder.m_enabled,
     RunWords<Op::kCreateCylinder, ReadCylinderWords>},
    {"create-pyramid", {Cmd::kCreatePyramid}, kRegularBaseWords,
     "the Create Pyramid command on the current surface (`sector= surface=`, two `node=`): a "
     "regular polygon of `sides` (4) corners touching a circle of `radius` (0.1) around the "
     "first node, turned towards the second and clipped to the surface, is the base; the "
     "sector above it is sliced into one wedge per base edge and the base's centre rises "
     "`height` (0.4) to the apex, leaning by the angles; refused when the apex would leave the "
     "sector", Op::kCreatePyramid.m_enabled,
     RunWords<Op::kCreatePyramid, ReadPyramidWords>},
    // Sector library.
    {"rename-group", {Cmd::kLibraryRename}, kRenameGroupWords,
     "the Library's Rename: every sector of group old (letter case ignored) takes the name "
     "new; refused when no sector is in the group", Op::kRenameGroup.m_enabled,
     RunWords<Op::kRenameGroup, ReadRenameGroupWords>},
    {"delete-group", {Cmd::kLibraryDelete}, kGroupWord,
     "the Library's Delete: deletes the sectors of the group (letter case ignored) with their "
     "surfaces and things (the adjoin pairs to the sectors that stay go with them; the level's "
     "last sector stays); refused when none can be deleted", Op::kDeleteGroup.m_enabled,
     RunWords<Op::kDeleteGroup, ReadDeleteGroupWords>},
    {"load-group", {Cmd::kLibraryLoad}, kCopyGroupWords,
     "the Library's Load: the level's sectors of the group are deleted, the group of FILE is "
     "copied in their place, and its open faces without flags are linked to the level's "
     "surfaces they touch; refused, with the level as it was, when FILE is no level or a "
     "damaged one", Op::kLoadGroup.m_enabled,
     RunWords<Op::kLoadGroup, ReadLoadGroupWords>},
    // Create Stairs.
    {"create-stairs", {Cmd::kCreateStairs}, kCreateStairsWords,
     "the Stairs command, checked as its dialog checks (count 1 to 100, height and depth 0.1 "
     "to 100): `count` (5) steps out of the current surface (`sector= surface=`, two `node=`, "
     "up from the first to the second), each `depth` / `count` deep (0.5 together) and "
     "`height` / `count` (0.1 together) above the step before (`down`: below), each joined to "
     "the one before; refused, with the level as it was, when a step would not meet the one "
     "before", Op::kCreateStairs.m_enabled,
     RunWords<Op::kCreateStairs, ReadStairsWords>},
    // Create Layer and Create Dome.
    {"create-layer", {Cmd::kCreateLayer}, kCreateLayerWords,
     "the Create Layer command on the current surface (`sector= surface=`): a solid platform "
     "`height` (0.1) high whose top corners are drawn in towards the surface's centre by "
     "`indent` (0.1; negative: out), the space beside its sloping sides one wedge sector per "
     "edge, the top the floor of the space above with `material` (the surface's own); refused "
     "when the platform does not fit under the sector's surface above", Op::kCreateLayer.m_enabled,
     RunWords<Op::kCreateLayer, ReadLayerWords>},
    {"create-dome", {Cmd::kCreateDome}, kCreateDomeWords,
     "the Create Dome command on the current surface (`sector= surface=`; two `node=` points "
     "make a vault across their line): `splits` (4) rings rising `depth` (0.4) along a quarter "
     "circle; `outside=yes` extrudes them out of the surface with the indent modes `curve-up` "
     "and `curve-plane` and merges them into the sector (`curve-up` alone draws each ring in "
     "towards the line of the nodes, which may run along the surface's edge), `outside=no` "
     "raises them as layers inside it; the rings take `material` (the surface's own)", Op::kCreateDome.m_enabled,
     RunWords<Op::kCreateDome, ReadDomeWords>},
    // Create Landscape.
    {"create-landscape", {Cmd::kCreateLandscape}, kCreateLandscapeWords,
     "the Create Landscape command on the current surface (`sector= surface=`, two `node=`): "
     "the surface is cut `splits` times (2; 1 to 4) into fans of flat wedges, the wedges' axes "
     "from the first node towards the second, then each fan's centre moves along its wedge "
     "axis by a random depth from `min` (0; -100 to 0) to `max` (0.2; 0 to 100); `seed` seeds "
     "the generator, so that a script gives the same ground each run (without it, the clock in "
     "seconds); refused when `max` plus 0.02 above the first node leaves the sector, and when "
     "a split would reach a surface whose corners or centre lie within 0.002 of each other "
     "(four splits build on a floor of 2 x 2)", Op::kCreateLandscape.m_enabled,
     RunWords<Op::kCreateLandscape, ReadLandscapeWords>},
    // Surface effects and the conveyor belt: no words of their own; the game (game=) gives the
    // effects their materials.
    {"create-water", {Cmd::kCreateWater}, {},
     "the Water command: asks its question (`answer=`), then both sides of the current "
     "surface's adjoin (`sector= surface=`) take the material \"00fwater.mat\" and the water "
     "values, the sector behind becomes underwater (flags 0x1006, sound \"00underwater.wav\" "
     "at 3.0); refused with \"Cannot find the texture 00fwater.mat.\" without the game "
     "(`game=`) or the material", Op::kCreateWater.m_enabled,
     RunWords<Op::kCreateWater, ReadOneClickWords<Cmd::kCreateWater>>},
    {"create-force-field", {Cmd::kCreateForceField}, {},
     "the Force Field command: asks its question, then both sides of the current surface's "
     "adjoin take \"00wwarny.mat\" and the force field values, each with a cog "
     "\"00_forcefield.cog\" naming it; needs the game's material as water does", Op::kCreateForceField.m_enabled,
     RunWords<Op::kCreateForceField, ReadOneClickWords<Cmd::kCreateForceField>>},
    {"create-breaking-glass", {Cmd::kCreateBreakingGlass}, {},
     "the Breaking Glass command: asks its question, then both sides of the current surface's "
     "adjoin take \"00wglas1.mat\", and one cog \"00_breakingglass.cog\" names the current "
     "surface and the other side; needs the game's material", Op::kCreateBreakingGlass.m_enabled,
     RunWords<Op::kCreateBreakingGlass, ReadOneClickWords<Cmd::kCreateBreakingGlass>>},
    {"create-slashable-grate", {Cmd::kCreateSlashableGrate}, {},
     "the Slashable Grate command: as Breaking Glass with \"08tgrate.mat\", face flags 0 and "
     "the cog \"00_slashgrate.cog\"", Op::kCreateSlashableGrate.m_enabled,
     RunWords<Op::kCreateSlashableGrate, ReadOneClickWords<Cmd::kCreateSlashableGrate>>},
    {"create-conveyor-belt", {Cmd::kCreateConveyorBelt}, {},
     "the Conveyor Belt command: asks its question, then adds a cog \"00_conveyor.cog\" moving "
     "the current surface (`surface=`) along the direction from the first `node=` to the "
     "second (written x, z, y), at speed 1; the grid goes off and the picked nodes go; refused "
     "when the two nodes lie at one point", Op::kCreateConveyorBelt.m_enabled,
     RunWords<Op::kCreateConveyorBelt, ReadOneClickWords<Cmd::kCreateConveyorBelt>>},
    // ---- Create Switch ----
    {"create-switch", {Cmd::kCreateSwitch}, kCreateSwitchWords,
     "the Switch command, checked as its dialog checks: a rectangle `width` by `height` (0.08 "
     "by 0.08, 0.01 to 1) cut into the current surface (`sector= surface=`, two `node=`) from "
     "node 0 towards node 1, pushed back `depth` (0.01; 0 to 0.1, 0: only cut) as a recess "
     "whose four walls take `siding` (\"00red.mat\"), its face the material `switch` with its "
     "texture once across it; the texture size comes from the game of `game=DIR` or the "
     "level's own files, and a switch material found nowhere is refused", Op::kCreateSwitch.m_enabled,
     RunWords<Op::kCreateSwitch, ReadSwitchWords>},
    // Create Light.
    {"create-light", {Cmd::kCreateLight}, kCreateLightWords,
     "the Create Light dialog's Apply: the colour `start` (0x000000) goes onto every corner of "
     "the current sector (`sector=`), of the current surface (`surface=`) or the current "
     "corner alone (`vertex=`); with `distance-dependent=yes` the current corner, the middle "
     "of the surface or the sector's centre is a light blending from `start` to `end` "
     "(0xFFFFFF) at `distance` (0.5; 0.01 to 10) over the corners of the sectors the current "
     "sector sees, leaving the light's own corner, surface or sector and the corners farther "
     "away as they were; refused when it changes no corner", Op::kCreateLight.m_enabled,
     RunWords<Op::kCreateLight, ReadLightWords>},
    // Materials.
};
// clang-format on

}  // namespace

std::span<const CApplyOperation> BuilderOperations()
{
    return kBuilderOperations;
}
